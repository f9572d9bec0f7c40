// Several series from groups of sentences: sentences alike ("1月份 收入5000元 支出3200元\n2月份
// …"), or each led by its item ("一班男生20人，女生22人；二班…").
#include "Lexicon.h"
#include "ProseParts.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace shb::host::prose {

using namespace Qt::StringLiterals;

// The metric every pair of a sentence names, or empty.
QString SharedMetric(const QList<Pair>& group) {
    const QString metric = group.first().label.metric;
    for (const Pair& p : group)
        if (p.label.metric != metric) return {};
    return metric;
}

// "1月份 收入5000元 支出3200元\n2月份 收入5200元 支出3500元": sentences alike, each an
// item with its first figure, then figures named the same in every sentence: one
// series per figure.
QStringList NamesOf(const QList<Pair>& group) {
    QStringList list;
    for (const Pair& p : group) list.append(p.label.text);
    return list;
}

// "北京：最高气温32℃，最低气温22℃\n广州：最高气温35℃，最低气温27℃": the same names
// in every sentence; the heading of each, if any, names its item, else each
// sentence is a series.
ChartData FromAlikeSentences(const QList<QList<Pair>>& groups, const Found& found) {
    const auto names = NamesOf;
    QStringList headings;
    for (const QList<Pair>& g : groups) headings.append(StripConnectors(g.first().label.heading));
    bool headed = !headings.contains(QString()) && headings.removeDuplicates() == 0;
    // "技术部：非常满意32%、满意41%…；销售部：…": shares of a whole under each heading make
    // the heading a series.
    const bool shares = headed && std::all_of(groups.begin(), groups.end(), AddUpToWhole);
    if (shares) headed = false;
    ChartData data;
    const qsizetype across = headed ? groups.first().size() : groups.size();
    const qsizetype along = headed ? groups.size() : groups.first().size();
    data.labels = headed ? headings : names(groups.first());
    QList<QList<Unit>> units;
    for (qsizetype j = 0; j < across; ++j) {
        Series s{headed   ? groups.first()[j].label.text
                 : shares ? headings[j]
                          : SharedMetric(groups[j]),
                 {}};
        if (s.name.isEmpty()) s.name = u"系列%1"_s.arg(j + 1);
        units.append(QList<Unit>());
        for (qsizetype i = 0; i < along; ++i) {
            const Pair& p = headed ? groups[i][j] : groups[j][i];
            s.values.append(p.value);
            units.last().append(p.unit);
        }
        data.series.append(s);
    }
    QStringList seriesNames;
    for (qsizetype j = 1; j < data.series.size(); ++j) seriesNames.append(data.series[j].name);
    data.series.first().name.chop(LoneMetricLength(data.series.first().name, seriesNames));
    // Each series in its own unit; the chart says the first one's.
    for (qsizetype j = data.series.size() - 1; j >= 0; --j)
        data.unit = UnifyUnits({&data.series[j].values}, {units[j]});
    if (!found.unit.isEmpty()) data.unit = found.unit;
    QString bracketUnit;
    data.title =
        !found.title.isEmpty() ? found.title : CleanTitle(found.headingTitle, &bracketUnit);
    if (data.unit.isEmpty()) data.unit = bracketUnit;
    return data;
}

// Where a metric that ends every label begins, counted from the end: "男生" as long as the
// other names, unless a word that leads metrics ("平均时效") runs across the cut.
qsizetype MetricStart(const QString& label, qsizetype size, qsizetype most) {
    const engine::Lexicon& lex = engine::Lexicon::Builtin();
    for (qsizetype longer = size + 1; longer <= most; ++longer)
        for (const QString& word : lex.Words(u"metric-prefix"_s))
            if (label.right(longer).startsWith(word) && word.size() > longer - size) return longer;
    return size;
}

