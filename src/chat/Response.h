// The answer of a chat request, failure notices and server failover.
#pragma once

#include "codec/JsonConverter.h"
#include "session/SessionState.h"

namespace shb {

// Completion handler of the request object held in s.http.
void Http_OnResponseFinished(SessionState& s, const Ports& p);
void ReportRequestFailure(SessionState& s, const Ports& p, const QString& message);
QString IndentForDisplay(const QString& text);
// The assistant's text at choices[1].message.content; throws on any other shape.
QString AnswerText(const JsonObject& answer);

}  // namespace shb
