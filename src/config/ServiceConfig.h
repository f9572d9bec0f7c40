// The configuration fetch at start-up.
#pragma once

#include "session/HttpGet.h"
#include "session/SessionState.h"

namespace shb {

extern const QString DefaultSystemPrompt;

// Fills Servers, ServerCount, SystemPrompt and the server menu. Returns false
// when it has told the user and ended the program (unreachable, update notice,
// no rows); the caller must then stop.
bool LoadServiceConfiguration(SessionState& s, const Ports& p);
// GET; the body text for status 200/201 (unwrapped after "<body>"), else empty.
QString HttpGetText(const QString& url, const Ports& p);

}  // namespace shb
