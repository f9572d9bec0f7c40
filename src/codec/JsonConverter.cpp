#include "codec/JsonConverter.h"

#include "codec/TextBuffer.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <optional>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace shb {

namespace {

const QString kSource = QStringLiteral("JSONConverter");

[[noreturn]] void ThrowTypeMismatch() {
    throw Error(13, kSource, QStringLiteral("类型不匹配"));
}

}  // namespace

// ---------------------------------------------------------------- JsonObject

struct JsonObject::Impl {
    std::vector<std::pair<QString, JsonValue>> members;
    // Built once an object grows past a few members, so large objects stay
    // linear to fill.
    std::unique_ptr<QHash<QString, qsizetype>> index;
    static constexpr qsizetype kIndexFrom = 16;

    std::optional<qsizetype> Find(const QString& key) const {
        if (index) {
            const auto it = index->constFind(key);
            if (it == index->cend()) return std::nullopt;
            return *it;
        }
        for (qsizetype i = 0; i < qsizetype(members.size()); ++i) {
            if (members[size_t(i)].first == key) return i;
        }
        return std::nullopt;
    }

    void Append(const QString& key, JsonValue&& value) {
        members.emplace_back(key, std::move(value));
        const qsizetype last = qsizetype(members.size()) - 1;
        if (index) {
            index->insert(key, last);
        } else if (qsizetype(members.size()) >= kIndexFrom) {
            index = std::make_unique<QHash<QString, qsizetype>>();
            index->reserve(last + 1);
            for (qsizetype i = 0; i <= last; ++i) index->insert(members[size_t(i)].first, i);
        }
    }
};

JsonObject::JsonObject() : d_(std::make_shared<Impl>()) {}

void JsonObject::Add(const QString& key, JsonValue value) {
    if (d_->Find(key))
        throw Error(457, kSource, QStringLiteral("此键已经与该集合的一个元素相关联"));
    d_->Append(key, std::move(value));
}

bool JsonObject::Exists(const QString& key) const {
    return d_->Find(key).has_value();
}

JsonValue JsonObject::Get(const QString& key) const {
    const auto i = d_->Find(key);
    return i ? d_->members[size_t(*i)].second : JsonValue();
}

void JsonObject::Set(const QString& key, JsonValue value) {
    if (const auto i = d_->Find(key))
        d_->members[size_t(*i)].second = std::move(value);
    else
        d_->Append(key, std::move(value));
}

QStringList JsonObject::Keys() const {
    QStringList keys;
    keys.reserve(qsizetype(d_->members.size()));
    for (const auto& member : d_->members) keys.append(member.first);
    return keys;
}

int JsonObject::Count() const {
    return int(d_->members.size());
}

// ----------------------------------------------------------------- JsonArray

struct JsonArray::Impl {
    std::vector<JsonValue> elements;
};

JsonArray::JsonArray() : d_(std::make_shared<Impl>()) {}

void JsonArray::Append(JsonValue value) {
    d_->elements.push_back(std::move(value));
}

const JsonValue& JsonArray::At(int position) const {
    if (position < 1 || position > Count()) throw Error(9, kSource, QStringLiteral("下标越界"));
    return d_->elements[size_t(position - 1)];
}

int JsonArray::Count() const {
    return int(d_->elements.size());
}

std::vector<JsonValue>::const_iterator JsonArray::begin() const {
    return d_->elements.cbegin();
}
std::vector<JsonValue>::const_iterator JsonArray::end() const {
    return d_->elements.cend();
}

// Reaches the members of objects and arrays without copying them.
struct JsonAccess {
    static const auto& Members(const JsonObject& o) { return o.d_->members; }
    static const auto& Elements(const JsonArray& a) { return a.d_->elements; }
    static const auto& Variant(const JsonValue& v) { return v.v_; }
    static bool AlwaysQuoted(const JsonValue& v) { return v.alwaysQuoted_; }
};

// ----------------------------------------------------------------- JsonValue

JsonValue::JsonValue() = default;
JsonValue JsonValue::MakeNull() {
    JsonValue v;
    v.v_ = NullTag{};
    return v;
}
JsonValue JsonValue::QuotedText(QString s) {
    JsonValue v(std::move(s));
    v.alwaysQuoted_ = true;
    return v;
}
JsonValue::JsonValue(bool b) : v_(b) {}
JsonValue::JsonValue(double d) : v_(d) {}
JsonValue::JsonValue(int i) : v_(double(i)) {}
JsonValue::JsonValue(const QString& s) : v_(s) {}
JsonValue::JsonValue(QString&& s) : v_(std::move(s)) {}
JsonValue::JsonValue(JsonObject o) : v_(std::move(o)) {}
JsonValue::JsonValue(JsonArray a) : v_(std::move(a)) {}

