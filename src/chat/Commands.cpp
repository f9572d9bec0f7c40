#include "chat/Commands.h"

#include "chart/ChartFiles.h"
#include "chart/ChartPrompt.h"
#include "chat/ChartRepair.h"
#include "chat/ChatRequest.h"
#include "session/History.h"

namespace shb {

namespace {

// The window stays disabled for the whole turn: that is the only guard
// against a second request, so both event passes happen inside it.
void EnterBusy(const Ports& p) {
    p.window->SetWindowEnabled(false);
    p.window->SetMousePointer(kBusyPointer);
    p.window->ShowBanner();
    p.window->DoEvents();
}

void LeaveBusy(const Ports& p) {
    p.window->SetWindowEnabled(true);
    p.window->SetMousePointer(kNormalPointer);
    p.window->HideBanner();
}

ChatRequestSettings RequestSettings(const SessionState& s) {
    return {s.ActiveModel, 0.7, 3000};
}

// Sends the history as it now stands and waits for the answer's handling,
// then for the repair of a chart that did not display.
void SendTurn(SessionState& s, const Ports& p) {
    BeginChartRound(s, p);
    SendChatRequest(s, p, RequestSettings(s));
    p.window->DoEvents();
    RepairChartIfDue(s, p, RequestSettings(s));
    LeaveBusy(p);
}

}  // namespace

std::optional<QString> ReadInput(const Ports& p, const QString& emptyMessage) {
    const QString raw = p.window->InputText();
    qsizetype begin = 0;
    qsizetype end = raw.size();
    while (begin < end && raw[begin] == u' ') ++begin;
    while (end > begin && raw[end - 1] == u' ') --end;
    QString text = raw.mid(begin, end - begin);
    if (text.isEmpty() || p.window->InputColor() == kHintColor) {
        p.dialogs->MsgBox(emptyMessage, MsgIcon::Information, QStringLiteral("数绘宝AI"));
        return std::nullopt;
    }
    text.replace(QChar(0x3000), u' ');
    return text;
}

void cmdSend_Click(SessionState& s, const Ports& p) {
    const std::optional<QString> input = ReadInput(p, QStringLiteral("请输入您的问题 ！"));
    if (!input) return;
    if (!EnsureChartFolder(s, p)) {
        p.dialogs->MsgBox(QStringLiteral("自动建立Chart文件夹失败！"), MsgIcon::Information,
                          QString());
        return;
    }
    EnterBusy(p);
    s.ComposedPrompt = ComposeChartPrompt(s, p);
    if (s.ComposedPrompt.isEmpty()) {
        LeaveBusy(p);
        return;
    }
    ResetHistory(s, p);
    AppendMessage(s, QStringLiteral("user"), *input + s.StyleRequest);
    s.ConversationInputs = QStringList{*input};
    SendTurn(s, p);
    p.window->SetNextEnabled(true);
}

void cmdNext_Click(SessionState& s, const Ports& p) {
    const std::optional<QString> input = ReadInput(p, QStringLiteral("请输入要追问的问题！"));
    if (!input) return;
    EnterBusy(p);
    AppendMessage(s, QStringLiteral("user"), *input);
    s.ConversationInputs.append(*input);
    SendTurn(s, p);
}

}  // namespace shb
