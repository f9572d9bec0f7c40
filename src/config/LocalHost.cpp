#include "config/LocalHost.h"

#include <optional>

namespace shb {

namespace {

const QString kTitle = QStringLiteral("数绘宝AI");

QString PortOf(const QString& address) {
    return address.section(u':', -1);
}

bool EndWith(const Ports& p, const QString& text) {
    p.dialogs->MsgBox(text, MsgIcon::Information, kTitle);
    p.window->EndProgram();
    return false;
}

bool PortTaken(const Ports& p, const QString& address) {
    return EndWith(p,
                   QStringLiteral("本机端口 %1 已被其他程序占用，数绘宝无法在这里启动制作方网站。"
                                  "\n请关闭占用该端口的程序后再打开数绘宝，"
                                  "或用设置 MakerHost 指定另一个制作方网站。")
                       .arg(PortOf(address)));
}

bool StartFailed(const Ports& p, const QString& problem) {
    return EndWith(p, QStringLiteral("无法启动本机的制作方网站（shuhuibao-host）：\n") + problem);
}

// What answers at address decides, unless nothing does.
std::optional<bool> DecideByWhatAnswers(const Ports& p, const QString& address) {
    switch (p.localHost->Probe(address)) {
        case LocalAnswer::MakerHost:
            return true;
        case LocalAnswer::Other:
            return PortTaken(p, address);
        case LocalAnswer::Nothing:
            break;
    }
    return std::nullopt;
}

}  // namespace

bool StartLocalMakerHost(SessionState& s, const Ports& p) {
    if (!s.Settings.MakerHostBuiltIn || p.localHost == nullptr) return true;
    const QString& address = s.Settings.MakerHost;
    p.localHost->Join(address);
    if (const std::optional<bool> decided = DecideByWhatAnswers(p, address)) return *decided;
    const LocalHostStart start = p.localHost->Start(address);
    switch (start.Result) {
        // Without a host beside it the program goes on as before: the
        // configuration fetch tells the user that no server answers.
        case LocalHostStart::Outcome::NotInstalled:
        case LocalHostStart::Outcome::Listening:
            return true;
        case LocalHostStart::Outcome::Failed:
            return StartFailed(p, start.Problem);
        case LocalHostStart::Outcome::AddressInUse:
            break;
    }
    // Another run may have started its host in the meantime.
    if (const std::optional<bool> decided = DecideByWhatAnswers(p, address)) return *decided;
    return StartFailed(p, start.Problem);
}

}  // namespace shb
