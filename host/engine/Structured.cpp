#include "Structured.h"

#include "Lexicon.h"
#include "Literal.h"
#include "ProseParts.h"
#include "Records.h"

#include <QRegularExpression>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

QString TitleFromWords(const QString& words, QString* unit) {
    static const QRegularExpression unitNote(
        uR"([（(]\s*(?:单位[:：]?)?\s*([^()（）]{1,6})\s*[)）])"_s);
    // "单位：万元", and "单位万元" when it opens a clause.
    static const QRegularExpression unitLine(
        uR"((?:单位\s*[:：为是]|(?:^|(?<=[\s，,。；;]))单位|单位(?=[^\p{Han}\s，,。；;:：]))\s*([^\s，,。；;:：]{1,6}))"_s);
    // "两地平均气温 ℃": a unit alone at the end.
    static const QRegularExpression unitLast(
        uR"((?:^|\s)(℃|%|‰|°C|万元|亿元|元|吨|公斤|千克|kg|小时|分钟)\s*$)"_s);
    // "公交准点率%，按周：": a per cent sign that ends a word.
    static const QRegularExpression percentWord(uR"((?<=\p{Han})(%)(?=[\s，,：:]|$))"_s);
    // "营业额单位元", "金额单位元，画折线": after a word, a unit it names.
    static const QRegularExpression unitAfterWord(
        uR"((?<=\p{Han})单位(\p{Han}{1,3})(?=\s|$|[，,。；;]))"_s);
    QString s = words;
    for (const QRegularExpression* re :
         {&unitNote, &unitLine, &unitAfterWord, &unitLast, &percentWord}) {
        const QRegularExpressionMatch m = re->match(s);
        // ("（某站点）" is a remark, no unit; "（万TEU）" is one.)
        const QString said = m.captured(1).trimmed();
        if (!m.hasMatch() || (re == &unitAfterWord && !prose::IsUnitText(said)) ||
            (re == &unitNote && !prose::MayBeUnit(said)))
            continue;
        if (unit && unit->isEmpty()) *unit = m.captured(1).trimmed();
        s.remove(m.capturedStart(), m.capturedLength());
    }
    static const QRegularExpression fillers(
        uR"(请|帮我|帮忙|麻烦|给我|我想|我要|能否|可以|根据|按照|依据|用|把|将|以下|下面|如下|下列|这些|这份|这组|)"
        uR"(下方|上面|的?数据|做成|做一个|做个|画成|画出|画一个|画个|画|绘制|生成|制作|展示|显示|一下|)"
        uR"(一个|一张|(?:柱形|柱状|条形|折线|曲线|饼状?|扇形|趋势|统计)?图表?|是|为|：|:|，|,|。|；|\s)"_s);
    QString best;
    // ("供水量 = {…} // 单位…": an assignment and a code comment part it too.)
    static const QRegularExpression clauseBreak(u"[，,。；;:：\\n！!？?=]|//|#"_s);
    for (const QString& clause : s.split(clauseBreak)) {
        QString t = clause;
        t.remove(fillers);
        if (t.size() >= 2 && t.size() > best.size()) best = t;
    }
    return best.size() > 40 ? QString() : best;
}

