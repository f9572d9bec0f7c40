#include "Prose.h"

#include "Extract.h"
#include "Lexicon.h"
#include "ProseParts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace shb::host::prose {

// "其余", "剩下": the rest, whatever the other items are called.
const QStringList& RestWords() {
    static const QStringList words = engine::Lexicon::Builtin().Words(u"remainder"_s);
    return words;
}

// "评委给出的分数：9.2、9.5、8.8": one name before a list of bare numbers heads them all.
void NameBareNumbers(QList<Pair>& pairs) {
    const auto unnamed = [](const Pair& p) { return p.label.text.isEmpty(); };
    // "2024年1月~5月出口额：2950；2780；3050" names them by a range.
    if (pairs.size() >= 3 && !unnamed(pairs.first()) &&
        std::all_of(pairs.begin() + 1, pairs.end(), unnamed)) {
        Label& head = pairs.first().label;
        QString before;
        QString after;
        QStringList labels = ExpandRange(head.words, pairs.size(), &before, &after);
        head.heading =
            labels.isEmpty() ? head.words : StripConnectors(before) + StripConnectors(after);
        if (labels.isEmpty()) labels = ImpliedLabels(head.words, pairs.size());
        head.text.clear();
        head.metric.clear();
        for (qsizetype i = 0; i < labels.size(); ++i) pairs[i].label.text = labels[i];
    }
}

// A total is not an item of its own; a number without a name among named ones is noise.
// "2020年": a label that is a period and nothing else.
bool PeriodOnly(const QString& label) {
    const Span t = FindTimeExpression(label);
    return t.Found() && t.start == 0 && t.end == label.size();
}

void DropTotalsAndRemarks(QList<Pair>& pairs) {
    const auto unnamed = [](const Pair& p) { return p.label.text.isEmpty(); };
    const bool named = !std::all_of(pairs.begin(), pairs.end(), unnamed);
    pairs.removeIf([&](const Pair& p) {
        return engine::Lexicon::Builtin().Is(u"total"_s, p.label.text) ||
               (named && p.label.text.isEmpty());
    });
    pairs.removeIf([](const Pair& p) { return p.remark; });
    // ("其他口味一共41人" beside 132, 87 and 64: a part added up is no whole of them.)
    double parts = 0;
    for (const Pair& p : pairs)
        if (!p.total) parts += p.value;
    const bool periods =
        pairs.size() >= 3 && std::all_of(pairs.begin(), pairs.end(),
                                         [](const Pair& p) { return PeriodOnly(p.label.text); });
    for (Pair& p : pairs)
        // ("会员总数 2020 年 1.2万人，2021 年 1.5万人…": nor one of a run of periods.)
        if (p.total && !p.label.text.isEmpty() && p.value < parts * 0.999 &&
            (!engine::Lexicon::Builtin().FindIn(u"remainder"_s, p.label.text).isEmpty() || periods))
            p.total = false;
    if (!std::all_of(pairs.begin(), pairs.end(), [](const Pair& p) { return p.total; }))
        pairs.removeIf([](const Pair& p) { return p.total; });
}

// "二月份营业额为50万元，三月份为60万元，增加了20%": a rate among figures in another unit
// is a remark, not an item ("猪150头" among "鸡1200只" is one).
void DropRatesAmongOthers(QList<Pair>& pairs) {
    QHash<QString, int> bases;
    for (const Pair& p : pairs)
        if (!p.unit.base.isEmpty()) ++bases[p.unit.base];
    if (bases.size() > 1) {
        const auto top = std::max_element(bases.cbegin(), bases.cend());
        const QString main = top.key();
        if (top.value() >= 2 && std::count(bases.cbegin(), bases.cend(), top.value()) == 1)
            pairs.removeIf([&](const Pair& p) {
                return !p.unit.base.isEmpty() && p.unit.base != main && IsRate(p.unit.base);
            });
    }
}