JsonValue::Kind JsonValue::kind() const {
    return Kind(v_.index());
}

QString JsonValue::ToText() const {
    switch (kind()) {
        case Kind::Empty:
            return {};
        case Kind::Null:
            throw Error(94, kSource, QStringLiteral("无效使用 Null"));
        case Kind::Boolean:
            return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Number:
            return NumberToText(std::get<double>(v_));
        case Kind::Text:
            return std::get<QString>(v_);
        case Kind::Object:
        case Kind::Array:
            break;
    }
    ThrowTypeMismatch();
}

double JsonValue::ToNumber() const {
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    if (const auto* b = std::get_if<bool>(&v_)) return *b ? -1.0 : 0.0;
    ThrowTypeMismatch();
}

const JsonObject& JsonValue::AsObject() const {
    if (const auto* o = std::get_if<JsonObject>(&v_)) return *o;
    ThrowTypeMismatch();
}

const JsonArray& JsonValue::AsArray() const {
    if (const auto* a = std::get_if<JsonArray>(&v_)) return *a;
    ThrowTypeMismatch();
}

JsonObject& JsonValue::AsObject() {
    return const_cast<JsonObject&>(std::as_const(*this).AsObject());
}

JsonArray& JsonValue::AsArray() {
    return const_cast<JsonArray&>(std::as_const(*this).AsArray());
}

// -------------------------------------------------------------------- writer

QString NumberToText(double d) {
    // std::to_chars ignores the locale; "general" with precision 15 is %.15g:
    // no trailing zeros, exponent form below 1E-05 and from 1E+15 on.
    if (d == 0) return QStringLiteral("0");  // also for -0, which the classic runtime shows as 0
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    QString text(res.ptr - buf, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    for (const char* p = buf; p != res.ptr; ++p) *out++ = char16_t(*p == 'e' ? 'E' : *p);
    return text;
}

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// For ASCII code units: 0 written as is, otherwise the letter after the
// backslash ('u' for the \u00XX form).
constexpr std::array<char16_t, 128> MakeAsciiEscapes() {
    std::array<char16_t, 128> table{};
    for (int c = 0; c < 32; ++c) table[size_t(c)] = u'u';
    table[127] = u'u';
    table['"'] = u'"';
    table['\\'] = u'\\';
    table['\b'] = u'b';
    table['\t'] = u't';
    table['\n'] = u'n';
    table['\f'] = u'f';
    table['\r'] = u'r';
    return table;
}
constexpr std::array<char16_t, 128> kAsciiEscapes = MakeAsciiEscapes();

char16_t* WriteEscapedUnit(char16_t c, char16_t* out) {
    if (c < 128) {
        const char16_t e = kAsciiEscapes[c];
        if (e == 0) {
            *out = c;
            return out + 1;
        }
        out[0] = u'\\';
        out[1] = e;
        if (e != u'u') return out + 2;
    } else {
        out[0] = u'\\';
        out[1] = u'u';
    }
    out[2] = kHexDigits[c >> 12];
    out[3] = kHexDigits[(c >> 8) & 0xF];
    out[4] = kHexDigits[(c >> 4) & 0xF];
    out[5] = kHexDigits[c & 0xF];
    return out + 6;
}

// Writes the escaped text at out, which has room for 6 units per code unit;
// returns the end.
char16_t* WriteEscaped(const char16_t* in, qsizetype n, char16_t* out) {
    const char16_t* const end = in + n;
    for (; in != end; ++in) out = WriteEscapedUnit(*in, out);
    return out;
}

void AppendLatin1(TextBuffer& buffer, const char* text, qsizetype n) {
    char16_t* out = buffer.Reserve(n);
    for (qsizetype i = 0; i < n; ++i) out[i] = char16_t(static_cast<unsigned char>(text[i]));
    buffer.Commit(n);
}

void WriteText(TextBuffer& buffer, const QString& text, bool alwaysQuoted) {
    if (!alwaysQuoted && IsLargeNumberText(text)) {
        buffer.Append(text);
        return;
    }
    char16_t* const start = buffer.Reserve(6 * text.size() + 2);
    char16_t* out = start;
    *out++ = u'"';
    out = WriteEscaped(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), out);
    *out++ = u'"';
    buffer.Commit(out - start);
}

