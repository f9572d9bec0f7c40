/*
 * Tests for JsonObject, JsonArray and JsonValue and for TextBuffer's growth rule. Failing actions
 * are compared by the number of the Error they throw, and 0 means nothing was thrown. Objects keep
 * keys in insertion order and match them exactly, arrays are indexed from 1, and copies of a
 * JsonValue that holds an object share that object.
 */
#include "codec/JsonConverter.h"
#include "codec/TextBuffer.h"

#include <gtest/gtest.h>

using namespace shb;

namespace {

// Exceptions that do not derive from Error are not caught and fail the test.
int ErrorNumberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.Number();
    }
    return 0;
}

QString Key(int i) {
    return QStringLiteral("k%1").arg(i);
}

}  // namespace

TEST(JsonObject, keepsInsertionOrderAndReplacesInPlace) {
    JsonObject o;
    o.Add(QStringLiteral("b"), 1);
    o.Set(QStringLiteral("a"), 2);
    o.Set(QStringLiteral("b"), 3);
    EXPECT_EQ(o.Keys(), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(o.Get(QStringLiteral("b")).ToNumber(), 3.0);
    EXPECT_TRUE(o.Get(QStringLiteral("missing")).IsEmpty());
    EXPECT_FALSE(o.Exists(QStringLiteral("B")));
    // Add refuses a key that is already present, with 457, and the count stays at 2; Set replaces
    // in place instead.
    EXPECT_EQ(ErrorNumberOf([&] { o.Add(QStringLiteral("a"), 4); }), 457);
    EXPECT_EQ(o.Count(), 2);
}

TEST(JsonObject, manyKeys_stayOrderedAndFound) {
    JsonObject o;
    for (int i = 0; i < 100; ++i) o.Add(Key(i), i);
    // Set on an existing key keeps its place at index 3; Set on a new key appends it as the 101st.
    o.Set(Key(3), QStringLiteral("x"));
    o.Set(Key(100), 100);
    EXPECT_EQ(o.Count(), 101);
    EXPECT_EQ(o.Keys().at(3), Key(3));
    EXPECT_EQ(o.Get(Key(3)).ToText(), QStringLiteral("x"));
    EXPECT_EQ(o.Get(Key(100)).ToNumber(), 100.0);
    EXPECT_EQ(ErrorNumberOf([&] { o.Add(Key(50), 0); }), 457);
    EXPECT_TRUE(o.Get(Key(101)).IsEmpty());
}

TEST(JsonArray, oneBasedPositions_outOfRangeThrows) {
    JsonArray a;
    a.Append(QStringLiteral("x"));
    a.Append(2);
    EXPECT_EQ(a.At(1).ToText(), QStringLiteral("x"));
    EXPECT_EQ(a.At(2).ToNumber(), 2.0);
    // Positions are 1-based: both 0 and Count() + 1 throw 9.
    EXPECT_EQ(ErrorNumberOf([&] { a.At(0); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { a.At(3); }), 9);
    int seen = 0;
    // Range-for visits each element once: the text adds 1 and the number adds 10, so 11.
    for (const JsonValue& v : a) seen += v.kind() == JsonValue::Kind::Text ? 1 : 10;
    EXPECT_EQ(seen, 11);
}

TEST(JsonValue, conversionsFollowTheClassicRuntime) {
    EXPECT_EQ(JsonValue().ToText(), QString());
    EXPECT_EQ(JsonValue(true).ToText(), QStringLiteral("True"));
    EXPECT_EQ(JsonValue(false).ToText(), QStringLiteral("False"));
    EXPECT_EQ(JsonValue(3000).ToText(), QStringLiteral("3000"));
    // true converts to the number -1.
    EXPECT_EQ(JsonValue(true).ToNumber(), -1.0);
    EXPECT_EQ(ErrorNumberOf([] { JsonValue::MakeNull().ToText(); }), 94);
    EXPECT_EQ(ErrorNumberOf([] { JsonValue(JsonObject()).ToText(); }), 13);
    EXPECT_EQ(ErrorNumberOf([] { JsonValue(JsonArray()).ToText(); }), 13);
    EXPECT_EQ(ErrorNumberOf([] { JsonValue(QStringLiteral("1")).ToNumber(); }), 13);
    EXPECT_EQ(ErrorNumberOf([] { JsonValue(1).AsObject(); }), 13);
    EXPECT_EQ(ErrorNumberOf([] { JsonValue(JsonObject()).AsArray(); }), 13);
}

TEST(JsonValue, copiesShareObjects) {
    JsonValue v = JsonObject();
    JsonValue copy = v;
    // Adding through the copy is seen through the original, so the object is shared.
    copy.AsObject().Add(QStringLiteral("a"), 1);
    EXPECT_TRUE(v.AsObject().Exists(QStringLiteral("a")));
}

// Growth takes the larger of double the capacity and capacity plus the piece: from 0 with "ab"
// gives 2, then 4, then 8, and 8 with 20 more gives 28 rather than 16. An empty piece changes
// nothing.
TEST(TextBuffer, capacityDoublesOrTakesTheLargerPiece) {
    TextBuffer buffer;
    EXPECT_EQ(buffer.Take(), QString());
    buffer.Append(u"ab");
    EXPECT_EQ(buffer.Capacity(), 2);
    buffer.Append(u"c");
    EXPECT_EQ(buffer.Capacity(), 4);
    buffer.Append(u"de");
    EXPECT_EQ(buffer.Capacity(), 8);
    buffer.Append(QString(20, u'x'));
    EXPECT_EQ(buffer.Capacity(), 28);
    EXPECT_EQ(buffer.Used(), 25);
    buffer.Append(QStringView());
    EXPECT_EQ(buffer.Take(), QStringLiteral("abcde") + QString(20, u'x'));
}

TEST(JsonWriter, emptyKeyAndEmptyTexts_written) {
    JsonObject o;
    o.Add(QString(), QString());
    // An empty key and empty text are both written as "".
    EXPECT_EQ(SerializeJson(o), QStringLiteral("{\"\":\"\"}"));
}
