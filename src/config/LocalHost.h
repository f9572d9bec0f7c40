// The maker's host installed with the program, started when the program needs it.
#pragma once

#include "session/SessionState.h"

namespace shb {

// When the maker's host is the built-in local address and nothing answers there,
// starts the host installed with the program; a host another run started is used
// as it is. False once the user has been told why no host can run there and the
// program has ended. A host the user named is left to the configuration fetch.
bool StartLocalMakerHost(SessionState& s, const Ports& p);

}  // namespace shb