// The whole tree goes into one buffer: the same text as serializing every
// nested value on its own and appending it to its parent, without the copies.
void WriteValue(TextBuffer& buffer, const JsonValue& value) {
    const auto& v = JsonAccess::Variant(value);
    switch (value.kind()) {
        case JsonValue::Kind::Empty:
            // A missing key's value has no JSON form of its own.
        case JsonValue::Kind::Null:
            AppendLatin1(buffer, "null", 4);
            return;
        case JsonValue::Kind::Boolean:
            if (std::get<bool>(v))
                AppendLatin1(buffer, "true", 4);
            else
                AppendLatin1(buffer, "false", 5);
            return;
        case JsonValue::Kind::Number:
            buffer.Append(NumberToText(std::get<double>(v)));
            return;
        case JsonValue::Kind::Text:
            WriteText(buffer, std::get<QString>(v), JsonAccess::AlwaysQuoted(value));
            return;
        case JsonValue::Kind::Object: {
            buffer.Append(u'{');
            bool first = true;
            for (const auto& [key, member] : JsonAccess::Members(std::get<JsonObject>(v))) {
                if (!first) buffer.Append(u',');
                first = false;
                buffer.Append(u'"');
                buffer.Append(key);
                AppendLatin1(buffer, "\":", 2);
                WriteValue(buffer, member);
            }
            buffer.Append(u'}');
            return;
        }
        case JsonValue::Kind::Array: {
            buffer.Append(u'[');
            bool first = true;
            for (const JsonValue& element : JsonAccess::Elements(std::get<JsonArray>(v))) {
                if (!first) buffer.Append(u',');
                first = false;
                WriteValue(buffer, element);
            }
            buffer.Append(u']');
            return;
        }
    }
}

}  // namespace

QString SerializeJson(const JsonValue& value) {
    TextBuffer buffer;
    WriteValue(buffer, value);
    return buffer.Take();
}

QString EscapeJsonText(QStringView text) {
    TextBuffer buffer;
    char16_t* const start = buffer.Reserve(6 * text.size());
    buffer.Commit(WriteEscaped(text.utf16(), text.size(), start) - start);
    return buffer.Take();
}

bool IsLargeNumberText(QStringView text) {
    if (text.size() < 16 || text.size() > 100) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'E' || u == u'e')) return false;
    }
    return true;
}

// -------------------------------------------------------------------- reader

QString FormatParseError(QStringView copy, int position, QStringView message) {
    const qsizetype start = std::max(position - 10, 1);
    const qsizetype end = std::min<qsizetype>(qsizetype(position) + 10, copy.size());
    const QStringView excerpt =
        start <= end && start <= copy.size() ? copy.mid(start - 1, end - start + 1) : QStringView();
    QString text = QStringLiteral("Error parsing JSON:\r\n");
    text += excerpt;
    text += QStringLiteral("\r\n");
    text += QString(std::max<qsizetype>(position - start, 0), u' ');
    text += QStringLiteral("^\r\n");
    text += message;
    return text;
}

namespace {

const QString kExpectRoot = QStringLiteral("Expecting '{' or '['");
const QString kExpectValue =
    QStringLiteral("Expecting 'STRING', 'NUMBER', null, true, false, '{', or '['");
const QString kExpectKey = QStringLiteral("Expecting '\"' or '''");
const QString kExpectColon = QStringLiteral("Expecting ':'");
const QString kTooDeep = QStringLiteral("Nesting too deep");
const QString kOutOfRange = QStringLiteral("Number out of range");

bool IsDropped(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\t';
}

// Index of the first CR, LF or TAB from index i on, or n. Answers rarely hold
// any, so this scan usually covers the whole text.
qsizetype FindDropped(const char16_t* s, qsizetype i, qsizetype n) {
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi16('\r'), lf = _mm_set1_epi16('\n'), tab = _mm_set1_epi16('\t');
    const auto hits = [&](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)),
                            _mm_cmpeq_epi16(v, tab));
    };
    // Four blocks of eight at a time; the block holding the hit is found below.
    for (; i + 32 <= n; i += 32) {
        const __m128i any = _mm_or_si128(_mm_or_si128(hits(i), hits(i + 8)),
                                         _mm_or_si128(hits(i + 16), hits(i + 24)));
        if (_mm_movemask_epi8(any)) break;
    }
    for (; i + 8 <= n; i += 8) {
        if (const int mask = _mm_movemask_epi8(hits(i)))
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    while (i < n && !IsDropped(s[i])) ++i;
    return i;
}

