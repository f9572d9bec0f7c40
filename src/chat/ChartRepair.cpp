/*
 * Runs the single automatic repair of a chart that does not display. BeginChartRound resets the
 * round at each command and reads whether repair is allowed. Once PresentAnswer has set RepairDue,
 * RepairChartIfDue sends a follow-up naming the faults while Repairing is true.
 */
#include "chat/ChartRepair.h"

#include "chart/ChartTrial.h"
#include "chat/ChatRequest.h"
#include "session/History.h"

namespace shb {

bool AutoRepairOn(const Ports& p) {
    return ChartSettingOn(p, QStringLiteral("AutoRepair"));
}

void BeginChartRound(SessionState& s, const Ports& p) {
    s.Round = ChartRound{};
    s.Round.RepairAllowed = AutoRepairOn(p);
}

QString RepairRequest(const QStringList& faults) {
    return QStringLiteral("刚才的统计图在浏览器中没有正常显示：") +
           faults.join(QStringLiteral("；")) +
           QStringLiteral(
               "。请重新输出一个完整的、独立的 HTML 页面，保持同样的图表样式和数据，"
               "所有绘图代码直接写在页面里，不要引用任何外部脚本。");
}

void RepairChartIfDue(SessionState& s, const Ports& p, const ChatRequestSettings& settings) {
    if (!s.Round.RepairDue) return;
    s.Round.RepairDue = false;
    s.Round.RepairAllowed = false;  // never a second automatic round
    s.Round.Repairing = true;
    p.window->SetBannerCaption(kRepairingCaption);
    AppendMessage(s, QStringLiteral("user"), RepairRequest(s.Round.BrokenFaults));
    SendChatRequest(s, p, settings);
    p.window->DoEvents();
    // SendChatRequest returns only after waiting for the response, so the round is cleared after
    // the repair's reply and not before.
    s.Round = ChartRound{};
    p.window->SetBannerCaption(kBusyCaption);
}

}  // namespace shb
