// Data pasted as JSON or as a Python/JavaScript literal: single or double quotes,
// unquoted keys, True/False/None/null, trailing commas.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace shb::host::engine {

struct Value {
    enum class Kind { Null, Bool, Number, Text, List, Object };
    Kind kind = Kind::Null;
    double number = 0;
    QString text;                             // Text; for Number the figure as written
    QList<Value> items;                       // List
    QList<std::pair<QString, Value>> fields;  // Object, in the order written

    bool IsScalar() const { return kind != Kind::List && kind != Kind::Object; }
};

// The literal that starts at `from` ("{" or "["); nullopt when the text there is none.
// `end` receives the position after it.
std::optional<Value> ParseLiteral(const QString& text, qsizetype from, qsizetype* end);

// The first literal in the text that holds figures, with where it lies.
struct FoundLiteral {
    Value value;
    qsizetype start = 0;
    qsizetype end = 0;
};
std::optional<FoundLiteral> FindLiteral(const QString& text);

}  // namespace shb::host::engine
