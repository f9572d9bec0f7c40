// The conversation history: system message plus at most 20 recent messages.
// Lives beside SessionState because both the start-up completion and the
// commands use it.
#pragma once

#include "session/SessionState.h"

namespace shb {

void ResetHistory(SessionState& s, const Ports& p);
void AppendMessage(SessionState& s, const QString& role, const QString& content);
void DropOldestMessage(SessionState& s);

}  // namespace shb
