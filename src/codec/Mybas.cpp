/*
 * Converts between text and the configuration service's payload: one uppercase letter giving how
 * many '=' were stripped, then the text's ANSI bytes as base64, reversed, with '-' and '_' in
 * place of '+' and '/'. DecodeServicePayload undoes these steps through PaddingFromLetter and
 * Base64ToText, and EncodeServicePayload performs them.
 */
#include "codec/Mybas.h"

#include "codec/TextCodec.h"

#include <algorithm>
#include <array>

namespace shb {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr signed char kNotBase64 = -1;
constexpr signed char kPad = -2;

// A compile-time table of the 6-bit value of each ASCII character ('A' is 0, '/' is 63). Other
// characters are marked kNotBase64, and '=' is marked kPad.
constexpr std::array<signed char, 128> MakeValues() {
    std::array<signed char, 128> values{};
    values.fill(kNotBase64);
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    values['='] = kPad;
    return values;
}
constexpr std::array<signed char, 128> kValues = MakeValues();

signed char ValueOf(QChar c) {
    // A character outside ASCII counts as no base64 character, so it is dropped instead of
    // indexing past the table.
    return c.unicode() < 128 ? kValues[c.unicode()] : kNotBase64;
}

}  // namespace

QString DecodeServicePayload(const QString& payload, Dialogs& dialogs) {
    if (payload.isEmpty()) return {};
    // The letter only restores the stripped padding. For example, 'B' gives 1, so one '=' goes
    // after the reversed body.
    const int padding = PaddingFromLetter(payload.front(), dialogs);
    QString base64;
    base64.reserve(payload.size() + 1);
    // Reversing the body with the padding put in front leaves the padding at the end.
    for (qsizetype i = payload.size() - 1; i >= 1; --i) {
        const QChar c = payload.at(i);
        base64.append(c == u'-' ? QChar(u'+') : c == u'_' ? QChar(u'/') : c);
    }
    base64.append(QString(padding, u'='));
    return Base64ToText(base64);
}

int PaddingFromLetter(QChar letter, Dialogs& dialogs) {
    if (letter >= u'A' && letter <= u'Z') return (letter.unicode() - 65) % 3;
    dialogs.MsgBox(QStringLiteral("字串首字符必须为大写英文字母！"), MsgIcon::Information,
                   QString());
    return 0;
}

QString Base64ToText(const QString& base64) {
    std::string kept;
    kept.reserve(static_cast<size_t>(base64.size()));
    for (const QChar c : base64) {
        if (ValueOf(c) != kNotBase64) kept.push_back(static_cast<char>(c.unicode()));
    }
    // Once foreign characters are dropped, the rest must form whole groups of four. Otherwise the
    // result is empty text.
    if (kept.empty() || kept.size() % 4 != 0) return {};

    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(kept.size() / 4 * 3));
    for (size_t i = 0; i < kept.size(); i += 4) {
        quint32 group = 0;
        for (size_t j = 0; j < 4; ++j) {
            const signed char v = kValues[static_cast<unsigned char>(kept[i + j])];
            group = group * 64 + static_cast<quint32>(v == kPad ? 0 : v);
        }
        // An '=' among the last two places of a group shortens its output: one '=' yields two
        // bytes and two yield one.
        const int pads = (kept[i + 2] == '=') + (kept[i + 3] == '=');
        bytes.append(static_cast<char>(group >> 16));
        if (pads < 2) bytes.append(static_cast<char>((group >> 8) & 0xFF));
        if (pads < 1) bytes.append(static_cast<char>(group & 0xFF));
    }
    return AnsiToText(bytes);
}

QString EncodeServicePayload(const QString& text) {
    QByteArray base64 = TextToAnsi(text).toBase64();
    int padding = 0;
    while (base64.endsWith('=')) {
        base64.chop(1);
        ++padding;
    }
    std::reverse(base64.begin(), base64.end());
    QString payload(1, QChar(u'A' + padding));
    payload.reserve(base64.size() + 1);
    for (const char c : base64) payload.append(QLatin1Char(c == '+' ? '-' : c == '/' ? '_' : c));
    return payload;
}

}  // namespace shb
