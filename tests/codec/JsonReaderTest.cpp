/*
 * Tests for the JSON reader behind DeserializeJson and for the error description that
 * FormatParseError builds. Failures surface as JsonParseError, whose description has four
 * CRLF-separated lines: a heading, an excerpt of the input, a caret line and the message. The
 * helpers pull out the message and the caret's column so table rows can check both. Other cases
 * cover escapes, the leniencies the reader allows (single quotes, missing or leading commas,
 * repeated keys, trailing text), number reading, the nesting limit, and the rule that CR, LF and
 * TAB are dropped wherever they occur. Arrays that are read back are indexed from 1.
 */
#include "codec/JsonConverter.h"

#include <gtest/gtest.h>

using namespace shb;

namespace {

// Compared whole against the description's last line. The table expects it where an array element
// should start, and for a token such as ".5" that cannot begin a value.
const QString kExpectValue =
    QStringLiteral("Expecting 'STRING', 'NUMBER', null, true, false, '{', or '['");
// The quotes in the message show that a key may start with a double or a single quote.
const QString kExpectKey = QStringLiteral("Expecting '\"' or '''");

// The description of the error that reading the text raises; empty when it reads.
QString ParseErrorOf(const QString& text) {
    try {
        DeserializeJson(text);
    } catch (const JsonParseError& e) {
        // Every parse error must carry this number and source. An exception of another type is not
        // caught here and fails the test.
        EXPECT_EQ(e.Number(), 10001);
        EXPECT_EQ(e.Source(), QStringLiteral("JSONConverter"));
        return e.Description();
    }
    return {};
}

// When there is no CRLF, lastIndexOf gives -1 and mid(1) follows, so an empty description
// (success) yields an empty string.
QString LastLine(const QString& description) {
    return description.mid(description.lastIndexOf(QStringLiteral("\r\n")) + 2);
}

// The caret's offset within the excerpt line.
qsizetype CaretColumn(const QString& description) {
    // The third CRLF piece is the caret line; at(2) needs a real four-line description and is used
    // only after a failure.
    return description.split(QStringLiteral("\r\n")).at(2).indexOf(u'^');
}

JsonObject ReadObject(const QString& text) {
    return DeserializeJson(text).AsObject();
}

}  // namespace

// The capital T fails at offset 7, so literals are case-sensitive. A fault this close to the start
// puts the whole text in the excerpt.
TEST(JsonReader, capitalTrue_failsWithFourLineDescription) {
    EXPECT_EQ(ParseErrorOf(QStringLiteral("{\"abc\":True}")),
              QStringLiteral("Error parsing JSON:\r\n"
                             "{\"abc\":True}\r\n"
                             "       ^\r\n"
                             "Expecting 'STRING', 'NUMBER', null, true, false, '{', or '['"));
}

// Position 25 gives the excerpt mid(14, 21) with the caret at column 10. So the position counts
// from 1, the fault is index 24, and ten characters are kept on each side.
TEST(JsonReader, excerpt_holdsTenCharactersEachSideOfFault) {
    const QString copy = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    ASSERT_EQ(copy.size(), 40);
    EXPECT_EQ(FormatParseError(copy, 25, u"m"), QStringLiteral("Error parsing JSON:\r\n") +
                                                    copy.mid(14, 21) +
                                                    QStringLiteral("\r\n          ^\r\nm"));
}

// The fault is reported one past the last character: column 4 in a four-character text.
TEST(JsonReader, textEndingInsideArray_failsOnePastEnd) {
    EXPECT_EQ(ParseErrorOf(QStringLiteral("[1,2")),
              QStringLiteral("Error parsing JSON:\r\n[1,2\r\n    ^\r\n") + kExpectValue);
}