// The copy that the reader works on: CR, LF and TAB deleted everywhere.
QString StrippedCopy(const QString& text) {
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = FindDropped(in, 0, n);
    if (i == n) return text;
    QString copy(n, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(copy.data());
    qsizetype used = 0;
    qsizetype from = 0;
    while (i < n) {
        std::copy(in + from, in + i, out + used);
        used += i - from;
        from = i + 1;
        i = FindDropped(in, from, n);
    }
    std::copy(in + from, in + n, out + used);
    used += n - from;
    copy.truncate(used);
    return copy;
}

// Raised while reading the text as given when it meets a CR, LF or TAB: the
// reading starts again on the stripped copy.
struct NeedsStrippedCopy {};

// Hexadecimal digit values of ASCII code units; -1 for the others.
constexpr std::array<signed char, 128> MakeHexValues() {
    std::array<signed char, 128> table{};
    table.fill(-1);
    for (int i = 0; i < 10; ++i) table[size_t('0' + i)] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        table[size_t('a' + i)] = static_cast<signed char>(10 + i);
        table[size_t('A' + i)] = static_cast<signed char>(10 + i);
    }
    return table;
}
constexpr std::array<signed char, 128> kHexValues = MakeHexValues();

int HexValue(char16_t c) {
    return c < 128 ? kHexValues[c] : -1;
}

// The code unit of the hexadecimal digits leading the (up to) four characters
// of s from index from; 0 when none leads.
char16_t ReadHex4(const char16_t* s, qsizetype from, qsizetype n) {
    if (n - from >= 4 && ((s[from] | s[from + 1] | s[from + 2] | s[from + 3]) & 0xFF80) == 0) {
        const int a = kHexValues[s[from]], b = kHexValues[s[from + 1]], c = kHexValues[s[from + 2]],
                  d = kHexValues[s[from + 3]];
        if ((a | b | c | d) >= 0) return char16_t((a << 12) | (b << 8) | (c << 4) | d);
    }
    // The four characters are passed over whatever they hold, so none may be
    // one that the copy would not have.
    for (qsizetype k = from; k < from + 4 && k < n; ++k) {
        if (IsDropped(s[k])) throw NeedsStrippedCopy();
    }
    unsigned value = 0;
    for (qsizetype k = from; k < from + 4 && k < n; ++k) {
        const int h = HexValue(s[k]);
        if (h < 0) break;
        value = value * 16 + unsigned(h);
    }
    return char16_t(value);
}

// Copies the characters of a string that need no second look (not a
// backslash, not the closing character, none of the code units up to CR) from
// s[i] on, before limit, to out; moves both past them. Out has room for as
// many units as there are characters before limit.
void CopyPlainRun(const char16_t* s, qsizetype& i, qsizetype limit, char16_t*& out,
                  char16_t close) {
#ifdef __SSE2__
    const __m128i backslash = _mm_set1_epi16('\\'), closing = _mm_set1_epi16(short(close)),
                  lastControl = _mm_set1_epi16('\r'), zero = _mm_setzero_si128();
    while (i + 8 <= limit) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        const __m128i stop =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, backslash), _mm_cmpeq_epi16(v, closing)),
                         _mm_cmpeq_epi16(_mm_subs_epu16(v, lastControl), zero));
        const int mask = _mm_movemask_epi8(stop);
        const qsizetype plain = mask == 0 ? 8 : __builtin_ctz(unsigned(mask)) >> 1;
        i += plain;
        out += plain;
        if (plain < 8) return;
    }
#else
    (void)s, (void)i, (void)limit, (void)out, (void)close;
#endif
}

bool IsNumberChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' ||
           c == u'E';
}

