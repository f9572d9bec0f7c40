// The output view: answers, result pages and link interception.
#pragma once

#include "chart/AnswerCheck.h"
#include "session/SessionState.h"

namespace shb {

// A model's answer, with what the response handling learnt about it besides
// its text; a chart in it is tried before the user sees it.
void PresentAnswer(SessionState& s, const Ports& p, const QString& text,
                   const AnswerFacts& facts = {});
// A failure notice: shown, and never stored or opened as a chart, whatever it
// quotes (a server's body, the last request with its reference page).
void PresentNotice(SessionState& s, const Ports& p, const QString& notice);
// Handler of the view's navigations; sets cancel for intercepted links. Only a
// navigation the user started (userStarted) opens a file or the browser; the
// page's own (frames, redirects, scripts) to such links are only cancelled.
void WebOutput_BeforeNavigate2(SessionState& s, const Ports& p, const QString& url, bool& cancel,
                               bool userStarted = true);

// The link target ("http://" + target is the link) for a chart path, and back.
QString LinkTargetForPath(const QString& path);
QString PathFromLink(const QString& url);  // empty when the URL carries no marker

}  // namespace shb