// A trailing comma asks for a key in an object but for a value in an array. An object cut off
// after a value asks for a key, because commas are optional. Form feed, no-break space and
// ideographic space are not skipped as whitespace.
TEST(JsonReader, faults_reportMessageAndPosition) {
    const struct {
        const char16_t* text;
        QString message;
        qsizetype caret;  // 0-based column of the caret in the excerpt line
    } rows[] = {
        {u"", QStringLiteral("Expecting '{' or '['"), 0},
        {u"   ", QStringLiteral("Expecting '{' or '['"), 3},
        {u"  x{}", QStringLiteral("Expecting '{' or '['"), 2},
        {u"{\"a\":1,}", kExpectKey, 7},
        {u"[1,]", kExpectValue, 3},
        {u"{\"a\":1", kExpectKey, 6},
        {u"{\"a\":\"xy", kExpectKey, 8},
        {u"{\"a\" 1}", QStringLiteral("Expecting ':'"), 5},
        {u"{\"a", QStringLiteral("Expecting ':'"), 3},
        {u"{a:1}", kExpectKey, 1},
        {u"[.5]", kExpectValue, 1},
        {u"[1\f]", kExpectValue, 2},
        {u"[1,\u00A02]", kExpectValue, 3},
        {u"{\u3000\"a\":1}", kExpectKey, 1},
        {u"{\"a\":", kExpectKey, 5},
        {u"[\"ab\\u12", kExpectValue, 10},  // the escape moves 4 past the "u"
    };
    for (const auto& row : rows) {
        const QString text = QString::fromUtf16(row.text);
        const QString description = ParseErrorOf(text);
        // The input is streamed with each failure so the failing row names itself.
        EXPECT_EQ(LastLine(description), row.message) << text.toStdString();
        EXPECT_EQ(CaretColumn(description), row.caret) << text.toStdString();
    }
}

