#include "config/ClientIdentity.h"

#include "codec/TextCodec.h"
#include "config/Startup.h"

#include <QByteArray>

namespace shb {

namespace {

// The stored identity's character codes are moved down by this much. Three keeps
// every character of a generated identity ("PC-", digits) printable ASCII when stored.
constexpr int kStorageShift = 3;

constexpr int kSeedMinLength = 20;

// One character's code in the ANSI code page (a lead and trail byte make one
// code), or -1 when the code page cannot carry the character.
int AnsiCode(QChar c) {
    const QString text(c);
    const QByteArray bytes = TextToAnsi(text);
    if (bytes.isEmpty() || bytes.size() > 2 || AnsiToText(bytes) != text) return -1;
    int code = 0;
    for (const char b : bytes) code = code * 256 + static_cast<unsigned char>(b);
    return code;
}

// The character with that ANSI code, or a null QChar when there is none.
QChar FromAnsiCode(int code) {
    if (code <= 0 || code > 0xFFFF) return {};
    QByteArray bytes;
    if (code > 0xFF) bytes.append(static_cast<char>(code >> 8));
    bytes.append(static_cast<char>(code & 0xFF));
    const QString text = AnsiToText(bytes);
    if (text.size() != 1 || text[0] == QChar::ReplacementCharacter || TextToAnsi(text) != bytes)
        return {};
    return text[0];
}

// Empty text when any character falls outside the code page before or after the shift.
QString ShiftCodes(const QString& text, int shift) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const int code = AnsiCode(c);
        const QChar shifted = code < 0 ? QChar() : FromAnsiCode(code + shift);
        if (shifted.isNull()) return {};
        result.append(shifted);
    }
    return result;
}

}  // namespace

QString EncodeClientId(const QString& text) {
    return ShiftCodes(text, -kStorageShift);
}

QString DecodeClientId(const QString& text) {
    return ShiftCodes(text, kStorageShift);
}

QString IdentitySeed(QDate date, float secondsSinceMidnight) {
    return QString::number(date.year()).right(1) + QString::number(date.month()) +
           QString::number(date.day()) + TimeText(secondsSinceMidnight).remove(u'.');
}

QString ExtendSeed(QString seed) {
    if (seed.isEmpty()) return seed;
    while (seed.size() < kSeedMinLength) seed += seed;
    return seed;
}

ClientNumberSteps ClientNumberStepsOf(const QString& seed) {
    // 1-based positions; one past the end counts as 0 rather than failing.
    const auto code = [&seed](qsizetype pos) -> qint32 {
        return pos <= seed.size() ? qint32(seed[pos - 1].unicode()) : 0;
    };
    const auto digit = [&seed](qsizetype pos) -> qint32 {
        if (pos > seed.size()) return 0;
        const char16_t c = seed[pos - 1].unicode();
        return c >= u'0' && c <= u'9' ? qint32(c - u'0') : 0;
    };
    ClientNumberSteps steps;
    QString decimal[10];
    for (int i = 0; i < 10; ++i) {
        steps.a[size_t(i)] = digit(2 * i + 2) * 189 + code(20 - i) + code(i + 1);
        decimal[i] = QString::number(steps.a[size_t(i)]);
    }
    steps.n = decimal[5].front().digitValue();
    // a[n] is used twice: once at the start, once at the end.
    const auto take = [&](int j) { steps.digits += decimal[j].right(j % 2 == 1 ? 1 : 2); };
    for (int j = steps.n; j <= 9; ++j) take(j);
    for (int j = 0; j <= steps.n; ++j) take(j);
    return steps;
}

QString DeriveClientNumber(const QString& seed) {
    if (seed.isEmpty()) return {};
    QString digits = ClientNumberStepsOf(seed).digits;
    digits.replace(u'4', u'8');
    // The last 16 digits, zero-padded, in groups of four: exact, no floating point.
    const QString number = digits.right(16).rightJustified(16, u'0');
    return number.mid(0, 4) + u'-' + number.mid(4, 4) + u'-' + number.mid(8, 4) + u'-' +
           number.mid(12, 4);
}

QString NewClientId(QDate date, float secondsSinceMidnight) {
    return QStringLiteral("PC-") +
           DeriveClientNumber(ExtendSeed(IdentitySeed(date, secondsSinceMidnight)));
}

bool IsUsableClientId(const QString& id) {
    if (id.isEmpty()) return false;
    for (const QChar c : id) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    }
    return true;
}

QString TimeText(float secondsSinceMidnight) {
    // Seven significant digits, no trailing zeros, '.' whatever the locale.
    return QString::number(double(secondsSinceMidnight), 'g', 7);
}

}  // namespace shb
