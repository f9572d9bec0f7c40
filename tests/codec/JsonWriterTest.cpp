#include "codec/JsonConverter.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <locale>

using namespace shb;

namespace {

QString Written(const QString& text) {
    // A single text value, so the result shows quoting and escaping alone.
    return SerializeJson(JsonValue(text));
}

}  // namespace

TEST(JsonWriter, requestObject_writtenCompactInInsertionOrder) {
    JsonObject message;
    message.Add(QStringLiteral("role"), QStringLiteral("system"));
    message.Add(QStringLiteral("content"), QStringLiteral("a\"b"));
    JsonArray messages;
    messages.Append(message);
    JsonObject request;
    request.Add(QStringLiteral("model"), QStringLiteral("x"));
    request.Add(QStringLiteral("temperature"), 0.7);
    request.Add(QStringLiteral("max_tokens"), 3000);
    request.Add(QStringLiteral("messages"), messages);
    EXPECT_EQ(SerializeJson(request),
              QStringLiteral("{\"model\":\"x\",\"temperature\":0.7,\"max_tokens\":3000,"
                             "\"messages\":[{\"role\":\"system\",\"content\":\"a\\\"b\"}]}"));
}

TEST(JsonWriter, emptyContainersAndScalars) {
    EXPECT_EQ(SerializeJson(JsonObject()), QStringLiteral("{}"));
    EXPECT_EQ(SerializeJson(JsonArray()), QStringLiteral("[]"));
    EXPECT_EQ(Written(QString()), QStringLiteral("\"\""));
    EXPECT_EQ(SerializeJson(JsonValue::MakeNull()), QStringLiteral("null"));
    EXPECT_EQ(SerializeJson(true), QStringLiteral("true"));
    EXPECT_EQ(SerializeJson(false), QStringLiteral("false"));
}

TEST(JsonWriter, escapes_followTheTable) {
    const struct {
        const char16_t* text;
        const char* written;
    } rows[] = {
        {u"\t\r\n", R"("\t\r\n")"},
        {u"\b\f", R"("\b\f")"},
        {u"\x01\x1F\x7F", R"("\u0001\u001F\u007F")"},
        {u"\"\\", R"("\"\\")"},
        {u"a/b", R"("a/b")"},
        {u" ~'", R"(" ~'")"},
        {u"中é", R"("\u4E2D\u00E9")"},
        {u"\U0001F600", R"("\uD83D\uDE00")"},
        {u"\uFFFF", R"("\uFFFF")"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Written(QString::fromUtf16(row.text)), QString::fromLatin1(row.written))
            << row.written;
    }
    QString zero(1, QChar(0));
    EXPECT_EQ(Written(zero), QStringLiteral("\"\\u0000\""));
    // The escaped content comes without the surrounding quotes.
    EXPECT_EQ(EscapeJsonText(u"x\"中"), QStringLiteral("x\\\"\\u4E2D"));
}

// Texts of 16 up to 100 characters, such as digits, points or a mantissa with an E exponent, are
// written bare. Fifteen characters, 101 characters, a leading minus or a trailing space keep the
// quotes.
TEST(JsonWriter, largeNumberTexts_writtenBare) {
    const QString digits16(16, u'7');
    EXPECT_EQ(Written(digits16), digits16);
    EXPECT_EQ(Written(QString(16, u'.')), QString(16, u'.'));
    EXPECT_EQ(Written(QStringLiteral("1.5E300000000000")), QStringLiteral("1.5E300000000000"));
    EXPECT_EQ(Written(QString(100, u'1')), QString(100, u'1'));
    EXPECT_EQ(Written(QString(15, u'7')), u'"' + QString(15, u'7') + u'"');
    EXPECT_EQ(Written(QString(101, u'1')), u'"' + QString(101, u'1') + u'"');
    EXPECT_EQ(Written(u'-' + digits16), QStringLiteral("\"-") + digits16 + u'"');
    EXPECT_FALSE(IsLargeNumberText(QStringLiteral("123456789012345 ")));
    // Unless the text is marked to be written as a string whatever it holds.
    EXPECT_EQ(SerializeJson(JsonValue::QuotedText(digits16)), u'"' + digits16 + u'"');
}

// Fifteen significant digits make 0.1 + 0.2 print as 0.3 and give 1/3 fifteen threes; negative
// zero prints as 0. Exponent form, with E, a sign and at least two digits, starts at 1e15 and
// below 0.0001. ToText must format the same way.
TEST(JsonWriter, numbers_fifteenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {1.0 / 3, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
        {-2.5, "-2.5"},
        {3000, "3000"},
        {0.7, "0.7"},
        {0, "0"},
        {-0.0, "0"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.5e-300, "-1.5E-300"},
        {2147483647, "2147483647"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SerializeJson(row.value), QString::fromLatin1(row.text)) << row.text;
        EXPECT_EQ(JsonValue(row.value).ToText(), QString::fromLatin1(row.text)) << row.text;
    }
}

TEST(JsonWriter, decimalCommaLocale_stillWritesPoint) {
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // Both the global C++ locale and Qt's default are switched to a comma decimal point. They are
    // restored before the expectation, so a failed check cannot leave them changed.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaPoint));
    const QLocale previousQt;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString written = SerializeJson(0.7);
    std::locale::global(previous);
    QLocale::setDefault(previousQt);
    EXPECT_EQ(written, QStringLiteral("0.7"));
}

TEST(JsonWriter, keys_writtenUnescaped) {
    JsonObject o;
    o.Add(QStringLiteral("a\"b"), 1);
    // A quote inside a key is written as it is, not escaped.
    EXPECT_EQ(SerializeJson(o), QStringLiteral("{\"a\"b\":1}"));
}

TEST(JsonWriter, readerReadsWriterOutputBack) {
    const QString json = QStringLiteral(
        "{\"a\":[1,-2.5,\"x\\n\\u4E2D\\uD83D\\uDE00\",true,null,{\"b\":[]}],\"c\":{},"
        "\"d\":12345678901234567890}");
    // Reading then writing gives the input back, except that \n turns into \r\n: the reader makes
    // it CR LF and the writer escapes both. The 20-digit number stays bare because the reader
    // keeps it as text and the writer writes such text without quotes.
    EXPECT_EQ(SerializeJson(DeserializeJson(json)),
              QString(json).replace(QStringLiteral("\\n"), QStringLiteral("\\r\\n")));
}
