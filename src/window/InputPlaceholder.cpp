/*
 * Decides how focus changes alter the input text: the exact placeholder is replaced on entry, and
 * text holding only blanks and CR LF pairs brings the hint back.
 */
#include "window/InputPlaceholder.h"

namespace shb {

const QString& PlaceholderText() {
    return kInputHint;
}

const QString& EnteredEmptyText() {
    static const QString text = QStringLiteral("\r\n　　");
    return text;
}

std::optional<QString> TextOnGotFocus(const QString& text) {
    if (text == PlaceholderText()) return EnteredEmptyText();
    return std::nullopt;
}

bool HintReturnsOnLostFocus(const QString& text) {
    QString rest = text;
    rest.remove(u' ');
    // A lone CR or LF is not removed, so it counts as content; empty text returns true.
    rest.remove(QChar(0x3000));
    rest.remove(QStringLiteral("\r\n"));
    return rest.isEmpty();
}

}  // namespace shb
