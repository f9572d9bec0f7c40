// The ask and follow-up commands.
#pragma once

#include "session/SessionState.h"

#include <optional>

namespace shb {

// The input as the commands read it, or nothing after the input message was shown.
std::optional<QString> ReadInput(const Ports& p, const QString& emptyMessage);

void cmdSend_Click(SessionState& s, const Ports& p);
void cmdNext_Click(SessionState& s, const Ports& p);

}  // namespace shb
