// The offline chart engine: answers chat-completions requests by itself,
// drawing the user's figures into the reference page.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace shb::host {

struct ChatMessage {
    QString role;
    QString content;
};

// The assistant's answer: a whole HTML chart page, or a short Chinese note
// (without "<canvas") when there is nothing to draw or the request is not understood.
QString AnswerConversation(const QList<ChatMessage>& messages);

struct EngineReply {
    int status = 200;
    QByteArray body;  // JSON, UTF-8
};

// A chat-completions request body in, the reply out: 200 with the answer, or
// 400 with an OpenAI-style error when the body is not a chat request.
EngineReply AnswerChatRequest(const QByteArray& body);

// {"error":{"message":…,"type":…,"code":…}}
QByteArray ErrorBody(const QString& message, const QString& type, const QString& code);

// The notes the engine answers with.
extern const QString NoDataAnswer;
extern const QString NotUnderstoodAnswer;
// For a follow-up that asks for no change at all ("你好"): what the engine can do.
extern const QString CapabilityAnswer;

}  // namespace shb::host
