// The configuration service's payload: padding letter + reversed URL-safe base64 of ANSI bytes.
#pragma once

#include "platform/Ports.h"

#include <QChar>
#include <QString>

namespace shb {

// Decoded text, or empty text when the payload is empty or not well formed.
QString DecodeServicePayload(const QString& payload, Dialogs& dialogs);
// 0, 1 or 2; shows "字串首字符必须为大写英文字母！" and gives 0 for anything but A-Z.
int PaddingFromLetter(QChar letter, Dialogs& dialogs);
QString Base64ToText(const QString& base64);

// The inverse: a payload that DecodeServicePayload turns back into the text
// (for any text that the ANSI code page can carry).
QString EncodeServicePayload(const QString& text);

}  // namespace shb
