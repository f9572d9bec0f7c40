// The output view: answers, result pages and link interception.
#pragma once

#include "config/SessionState.h"

namespace shb {

// A model's answer is tried when it is a chart; a notice never is.
enum class PresentedText { Notice, Answer };

void PresentAnswer(SessionState& s, const Ports& p, const QString& text,
                   PresentedText what = PresentedText::Notice);
// Handler of the view's navigations; sets cancel for intercepted links.
void WebOutput_BeforeNavigate2(SessionState& s, const Ports& p, const QString& url, bool& cancel);

// The link target ("http://" + target is the link) for a chart path, and back.
QString LinkTargetForPath(const QString& path);
QString PathFromLink(const QString& url);  // empty when the URL carries no marker

}  // namespace shb