// Words around the first item that belong to the whole list: a heading, a year said
// once, a time that is when rather than what.
void TrimFirstItem(QList<Pair>& pairs) {
    // "某市2018年 15，2019年 17": the words before the first year name the chart.
    bool othersAreTimes = pairs.size() >= 2;
    for (qsizetype i = 1; i < pairs.size(); ++i)
        othersAreTimes = othersAreTimes && IsTimeOnly(pairs[i].label.text);
    Label& first = pairs.first().label;
    if (othersAreTimes && !first.keptPrefix.isEmpty()) {
        // Under a heading of its own ("…平均气温：甲地春季15℃") the words name the series.
        if (first.heading.isEmpty())
            first.heading = first.keptPrefix;
        else if (first.metric.isEmpty())
            first.metric = first.keptPrefix;
        first.text = first.text.mid(first.keptPrefix.size());
    }
    // "2020年生产零件5000个，2021年6200个": what follows the first time is measured.
    if (const Span t = FindTimeExpression(first.text);
        othersAreTimes && t.start == 0 && t.end < first.text.size()) {
        const QString rest = StripConnectors(first.text.mid(t.end));
        if (first.metric.isEmpty() && !OnlyConnectors(rest)) first.metric = rest;
        first.text.truncate(t.end);
    }
    // "这批货中一等品占五成，二等品…", "小区里养狗的有120户，养猫的…": the whole the first
    // item is picked from is no part of its name.
    if (pairs.size() >= 2) {
        qsizetype k = std::max(first.text.lastIndexOf(u'中'), first.text.lastIndexOf(u'里'));
        if (k >= 0 && QStringView(first.text).mid(k).startsWith(u"里面")) ++k;  // "学员里面"

        if (k >= 2 && first.text.size() - k > 2 &&
            !In(first.text[k + 1], u"小学心部间央等型年国文") &&
            std::none_of(pairs.begin() + 1, pairs.end(),
                         [&](const Pair& p) { return p.label.text.contains(first.text[k]); }) &&
            // ("幸福里驿站" beside "万达驿站": what is left the others end with too.)
            !std::all_of(pairs.begin() + 1, pairs.end(), [&](const Pair& p) {
                return p.label.text.size() > first.text.size() - k - 1 &&
                       p.label.text.endsWith(first.text.mid(k + 1));
            })) {
            first.heading += first.text.left(k + 1);
            first.text.remove(0, k + 1);
        }
    }
    // "今年三月份 8.5，四月份 15.2", "2022年第一季度 5.2，第二季度 3.8": the year is said
    // once, before the first item; a named year goes to the title.
    static const QStringList relative =
        u"今年 去年 前年 明年 本年 本月 上月 本周 上周"_s.split(u' ');
    const auto yearAt = [](const QString& text) {
        const qsizetype t = DigitAt(text, 0) ? TimeTokenAt(text, 0) : 0;
        return t && text[t - 1] == u'年' ? t : 0;
    };
    if (const qsizetype n = MatchAny(first.text, 0, relative);
        n && n < first.text.size() && othersAreTimes &&
        std::none_of(pairs.begin() + 1, pairs.end(),
                     [&](const Pair& p) { return p.label.text.startsWith(first.text.left(n)); })) {
        first.text.remove(0, n);
    } else if (const qsizetype y = yearAt(first.text);
               y && othersAreTimes && IsTimeOnly(first.text.mid(y)) &&
               std::none_of(pairs.begin() + 1, pairs.end(),
                            [&](const Pair& p) { return yearAt(p.label.text) > 0; })) {
        first.heading += first.text.left(y);
        first.text.remove(0, y);
    }
    // "2023年A公司营收增长12.5%，B公司8.3%", "2022年第四季度，苹果手机出货量为7200万部，
    // 三星为5800万部": among names, a time first is when, not what.
    if (pairs.size() >= 2 && IsTimeOnly(first.text) && !first.metric.isEmpty() &&
        std::none_of(pairs.begin() + 1, pairs.end(),
                     [](const Pair& p) { return IsTimeOnly(p.label.text); })) {
        first.heading += first.text;
        first.text = first.metric;
        first.metric.clear();
        if (const QList<qsizetype> n = MetricLengths(first.text);
            !n.isEmpty() && first.text.size() - n.first() >= 2 &&
            std::none_of(pairs.begin() + 1, pairs.end(), [&](const Pair& p) {
                return p.label.text.endsWith(first.text.right(n.first()));
            })) {
            first.metric = first.text.right(n.first());
            first.text.chop(n.first());
        }
    }
}

