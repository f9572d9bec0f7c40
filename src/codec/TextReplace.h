// Replacing every occurrence of a piece of text in one pass.
#pragma once

#include <QString>
#include <QStringView>

namespace shb {

// Appends text to out with every occurrence of before (not empty), found left
// to right without overlap, replaced by after: the result of
// QString::replace, without its moving the rest of the text once per 1,024
// matches when after is the longer.
void AppendReplacing(QString& out, QStringView text, QStringView before, QStringView after);

}  // namespace shb
