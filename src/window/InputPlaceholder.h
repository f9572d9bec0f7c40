// The grey hint of TxtInput: what focus in and focus out do to its text.
// Pure text decisions, so the handlers stay thin and testable.
#pragma once

#include "platform/Ports.h"

#include <QString>

#include <optional>

namespace shb {

// CR LF followed by the hint.
const QString& PlaceholderText();
// CR LF followed by two U+3000: the box after it is entered empty.
const QString& EnteredEmptyText();

// TxtInput_GotFocus: the text to put in, or nothing to change.
std::optional<QString> TextOnGotFocus(const QString& text);
// TxtInput_LostFocus: true when only spaces, U+3000 and CR LF pairs are left
// and the hint comes back.
bool HintReturnsOnLostFocus(const QString& text);

}  // namespace shb