// Items like the others with more words around them: the words name the chart or the metric.
void SeparateLikeItems(QList<Pair>& pairs) {
    Label& first = pairs.first().label;
    // "小明语文90分，数学85分", "某公司A产品 120，B产品 80": words before the first of a
    // run of like items name the chart.
    if (pairs.size() >= 2) {
        QStringList others;
        for (qsizetype i = 1; i < pairs.size(); ++i)
            if (!MatchAny(pairs[i].label.text, 0, RestWords())) others.append(pairs[i].label.text);
        if (const Span item = LikeItemIn(first.text, others); item.Found()) {
            first.heading += first.text.left(item.start) + first.text.mid(item.end);
            first.text = StripConnectors(first.text.mid(item.start, item.end - item.start));
        }
    }
    // "乙厂900多吨，甲厂年产量约1200吨": a later item that holds one like the others
    // followed by more words carries the metric, as the first one would.
    // Only a few items can be such outliers: the ones longer than the shortest by two.
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    for (const Pair& p : pairs) shortest = std::min(shortest, p.label.text.size());
    QList<qsizetype> longer;
    for (qsizetype k = 1; k < pairs.size(); ++k)
        if (pairs[k].label.text.size() >= shortest + 2) longer.append(k);
    if (longer.size() > 3) longer.clear();
    for (const qsizetype k : longer) {
        QStringList others;
        for (qsizetype i = 0; i < pairs.size(); ++i)
            if (i != k && !MatchAny(pairs[i].label.text, 0, RestWords()))
                others.append(pairs[i].label.text);
        Label& label = pairs[k].label;
        // "四居及以上": a bound belongs to the name.
        if (const Span item = LikeItemIn(label.text, others);
            item.Found() && item.start == 0 && !kBandBounds.contains(label.text.mid(item.end))) {
            const QString rest = StripConnectors(label.text.mid(item.end));
            if (label.metric.isEmpty() && !OnlyConnectors(rest)) label.metric = rest;
            label.text = StripConnectors(label.text.left(item.end));
        }
    }
}

// Words every item begins or ends with are said once.
void DropSharedWords(QList<Pair>& pairs) {
    Label& first = pairs.first().label;
    // "喜欢看新闻的占15%，喜欢看电视剧的占40%", "北京到上海 1200公里，北京到广州 2100公里":
    // the choice or the starting point every item begins with is said once.
    static const QStringList choices =
        Words(u"最喜欢 最喜爱 喜欢 喜爱 选择 认为 支持 愿意 希望 爱 参加 参与 报名 使用"_s);
    if (pairs.size() >= 2) {
        const qsizetype c = MatchAny(first.text, 0, choices);
        qsizetype common = first.text.size();
        for (qsizetype i = 1; i < pairs.size(); ++i) {
            const QString& text = pairs[i].label.text;
            qsizetype k = 0;
            while (k < common && k < text.size() && text[k] == first.text[k]) ++k;
            common = text.size() > k ? k : 0;
        }
        const bool from = common > 0 && In(first.text[common - 1], u"到至往");
        if (common < first.text.size() && common > 0 && (c > 0 ? common >= c : from))
            for (Pair& p : pairs) p.label.text.remove(0, common);
    }
    // "一年级有学生120人，二年级有学生135人": what every label ends in from a verb on.
    if (pairs.size() >= 2) {
        const QString& t = first.text;
        qsizetype common = t.size();
        for (const Pair& p : pairs) {
            qsizetype k = 0;
            const QString& o = p.label.text;
            while (k < common && k < o.size() && o[o.size() - 1 - k] == t[t.size() - 1 - k]) ++k;
            common = std::min(k, o.size() - 1);
        }
        for (qsizetype at = t.size() - common; common > 0 && at < t.size(); ++at) {
            const qsizetype verb = MatchAny(t, at, kConnectors);
            if (!verb || (verb == 1 && !In(t[at], u"有是")) || MatchAny(t, at, kMetricWords) > verb)
                continue;
            const qsizetype cut = t.size() - at;
            const QString metric = StripConnectors(t.mid(at + verb));
            for (Pair& p : pairs) {
                p.label.text.chop(cut);
                if (p.label.metric.isEmpty() && !OnlyConnectors(metric)) p.label.metric = metric;
            }
            break;
        }
    }
    // "张三：身高175cm；李四：身高182cm": the headings name the items.
    if (pairs.size() >= 2) {
        QStringList headings;
        bool same = true;
        for (const Pair& p : pairs) {
            same = same && p.label.text == first.text;
            headings.append(StripConnectors(p.label.heading));
        }
        if (same && !headings.contains(QString()) && headings.removeDuplicates() == 0)
            for (qsizetype i = 0; i < pairs.size(); ++i) {
                pairs[i].label.metric = pairs[i].label.text;
                pairs[i].label.text = headings[i];
                pairs[i].label.heading.clear();
            }
    }
}

// "费用构成", "各项支出", "支出里": the heading breaks the metric down into its parts.
bool SpeaksOfParts(const QString& headingText, const QString& word) {
    static const QStringList kinds =
        Words(u"构成 结构 来源 组成 分类 类型 种类 明细 类别 里 中 当中 之中"_s);
    if (!headingText.contains(word)) return false;  // most headings name no metric
    return headingText.contains(u"各项"_s + word) || headingText.contains(u"各类"_s + word) ||
           std::any_of(kinds.begin(), kinds.end(),
                       [&](const QString& k) { return headingText.contains(word + k); });
}