TEST(JsonReader, escapes_followTheTable) {
    const JsonObject o = ReadObject(
        QStringLiteral(R"({"n":"a\nb","q":"\"\\\/\'","c":"\b\f\r\t","u":"\u00e9\u00E9\u4e2D",)"
                       R"("s":"\uD83D\uDE00","z":"\uZZZZ!","p":"\u4Exy!","x":"\x\q"})"));
    // The \n escape reads back as CR LF, not LF alone.
    EXPECT_EQ(o.Get(QStringLiteral("n")).ToText(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(o.Get(QStringLiteral("q")).ToText(), QStringLiteral("\"\\/'"));
    EXPECT_EQ(o.Get(QStringLiteral("c")).ToText(), QStringLiteral("\b\f\r\t"));
    EXPECT_EQ(o.Get(QStringLiteral("u")).ToText(), QString::fromUtf16(u"éé中"));
    EXPECT_EQ(o.Get(QStringLiteral("s")).ToText(), QString::fromUtf16(u"\U0001F600"));
    EXPECT_EQ(o.Get(QStringLiteral("z")).ToText(), QString(QChar(0)) + u'!');
    // Only the leading hexadecimal digits count, the position still moves by four.
    EXPECT_EQ(o.Get(QStringLiteral("p")).ToText(), QStringLiteral("N!"));
    // An escape letter with no meaning of its own keeps just that letter.
    EXPECT_EQ(o.Get(QStringLiteral("x")).ToText(), QStringLiteral("xq"));
}

// The pool has 25 units, so left(k) never runs short. Each length surrounds the \n and \" escapes
// in a double-quoted value, and a raw double quote in a single-quoted one, so the results must not
// depend on where the escapes fall.
TEST(JsonReader, longStrings_readAlikeWhereverEscapesAndQuotesFall) {
    // Runs of every length up to three blocks of eight, with units above
    // 0x8000 and raw control characters other than CR, LF and TAB in them.
    const QString pool = QString::fromUtf16(u"中Ｘ가a\u0001b\u000Cc0123456789ＡＢＣＤＥＦＧ");
    for (qsizetype k = 0; k <= 24; ++k) {
        const QString run = pool.left(k);
        const JsonObject o =
            ReadObject(QStringLiteral("{\"s\":\"") + run + QStringLiteral("\\n") + run +
                       QStringLiteral("\\\"") + run + QStringLiteral("\",'t':'") + run +
                       QStringLiteral("\"") + run + QStringLiteral("'}"));
        EXPECT_EQ(o.Get(QStringLiteral("s")).ToText(),
                  run + QStringLiteral("\r\n") + run + QStringLiteral("\"") + run)
            << k;
        // Inside single quotes a double quote needs no escape.
        EXPECT_EQ(o.Get(QStringLiteral("t")).ToText(), run + QStringLiteral("\"") + run) << k;
    }
}

TEST(JsonReader, lineBreaksAndTabs_deletedEverywhere) {
    const QString pretty = QStringLiteral("{\r\n\t\"a\": [\r\n\t\t1,\n\t\t\"x\ty\"\r\n\t]\r\n}");
    // Even inside a string the tab is removed, so "x\ty" reads as "xy"; writing back shows the
    // compact form.
    EXPECT_EQ(SerializeJson(DeserializeJson(pretty)), QStringLiteral("{\"a\":[1,\"xy\"]}"));
}

TEST(JsonReader, leniencies_acceptedAsDescribed) {
    const JsonObject quoted = ReadObject(QStringLiteral("{'a':'x\"y'}"));
    EXPECT_EQ(quoted.Get(QStringLiteral("a")).ToText(), QStringLiteral("x\"y"));

    // A missing comma between members is accepted and both keys are kept.
    const JsonObject noComma = ReadObject(QStringLiteral("{\"a\":1 \"b\":2}"));
    EXPECT_EQ(noComma.Keys(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));

    // A leading comma is skipped without adding an element or member.
    EXPECT_EQ(DeserializeJson(QStringLiteral("[,1]")).AsArray().Count(), 1);
    EXPECT_EQ(DeserializeJson(QStringLiteral("{,\"a\":1}")).AsObject().Count(), 1);

    // A repeated key takes the later value but keeps its first place in the key order.
    const JsonObject twice = ReadObject(QStringLiteral("{\"a\":1,\"b\":0,\"a\":2}"));
    EXPECT_EQ(twice.Keys(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(twice.Get(QStringLiteral("a")).ToNumber(), 2.0);

    // Text after the top-level value is ignored, even when it is unbalanced.
    EXPECT_EQ(ReadObject(QStringLiteral("{\"a\":1} trailing [garbage")).Count(), 1);
    EXPECT_EQ(DeserializeJson(QStringLiteral("  [true,false,null]x")).AsArray().Count(), 3);
}

TEST(JsonReader, keys_compareExactly) {
    // Keys that differ only in case are two keys; each is found only by its exact spelling.
    const JsonObject o = ReadObject(QStringLiteral("{\"Choices\":1,\"choices\":2}"));
    EXPECT_EQ(o.Count(), 2);
    EXPECT_EQ(o.Get(QStringLiteral("choices")).ToNumber(), 2.0);
}

TEST(JsonReader, valueKinds) {
    const JsonArray a =
        DeserializeJson(QStringLiteral("[true,false,null,{},[],\"\",'']")).AsArray();
    // Seven values are read, and At(1) is the first, so At(7) is the empty single-quoted string
    // and At(4) the empty object.
    ASSERT_EQ(a.Count(), 7);
    EXPECT_EQ(a.At(1).kind(), JsonValue::Kind::Boolean);
    EXPECT_EQ(a.At(1).ToText(), QStringLiteral("True"));
    EXPECT_EQ(a.At(2).ToText(), QStringLiteral("False"));
    EXPECT_TRUE(a.At(3).IsNull());
    EXPECT_EQ(a.At(4).kind(), JsonValue::Kind::Object);
    EXPECT_EQ(a.At(5).kind(), JsonValue::Kind::Array);
    EXPECT_EQ(a.At(6).kind(), JsonValue::Kind::Text);
    EXPECT_EQ(a.At(7).ToText(), QString());
}

// Fifteen digits read as a number and sixteen stay text. A decimal point does not count toward the
// limit, but a minus sign does, so "-123456789012345" stays text. The value of a shorter token
// comes from its valid leading part: "1.2.3" gives 1.2, "5-3" gives 5, "1e+" gives 1. "-.5" is
// accepted even though ".5" cannot start a value.
TEST(JsonReader, numbers_longOnesStayText) {
    const struct {
        const char* text;
        bool isText;
        double value;
    } rows[] = {
        {"123456789012345", false, 123456789012345.0},
        {"1234567890123456", true, 0},
        {"1234567890.12345", false, 1234567890.12345},
        {"1234567890.123456", true, 0},
        {"-123456789012345", true, 0},
        {"1.2.3", false, 1.2},
        {"5-3", false, 5},
        {"-", false, 0},
        {"+7", false, 7},
        {"1e5", false, 100000},
        {"2E-2", false, 0.02},
        {"1e", false, 1},
        {"1e+", false, 1},
        {"-.5", false, -0.5},
        {"3.", false, 3},
        {"1e-400", false, 0},
    };
    for (const auto& row : rows) {
        const QString number = QString::fromLatin1(row.text);
        // Brackets make the token an array element, read back with At(1).
        const JsonValue v = DeserializeJson(u'[' + number + u']').AsArray().At(1);
        if (row.isText) {
            EXPECT_EQ(v.kind(), JsonValue::Kind::Text) << row.text;
            EXPECT_EQ(v.ToText(), number);
        } else {
            ASSERT_EQ(v.kind(), JsonValue::Kind::Number) << row.text;
            EXPECT_DOUBLE_EQ(v.ToNumber(), row.value) << row.text;
        }
    }
}

// Overflow fails with its own message, with the caret under the minus at column 5. The largest
// finite double and the smallest subnormal still read, and underflow such as 1e-400 gives 0.
TEST(JsonReader, numberBeyondDoubleRange_fails) {
    const QString description = ParseErrorOf(QStringLiteral("{\"a\":-1e400}"));
    EXPECT_EQ(LastLine(description), QStringLiteral("Number out of range"));
    EXPECT_EQ(CaretColumn(description), 5);
    EXPECT_TRUE(ParseErrorOf(QStringLiteral("[1.7e308,4.9e-324]")).isEmpty());
}

TEST(JsonReader, nesting_limitedTo512Levels) {
    const auto nested = [](int depth) { return QString(depth, u'[') + QString(depth, u']'); };
    // kMaxJsonDepth nested arrays read without error; one more level fails.
    EXPECT_TRUE(ParseErrorOf(nested(kMaxJsonDepth)).isEmpty());
    const QString description = ParseErrorOf(nested(kMaxJsonDepth + 1));
    EXPECT_EQ(LastLine(description), QStringLiteral("Nesting too deep"));
    // The excerpt starts ten characters before the fault, which puts the caret at column 10.
    EXPECT_EQ(CaretColumn(description), 10);  // under the 513th bracket
    // Far deeper input fails the same way instead of exhausting the stack.
    EXPECT_EQ(LastLine(ParseErrorOf(QStringLiteral("{\"a\":") + QString(1000000, u'['))),
              QStringLiteral("Nesting too deep"));
}

TEST(JsonReader, chatAnswer_readsContent) {
    const QString answer = QStringLiteral(
        "{\"id\":\"x\",\"choices\":[{\"index\":0,\"message\":{\"role\":\"assistant\","
        "\"content\":\"<html>\\n<canvas id=\\\"c\\\"></canvas>\\u6570</html>\"},"
        "\"finish_reason\":\"stop\"}],\"usage\":{\"total_tokens\":12}}");
    const JsonObject root = ReadObject(answer);
    ASSERT_TRUE(root.Exists(QStringLiteral("choices")));
    const JsonObject message = root.Get(QStringLiteral("choices"))
                                   .AsArray()
                                   .At(1)
                                   .AsObject()
                                   .Get(QStringLiteral("message"))
                                   .AsObject();
    EXPECT_EQ(message.Get(QStringLiteral("content")).ToText(),
              QString::fromUtf16(u"<html>\r\n<canvas id=\"c\"></canvas>数</html>"));
}

namespace {

// What reading gives: the text written back, or the error description.
QString Outcome(const QString& text) {
    try {
        // Serialized text on success, or the description on failure, so one string comparison
        // checks both outcomes.
        return SerializeJson(DeserializeJson(text));
    } catch (const JsonParseError& e) {
        return e.Description();
    }
}

}  // namespace

// Each sample, failing ones included, gets a single CR, LF or TAB inserted at every position, both
// ends and the inside of strings, escapes and numbers included. The outcome must equal the
// sample's own: the same text, or the same description with the same excerpt and caret.
TEST(JsonReader, breakOrTabAnywhere_readsLikeTextWithout) {
    const QString samples[] = {
        QStringLiteral(R"({"ab":[true,null,"x\u4E2Dy\n",-12.5e1,'q'],"c":{}})"),
        QStringLiteral(R"(["\u12","\uZ1ab",1234567890123456])"),
        QStringLiteral(R"({"a":tru})"),
        QStringLiteral(R"([1,2)"),
        QStringLiteral(R"({"long":"0123456789abcdef\"0123456789\nABCDEFGHIJKLMNOPQRSTUVWXYZ"})"),
    };
    for (const QString& sample : samples) {
        const QString expected = Outcome(sample);
        for (qsizetype at = 0; at <= sample.size(); ++at) {
            for (const char16_t dropped : {u'\r', u'\n', u'\t'}) {
                const QString text = QString(sample).insert(at, QChar(dropped));
                EXPECT_EQ(Outcome(text), expected) << text.toStdString();
            }
        }
    }
}
