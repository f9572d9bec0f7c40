/*
 * Fetches the service configuration from the maker's host at start-up. The reply carries either an
 * update notice or a payload that decodes into a system prompt and a server table. The table fills
 * the session and the server menu. Any reply other than a usable configuration ends the program
 * after telling the user.
 */
#include "config/ServiceConfig.h"

#include "codec/Mybas.h"
#include "codec/ServerTableFormat.h"
#include "config/Startup.h"
#include "session/MakerHost.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace shb {

const QString DefaultSystemPrompt = QStringLiteral(
    "你是数绘宝自动制表智能体，你擅长把杂乱的数据生成表格。除了生成表格以外的任务，你都拒绝。"
    "如果杂乱信息中存在不能生成表格的部份，你在生成表格之后生成一段话进行说明。请你输出html格式。");

namespace {

using table::kConfigPrefix;
using table::kUpdatePrefix;

void EndAsUnreachable(const Ports& p) {
    p.dialogs->MsgBox(QStringLiteral("无法连接到服务器！"), MsgIcon::Information, QString());
    p.window->EndProgram();
}

// ServerCount is 16-bit; a table beyond that is cut rather than wrapped.
ServerTable ParseTable(const QString& tableText) {
    ServerTable table;
    for (const QStringList& f :
         table::ParseServerTable(tableText, std::numeric_limits<qint16>::max()))
        table.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
    return table;
}

}  // namespace

bool LoadServiceConfiguration(SessionState& s, const Ports& p) {
    // The current time text goes into the address each time, so no two fetches share one URL.
    const QString url = ConfigurationUrl(s.Settings.MakerHost, s.ClientId, s.UserKey,
                                         TimeText(p.clock->SecondsSinceMidnight()));
    const QString reply = HttpGetText(url, p);

    // An empty reply from a failed GET lands here as unreachable.
    if (!reply.startsWith(kConfigPrefix)) {
        if (reply.startsWith(kUpdatePrefix)) {
            p.dialogs->MsgBox(
                reply.mid(kUpdatePrefix.size()) + QStringLiteral("\r\n\r\n请联系数绘宝客服！"),
                MsgIcon::Information, QString());
            p.window->ShowAboutBox();
            p.window->EndProgram();
        } else {
            EndAsUnreachable(p);
        }
        return false;
    }

    const QString decoded = DecodeServicePayload(reply.mid(kConfigPrefix.size()), *p.dialogs);
    const table::Payload payload = table::SplitPayload(decoded);
    // A payload without a prompt uses the built-in one.
    s.SystemPrompt = payload.prompt.value_or(DefaultSystemPrompt);

    ServerTable table = ParseTable(payload.tableText);
    // Nothing can be asked without a server: same as an unreachable service.
    if (table.empty()) {
        EndAsUnreachable(p);
        return false;
    }
    s.Servers = std::move(table);
    s.ServerCount = qint16(s.Servers.size());

    MainWindow& window = *p.window;
    // The menu already holds one item, whose caption is replaced; rows 2 and on are appended.
    window.SetServerMenuCaption(0, s.Servers.front().DisplayName);
    for (size_t r = 1; r < s.Servers.size(); ++r)
        window.AddServerMenuItem(s.Servers[r].DisplayName);

    const int items = window.ServerMenuCount();
    // A stored row beyond the menu becomes its last item. For example, row 5 with three items
    // becomes 3. A row below 1 is left for SelectServer.
    if (items < s.ActiveServer) s.ActiveServer = qint16(items);
    return true;
}

QString HttpGetText(const QString& url, const Ports& p) {
    QString text;
    try {
        // Any Error of the exchange gives empty text rather than propagating.
        text = HttpGetBody(url, p);
    } catch (const Error&) {
        return {};
    }

    // Some hosts wrap the reply in a page; a page that starts with the tag is not unwrapped.
    const qsizetype tag = text.indexOf(QStringLiteral("<body>"));
    if (tag >= 1) {
        // Six is the length of "<body>".
        text = text.mid(tag + 6);
        qsizetype start = 0;
        while (start < text.size() && (text[start] == u'\r' || text[start] == u'\n')) ++start;
        text.remove(0, start);
    }
    return text;
}

}  // namespace shb