// "苹果销量 120，香蕉销量 80": a metric word that every label ends in, unless the
// heading speaks of its parts ("家庭收入构成：工资收入…" keeps "工资收入").
void CommonMetricOut(QList<Pair>& pairs, const QString& headingText) {
    if (pairs.size() >= 2) {
        const QString firstText = pairs.first().label.text;
        for (const qsizetype n : MetricLengths(firstText)) {
            const QString word = firstText.right(n);
            bool all = true;
            for (const Pair& p : pairs)
                all = all && p.label.text.endsWith(word) && p.label.text.size() > n;
            if (!all) continue;
            if (!SpeaksOfParts(headingText, word))
                for (Pair& p : pairs) {
                    p.label.text = StripConnectors(p.label.text.chopped(n));
                    p.label.metric = word;
                }
            break;
        }
    }
}

// A metric word one label alone carries; "公司费用构成：人工成本…" names a part.
void LoneMetricOut(QList<Pair>& pairs, const QString& headingText) {
    for (const QString& word : kMetricWords)
        if (SpeaksOfParts(headingText, word)) return;
    // "东部地区GDP 6.2，中部地区 5.8": one label alone names the metric, wherever it stands.
    for (qsizetype k = 0; pairs.size() >= 2 && k < pairs.size(); ++k) {
        QString& text = pairs[k].label.text;
        const qsizetype n = MatchSuffixAny(text, kMetricWords);
        if (n == 0 || n >= text.size()) continue;
        const QChar last = text[text.size() - n - 1];
        bool others = true;
        QStringList names;
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            if (i == k) continue;
            names.append(pairs[i].label.text);
            others = others && pairs[i].label.text.endsWith(last) &&
                     !pairs[i].label.text.endsWith(text.right(n));
        }
        if (others || LoneMetricLength(text, names)) {
            pairs[k].label.metric = text.right(n);
            text.chop(n);
            break;
        }
    }
}

// The chart of the items left.
ChartData Assemble(Found& found) {
    QList<Pair>& pairs = found.pairs;
    Label& first = pairs.first().label;
    ChartData data;
    // "苹果-120，香蕉-80": dashes between words and numbers, not minus signs.
    const bool allGlued =
        std::all_of(pairs.begin(), pairs.end(), [](const Pair& p) { return p.gluedDash; });
    const QString firstUnit = pairs.first().unit.base;
    if (allGlued && !In(firstUnit.isEmpty() ? QChar() : firstUnit.front(), u"℃°度"))
        for (Pair& p : pairs) p.value = -p.value;

    // A unit written once after a list of bare figures covers the list ("分别是140、155、
    // 170、190万元"); named items keep their own ("西部 9000，华东 2.5万").
    const Unit* carried = nullptr;
    for (qsizetype i = pairs.size() - 1; i >= 0; --i) {
        Pair& p = pairs[i];
        if (!p.label.text.isEmpty())
            carried = nullptr;
        else if (!p.unit.Text().isEmpty())
            carried = &p.unit;
        else if (carried && i + 1 < pairs.size() && pairs[i + 1].sentence == p.sentence)
            p.unit = *carried;
        else
            carried = nullptr;
    }

    QString metric;
    Series series;
    QList<Unit> units;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        data.labels.append(p.label.text.isEmpty() ? QString::number(i + 1) : p.label.text);
        series.values.append(p.value);
        units.append(p.unit);
        if (metric.isEmpty()) metric = p.label.metric;
    }
    QList<QList<double>*> values{&series.values};
    const QString unit = UnifyUnits(values, {units});
    QString bracketUnit;
    // Headings of their own on every item ("第一名：张伟，98分") name none the chart.
    const bool ownHeadings =
        pairs.size() >= 2 && std::all_of(pairs.begin(), pairs.end(), [&](const Pair& p) {
            return !p.label.heading.isEmpty() &&
                   (&p == &pairs.first() || p.label.heading != first.heading);
        });
    QString heading = first.heading.isEmpty() || ownHeadings ? found.headingTitle : first.heading;
    data.title = !found.title.isEmpty() ? found.title : CleanTitle(heading, &bracketUnit);
    // "某公司2020年的营业额是…", "截至2023年底，A城市人口…": a company or a time alone
    // says too little.
    static const QStringList until = Words(u"截至 截止到 截止 到"_s);
    const QString since = data.title.mid(MatchAny(data.title, 0, until));
    if (data.title.isEmpty())
        data.title = metric;
    else if (!metric.isEmpty() && found.title.isEmpty() && !data.title.contains(metric) &&
             (data.title.size() <= 4 || IsTimeOnly(since)))
        data.title += metric;
    data.unit = !found.unit.isEmpty() ? found.unit : !unit.isEmpty() ? unit : bracketUnit;
    series.name = !metric.isEmpty() ? metric : data.title;
    data.series = {series};
    return data;
}

