#include "config/StartupCompletion.h"

#include "config/ServerSelection.h"
#include "config/ServiceConfig.h"
#include "config/TopMenus.h"
#include "session/History.h"

namespace shb {

void Timer1_Timer(SessionState& s, const Ports& p) {
    MainWindow& window = *p.window;
    window.SetTimerEnabled(false);
    // It has told the user and ended the program; nothing more may become available.
    if (!LoadServiceConfiguration(s, p)) return;
    SelectServer(s, p, s.ActiveServer);
    ResetHistory(s, p);
    window.SetSendEnabled(true);
    SetTopMenusVisible(window, true);
}

}  // namespace shb