namespace {

QStringList Cells(QString line, QChar delimiter) {
    line = line.trimmed();
    if (delimiter == u'|') {
        if (line.startsWith(u'|')) line.remove(0, 1);
        if (line.endsWith(u'|')) line.chop(1);
    }
    QStringList cells = line.split(delimiter);
    for (QString& c : cells) {
        c = c.trimmed();
        if (c.size() >= 2 && c.startsWith(u'"') && c.endsWith(u'"')) c = c.mid(1, c.size() - 2);
    }
    return cells;
}

Cell CellOfText(const QString& text) {
    Cell c{std::nullopt, text, {}};
    QString digits = text;
    digits.remove(u',');
    bool ok = false;
    const double n = digits.toDouble(&ok);
    if (ok) c.number = n;  // a year too: the column as a whole says which it is
    return c;
}

// A delimited table in long form, with a header, where rows repeat their label once per
// group ("月份,门店,销量 / 1月,A店,50 / 1月,B店,40"); where it starts and ends.
struct FoundTable {
    Records records;
    qsizetype firstLine = 0;
    qsizetype endLine = 0;
};

std::optional<FoundTable> FindLongTable(const QStringList& lines) {
    static const QRegularExpression rule(u"^[|\\-:+= \\t]+$"_s);
    for (const QChar delimiter : {QChar(u'\t'), QChar(u','), QChar(u'|')}) {
        FoundTable t;
        qsizetype width = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (rule.match(lines[i]).hasMatch() && width) continue;
            const QStringList cells = Cells(lines[i], delimiter);
            if (cells.size() < 3 || (width && cells.size() != width)) {
                if (width) break;
                t.firstLine = i + 1;
                continue;
            }
            if (!width) {
                width = cells.size();
                t.records.fields = cells;
            } else {
                QList<Cell> row;
                for (const QString& c : cells) row.append(CellOfText(c));
                t.records.rows.append(row);
            }
            t.endLine = i + 1;
        }
        if (t.records.rows.size() >= 2) return t;
    }
    return std::nullopt;
}

// The long-form table of the text as a chart, when its label column repeats.
std::optional<ChartData> ReadLongTable(const QString& text) {
    const QStringList lines = text.split(u'\n');
    const std::optional<FoundTable> t = FindLongTable(lines);
    if (!t) return std::nullopt;
    ChartData d = ChartFromRecords(t->records);
    // Only the long form is read here; wide tables are left to the prose table reader.
    if (d.IsEmpty() || d.labels.size() * 2 > t->records.rows.size() + 1) return std::nullopt;
    QString unit;
    d.title = TitleFromWords(lines.mid(0, t->firstLine).join(u'\n'), &unit);
    if (d.unit.isEmpty()) d.unit = unit;
    return d;
}

// The chart of records read from lines; nullopt when it holds no figure.
std::optional<ChartData> ChartOf(const Records& r) {
    ChartData d = ChartFromRecords(r);
    if (d.IsEmpty()) return std::nullopt;
    return d;
}

