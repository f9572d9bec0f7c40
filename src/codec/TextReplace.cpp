#include "codec/TextReplace.h"

namespace shb {

void AppendReplacing(QString& out, QStringView text, QStringView before, QStringView after) {
    qsizetype from = 0;
    qsizetype at = text.indexOf(before, from);
    if (at < 0) {
        out += text;
        return;
    }
    // Room for the text and some growth; appending grows geometrically past it.
    out.reserve(out.size() + text.size() + (after.size() > before.size() ? text.size() / 8 : 0));
    for (; at >= 0; at = text.indexOf(before, from)) {
        out += text.sliced(from, at - from);
        out += after;
        from = at + before.size();
    }
    out += text.sliced(from);
}

}  // namespace shb
