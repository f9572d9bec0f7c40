#include "Spoken.h"

#include <QRegularExpression>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

QString SpokenAsTyped(const QString& text) {
    QString out = text;
    // (嗯 and 呃 are in no word; "初三嗯是52%", "嗯就这些".)
    static const QRegularExpression hum(u"[嗯呃]+[，,、~～…]*\\s*"_s);
    if (out.contains(u'嗯') || out.contains(u'呃')) out.remove(hum);
    // "那个 各小组的积分 然后 A组86": a filler alone between blanks or marks ("那个月", "然后是"
    // glued to words stay for the readers).
    static const QRegularExpression lone(
        uR"((?<=^|[\s，,。；;：:])(?:那个|然后|就是说|这个)(?:[，,…]+\s*|\s+)(?=\S))"_s);
    out.remove(lone);
    // "初一是百分之35": per cent said in words before digits.
    static const QRegularExpression percent(uR"(百分之\s*(\d+(?:\.\d+)?)(?![\d.%％]))"_s);
    out.replace(percent, u"\\1%"_s);
    return out.trimmed();
}

}  // namespace shb::host::engine