qsizetype GroupWordCut(const QString& name, qsizetype shared) {
    // (Not "上线", "周六": words of time and of doing end no group.)
    static const QStringList ends =
        Words(u"区 班 组 队 场 店 馆 厂 站 院 校 部 所 园 局 室 楼 层 栋 车间 批 届 年级"_s);
    // (Nor what the group did: "技术部投合唱" is 技术部 voting for 合唱.)
    static const QStringList verbs = [] {
        const engine::Lexicon& lex = engine::Lexicon::Builtin();
        return lex.Words(u"choice-verb"_s) + lex.Words(u"lead-verb"_s) +
               lex.Words(u"figure-verb"_s) + kDoneVerbs;
    }();
    // ("A线", "3号仓": a lettered or numbered name ends with its mark.)
    static const QRegularExpression numbered(
        u"^(?:[A-Za-z]{1,3}|\\d{1,4}|[一二三四五六七八九十]{1,3})号?[线仓库井机台型款级]$"_s);
    for (qsizetype c = shared - 1; c >= 1; --c) {
        const QString item = name.chopped(c);
        const QStringView rest = QStringView(name).right(c);
        const qsizetype end = item.contains(numbered) ? 1 : MatchSuffixAny(item, ends);
        if (end > 0 && end < item.size() &&
            std::none_of(verbs.begin(), verbs.end(),
                         [&](const QString& v) { return rest.startsWith(v); }))
            return c;
    }
    return 0;
}

// "品类按服装、鞋靴、箱包、配饰排", "考核结果分优秀、良好、及格、不及格四档", "队员张宇、刘洋、
// 陈浩": the words that frame a list are no part of its first or last item, which are as
// long as the others once those words are gone.
QStringList WithoutFrame(QStringList items) {
    if (items.size() < 3) return items;
    qsizetype most = 0;
    for (qsizetype i = 1; i + 1 < items.size(); ++i) most = std::max(most, items[i].size());
    QString& first = items.front();
    static const QRegularExpression frame(u"(?:按照|按|分为|分成|分|包括|包含|有|是|为)$"_s);
    const QStringList heads = engine::Lexicon::Builtin().Words(u"list-head"_s);
    qsizetype cut = 0;
    // ("满意度分非常满意": what follows the verb that frames the list, and something before it.)
    for (qsizetype k = 2; k < first.size() && !cut; ++k)
        if (first.size() - k <= most + 2 && first.left(k).contains(frame)) cut = k;
    for (const QString& h : heads)
        if (!cut && first.startsWith(h) && first.size() - h.size() <= most + 1 &&
            first.size() > h.size())
            cut = h.size();
    const bool ordered = cut > 0 && first.left(cut).contains(u'按');
    first.remove(0, cut);
    QString& last = items.back();
    // ("…四档", "…三个", "…等五类": how many there are.)
    static const QRegularExpression count(
        u"(?<![A-Za-z\\d.])(?:等|这|共)?[一二两三四五六七八九十几\\d]{1,2}[个种类档级组项名位家款所座条门段]\\p{Han}{0,2}$"_s);
    // ("按…排": the order said around the list.)
    static const QRegularExpression order(u"(?:来|的)?(?:排列|排序|顺序|排)$"_s);
    if (const QRegularExpressionMatch m = count.match(last);
        m.hasMatch() && m.capturedStart() >= 1 && last.size() > most)
        last.truncate(m.capturedStart());
    else if (const QRegularExpressionMatch o = order.match(last);
             ordered && o.hasMatch() && o.capturedStart() >= 1)
        last.truncate(o.capturedStart());
    // "语文、数学、英语成绩", "张三、李四、王五减肥打卡": items of equal length, the last runs into
    // the words after it (two characters or more).
    const qsizetype size = items[1].size();
    if (std::all_of(items.begin() + 1, items.end() - 1,
                    [&](const QString& i) { return i.size() == size; }) &&
        last.size() >= size + 2)
        last.truncate(size);
    return items;
}

