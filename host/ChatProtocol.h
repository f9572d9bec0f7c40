// The OpenAI-style chat protocol around the offline engine: chat completions (whole or
// streamed as server-sent events), the model list, and errors in the OpenAI shape.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace shb::host {

// The engine's model when the configuration names none.
inline constexpr char kOfflineModel[] = "shuhuibao-offline";

struct ChatReply {
    int status = 200;
    QByteArray body;           // JSON, UTF-8; empty when streamed
    QList<QByteArray> events;  // "data: …\n\n" pieces, ending in "data: [DONE]\n\n"
    bool Streamed() const { return !events.isEmpty(); }
};

// A chat-completions request body in, the reply out: the answer (whole, or as
// chat.completion.chunk events when the request asks for "stream"), or 400 with an
// OpenAI-style error when the body is not a chat request.
ChatReply AnswerChatRequest(const QByteArray& body);

// {"object":"list","data":[{"id":…,"object":"model",…}, …]}
QByteArray ModelList(const QStringList& models);
// One model object, as GET /v1/models/{id} answers it.
QByteArray ModelObject(const QString& model);

// {"error":{"message":…,"type":…,"param":null,"code":…}}; an empty code is null.
QByteArray ErrorBody(const QString& message, const QString& type, const QString& code);

}  // namespace shb::host
