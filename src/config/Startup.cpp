#include "config/Startup.h"

#include "config/ClientIdentity.h"
#include "config/LocalHost.h"
#include "config/SettingKeys.h"
#include "config/TopMenus.h"
#include "session/MakerHost.h"

#include <QDir>

namespace shb {

namespace {

constexpr int kStartupEventPasses = 7;

// A stored choice that is not a whole 16-bit number reads as row 1.
qint16 StoredServerRow(SettingsStore& settings) {
    const QString stored = settings.GetSetting(settingkeys::kServerApp, settingkeys::kServerSection,
                                               settingkeys::kServerKey, QStringLiteral("1"));
    bool ok = false;
    const qint16 row = stored.trimmed().toShort(&ok);
    return ok ? row : qint16(1);
}

QString WithTrailingSeparator(QString folder) {
    if (!folder.endsWith(QDir::separator()) && !folder.endsWith(u'/')) folder += QDir::separator();
    return folder;
}

}  // namespace

void Form_Load(SessionState& s, const Ports& p) {
    s.AppFolder = WithTrailingSeparator(p.program->ProgramFolder());
    SettingsStore& settings = *p.settings;
    if (s.Settings.MakerHost.isEmpty()) {
        const MakerHostChoice choice = ChooseMakerHost(
            QString(), p.program->Environment(QLatin1String(kMakerHostEnv)), settings);
        s.Settings.MakerHost = choice.Host;
        s.Settings.MakerHostBuiltIn = choice.BuiltIn;
    }
    if (s.Settings.WeChatDomain.isEmpty()) s.Settings.WeChatDomain = ResolveWeChatDomain(settings);

    using namespace settingkeys;
    s.ClientId = DecodeClientId(
        settings.GetSetting(kIdentityApp, kIdentitySection, kIdentityKey, QString()));
    // Anything that did not decode to a plain identity is replaced, never sent as it is.
    if (!IsUsableClientId(s.ClientId)) {
        s.ClientId = NewClientId(p.clock->Now().date(), p.clock->SecondsSinceMidnight());
        settings.SaveSetting(kIdentityApp, kIdentitySection, kIdentityKey,
                             EncodeClientId(s.ClientId));
    }
    s.UserKey = settings.GetSetting(kUserKeyApp, kUserKeySection, kUserKeyKey, QString());
    s.FailureCount = 0;
    s.ActiveServer = StoredServerRow(settings);

    // The welcome page below is the host's first use.
    if (!StartLocalMakerHost(s, p)) return;

    MainWindow& window = *p.window;
    window.SetInputColor(kHintColor);
    window.SetInputText(kInputHint);
    p.view->Navigate(WelcomePageUrl(s.Settings.MakerHost, s.ClientId, s.UserKey));
    for (int i = 0; i < kStartupEventPasses; ++i) window.DoEvents();
    window.SetSendEnabled(false);
    SetTopMenusVisible(window, false);
    window.SetTimerEnabled(true);
    // The configuration fetch of the timer goes to the same host: connect
    // while the timer runs.
    p.http->Preconnect(ConfigurationUrl(s.Settings.MakerHost, s.ClientId, s.UserKey, QString()));
}

void Form_Activate(SessionState& /*s*/, const Ports& p) {
    // The view may not take the focus yet (still loading, window hidden): not worth a word.
    try {
        p.view->Focus();
    } catch (...) {
    }
}

}  // namespace shb
