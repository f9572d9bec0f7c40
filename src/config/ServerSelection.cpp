/*
 * Keeps the server menu's ticks and the session's active server fields in step. SelectServer
 * brings a row into range, ticks only its menu item and copies that row's endpoint, key and model.
 * The menu handler turns a clicked item into a row, selects it through SelectServer, stores the
 * choice and clears the failure count.
 */
#include "config/ServerSelection.h"

#include "config/SettingKeys.h"

namespace shb {

namespace {

void UntickAllServers(MainWindow& window) {
    const int count = window.ServerMenuCount();
    for (int i = 0; i < count; ++i) window.SetServerMenuChecked(i, false);
}

}  // namespace

void SelectServer(SessionState& s, const Ports& p, qint16& row) {
    // The caller's variable is corrected too. For example, with three servers a row of 0 or 5
    // becomes 1.
    if (row < 1 || row > s.ServerCount) row = 1;
    MainWindow& window = *p.window;
    UntickAllServers(window);
    if (row - 1 < window.ServerMenuCount()) window.SetServerMenuChecked(row - 1, true);
    s.ActiveServer = row;
    // An empty table (the program is ending then) leaves the active fields alone.
    if (size_t(row) <= s.Servers.size()) {
        const ServerEntry& entry = s.Servers[size_t(row) - 1];
        s.ActiveEndpoint = entry.Endpoint;
        s.ActiveKey = entry.Key;
        s.ActiveModel = entry.Model;
    }
}

void Menu_AI_Click(SessionState& s, const Ports& p, qint16 index) {
    MainWindow& window = *p.window;
    // Clicking the item that is already ticked changes nothing: no save, and the failure count is
    // kept.
    if (index >= 0 && index < window.ServerMenuCount() && window.ServerMenuChecked(index)) return;
    UntickAllServers(window);
    // Menu items are 0-based and rows 1-based, so item 2 is row 3, and "3" is what gets saved.
    const int next = int(index) + 1;
    qint16 row = qint16(next);
    SelectServer(s, p, row);
    p.settings->SaveSetting(settingkeys::kServerApp, settingkeys::kServerSection,
                            settingkeys::kServerKey, QString::number(next));
    s.FailureCount = 0;
}

}  // namespace shb
