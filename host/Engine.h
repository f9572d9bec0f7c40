// The offline chart engine: answers a conversation by itself, drawing the user's
// figures into the reference page (ChatProtocol.h speaks the chat protocol around it).
#pragma once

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

// The notes the engine answers with.
extern const QString NoDataAnswer;
extern const QString NotUnderstoodAnswer;
// For a follow-up that asks for no change at all ("你好"): what the engine can do.
extern const QString CapabilityAnswer;

}  // namespace shb::host