// The leading decimal number of a number text (sign, digits, point and
// digits, exponent), as the classic runtime's Val reads it; 0 when no digit
// leads. std::nullopt when it lies beyond the double range.
std::optional<double> LeadingNumber(QStringView text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto digitAt = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    const auto takeDigits = [&](std::string& into) {
        for (; digitAt(i); ++i) into.push_back(char(text[i].unicode()));
    };
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    std::string intPart;
    std::string fracPart;
    takeDigits(intPart);
    if (i < n && text[i] == u'.') {
        ++i;
        takeDigits(fracPart);
    }
    if (intPart.empty() && fracPart.empty()) return 0.0;
    // The exponent counts only with at least one digit; past a million all
    // exponents are alike here.
    long long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype k = i + 1;
        bool expNegative = false;
        if (k < n && (text[k] == u'+' || text[k] == u'-')) expNegative = text[k++] == u'-';
        for (; digitAt(k); ++k)
            exponent = std::min(exponent * 10 + (text[k].unicode() - u'0'), 1000000LL);
        if (expNegative) exponent = -exponent;
    }
    std::string s = intPart.empty() ? std::string("0") : intPart;
    if (!fracPart.empty()) s += "." + fracPart;
    s += "e" + std::to_string(exponent);

    double value = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow or underflow: told apart by the decimal magnitude.
        const auto firstInt = intPart.find_first_not_of('0');
        const long long magnitude = firstInt != std::string::npos
                                        ? static_cast<long long>(intPart.size() - firstInt)
                                        : -static_cast<long long>(fracPart.find_first_not_of('0'));
        if (magnitude + exponent > 0) return std::nullopt;
        value = 0;
    }
    return negative ? -value : value;
}

// Reads the text as given first, as if it were the stripped copy: as long as
// no character read so far is CR, LF or TAB, both readings see the same
// characters. Most answers hold none, which saves making the copy.
class Reader {
  public:
    Reader(const QString& text, bool stripped)
        : copy_(text),
          s_(reinterpret_cast<const char16_t*>(copy_.utf16())),
          n_(copy_.size()),
          stripped_(stripped) {}

    JsonValue ReadRoot() {
        SkipSpaces();
        if (At(u'{')) return ReadObject();
        if (At(u'[')) return ReadArray();
        Fail(kExpectRoot);
    }

  private:
    bool AtEnd() const { return i_ >= n_; }
    bool At(char16_t c) const { return i_ < n_ && s_[i_] == c; }
    bool AtWord(const char16_t* word, qsizetype len) const {
        if (n_ - i_ < len) return false;
        return std::equal(word, word + len, s_ + i_);
    }

    void SkipSpaces() {
        while (i_ < n_ && s_[i_] == u' ') ++i_;
    }

    [[noreturn]] void Fail(const QString& message) const { FailAt(i_, message); }
    [[noreturn]] void FailAt(qsizetype index, const QString& message) const {
        // A fault in the text as given may be a CR, LF or TAB; the copy decides.
        if (!stripped_ && FindDropped(s_, 0, n_) < n_) throw NeedsStrippedCopy();
        // Positions are 1-based; past the end of a huge text they saturate.
        const int position = index + 1 > INT_MAX ? INT_MAX : int(index + 1);
        throw JsonParseError(FormatParseError(copy_, position, message));
    }

    // The loop of objects and arrays (the position is on the opening
    // bracket): a comma is taken only at the start of a pass, so missing
    // commas and a leading comma pass.
    template <typename ReadMember>
    void ReadMembers(char16_t close, ReadMember readMember) {
        if (++depth_ > kMaxJsonDepth) Fail(kTooDeep);
        ++i_;
        for (;;) {
            SkipSpaces();
            if (At(close)) {
                ++i_;
                --depth_;
                return;
            }
            if (At(u',')) {
                ++i_;
                SkipSpaces();
            }
            readMember();
        }
    }

    JsonValue ReadObject() {
        JsonObject object;
        ReadMembers(u'}', [&] {
            const QString key = ReadKey();
            JsonValue value;
            if (ReadValue(value)) object.Set(key, std::move(value));
        });
        return object;
    }

    JsonValue ReadArray() {
        JsonArray array;
        ReadMembers(u']', [&] {
            if (AtEnd()) Fail(kExpectValue);
            JsonValue value;
            if (ReadValue(value)) array.Append(std::move(value));
        });
        return array;
    }

    QString ReadKey() {
        if (!At(u'"') && !At(u'\'')) Fail(kExpectKey);
        QString key = ReadString();
        SkipSpaces();
        if (!At(u':')) Fail(kExpectColon);
        ++i_;
        return key;
    }

