#include "chat/ChatRequest.h"

#include "chat/Response.h"
#include "codec/JsonConverter.h"

#include <exception>

namespace shb {

namespace {


// A number written without its leading zero (".7") is not JSON. The whole body
// is mended, message contents included; the history keeps the text as typed.
QString WithLeadingZeros(QString body) {
    body.replace(QStringLiteral(":.7"), QStringLiteral(":0.7"));
    return body;
}

// Runs as the request object's completion event. Nothing may leave it: it is
// called from inside the platform's wait.
void OnFinished(SessionState& s, const Ports& p) noexcept {
    try {
        Http_OnResponseFinished(s, p);
    } catch (const std::exception&) {
        // Only the view can fail here, and it is where a notice would go.
    }
}

// No error may reach the command that sent the request; when even the notice
// cannot be shown (the view has no document) there is nowhere left to tell.
void ReportSendFailure(SessionState& s, const Ports& p, const QString& description) noexcept {
    try {
        ReportRequestFailure(s, p, QStringLiteral("发送请求失败: ") + description);
    } catch (const std::exception&) {
    }
}

}  // namespace

QString BuildRequestBody(const SessionState& s, const ChatRequestSettings& settings) {
    JsonObject request;
    request.Add(QStringLiteral("model"), JsonValue(settings.Model));
    request.Add(QStringLiteral("temperature"), JsonValue(settings.Temperature));
    request.Add(QStringLiteral("max_tokens"), JsonValue(int(settings.MaxTokens)));

    // The contents are shared with the history, not copied. They are always
    // quoted: a follow-up typed as 16 digits or dots must stay a string, or the
    // body would carry a number or broken JSON in place of the user's text.
    JsonArray messages;
    const QString role = QStringLiteral("role");
    const QString content = QStringLiteral("content");
    for (const ChatMessage& entry : s.History) {
        JsonObject message;
        message.Add(role, JsonValue::QuotedText(entry.Role));
        message.Add(content, JsonValue::QuotedText(entry.Content));
        messages.Append(JsonValue(std::move(message)));
    }
    request.Add(QStringLiteral("messages"), JsonValue(std::move(messages)));
    return SerializeJson(JsonValue(std::move(request)));
}

void SendChatRequest(SessionState& s, const Ports& p, const ChatRequestSettings& settings) {
    try {
        QString body = BuildRequestBody(s, settings);
        s.http = p.http->CreateRequest();  // releases the previous request object
        s.http->OnResponseFinished = [&s, ports = p] { OnFinished(s, ports); };
        HttpRequest& request = *s.http;
        request.SetTimeouts(kTransferTimeoutMs, kTransferTimeoutMs, kTransferTimeoutMs,
                            kTransferTimeoutMs);
        request.Open(QStringLiteral("POST"), s.ActiveEndpoint, true);
        request.SetRequestHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
        request.SetRequestHeader(QStringLiteral("Authorization"),
                                 QStringLiteral("Bearer ") + s.ActiveKey);
        body = WithLeadingZeros(std::move(body));
        request.Send(body.toUtf8());  // the writer escapes all but printable ASCII
        s.LastRequestBody = body;
        request.WaitForResponse();
    } catch (const Error& e) {
        ReportSendFailure(s, p, e.Description());
    } catch (const std::exception& e) {
        ReportSendFailure(s, p, QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace shb