// "- 病区: 外一\n  陪护人数: 18\n- 病区: 外二 …": a YAML list of records.
std::optional<ChartData> ReadYamlList(const QString& text) {
    // (One look for a "- key: value" line spares reading a long paste line by line.)
    static const QRegularExpression opening(uR"((?:^|\n)\s*-\s+[^:：\n]+[:：])"_s);
    if (!text.contains(opening)) return std::nullopt;
    static const QRegularExpression pair(
        uR"(^(\s*-\s+|\s+)([^:：\s][^:：]*?)\s*[:：]\s*(.+?)\s*$)"_s);
    Records r;
    for (const QString& line : text.split(u'\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QRegularExpressionMatch m = pair.match(line);
        if (!m.hasMatch()) {
            if (!r.rows.isEmpty()) break;  // the list ended
            continue;                      // words before it
        }
        const bool opens = m.captured(1).trimmed() == u"-";
        if (!opens && r.rows.isEmpty()) return std::nullopt;
        const qsizetype col = FieldIndex(r, m.captured(2));
        if (opens) r.rows.append(QList<Cell>(r.fields.size()));
        r.rows.back()[col] = TextCell(m.captured(3));
    }
    // (Every record has two keys or more: "- 北京: 120" lines are a list of pairs.)
    const bool records = std::all_of(r.rows.begin(), r.rows.end(), [](const QList<Cell>& row) {
        return std::count_if(row.begin(), row.end(), Filled) >= 2;
    });
    if (r.rows.size() < 2 || !records) return std::nullopt;
    return ChartOf(r);
}

// "市场：欧盟，金额：356万美元\n市场：北美，金额：289万美元": a record a line, the same keys
// in every line.
std::optional<ChartData> ReadKeyValueLines(const QString& text) {
    static const QRegularExpression pair(
        uR"(^\s*([^:：，,；;\d][^:：，,；;]{0,11}?)\s*[:：]\s*(.+?)\s*$)"_s);
    static const QRegularExpression marks(u"[，,；;]"_s);
    // (One look for a line of two pairs spares reading a long paste line by line.)
    static const QRegularExpression twoPairs(uR"([:：][^\n]*[，,；;][^\n:：]*[:：])"_s);
    if (text.size() > 100000 || !text.contains(twoPairs)) return std::nullopt;
    Records r;
    for (const QString& line : text.split(u'\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QStringList parts = line.split(marks, Qt::SkipEmptyParts);
        if (parts.size() < 2) {
            if (!r.rows.isEmpty()) return std::nullopt;
            continue;  // words before the lines
        }
        QList<Cell> row(r.fields.size());
        for (const QString& part : parts) {
            const QRegularExpressionMatch m = pair.match(part);
            if (!m.hasMatch()) return std::nullopt;
            const qsizetype col = FieldIndex(r, m.captured(1));
            if (col >= row.size()) row.resize(r.fields.size());
            row[col] = TextCell(m.captured(2));
        }
        r.rows.append(row);
    }
    for (QList<Cell>& row : r.rows) row.resize(r.fields.size());
    // (The same keys in every line, two or more of them.)
    if (r.rows.size() < 2 || r.fields.size() < 2 || r.fields.size() > 8 ||
        !std::all_of(r.rows.begin(), r.rows.end(), [](const QList<Cell>& row) {
            return std::all_of(row.begin(), row.end(), Filled);
        }))
        return std::nullopt;
    return ChartOf(r);
}

// "【计划】\n1月 500\n2月 520\n【实际】\n1月 480\n…", "A收费站\n一月\t56\n…\nB收费站\n…":
// a heading line over rows of a name and a figure, twice or more with the same names.
std::optional<ChartData> ReadSections(const QString& text) {
    static const QRegularExpression row(
        uR"(^\s*(\S.*?)[\s:：,，]+([-+]?\d[\d,]*(?:\.\d+)?)\s*([^\d\s]{0,4})\s*$)"_s);
    static const QRegularExpression heading(
        uR"(^\s*[【\[]?\s*([^\d【】\[\]（）(),，\t]{1,20}?)\s*[】\]]?\s*[:：]?\s*$)"_s);
    ChartData d;
    QStringList rest;
    QString unit;
    Series* open = nullptr;
    for (const QString& line : text.split(u'\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch() && !open) return std::nullopt;  // rows before any heading
        if (m.hasMatch()) {
            const qsizetype at = open->values.size();
            if (&d.series.front() == open)
                d.labels.append(m.captured(1).trimmed());
            else if (at >= d.labels.size() || d.labels[at] != m.captured(1).trimmed())
                return std::nullopt;
            open->values.append(m.captured(2).remove(u',').toDouble());
            if (unit.isEmpty()) unit = m.captured(3);
        } else if (const QRegularExpressionMatch h = heading.match(line);
                   h.hasMatch() && !line.trimmed().startsWith(u'（') &&
                   !line.trimmed().startsWith(u'(')) {
            d.series.append(Series{h.captured(1).trimmed(), {}});
            open = &d.series.back();
        } else if (!d.series.isEmpty() && d.series.back().values.isEmpty()) {
            return std::nullopt;
        } else {
            rest.append(line);
        }
    }
    // "…\n钢材产量 万吨 折线": a last heading with no rows is a note.
    if (!d.series.isEmpty() && d.series.back().values.isEmpty())
        rest.append(d.series.takeLast().name);
    if (d.series.size() < 2 || d.labels.size() < 2) return std::nullopt;
    for (const Series& s : d.series)
        if (s.values.size() != d.labels.size()) return std::nullopt;
    // "（通行费，百万元）": a note of what is counted and in which unit.
    static const QRegularExpression brackets(u"[（）()]"_s);
    static const QRegularExpression comma(u"[，,、\\s]"_s);
    QStringList words;
    for (const QString& line : rest)
        for (QString part : QString(line).remove(brackets).split(comma, Qt::SkipEmptyParts)) {
            part = part.trimmed();
            if (d.unit.isEmpty() && prose::IsUnitText(part))
                d.unit = part;
            else if (Lexicon::Builtin().FindIn(u"request-word"_s, part).isEmpty())
                words.append(part);
        }
    d.title = TitleFromWords(words.join(u'\n'), &d.unit);
    if (d.unit.isEmpty()) d.unit = unit;
    return d;
}

// "const months = ['11月','12月'];\nconst complaints = [132, 87];": arrays named by
// variables, one of names and the others of figures as long.
std::optional<ChartData> ReadNamedArrays(const QString& text) {
    static const QRegularExpression array(
        uR"((?:(?:const|let|var)\s+)?([A-Za-z_\p{Han}][\w\p{Han}]{0,30})\s*[=:：]\s*\[([^\[\]{}]*)\]\s*;?)"_s);
    static const QRegularExpression comma(u"\\s*[,，]\\s*"_s);
    static const QRegularExpression quotes(uR"(^['"“‘]|['"”’]$)"_s);
    // (Arrays inside an object are the literal reader's: "{xAxis: {data: […]}, …}".)
    if (text.contains(u'{')) return std::nullopt;
    ChartData d;
    QString rest = text;
    for (auto it = array.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringList items = m.captured(2).trimmed().split(comma, Qt::SkipEmptyParts);
        for (QString& item : items) item = item.trimmed().remove(quotes);
        bool figures = !items.isEmpty();
        QList<double> values;
        for (const QString& item : items) {
            bool ok = false;
            values.append(item.toDouble(&ok));
            figures = figures && ok;
        }
        if (figures)
            d.series.append(Series{m.captured(1), values});
        else if (d.labels.isEmpty())
            d.labels = items;
        else
            return std::nullopt;
        rest.replace(m.captured(), QString(m.capturedLength(), u' '));
    }
    if (d.labels.size() < 2 || d.series.isEmpty()) return std::nullopt;
    for (const Series& series : d.series)
        if (series.values.size() != d.labels.size()) return std::nullopt;
    d.title = TitleFromWords(rest, &d.unit);
    return d;
}

}  // namespace

std::optional<ChartData> ReadStructured(const QString& text) {
    if (std::optional<ChartData> arrays = ReadNamedArrays(text)) return arrays;
    const std::optional<FoundLiteral> found = FindLiteral(text);
    if (!found) {
        if (std::optional<ChartData> table = ReadLongTable(text)) return table;
        if (std::optional<ChartData> yaml = ReadYamlList(text)) return yaml;
        if (std::optional<ChartData> lines = ReadKeyValueLines(text)) return lines;
        return ReadSections(text);
    }
    const std::optional<Records> records = RecordsOf(found->value);
    if (!records) return std::nullopt;
    ChartData d = ChartFromRecords(*records);
    if (d.IsEmpty()) return std::nullopt;
    QString unit;
    d.title = TitleFromWords(text.left(found->start), &unit);
    const QString after = TitleFromWords(text.mid(found->end), &unit);
    if (d.title.isEmpty()) d.title = after;
    // {"title": "门店客流", "data": […]}
    for (const auto& [key, v] : found->value.fields)
        if (d.title.isEmpty() && v.kind == Value::Kind::Text &&
            QStringList{u"title"_s, u"标题"_s, u"name"_s, u"名称"_s}.contains(key.toLower()))
            d.title = v.text;
    // {"unit": "亿元", "data": {…}}
    for (const auto& [key, v] : found->value.fields)
        if (d.unit.isEmpty() && v.kind == Value::Kind::Text &&
            QStringList{u"unit"_s, u"units"_s, u"单位"_s}.contains(key.toLower()))
            d.unit = v.text.trimmed();
    if (d.unit.isEmpty()) d.unit = unit;
    if (d.series.size() == 1 && d.series.first().name.isEmpty()) d.series.first().name = d.title;
    return d;
}

}  // namespace shb::host::engine
