/*
 * Handles the reply to a chat request and the failures around it. A 200 reply is parsed as JSON,
 * and the text of its first choice is added to the history and shown with its truncation fact. Any
 * other status, a body without "choices", or an exception while handling goes to
 * ReportRequestFailure. It counts failures and, from the second one on, selects a server menu
 * entry before showing the notice.
 */
#include "chat/Response.h"

#include "chart/AnswerCheck.h"
#include "chart/OutputView.h"
#include "codec/JsonConverter.h"
#include "codec/TextCodec.h"
#include "codec/TextReplace.h"
#include "config/ServerSelection.h"
#include "session/History.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <limits>

namespace shb {

namespace {

const QString kNoticeLead = QStringLiteral("<br><br>　　");

// A plain file "debug.set" beside the program adds the last request to notices.
bool DebugSwitchOn(const SessionState& s) {
    QString folder = s.AppFolder;
    if (!folder.endsWith(u'/') && !folder.endsWith(QDir::separator())) folder += QDir::separator();
    const QFileInfo sw(folder + QStringLiteral("debug.set"));
    // A hidden file of that name does not turn the switch on.
    return sw.isFile() && !sw.isHidden();
}

// A first choice that ended at the length limit holds a cut-off chart.
AnswerFacts FactsOf(const JsonObject& answer) {
    AnswerFacts facts;
    // At is 1-based, so At(1) is the first choice; a missing finish_reason gives an Empty value,
    // which leaves Truncated false.
    const JsonValue reason = answer.Get(QStringLiteral("choices"))
                                 .AsArray()
                                 .At(1)
                                 .AsObject()
                                 .Get(QStringLiteral("finish_reason"));
    facts.Truncated = reason.kind() == JsonValue::Kind::Text && reason.ToText() == u"length";
    return facts;
}

}  // namespace

QString AnswerText(const JsonObject& answer) {
    return answer.Get(QStringLiteral("choices"))
        .AsArray()
        .At(1)
        .AsObject()
        .Get(QStringLiteral("message"))
        .AsObject()
        .Get(QStringLiteral("content"))
        .ToText();
}

void Http_OnResponseFinished(SessionState& s, const Ports& p) {
    if (!s.http) return;
    try {
        const HttpRequest& request = *s.http;
        const int status = request.Status();
        if (status != 200) {
            ReportRequestFailure(s, p,
                                 QStringLiteral("HTTP错误 ") + QString::number(status) +
                                     QStringLiteral(": ") + request.ResponseText());
            return;
        }
        // Parse errors and shape mismatches below throw, and the handlers at the end turn them
        // into a failure notice.
        const JsonValue parsed = DeserializeJson(Utf8ToText(request.ResponseBody()));
        const JsonObject& answer = parsed.AsObject();
        if (!answer.Exists(QStringLiteral("choices"))) {
            ReportRequestFailure(s, p, QStringLiteral("无效的API响应格式"));
            return;
        }
        const QString text = AnswerText(answer);
        // The answer joins the history before it is shown, so a follow-up request carries it.
        AppendMessage(s, QStringLiteral("assistant"), text);
        PresentAnswer(s, p, IndentForDisplay(text), FactsOf(answer));
        // Only a handled answer clears the count, so the next failure is treated as a first one
        // again.
        s.FailureCount = 0;
    } catch (const Error& e) {
        ReportRequestFailure(s, p, QStringLiteral("处理响应失败: ") + e.Description());
    } catch (const std::exception& e) {
        ReportRequestFailure(s, p,
                             QStringLiteral("处理响应失败: ") + QString::fromLocal8Bit(e.what()));
    }
}

void ReportRequestFailure(SessionState& s, const Ports& p, const QString& message) {
    const QString debugText =
        DebugSwitchOn(s) ? s.LastRequestBody + QStringLiteral("\r\n\r\n") : QString();

    // Held at the top: only 1 versus more than 1 matters, and a single server
    // counts on without end.
    if (s.FailureCount < std::numeric_limits<qint16>::max()) ++s.FailureCount;

    QString notice = debugText + kNoticeLead + message;
    if (s.FailureCount == 1) {
        notice += QStringLiteral(
            "<br><br>　　请点击右上方按钮重试。<br><br>　　"
            "如果重试后还是提交失败，系统将自动为你切换服务器。");
    } else {
        // An index at or past the menu's end wraps to entry 0; with 3 entries, ActiveServer 3
        // selects entry 0.
        qint16 entry = s.ActiveServer;
        if (entry >= p.window->ServerMenuCount()) entry = 0;
        Menu_AI_Click(s, p, entry);
        notice += kNoticeLead + QStringLiteral("系统已自动为你切换服务器，") +
                  QStringLiteral("<br><br>　　请点击右上方按钮重试。");
    }
    PresentNotice(s, p, IndentForDisplay(notice));
}

QString IndentForDisplay(const QString& text) {
    const QStringView indentedBreak = u"\r\n　　";
    QString indented = indentedBreak.toString();
    AppendReplacing(indented, text, u"\r\n", indentedBreak);
    return indented;
}

}  // namespace shb
