// The answer of a chat request, failure notices and server failover.
#pragma once

#include "session/SessionState.h"

namespace shb {

// Completion handler of the request object held in s.http.
void Http_OnResponseFinished(SessionState& s, const Ports& p);
void ReportRequestFailure(SessionState& s, const Ports& p, const QString& message);
QString IndentForDisplay(const QString& text);

}  // namespace shb
