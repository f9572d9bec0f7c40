#include "codec/TextCodec.h"

#include "platform/Ports.h"

#include <QStringDecoder>
#include <QStringEncoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace shb {

namespace {

// Decodes well-formed UTF-8 into out, which has room for one unit per byte.
// Returns the end of the units written, or nullptr at the first malformed or
// cut-off sequence.
char16_t* DecodeWellFormedUtf8(const unsigned char* in, const unsigned char* end, char16_t* out) {
    while (in != end) {
        const unsigned b0 = *in;
        if (b0 < 0x80) {
#ifdef __SSE2__
            // A run of ASCII, sixteen bytes at a time. The last block is
            // widened whole and kept up to its first other byte: the room of
            // one unit per byte holds it.
            const __m128i zero = _mm_setzero_si128();
            while (end - in >= 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                                 _mm_unpackhi_epi8(bytes, zero));
                const int other = _mm_movemask_epi8(bytes);
                const int ascii = other == 0 ? 16 : __builtin_ctz(unsigned(other));
                in += ascii;
                out += ascii;
                if (ascii < 16) break;
            }
#endif
            while (in != end && *in < 0x80) *out++ = char16_t(*in++);
            continue;
        }
        const auto left = end - in;
        const auto cont = [in](int k) { return (in[k] & 0xC0) == 0x80; };
        if (b0 >= 0xE0 && b0 <= 0xEF) {  // most Chinese text
            if (left < 3 || !cont(1) || !cont(2)) return nullptr;
            const unsigned c = ((b0 & 0x0F) << 12) | ((in[1] & 0x3Fu) << 6) | (in[2] & 0x3F);
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
                return nullptr;  // overlong, or a surrogate
            *out++ = char16_t(c);
            in += 3;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            if (left < 2 || !cont(1)) return nullptr;
            *out++ = char16_t(((b0 & 0x1F) << 6) | (in[1] & 0x3F));
            in += 2;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return nullptr;
            const unsigned c = ((b0 & 0x07) << 18) | ((in[1] & 0x3Fu) << 12) |
                               ((in[2] & 0x3Fu) << 6) | (in[3] & 0x3F);
            if (c < 0x10000 || c > 0x10FFFF) return nullptr;
            *out++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + (c & 0x3FF));
            in += 4;
        } else {
            return nullptr;
        }
    }
    return out;
}

}  // namespace

QString Utf8ToText(const QByteArray& bytes) {
    if (bytes.isEmpty())
        throw Error(5, QStringLiteral("Utf8ToText"), QStringLiteral("无效的过程调用或参数"));
    // Answers are well-formed: decode them in one plain pass. A BOM is an
    // ordinary character there and stays U+FEFF, zero bytes stay.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    QString text(bytes.size(), Qt::Uninitialized);
    auto* base = reinterpret_cast<char16_t*>(text.data());
    if (char16_t* end = DecodeWellFormedUtf8(in, in + bytes.size(), base)) {
        text.truncate(end - base);
        return text;
    }
    // Anything malformed: the whole text as the system conversion gives it, a
    // leading BOM kept (QString::fromUtf8 would drop it), malformed or
    // truncated sequences as U+FFFD.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

#ifdef Q_OS_WIN

QString AnsiToText(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString text(n, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(text.data()), n);
    return text;
}

QByteArray TextToAnsi(const QString& text) {
    if (text.isEmpty()) return {};
    const auto* src = reinterpret_cast<const wchar_t*>(text.utf16());
    const int n =
        WideCharToMultiByte(CP_ACP, 0, src, int(text.size()), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(n, Qt::Uninitialized);
    WideCharToMultiByte(CP_ACP, 0, src, int(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

#else

// Code page 936: what the Chinese-language systems this program is meant for use.
QString AnsiToText(const QByteArray& bytes) {
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QByteArray TextToAnsi(const QString& text) {
    // Characters the code page cannot carry become '?', as on Windows.
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

#endif

}  // namespace shb