    // False when the text ended before a value started, or inside a number.
    bool ReadValue(JsonValue& value) {
        SkipSpaces();
        if (AtEnd()) return false;
        const char16_t c = s_[i_];
        switch (c) {
            case u'{':
                value = ReadObject();
                return true;
            case u'[':
                value = ReadArray();
                return true;
            case u'"':
            case u'\'':
                value = ReadString();
                return true;
            default:
                break;
        }
        if (AtWord(u"true", 4)) {
            i_ += 4;
            value = true;
            return true;
        }
        if (AtWord(u"false", 5)) {
            i_ += 5;
            value = false;
            return true;
        }
        if (AtWord(u"null", 4)) {
            i_ += 4;
            value = JsonValue::MakeNull();
            return true;
        }
        if (IsNumberChar(c) && c != u'.' && c != u'e' && c != u'E') return ReadNumber(value);
        Fail(kExpectValue);
    }

    bool ReadNumber(JsonValue& value) {
        SkipSpaces();
        const qsizetype start = i_;
        while (i_ < n_ && IsNumberChar(s_[i_])) ++i_;
        if (i_ >= n_) return false;  // the text ended inside the number
        const QStringView text(s_ + start, i_ - start);
        const bool hasPoint = text.contains(u'.');
        if ((hasPoint && text.size() >= 17) || (!hasPoint && text.size() >= 16)) {
            value = text.toString();
            return true;
        }
        const auto number = LeadingNumber(text);
        if (!number) FailAt(start, kOutOfRange);
        value = *number;
        return true;
    }

    // Each character read gives at most one unit of text ("\n" gives two
    // from two), so a chunk of k characters fits in k units of room: the
    // inner loop needs no room checks. The room at least doubles when used up
    // and never exceeds what the rest of the copy could give.
    QString ReadString() {
        const char16_t* const s = s_;
        const qsizetype n = n_;
        qsizetype i = i_;
        const char16_t close = s[i++];
        const qsizetype bound = n - i;
        QString text;
        char16_t* base = nullptr;
        qsizetype used = 0;
        while (i < n) {
            qsizetype capacity = text.size();
            if (capacity < bound && capacity - used < 2) {
                capacity = std::min(bound, std::max<qsizetype>(2 * capacity, 32));
                text.resize(capacity);
                base = reinterpret_cast<char16_t*>(text.data());
            }
            const qsizetype limit = capacity < bound ? std::min(n, i + capacity - used - 1) : n;
            char16_t* out = base + used;
            while (i < limit) {
                CopyPlainRun(s, i, limit, out, close);
                if (i == limit) break;
                const char16_t c = s[i];
                if (c == close) {
                    i_ = i + 1;
                    text.truncate(out - base);
                    return text;
                }
                if (c != u'\\') {
                    if (c <= u'\r' && IsDropped(c)) throw NeedsStrippedCopy();
                    *out++ = c;
                    ++i;
                    continue;
                }
                if (++i >= n) break;
                const char16_t e = s[i];
                if (e == u'u') {
                    *out++ = ReadHex4(s, i + 1, n);
                    i += 5;  // always four past the "u"
                    continue;
                }
                switch (e) {
                    case u'"':
                    case u'\\':
                    case u'/':
                    case u'\'':
                        *out++ = e;
                        break;
                    case u'n':
                        *out++ = u'\r';
                        *out++ = u'\n';
                        break;
                    case u'r':
                        *out++ = u'\r';
                        break;
                    case u't':
                        *out++ = u'\t';
                        break;
                    case u'b':
                        *out++ = u'\b';
                        break;
                    case u'f':
                        *out++ = u'\f';
                        break;
                    default:
                        // Not an escape: the letter is read as an ordinary character.
                        continue;
                }
                ++i;
            }
            used = out - base;
        }
        // The copy ended before the closing character.
        i_ = std::max(i, n);
        return {};
    }

    const QString copy_;
    const char16_t* const s_;
    const qsizetype n_;
    const bool stripped_;
    qsizetype i_ = 0;
    int depth_ = 0;
};

}  // namespace

JsonValue DeserializeJson(const QString& text) {
    try {
        return Reader(text, false).ReadRoot();
    } catch (const NeedsStrippedCopy&) {
        return Reader(StrippedCopy(text), true).ReadRoot();
    }
}

}  // namespace shb
