// JSON writer and reader of the chat protocol.
// Contract for the rest of the program: the public API below. Internals are the
// codec's own and may change.
#pragma once

#include "platform/Ports.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <variant>
#include <vector>

namespace shb {

class JsonValue;
struct JsonAccess;

// Keys keep insertion order; setting an existing key replaces its value in place.
// Copies share the same members, as object references do.
class JsonObject {
  public:
    JsonObject();
    void Add(const QString& key, JsonValue value);  // throws if the key exists
    bool Exists(const QString& key) const;
    JsonValue Get(const QString& key) const;        // empty value when missing
    void Set(const QString& key, JsonValue value);  // replace in place or append
    QStringList Keys() const;
    int Count() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> d_;
    friend struct JsonAccess;
};

// Elements at positions 1..Count(). Copies share the same elements.
class JsonArray {
  public:
    JsonArray();
    void Append(JsonValue value);
    const JsonValue& At(int position) const;  // 1-based; throws shb::Error "下标越界"
    int Count() const;

    // Traversal in position order.
    std::vector<JsonValue>::const_iterator begin() const;
    std::vector<JsonValue>::const_iterator end() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> d_;
    friend struct JsonAccess;
};

// null, boolean, number (double), text (UTF-16), object or array; or empty
// (the value of a missing key).
class JsonValue {
  public:
    enum class Kind { Empty, Null, Boolean, Number, Text, Object, Array };

    JsonValue();  // empty
    static JsonValue MakeNull();
    JsonValue(bool b);
    JsonValue(double d);
    JsonValue(int i);  // held exactly as a double
    JsonValue(const QString& s);
    JsonValue(QString&& s);
    JsonValue(const char*) = delete;  // would silently become a bool
    JsonValue(JsonObject o);
    JsonValue(JsonArray a);
    // A text that is always written in quotation marks, even when it looks like
    // a long number (message contents must stay strings on the wire).
    static JsonValue QuotedText(QString s);

    Kind kind() const;
    bool IsEmpty() const { return kind() == Kind::Empty; }
    bool IsNull() const { return kind() == Kind::Null; }

    // Conversion to text as the classic runtime does: empty gives "", text
    // itself, numbers and booleans their text; null, objects and arrays throw
    // shb::Error (null: "无效使用 Null", others: "类型不匹配").
    QString ToText() const;
    // Throws "类型不匹配" unless number/boolean; true gives -1 as in the classic runtime.
    double ToNumber() const;
    const JsonObject& AsObject() const;  // throws "类型不匹配"
    const JsonArray& AsArray() const;    // throws "类型不匹配"
    JsonObject& AsObject();
    JsonArray& AsArray();

  private:
    struct NullTag {};
    // Alternatives in the order of Kind.
    std::variant<std::monostate, NullTag, bool, double, QString, JsonObject, JsonArray> v_;
    bool alwaysQuoted_ = false;
    friend struct JsonAccess;
};

// The reader's error: number 10001, source "JSONConverter".
class JsonParseError : public Error {
  public:
    explicit JsonParseError(QString description)
        : Error(10001, QStringLiteral("JSONConverter"), std::move(description)) {}
};

QString SerializeJson(const JsonValue& value);
QString EscapeJsonText(QStringView text);
bool IsLargeNumberText(QStringView text);
// Returns an object or an array; throws JsonParseError. Nesting deeper than
// kMaxJsonDepth objects and arrays is refused with a JsonParseError.
JsonValue DeserializeJson(const QString& text);
inline constexpr int kMaxJsonDepth = 512;
// The description of a parse error at a 1-based position of the stripped copy.
QString FormatParseError(QStringView copy, int position, QStringView message);

// Number text of the writer and of ToText: at most 15 significant digits,
// always ".", exponent form such as 1E+20 for large and small magnitudes.
QString NumberToText(double d);

}  // namespace shb
