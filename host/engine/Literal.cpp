/*
 * Reads data pasted as a lenient JSON-like literal into a Value tree and picks the first literal
 * in a text that carries figures. Parser walks a borrowed string with a cursor: ParseValue
 * dispatches on the first character to objects, lists, quoted text or bare words, and any failure
 * returns nullopt so the caller can try the next bracket. ParseLiteral starts it only at "{" or
 * "["; FindLiteral tries up to 16 such starts and gathers objects written one per line into one
 * list.
 */
#include "Literal.h"

#include <QRegularExpression>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

// Nesting deeper than 32 levels fails rather than recursing on, so a deeply nested paste cannot
// exhaust the stack.
constexpr int kMaxDepth = 32;

class Parser {
  public:
    Parser(const QString& s, qsizetype at) : s_(s), at_(at) {}
    qsizetype At() const { return at_; }

    std::optional<Value> ParseValue(int depth) {
        Blank();
        if (at_ >= s_.size() || depth > kMaxDepth) return std::nullopt;
        const QChar c = s_[at_];
        if (c == u'{') return ParseObject(depth);
        // A round bracket opens a list too, for Python tuples such as (1, 2).
        if (c == u'[' || c == u'(') return ParseList(depth);
        if (IsQuote(c)) {
            std::optional<QString> text = ParseQuoted();
            if (!text) return std::nullopt;
            Value v;
            v.kind = Value::Kind::Text;
            v.text = *text;
            return v;
        }
        return ParseBare(false);
    }

  private:
    static bool IsQuote(QChar c) { return c == u'"' || c == u'\'' || c == u'“' || c == u'‘'; }
    // Curly quotes close with their right-hand partner; straight quotes close with themselves.
    static QChar CloseOf(QChar c) { return c == u'“' ? u'”' : c == u'‘' ? u'’' : c; }

    void Blank() {
        while (at_ < s_.size() && (s_[at_].isSpace() || s_[at_] == u'\u3000')) ++at_;
    }

    std::optional<QString> ParseQuoted() {
        const QChar close = CloseOf(s_[at_++]);
        QString out;
        while (at_ < s_.size() && s_[at_] != close) {
            // A backslash keeps the next character as written, so an escaped quote stays in the
            // text; no escape is decoded into a control character.
            if (s_[at_] == u'\\' && at_ + 1 < s_.size()) ++at_;
            // A raw line break inside quotes fails, so an unclosed quote cannot swallow the lines
            // after it.
            if (s_[at_] == u'\n') return std::nullopt;
            out += s_[at_++];
        }
        if (at_ >= s_.size()) return std::nullopt;
        ++at_;
        return out;
    }

    // A number, a keyword or an unquoted key: up to the next structural character
    // (a key may hold blanks: "销售 额").
    std::optional<Value> ParseBare(bool key) {
        const qsizetype start = at_;
        // Commas and colons (ASCII or full-width), closing brackets and line breaks end a word; a
        // blank ends a value but not a key, so "销售 额" stays one key.
        while (at_ < s_.size() && !QStringView(u",:]}),，：\n").contains(s_[at_]) &&
               (key || !s_[at_].isSpace()))
            ++at_;
        const QString word = s_.mid(start, at_ - start).trimmed();
        if (word.isEmpty()) return std::nullopt;
        Value v;
        const QString lower = word.toLower();
        if (lower == u"true" || lower == u"false") {
            v.kind = Value::Kind::Bool;
            v.number = lower == u"true";
            return v;
        }
        if (lower == u"none" || lower == u"null" || lower == u"nan" || lower == u"undefined")
            return v;
        QString digits = word;
        digits.remove(u',');
        digits.remove(u'_');
        bool ok = false;
        const double n = digits.toDouble(&ok);
        v.kind = ok ? Value::Kind::Number : Value::Kind::Text;
        v.number = ok ? n : 0;
        v.text = word;
        return v;
    }

    std::optional<Value> ParseList(int depth) {
        // A list opened by ( must close with ), so [1, 2) fails.
        const QChar close = s_[at_] == u'(' ? u')' : u']';
        ++at_;
        Value v;
        v.kind = Value::Kind::List;
        for (;;) {
            Blank();
            // Reached after a comma too, so a trailing comma as in [1, 2,] and an empty [] are
            // both accepted.
            if (at_ < s_.size() && s_[at_] == close) return ++at_, v;
            std::optional<Value> item = ParseValue(depth + 1);
            if (!item) return std::nullopt;
            v.items.append(std::move(*item));
            // Separator leaves the close unread; the next turn of the loop consumes it above.
            if (!Separator(close)) return std::nullopt;
        }
    }

