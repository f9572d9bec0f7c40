#include "Intent.h"
#include "ProseParts.h"
#include "Records.h"
#include "Totals.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace shb::host::prose {

// A cell left blank in a row of sums ("合计\t\t30,430") or a column of growth: no figure,
// yet the row is one.
const QString kBlankSum = u"\x1f"_s;

std::optional<Cell> NumericCell(const QString& text) {
    if (text == kBlankSum) return Cell{std::nan(""), Unit{}};
    QString s = text.trimmed();
    QString currency;
    if (!s.isEmpty() && In(s.front(), u"¥$")) {
        currency = s.front() == u'$' ? u"美元"_s : u"元"_s;
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty() || !NumberStartsAt(s, 0)) return std::nullopt;
    const std::optional<Number> n = ReadNumberAt(s, 0);
    if (!n) return std::nullopt;
    Cell cell{n->value, ReadUnit(s, n->end, currency)};
    if (cell.unit.end != s.size() && !s.mid(cell.unit.end).trimmed().isEmpty()) return std::nullopt;
    return cell;
}

QStringList SplitCells(const QString& line, QChar delimiter) {
    QString s = line.trimmed();
    // ("\t合计\t5710": a row of sums keeps the blank cell it starts with.)
    if (delimiter == u'\t' && line.startsWith(u'\t') && engine::IsSumName(s.section(u'\t', 0, 0)))
        s.prepend(u'\t');
    if (delimiter == u'|') {
        if (s.startsWith(u'|')) s.remove(0, 1);
        if (s.endsWith(u'|')) s.chop(1);
    }
    QStringList cells;
    if (delimiter == u' ') {
        // "1号棚：34.5 36.2 35.8": a name before a colon is the first cell.
        static const QRegularExpression colonMark(u"[：:]"_s);
        if (const qsizetype colon = s.indexOf(colonMark); colon > 0 && colon + 1 < s.size() &&
                                                          !IsDigit(s[colon - 1]) &&
                                                          !s.left(colon).contains(u' '))
            s[colon] = u' ';
        cells = SplitAny(s, u" \t", Qt::SkipEmptyParts);
    } else if (delimiter == u',') {
        // A comma inside double quotes belongs to the cell: "24,870,895".
        QString cell;
        bool quoted = false;
        for (const QChar c : s) {
            if (c == u'"') quoted = !quoted;
            if (!quoted && (c == u',' || c == u'，')) {
                cells.append(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        cells.append(cell);
    } else {
        cells = s.split(delimiter);
    }
    for (QString& c : cells) {
        c = c.trimmed();
        if (c.size() >= 2 && c.startsWith(u'"') && c.endsWith(u'"')) c = c.mid(1, c.size() - 2);
    }
    return cells;
}

bool IsRuleRow(const QString& line) {
    for (const QChar c : line)
        if (!In(c, u"|-:+= \t")) return false;
    return true;
}

// "销量(万台)" → "销量" with the unit "万台".
// A header cell names a column as written ("华为" keeps its "为"), less a unit in brackets.
QString HeaderName(const QString& cell, QString* unit) {
    QString found;
    QString name = engine::NameWithoutUnit(cell.trimmed(), &found);
    if (name.isEmpty()) name = cell;
    if (!found.isEmpty() && unit && unit->isEmpty()) *unit = found;
    return name;
}

bool LooksLikeTime(const QString& cell) {
    const std::optional<Cell> n = NumericCell(cell);
    if (n && n->unit.Text().isEmpty() && n->value >= 1900 && n->value <= 2100) return true;
    return IsTimeOnly(WithoutBlanks(cell));
}

namespace {

bool NumericFrom(const QStringList& row, qsizetype from) {
    for (qsizetype i = from; i < row.size(); ++i)
        if (!NumericCell(row[i])) return false;
    return from < row.size();
}

// Whether the first row names the columns: words over figures, or years over the
// columns ("城市 2021 2022") although they read as numbers.
bool HasHeader(const QList<QStringList>& rows) {
    const qsizetype width = rows.first().size();
    bool header = width >= 2;
    for (qsizetype i = 1; i < width && header; ++i)
        header = !NumericCell(rows.first()[i]) && !rows.first()[i].isEmpty();
    if (header || width < 3 || rows.size() < 2) return header;
    // One such column is a figure ("南区 2050").
    // ("\t2021\t2022": the corner cell may be empty.)
    bool years = rows.first().first().isEmpty() || !NumericCell(rows.first().first());
    // ("仓库 2022 2023 同比增长": words may stand beside the years.)
    bool anyYear = false;
    for (qsizetype i = 1; i < width && years; ++i) {
        const QString& cell = rows.first()[i];
        anyYear = anyYear || LooksLikeTime(cell);
        years = LooksLikeTime(cell) || (!cell.isEmpty() && !NumericCell(cell));
    }
    years = years && anyYear;
    for (qsizetype r = 1; r < rows.size() && years; ++r)
        years = !rows[r].isEmpty() && !NumericCell(rows[r].first());
    return years;
}

// One series from the cells of a row, from a column on.
void AddRowSeries(Table& t, const QStringList& row, qsizetype from, const QString& name) {
    Series s{name, {}};
    QList<Unit> units;
    for (qsizetype c = from; c < row.size(); ++c) {
        const Cell cell = *NumericCell(row[c]);
        s.values.append(cell.value);
        units.append(cell.unit);
    }
    t.series.append(s);
    t.units.append(units);
}

void AddColumnSeries(Table& t, const QList<QStringList>& body, qsizetype c, const QString& name) {
    Series s{name, {}};
    QList<Unit> units;
    for (const QStringList& row : body) {
        const Cell cell = *NumericCell(row[c]);
        s.values.append(cell.value);
        units.append(cell.unit);
    }
    t.series.append(s);
    t.units.append(units);
}

// Named rows under a header that names the number columns (it may leave out the corner
// cell); when the header holds periods and the rows do not, each row is one series.
std::optional<Table> UnderHeader(const QStringList& header, const QList<QStringList>& body) {
    Table t;
    const qsizetype width = header.size();
    const qsizetype rowWidth = body.first().size();
    const qsizetype offset = width == rowWidth ? 1 : width == rowWidth - 1 ? 0 : -1;
    if (offset < 0) return std::nullopt;
    QStringList names;
    // ("出海天数（天）", "燃油消耗（吨）": columns in units of their own share none.)
    QSet<QString> units;
    for (qsizetype i = offset; i < width; ++i) {
        QString unit;
        names.append(HeaderName(header[i], &unit));
        if (!unit.isEmpty()) units.insert(unit);
    }
    if (units.size() == 1) t.unit = *units.begin();
    bool namesAreTimes = true;
    bool labelsAreTimes = true;
    for (const QString& n : names) namesAreTimes = namesAreTimes && LooksLikeTime(n);
    for (const QStringList& row : body)
        labelsAreTimes = labelsAreTimes && LooksLikeTime(row.first());
    // (Periods over the columns stay there: where they go depends on the chart's type.)
    if (body.size() == 1 && names.size() >= 2) {
        t.labels = names;
        for (const QStringList& row : body)
            AddRowSeries(t, row, 1, HeaderName(row.first(), &t.unit));
        return t;
    }
    for (const QStringList& row : body) t.labels.append(row.first());
    for (qsizetype c = 1; c < rowWidth; ++c) AddColumnSeries(t, body, c, names[c - 1]);
    return t;
}

}  // namespace

std::optional<Table> ReadTable(const QList<QStringList>& rows, bool tabbed) {
    const qsizetype width = rows.first().size();
    const bool header = HasHeader(rows);
    QList<QStringList> body = header ? rows.mid(1) : rows;
    if (body.isEmpty()) return std::nullopt;
    // Every body row: a label then numbers, or numbers only under a header of labels.
    const qsizetype rowWidth = body.first().size();
    bool labelled = true;
    bool bare = header && rowWidth == width;
    bool firstColumnTimes = true;
    for (const QStringList& row : body) {
        if (row.size() != rowWidth) return std::nullopt;
        labelled = labelled && NumericFrom(row, 1) && !row.first().isEmpty();
        bare = bare && NumericFrom(row, 0);
        firstColumnTimes = firstColumnTimes && LooksLikeTime(row.first());
    }
    Table t;
    // Rows of bare numbers under a row of labels, unless the first column holds years.
    if (bare && !(labelled && firstColumnTimes)) {
        for (const QString& h : rows.first()) t.labels.append(HeaderName(h, &t.unit));
        for (qsizetype r = 0; r < body.size(); ++r)
            AddRowSeries(t, body[r], 0, body.size() > 1 ? u"系列%1"_s.arg(r + 1) : QString());
        return t;
    }
    if (!labelled || rowWidth < 2) return std::nullopt;
    if (header) return UnderHeader(rows.first(), body);
    // No header: only a block of several number columns counts as a table, or one
    // column of bare figures beside periods ("2019,68.2").
    // (Cells cut by tabs come from a sheet: names beside figures are a table too.)
    const bool barePairs = rowWidth == 2 && (firstColumnTimes || (tabbed && body.size() >= 2)) &&
                           std::all_of(body.begin(), body.end(), [](const QStringList& row) {
                               return NumericCell(row[1])->unit.Text().isEmpty();
                           });
    if ((rowWidth < 3 && !barePairs) || body.size() < 2) return std::nullopt;
    for (const QStringList& row : body) t.labels.append(row.first());
    for (qsizetype c = 1; c < rowWidth; ++c)
        AddColumnSeries(t, body, c, rowWidth > 2 ? u"系列%1"_s.arg(c) : QString());
    return t;
}

namespace {

// "序号\t仓库\t入库量…", "| 排名 | 品牌 |": a first column that numbers the rows names
// nothing and is no measure; a row of sums may write its word there. The blanks of a row
// of sums are no figures.
void IndexAndBlanks(QList<QStringList>& rows) {
    static const QRegularExpression integer(u"^\\d{1,4}$"_s);
    const qsizetype width = rows.first().size();
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (engine::IsSumName(rows[i].value(0)) || engine::IsSumName(rows[i].value(1)))
            while (rows[i].size() < width) rows[i].append(QString());
    const bool index =
        width >= 3 && rows.size() >= 3 && engine::IsIndexName(rows.first().first()) &&
        std::all_of(rows.begin() + 1, rows.end(), [&](const QStringList& r) {
            return r.size() == width && (integer.match(r.first()).hasMatch() ||
                                         (engine::IsSumName(r.first()) && r[1].isEmpty()) ||
                                         (r.first().isEmpty() && engine::IsSumName(r[1])));
        });
    if (index)
        for (QStringList& r : rows) {
            if (engine::IsSumName(r.first())) r[1] = r.first();
            r.removeFirst();
        }
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (engine::IsSumName(rows[i].first()))
            for (qsizetype c = 1; c < rows[i].size(); ++c)
                if (rows[i][c].isEmpty()) rows[i][c] = kBlankSum;
    // "1月\t320\t" under "月份\t用电量\t环比": a growth left blank has no figure either.
    const QStringList& header = rows.first();
    for (qsizetype c = 1; c < header.size(); ++c)
        if (engine::IsRateName(header[c]))
            for (qsizetype i = 1; i < rows.size(); ++i)
                if (rows[i].size() >= header.size() - 1 && rows[i].value(c).isEmpty()) {
                    while (rows[i].size() < header.size()) rows[i].append(QString());
                    rows[i][c] = kBlankSum;
                }
}

}  // namespace

// Rows as a table reads them: a note column dropped, a units row taken into the header,
// the corner of a header one cell short put back.
void CleanRows(QList<QStringList>& rows, QChar delimiter) {
    if (rows.size() >= 3) IndexAndBlanks(rows);
    // "品类,销售额(万元),备注": a column of words beside the figures is a note.
    // (Cells cut by marks only, and the last columns only.)
    if (delimiter != u' ' && rows.size() >= 3 && rows[0].size() >= 3)
        for (qsizetype c = rows[0].size() - 1; c >= 1 && c == rows[0].size() - 1; --c) {
            const auto wordsOnly = [&](qsizetype col) {
                return std::all_of(rows.begin() + 1, rows.end(), [&](const QStringList& r) {
                    return col < r.size() && !NumericCell(r[col]);
                });
            };
            const auto figuresOnly = [&](qsizetype col) {
                return std::all_of(rows.begin() + 1, rows.end(), [&](const QStringList& r) {
                    return col < r.size() && NumericCell(r[col]).has_value();
                });
            };
            bool figures = false;
            for (qsizetype o = 1; o < rows[0].size(); ++o)
                figures = figures || (o != c && figuresOnly(o));
            if (figures && wordsOnly(c) && !NumericCell(rows[0][c]))
                for (QStringList& r : rows)
                    if (c < r.size()) r.removeAt(c);
        }
    // "| 单位 | 辆 | 吨 |" under the header: the units of its columns.
    // ("\t万元\t万元" trimmed: the empty corner is gone.)
    if (rows.size() >= 3 && rows[1].size() + 1 == rows[0].size() &&
        std::all_of(rows[1].begin(), rows[1].end(), IsUnitText))
        rows[1].prepend(QString());
    if (rows.size() >= 3 && rows[1].size() == rows[0].size() &&
        (rows[1][0].isEmpty() || rows[1][0] == u"单位" ||
         rows[1][0].compare(u"unit"_s, Qt::CaseInsensitive) == 0) &&
        std::all_of(rows[1].begin() + 1, rows[1].end(), IsUnitText)) {
        for (qsizetype c = 1; c < rows[0].size(); ++c) rows[0][c] += u'（' + rows[1][c] + u'）';
        rows.removeAt(1);
    }
    // "\t2021\t2022\t2023" trimmed: a header one cell short heads the figures only.
    if (rows.size() >= 3 && rows[0].size() + 1 == rows[1].size() &&
        std::all_of(rows.begin() + 1, rows.end(),
                    [&](const QStringList& r) { return r.size() == rows[1].size(); }))
        rows[0].prepend(QString());
}

std::optional<Table> FindTable(const QStringList& lines) {
    for (const QChar delimiter :
         {QChar(u'\t'), QChar(u'|'), QChar(u','), QChar(u';'), QChar(u' ')}) {
        QList<QStringList> rows;
        bool fits = true;
        for (const QString& line : lines) {
            if (delimiter == u'|' && IsRuleRow(line)) continue;
            const bool has = delimiter == u' ' || line.contains(delimiter) ||
                             (delimiter == u',' && line.contains(u'，'));
            const QStringList cells = SplitCells(line, delimiter);
            if (!has || cells.size() < 2) {
                fits = false;
                break;
            }
            rows.append(cells);
        }
        if (fits) CleanRows(rows, delimiter);
        if (!fits || rows.size() < 2) continue;
        // (Lines of a name, a comma and a figure are cells too: "60岁及以上,1843"; not where
        // a comma groups thousands, "2,050".)
        static const QRegularExpression thousands(uR"(\d,\d{3})"_s);
        const bool cells =
            delimiter == u'\t' ||
            (delimiter == u',' && std::none_of(lines.begin(), lines.end(), [](const QString& l) {
                 return l.contains(thousands);
             }));
        if (std::optional<Table> t = ReadTable(rows, cells)) return t;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- units

// One unit for the chart: the common one, or values scaled to the most used multiplier.
QString UnifyUnits(QList<QList<double>*> values, const QList<QList<Unit>>& units) {
    QHash<QString, int> baseCount;
    for (const QList<Unit>& list : units)
        for (const Unit& u : list)
            if (!u.base.isEmpty()) ++baseCount[u.base];
    QString base;
    int best = 0;
    for (auto it = baseCount.cbegin(); it != baseCount.cend(); ++it)
        if (it.value() > best || (it.value() == best && it.key() < base)) {
            best = it.value();
            base = it.key();
        }
    // Values in another base unit (a remark in %, say) are never scaled.
    const auto scalable = [&](const Unit& u) { return u.base.isEmpty() || u.base == base; };
    // Bare figures of the size of those written with a unit and its multiplier are in it
    // ("计划2400万吨…，计划2500"); "总量2.6万人次，内科9800" are not.
    const auto bare = [](const Unit& u) { return u.base.isEmpty() && u.multiplier.isEmpty(); };
    double written = 0;
    int writtenCount = 0;
    QString writtenMultiplier;
    for (qsizetype s = 0; s < units.size(); ++s)
        for (qsizetype i = 0; i < units[s].size(); ++i)
            if (!units[s][i].base.isEmpty() && !units[s][i].multiplier.isEmpty()) {
                written += std::abs((*values[s])[i]);
                ++writtenCount;
                writtenMultiplier = units[s][i].multiplier;
            }
    const double mean = writtenCount ? written / writtenCount : 0;
    // The multiplier a figure is in.
    const auto multiplierOf = [&](qsizetype s, qsizetype i) {
        const Unit& u = units[s][i];
        const double v = std::abs((*values[s])[i]);
        return bare(u) && mean > 0 && v <= mean * 10 && v >= mean / 10 ? writtenMultiplier
                                                                       : u.multiplier;
    };
    QHash<QString, int> multiplierCount;
    for (qsizetype s = 0; s < units.size(); ++s)
        for (qsizetype i = 0; i < units[s].size(); ++i)
            if (const Unit& u = units[s][i]; scalable(u)) ++multiplierCount[multiplierOf(s, i)];
    QString multiplier;
    best = -1;
    for (auto it = multiplierCount.cbegin(); it != multiplierCount.cend(); ++it) {
        const bool smaller = MultiplierFactor(it.key()) < MultiplierFactor(multiplier);
        if (it.value() > best || (it.value() == best && smaller)) {
            best = it.value();
            multiplier = it.key();
        }
    }
    const double target = MultiplierFactor(multiplier);
    for (qsizetype s = 0; s < units.size(); ++s)
        for (qsizetype i = 0; i < units[s].size(); ++i) {
            const double factor = MultiplierFactor(multiplierOf(s, i));
            if (factor != target && scalable(units[s][i])) {
                double& v = (*values[s])[i];
                v = v * factor / target;
                v = std::round(v * 1e6) / 1e6;
            }
        }
    return multiplier + base;
}

// Percentages that add up to a whole (100, give or take rounding).
bool AddUpToWhole(const QList<Pair>& group) {
    double sum = 0;
    for (const Pair& p : group) {
        if (p.unit.Text() != u"%"_s) return false;
        sum += p.value;
    }
    return group.size() >= 2 && std::abs(sum - 100) <= 1.5;
}

// ---------------------------------------------------------------- putting it together

// Where the item lies in a first label that carries more than the others ("小明语文"
// among "数学", "英语"; "某公司A产品" or "A产品手机" among "B产品"; "数学成绩 小明"
// among "小红"); not found when it is all item.
Span LikeItemIn(const QString& first, const QStringList& others) {
    static const QStringList subjects = Words(
        u"语文 数学 英语 外语 物理 化学 生物 历史 地理 政治 道德与法治 科学 体育 音乐 美术 "
        u"信息技术 综合实践"_s);
    constexpr QStringView kSequence = u"〇零一二两三四五六七八九十甲乙丙丁戊己庚辛壬癸男女东南西北";
    const auto allOthers = [&](const auto& test) {
        return !others.isEmpty() && std::all_of(others.begin(), others.end(), test);
    };
    if (allOthers([&](const QString& o) { return subjects.contains(o); }))
        if (const qsizetype n = MatchSuffixAny(first, subjects))
            return {first.size() - n, first.size()};
    // Items told apart by a number, letter or sign: "二班", "B产品".
    const auto isSign = [&](QChar c) { return In(c, kSequence) || IsDigit(c) || IsLatin(c); };
    const auto signs = [&](const QString& s) {
        qsizetype i = s.startsWith(u'第') ? 1 : 0;
        while (i < s.size() && isSign(s[i])) ++i;
        return i;
    };
    if (!others.isEmpty()) {
        const qsizetype n = signs(others.first());
        const QString tail = others.first().mid(n);
        if (n > 0 && !tail.isEmpty() &&
            allOthers([&](const QString& o) { return signs(o) == n && o.mid(n) == tail; })) {
            for (qsizetype at = first.indexOf(tail); at >= n; at = first.indexOf(tail, at + 1)) {
                const Span item{at - n, at + tail.size()};
                bool signed_ = true;
                for (qsizetype i = item.start; i < at; ++i)
                    signed_ =
                        signed_ && (isSign(first[i]) || (i == item.start && first[i] == u'第'));
                if (!signed_ || (item.start > 0 && isSign(first[item.start - 1]))) continue;
                const bool before = item.start >= 2 && first[item.start - 1] != u'第';
                const bool after = first.size() - item.end >= 2;
                if ((item.start == 0 || before) && (item.end == first.size() || after) &&
                    (before || after))
                    return item;
            }
        }
    }
    // A verb ends what goes before the item: "学校图书馆上个月借出故事书" among "科技书".
    if (!others.isEmpty()) {
        qsizetype shortest = first.size();
        qsizetype longest = 0;
        for (const QString& o : others) {
            shortest = std::min(shortest, o.size());
            longest = std::max(longest, o.size());
        }
        for (qsizetype at = first.size() - shortest; at >= 2 && first.size() - at <= longest;
             --at) {
            const QString before = first.left(at);
            qsizetype n = 0;
            for (const QString& w : kConnectors)
                if ((w.size() >= 2 || In(w[0], u"有是在了")) && w.size() > n &&
                    w.size() + 2 <= at && before.endsWith(w))
                    n = w.size();
            if (n) return {at, first.size()};
        }
    }
    // A heading a blank away: "数学成绩 小明".
    const qsizetype blank = first.lastIndexOf(u' ');
    if (blank > 0 && blank + 1 < first.size() && IsIdeograph(first[blank - 1]) &&
        IsIdeograph(first[blank + 1]) &&
        allOthers([](const QString& o) { return !o.contains(u' '); }))
        return {blank + 1, first.size()};
    return {};
}

// Lengths of the metrics that end a label, longest first: "日客流量", then "客流量".
QList<qsizetype> MetricLengths(const QString& text) {
    static const QStringList modifiers =
        Words(u"平均 人均 日均 月均 年均 日 月 年 总 全年 单日 每日 每月 每天 年度 月度"_s);
    QList<qsizetype> lengths;
    const qsizetype n = MatchSuffixAny(text, kMetricWords);
    if (!n) return lengths;
    if (const qsizetype m = MatchSuffixAny(text.chopped(n), modifiers); m && n + m < text.size())
        lengths.append(n + m);
    lengths.append(n);
    return lengths;
}

// "小明身高" among "小红", "小刚"; "A产品销量" among "B产品": the length of a metric only
// the first name carries, the rest as long as the others; 0 when there is none.
qsizetype LoneMetricLength(const QString& first, const QStringList& others) {
    const qsizetype n = MatchSuffixAny(first, kMetricWords);
    const bool alike = n > 0 && !others.isEmpty() &&
                       std::all_of(others.begin(), others.end(), [&](const QString& o) {
                           return o.size() == first.size() - n && !kMetricWords.contains(o) &&
                                  !MatchSuffixAny(o, kMetricWords);
                       });
    return alike ? n : 0;
}

ChartData FromTable(Table t, const Found& found, const QString& titleLine) {
    ChartData data;
    data.labels = t.labels;
    // (Growth and shares beside the amounts are in per cents of their own.)
    const auto remark = [](const Series& s) { return engine::IsRateName(s.name); };
    const bool mixed = std::any_of(t.series.begin(), t.series.end(), remark) &&
                       !std::all_of(t.series.begin(), t.series.end(), remark);
    QList<QList<double>*> values;
    QList<QList<Unit>> units;
    for (qsizetype i = 0; i < t.series.size(); ++i)
        if (!mixed || !remark(t.series[i])) {
            values.append(&t.series[i].values);
            units.append(t.units[i]);
        }
    const QString cellUnit = UnifyUnits(values, units);
    // (Their unit goes with their name, for a chart of them alone.)
    for (qsizetype i = 0; i < t.series.size() && mixed; ++i)
        if (remark(t.series[i]) && std::all_of(t.units[i].begin(), t.units[i].end(),
                                               [](const Unit& u) { return u.Text() == u"%"_s; }))
            t.series[i].name += u"（%）"_s;
    data.series = t.series;
    QString bracketUnit;
    data.title = !found.title.isEmpty() ? found.title : CleanTitle(titleLine, &bracketUnit);
    data.unit = !found.unit.isEmpty() ? found.unit
                : !t.unit.isEmpty()   ? t.unit
                : !cellUnit.isEmpty() ? cellUnit
                                      : bracketUnit;
    if (data.title.isEmpty() && data.series.size() == 1) data.title = data.series.first().name;
    return data;
}

}  // namespace shb::host::prose
