// The maker's web host: one setting, and every URL on it.
#pragma once

#include "session/SessionState.h"

#include <QString>

namespace shb {

inline constexpr char kDefaultMakerHost[] = "127.0.0.1:8930";
inline constexpr char kMakerHostEnv[] = "SHUHUIBAO_MAKER_HOST";
inline constexpr char kDefaultWeChatDomain[] = "weixin.qq.com";

// Command-line value, then the environment variable, then the settings store
// (application "Shuhuibao", section "Host", key "MakerHost"), then the default.
QString ResolveMakerHost(const QString& commandLineValue, const QString& environmentValue,
                         SettingsStore& settings);
struct MakerHostChoice {
    QString Host;
    bool BuiltIn = false;  // none of the three named one
};
MakerHostChoice ChooseMakerHost(const QString& commandLineValue, const QString& environmentValue,
                                SettingsStore& settings);
// The WeChat web domain (settings store "Shuhuibao"/"Host"/"WeChatDomain", default above).
QString ResolveWeChatDomain(SettingsStore& settings);

// "http://" + host + path/query; values as they are, but for the characters
// that cannot travel raw in a query, which are percent-encoded.
QString ConfigurationUrl(const QString& makerHost, const QString& clientId, const QString& userKey,
                         const QString& timeText);
QString ReferencePageUrl(const QString& makerHost, int styleIndex);  // 0 bar, 1 line, 2 pie
QString WelcomePageUrl(const QString& makerHost, const QString& clientId, const QString& userKey);
QString ResultPictureUrl(const QString& makerHost);

}  // namespace shb