// "一班男生20人，女生22人；二班男生18人，女生25人": the first figure of each sentence
// names its item; the others are series.
std::optional<ChartData> FromLeadingItems(const QList<QList<Pair>>& groups, const Found& found) {
    QSet<QString> items;
    for (const QList<Pair>& g : groups) {
        if (g.size() != groups.first().size() || items.contains(g.first().label.text))
            return std::nullopt;
        items.insert(g.first().label.text);
        for (qsizetype j = 1; j < g.size(); ++j)
            if (g[j].label.text != groups.first()[j].label.text ||
                g[j].label.text == g.first().label.text || g[j].label.text.isEmpty())
                return std::nullopt;
    }
    Found main = found;
    main.pairs.clear();
    for (const QList<Pair>& g : groups) main.pairs.append(g.first());
    // "一班男生20人，女生22人；二班男生18人，女生25人": the first figure's name, as long as
    // the other figures' names, follows every item.
    const QString& firstText = main.pairs.first().label.text;
    qsizetype common = firstText.size();
    for (const Pair& p : main.pairs) {
        const QString& t = p.label.text;
        qsizetype k = 0;
        while (k < common && k < t.size() &&
               t[t.size() - 1 - k] == firstText[firstText.size() - 1 - k])
            ++k;
        common = std::min(k, t.size() - 1);
    }
    const QString& otherName = groups.first()[1].label.text;
    const qsizetype shared = common;
    common = std::min(common, otherName.size());
    // "东区苹果320吨、桃180吨；西区苹果…", "早班产量…；中班产量…": items that end alike with a
    // group's or place's word end there, whatever the other names' length.
    if (const qsizetype c = GroupWordCut(firstText, std::min(shared, otherName.size() + 2));
        c > 0 && std::all_of(main.pairs.begin(), main.pairs.end(),
                             [](const Pair& p) { return p.label.metric.isEmpty(); })) {
        for (Pair& p : main.pairs) {
            p.label.metric = p.label.text.right(c);
            p.label.text.chop(c);
        }
    } else if (common > 0 &&
               std::all_of(groups.first().begin() + 1, groups.first().end(),
                           [&](const Pair& p) { return p.label.text.size() == common; }) &&
               !MatchSuffixAny(u" "_s + firstText.right(common), kLabelSuffixes) &&
               std::all_of(main.pairs.begin(), main.pairs.end(),
                           [](const Pair& p) { return p.label.metric.isEmpty(); })) {
        common = MetricStart(firstText, common, shared);
        for (Pair& p : main.pairs) {
            p.label.metric = p.label.text.right(common);
            p.label.text.chop(common);
        }
    }
    ChartData data = FromPairs(main);
    if (data.labels.size() != groups.size()) return std::nullopt;
    for (qsizetype j = 1; j < groups.first().size(); ++j) {
        Series s{groups.first()[j].label.text, {}};
        QList<Unit> units;
        for (const QList<Pair>& g : groups) {
            s.values.append(g[j].value);
            units.append(g[j].unit);
        }
        UnifyUnits({&s.values}, {units});
        data.series.append(s);
    }
    // A title taken from the first figure's name speaks of all of them: "收入与支出".
    if (data.title == data.series.first().name) {
        QStringList names;
        for (const Series& s : data.series) names.append(s.name);
        data.title = names.size() == 2 ? names.join(u'与') : names.join(u'、');
    }
    return data;
}

std::optional<ChartData> FromSeriesGroups(const Found& found) {
    QList<QList<Pair>> groups;
    for (const Pair& p : found.pairs) {
        if (groups.isEmpty() || groups.last().first().sentence != p.sentence)
            groups.append(QList<Pair>());
        groups.last().append(p);
    }
    if (groups.size() < 2 || groups.first().size() < 2) return std::nullopt;
    const auto names = NamesOf;
    if (std::all_of(groups.begin(), groups.end(),
                    [&](const QList<Pair>& g) { return names(g) == names(groups.first()); }) &&
        !names(groups.first()).contains(QString()) &&
        names(groups.first()).removeDuplicates() == 0) {
        return FromAlikeSentences(groups, found);
    }
    return FromLeadingItems(groups, found);
}

}  // namespace shb::host::prose
