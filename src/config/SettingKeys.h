// Where the per-user settings of the start-up and the server menu live.
#pragma once

#include <QString>

namespace shb::settingkeys {

// The client identity, stored shifted (see EncodeClientId).
inline const QString kIdentityApp = QStringLiteral("PCID");
inline const QString kIdentitySection = QStringLiteral("PCID");
inline const QString kIdentityKey = QStringLiteral("QMX");

// The user key; only ever read.
inline const QString kUserKeyApp = QStringLiteral("Zirvo");
inline const QString kUserKeySection = QStringLiteral("Ukey");
inline const QString kUserKeyKey = QStringLiteral("Sn");

// The chosen server row, 1-based decimal text.
inline const QString kServerApp = QStringLiteral("ZirvoAI");
inline const QString kServerSection = QStringLiteral("CurApi");
inline const QString kServerKey = QStringLiteral("Srt");

}  // namespace shb::settingkeys
