#include "window/InputPlaceholder.h"

namespace shb {

const QString& PlaceholderText() {
    static const QString text = QStringLiteral("\r\n　　请在这里输入对比数据以及制图要求 …");
    return text;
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
    rest.remove(QChar(0x3000));
    rest.remove(QStringLiteral("\r\n"));
    return rest.isEmpty();
}

}  // namespace shb