ChartData FromPairs(Found& found) {
    QList<Pair>& pairs = found.pairs;
    NameBareNumbers(pairs);
    DropTotalsAndRemarks(pairs);
    if (std::optional<ChartData> several = FromSeriesGroups(found)) return *several;
    DropRatesAmongOthers(pairs);
    if (pairs.isEmpty()) return {};
    TrimFirstItem(pairs);
    SeparateLikeItems(pairs);
    DropSharedWords(pairs);
    const QString headingText = found.title + pairs.first().label.heading + found.headingTitle;
    CommonMetricOut(pairs, headingText);
    if (pairs.isEmpty()) return {};
    LoneMetricOut(pairs, headingText);
    return Assemble(found);
}

}  // namespace shb::host::prose

namespace shb::host {

using namespace Qt::StringLiterals;
using namespace prose;

ChartData engine::ReadProse(const QString& input) {
    Found found;
    const QString text = TakeExplicitSettings(
        SignsAsNames(DigitsForChineseFigures(TenthsAsPercent(Normalize(input)))), found);
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        // (A row of a sheet keeps the blank cell it starts with: "\t合计\t5710".)
        const QString t = line.trimmed();
        if (!t.isEmpty()) lines.append(line.startsWith(u'\t') && t.contains(u'\t') ? u'\t' + t : t);
    }
    // A table, possibly under a title line.
    // Up to two lines before it ("产品周报里的\n某App近8周日活"; the nearer is the title) or
    // up to two after it may speak of the table.
    for (qsizetype skip = 0; skip <= 2 && skip < lines.size(); ++skip)
        for (qsizetype drop = 0; drop <= 2 && skip + drop + 2 <= lines.size(); ++drop)
            if (std::optional<Table> t = FindTable(lines.mid(skip, lines.size() - skip - drop)))
                return FromTable(*t, found,
                                 skip   ? lines.at(skip - 1)
                                 : drop ? lines.at(lines.size() - drop)
                                        : QString());
    const auto take = [&](QString sentence) {
        for (QString rest; TakeRespectively(sentence, found, rest); rest.clear()) {
            if (rest.isEmpty()) return;
            ++found.sentence;
            sentence = rest;
        }
        if (TakeFromTo(sentence, found)) return;
        for (const QString& segment : SplitSegments(sentence)) TakeSegment(segment, found);
    };
    for (const QString& line : lines) {
        qsizetype previous = found.pairs.size();
        for (const QString& sentence : SplitAny(line, u"。；;！!？?", Qt::SkipEmptyParts)) {
            ++found.sentence;
            // "全国共有5G基站337.7万个，其中东部地区165.2万个": the whole before its parts;
            // "…完成860亿元，同比增长7.2%。其中，…": the sentence before them.
            const qsizetype among = sentence.indexOf(u"其中");
            if (among == 0)
                for (qsizetype i = previous; i < found.pairs.size(); ++i)
                    found.pairs[i].total = true;
            previous = found.pairs.size();
            if (among <= 0) {
                // "1月收入8000元、支出5000元，2月收入8500元、支出6200元", "2022年销量120台，
                // 利润20万元，2023年…": each run of clauses from a time on, holding several
                // figures, is a sentence of its own.
                QStringList clauses;
                for (const QString& c : SplitAny(sentence, u"，", Qt::SkipEmptyParts)) {
                    if (FindTimeExpression(c).start == 0 || clauses.isEmpty())
                        clauses.append(c);
                    else
                        clauses.last() += u'，' + c;
                }
                const bool alike =
                    clauses.size() >= 2 &&
                    std::all_of(clauses.begin(), clauses.end(), [](const QString& c) {
                        const Span t = FindTimeExpression(c);
                        return t.start == 0 && NumbersIn(c.mid(t.end)).size() >= 2;
                    });
                for (qsizetype i = 0; alike && i + 1 < clauses.size(); ++i) {
                    take(clauses[i]);
                    ++found.sentence;
                }
                take(alike ? clauses.back() : sentence);
                continue;
            }
            const qsizetype whole = found.pairs.size();
            take(sentence.left(among));
            for (qsizetype i = whole; i < found.pairs.size(); ++i) found.pairs[i].total = true;
            take(sentence.mid(among));
        }
    }
    return FromPairs(found);
}

}  // namespace shb::host
