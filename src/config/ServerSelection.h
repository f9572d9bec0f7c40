// The active server row and the server menu's handler.
#pragma once

#include "session/SessionState.h"

namespace shb {

void SelectServer(SessionState& s, const Ports& p, qint16& row);
void Menu_AI_Click(SessionState& s, const Ports& p, qint16 index);

}  // namespace shb
