// Shared set-up of the start-up and configuration tests.
#pragma once

#include "codec/Mybas.h"
#include "fakes/FakePorts.h"
#include "session/SessionState.h"

#include <gtest/gtest.h>

namespace shb::testing {

inline constexpr char kHost[] = "cfg.test:8930";

// The platform fakes, a fresh session and the first-run moment of the examples:
// 7 March 2025, 12:34:56.52.
class ConfigTest : public ::testing::Test {
  protected:
    ConfigTest() {
        s.Settings.MakerHost = QLatin1String(kHost);
        s.Settings.WeChatDomain = QStringLiteral("weixin.qq.com");
        f.clock.now = QDateTime(QDate(2025, 3, 7), QTime(12, 34, 56, 520));
    }

    fakes::FakePlatform f;
    Ports p = f.ports();
    SessionState s;
};

// A configuration reply whose payload decodes to the given text.
inline QByteArray ConfigReply(const QString& decoded) {
    return (QStringLiteral("ZirvoAI:") + EncodeServicePayload(decoded)).toUtf8();
}

// Table text of n six-field rows "S<r>|e<r>|k<r>|m<r>|x<r>|y<r>", each ended by "||".
inline QString TableText(int rows) {
    QString text;
    for (int r = 1; r <= rows; ++r) text += QStringLiteral("S%1|e%1|k%1|m%1|x%1|y%1||").arg(r);
    return text;
}

}  // namespace shb::testing
