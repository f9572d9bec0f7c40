#include "Structured.h"

#include "Literal.h"
#include "Records.h"

#include <QRegularExpression>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

QString TitleFromWords(const QString& words, QString* unit) {
    static const QRegularExpression unitNote(uR"([（(]\s*(?:单位[:：]?)?\s*([^()（）]{1,6})\s*[)）])"_s);
    static const QRegularExpression unitLine(uR"(单位\s*[:：为是]\s*([^\s，,。；;:：]{1,6}))"_s);
    QString s = words;
    for (const QRegularExpression* re : {&unitNote, &unitLine}) {
        const QRegularExpressionMatch m = re->match(s);
        if (!m.hasMatch()) continue;
        if (unit && unit->isEmpty()) *unit = m.captured(1).trimmed();
        s.remove(m.capturedStart(), m.capturedLength());
    }
    static const QRegularExpression fillers(
        uR"(请|帮我|帮忙|麻烦|给我|我想|我要|能否|可以|根据|按照|依据|用|把|将|以下|下面|如下|下列|这些|这份|这组|)"
        uR"(下方|上面|的?数据|做成|做一个|做个|画成|画出|画一个|画个|画|绘制|生成|制作|展示|显示|一下|)"
        uR"(一个|一张|(?:柱形|柱状|条形|折线|曲线|饼状?|扇形|趋势|统计)?图表?|是|为|：|:|，|,|。|；|\s)"_s);
    QString best;
    static const QRegularExpression clauseBreak(u"[，,。；;:：\\n！!？?]"_s);
    for (const QString& clause : s.split(clauseBreak)) {
        QString t = clause;
        t.remove(fillers);
        if (t.size() >= 2 && t.size() > best.size()) best = t;
    }
    return best.size() > 40 ? QString() : best;
}

std::optional<ChartData> ReadStructured(const QString& text) {
    const std::optional<FoundLiteral> found = FindLiteral(text);
    if (!found) return std::nullopt;
    const std::optional<Records> records = RecordsOf(found->value);
    if (!records) return std::nullopt;
    ChartData d = ChartFromRecords(*records);
    if (d.IsEmpty()) return std::nullopt;
    QString unit;
    d.title = TitleFromWords(text.left(found->start), &unit);
    if (d.title.isEmpty()) d.title = TitleFromWords(text.mid(found->end), &unit);
    if (d.unit.isEmpty()) d.unit = unit;
    if (d.series.size() == 1 && d.series.first().name.isEmpty()) d.series.first().name = d.title;
    return d;
}

}  // namespace shb::host::engine
