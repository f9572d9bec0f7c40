// The one automatic repair of a chart that does not display.
#pragma once

#include "session/SessionState.h"

namespace shb {

// Setting application "Shuhuibao", section "Chart", key "AutoRepair": on
// unless it reads 0, false, off or no. The check of every chart stays.
bool AutoRepairOn(const Ports& p);

// At the start of every command: its round begins with one repair in hand.
void BeginChartRound(SessionState& s, const Ports& p);

// The follow-up that asks the model to repair the chart, naming what failed.
QString RepairRequest(const QStringList& faults);

// When the command's chart did not display: sends the repair as a follow-up
// of the user's (history, failover and notices as for any), once.
void RepairChartIfDue(SessionState& s, const Ports& p, const ChatRequestSettings& settings);

}  // namespace shb
