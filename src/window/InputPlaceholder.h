// The grey hint of TxtInput: what focus in and focus out do to its text.
// Pure text decisions, so the handlers stay thin and testable.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace shb {

inline constexpr quint32 kHintColor = 0xC0C0C0;  // &H00C0C0C0, light grey
inline constexpr quint32 kTypingColor = 0x000000;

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
