#include "codec/TextCodec.h"

#include "platform/Ports.h"

#include <QStringDecoder>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace shb {

QString Utf8ToText(const QByteArray& bytes) {
    if (bytes.isEmpty())
        throw Error(5, QStringLiteral("Utf8ToText"), QStringLiteral("无效的过程调用或参数"));
    // Like the system conversion: a leading BOM stays U+FEFF (QString::fromUtf8
    // would drop it), zero bytes stay, malformed or truncated sequences become
    // U+FFFD.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

#ifdef Q_OS_WIN

QString AnsiToText(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString text(n, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(text.data()), n);
    return text;
}

QByteArray TextToAnsi(const QString& text) {
    if (text.isEmpty())
        return {};
    const auto* src = reinterpret_cast<const wchar_t*>(text.utf16());
    const int n = WideCharToMultiByte(CP_ACP, 0, src, int(text.size()), nullptr, 0, nullptr, nullptr);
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
