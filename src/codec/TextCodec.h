// Conversions between bytes and UTF-16 text.
#pragma once

#include <QByteArray>
#include <QString>

namespace shb {

// UTF-8 bytes to text: a BOM stays as U+FEFF, a zero byte stays as U+0000,
// malformed sequences become U+FFFD. Empty input throws shb::Error.
QString Utf8ToText(const QByteArray& bytes);

// The ANSI code page: the system's on Windows, code page 936 (GBK) elsewhere.
QString AnsiToText(const QByteArray& bytes);
QByteArray TextToAnsi(const QString& text);

}  // namespace shb