    std::optional<Value> ParseObject(int depth) {
        ++at_;
        Value v;
        v.kind = Value::Kind::Object;
        for (;;) {
            Blank();
            if (at_ < s_.size() && s_[at_] == u'}') return ++at_, v;
            if (at_ >= s_.size()) return std::nullopt;
            std::optional<QString> key;
            if (IsQuote(s_[at_]))
                key = ParseQuoted();
            else if (std::optional<Value> bare = ParseBare(true))
                key = bare->text;
            Blank();
            if (!key || at_ >= s_.size() || (s_[at_] != u':' && s_[at_] != u'：'))
                return std::nullopt;
            ++at_;
            std::optional<Value> item = ParseValue(depth + 1);
            if (!item) return std::nullopt;
            // Fields keep their written order, and a repeated key is kept twice.
            v.fields.append({key->trimmed(), std::move(*item)});
            if (!Separator(u'}')) return std::nullopt;
        }
    }

    // After an item: a comma (then maybe the close) or the close itself.
    bool Separator(QChar close) {
        Blank();
        if (at_ >= s_.size()) return false;
        if (s_[at_] == u',' || s_[at_] == u'，') {
            ++at_;
            return true;
        }
        return s_[at_] == close;
    }

    const QString& s_;
    qsizetype at_;
};

// True for a number, for a figure text such as "3.5 万元" or "42%" (digits, an optional decimal
// part, at most four unit characters), or for any list or object holding one at any depth.
bool HoldsFigures(const Value& v) {
    // "42", "42%", "-17.6℃", "3.5 万元"
    static const QRegularExpression figure(
        u"^\\s*[-+]?\\d[\\d,]*(?:\\.\\d+)?\\s*(?:%|[^\\d\\s.,:：/\\-]{1,4})?\\s*$"_s);
    if (v.kind == Value::Kind::Number) return true;
    if (v.kind == Value::Kind::Text && figure.match(v.text).hasMatch()) return true;
    for (const Value& item : v.items)
        if (HoldsFigures(item)) return true;
    for (const auto& field : v.fields)
        if (HoldsFigures(field.second)) return true;
    return false;
}

}  // namespace

std::optional<Value> ParseLiteral(const QString& text, qsizetype from, qsizetype* end) {
    if (from >= text.size() || (text[from] != u'{' && text[from] != u'[')) return std::nullopt;
    Parser parser(text, from);
    std::optional<Value> v = parser.ParseValue(0);
    if (v && end) *end = parser.At();
    return v;
}

std::optional<FoundLiteral> FindLiteral(const QString& text) {
    // A few tries only: a long text full of brackets must stay fast.
    int tries = 0;
    for (qsizetype at = 0; at < text.size() && tries < 16; ++at) {
        if (text[at] != u'{' && text[at] != u'[') continue;
        // Every bracket tried counts, whether it parses or not; after 16 the search gives up.
        ++tries;
        qsizetype end = 0;
        std::optional<Value> v = ParseLiteral(text, at, &end);
        // The search resumes at the next character, so a bracket nested inside a rejected literal
        // gets its own try.
        if (!v || v->IsScalar() || !HoldsFigures(*v)) continue;
        // One object a line (JSON Lines): the objects after it, as a list.
        if (v->kind == Value::Kind::Object) {
            Value list;
            list.kind = Value::Kind::List;
            list.items.append(*v);
            qsizetype next = end;
            for (;;) {
                qsizetype p = next;
                // Only spaces, CRs and commas may follow an object before the line break; blank
                // lines and indents after it are skipped, and the next line must open an object.
                while (p < text.size() && (text[p] == u' ' || text[p] == u'\r' || text[p] == u','))
                    ++p;
                if (p >= text.size() || text[p] != u'\n') break;
                while (p < text.size() && text[p].isSpace()) ++p;
                qsizetype lineEnd = 0;
                std::optional<Value> o =
                    p < text.size() ? ParseLiteral(text, p, &lineEnd) : std::nullopt;
                if (!o || o->kind != Value::Kind::Object) break;
                list.items.append(*o);
                next = lineEnd;
            }
            if (list.items.size() >= 2) return FoundLiteral{std::move(list), at, next};
        }
        // A list with fewer than two items, such as [5], is skipped, but an object with a single
        // field is returned.
        if (v->items.size() + v->fields.size() < 2 && v->kind == Value::Kind::List) continue;
        return FoundLiteral{std::move(*v), at, end};
    }
    return std::nullopt;
}

}  // namespace shb::host::engine
