// The chat-completions request.
#pragma once

#include "session/SessionState.h"

namespace shb {

QString BuildRequestBody(const SessionState& s, const ChatRequestSettings& settings);
// The body as it is sent, in UTF-8: every ":.7" written ":0.7" (a number
// without its leading zero is not JSON), message contents included.
QByteArray WithLeadingZeros(const QString& body);
void SendChatRequest(SessionState& s, const Ports& p, const ChatRequestSettings& settings);

}  // namespace shb
