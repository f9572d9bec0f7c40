// The one-shot start-up timer's handler.
#pragma once

#include "session/SessionState.h"

namespace shb {

void Timer1_Timer(SessionState& s, const Ports& p);

}  // namespace shb
