// The chat-completions request.
#pragma once

#include "config/SessionState.h"

namespace shb {

QString BuildRequestBody(const SessionState& s, const ChatRequestSettings& settings);
void SendChatRequest(SessionState& s, const Ports& p, const ChatRequestSettings& settings);

}  // namespace shb
