#include "Shape.h"

#include "Lexicon.h"
#include "ProseParts.h"
#include "Records.h"
#include "Tokens.h"
#include "Totals.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace shb::host::engine {

ChartData Transposed(const ChartData& d) {
    ChartData t = d;
    t.labels.clear();
    t.series.clear();
    for (const Series& s : d.series) t.labels.append(s.name);
    for (qsizetype i = 0; i < d.labels.size(); ++i) {
        Series s{d.labels[i], {}};
        for (const Series& x : d.series) s.values.append(x.values.value(i));
        t.series.append(s);
    }
    return t;
}

namespace {

// "今年/去年", "上月/本月" are periods too.
bool IsPeriodName(const QString& name) {
    const Lexicon& lex = Lexicon::Builtin();
    return IsPeriodText(name) || lex.Is(u"relative-period"_s, name) ||
           lex.Is(u"period-word"_s, name);
}

// (A row of sums beside the periods is set aside later: "1月 … 4月, 合计".)
bool AllPeriods(const QStringList& names) {
    return std::all_of(names.begin(), names.end(),
                       [](const QString& n) { return IsPeriodName(n) || IsSumName(n); }) &&
           !std::all_of(names.begin(), names.end(), IsSumName);
}

// How long a period lasts, coarser periods higher: a year 7 … an hour 0; -1 when the name
// is no period.
int PeriodRank(const QString& name) {
    static const QList<std::pair<QRegularExpression, int>> ranks = {
        {QRegularExpression(u"^(?:(?:19|20)\\d\\d年?度?|今年|去年|前年|明年)$"_s), 7},
        {QRegularExpression(u"^(?:上半年|下半年)$"_s), 6},
        {QRegularExpression(u"^(?:第?[一二三四1-4]季度|Q[1-4]|本季度|上季度)$"_s), 5},
        {QRegularExpression(
             u"^(?:\\d{1,2}月份?|[一二三四五六七八九十]{1,3}月份?|本月|上月|上个月|这个月)$"_s),
         4},
        {QRegularExpression(u"^(?:第(?:\\d{1,2}|[一二三四五六七八九十]{1,3})周|本周|上周|这周)$"_s),
         3},
        {QRegularExpression(
             u"^(?:周[一二三四五六日天末]|星期[一二三四五六日天]|(?:[1-9]|[12]\\d|3[01])[日号]|今天|昨天|前天|工作日|周末)$"_s),
         2},
        {QRegularExpression(
             u"^(?:凌晨|早上|早晨|上午|中午|下午|傍晚|晚上|夜里|夜间|白天|深夜|午间)$"_s),
         1},
        {QRegularExpression(u"^(?:\\d{1,2}(?:点|时)|\\d{1,2}[:：]\\d\\d)$"_s), 0},
    };
    for (const auto& [re, rank] : ranks)
        if (re.match(name).hasMatch()) return rank;
    return -1;
}

// Of two kinds of periods, whether the names are all coarser than every label and compared
// over more of them ("周六", "周日" over "早上", "中午", "傍晚": days over times of the day).
bool CoarserPeriods(const QStringList& names, const QStringList& labels) {
    if (names.size() > 3 || labels.size() <= names.size()) return false;
    int finest = 99;
    for (const QString& n : names) {
        const int r = PeriodRank(n);
        if (r < 0) return false;
        finest = std::min(finest, r);
    }
    return std::all_of(labels.begin(), labels.end(), [&](const QString& l) {
        const int r = PeriodRank(l);
        return r >= 0 && r < finest;
    });
}

}  // namespace

qsizetype CharsApart(QStringView a, QStringView b) {
    qsizetype differ = 0;
    for (qsizetype k = 0; k < a.size() && k < b.size(); ++k) differ += a[k] != b[k];
    return differ;
}

bool Unnamed(const Series& s) {
    static const QRegularExpression placeholder(u"^系列\\d+$"_s);
    return s.name.trimmed().isEmpty() || placeholder.match(s.name).hasMatch();
}

void PutPeriodsOnAxis(ChartData& d, const QString& type) {
    if (d.series.size() < 2) return;
    QStringList names;
    for (const Series& s : d.series) names.append(s.name);
    // "早上、中午、傍晚的气温，周六分别是…，周日…": the finer periods run along the axis, the
    // coarser are the series, in any chart.
    if (CoarserPeriods(names, d.labels)) return;
    if (CoarserPeriods(d.labels, names)) {
        d = Transposed(d);
        return;
    }
    const bool compared = (type == u"bar" || type == u"pie") && d.series.size() <= 3;
    if (AllPeriods(names) && !AllPeriods(d.labels) && !compared) {
        d = Transposed(d);
        return;
    }
    // "一季度 今年138 去年152；二季度 …": of two kinds of periods, years are the series and
    // the finer periods the axis.
    static const QRegularExpression year(u"^(?:(?:19|20)\\d\\d年?度?|今年|去年|前年|明年)$"_s);
    const auto years = [](const QStringList& l) {
        return std::all_of(l.begin(), l.end(), [](const QString& n) { return n.contains(year); });
    };
    if (AllPeriods(names) && AllPeriods(d.labels) && years(d.labels) && !years(names))
        d = Transposed(d);
}

// "计划", "改造前", "线上预约": a state of one thing, at either end of the name.
bool IsStateName(const QString& name) {
    const QStringList& states = Lexicon::Builtin().Words(u"state"_s);
    return std::any_of(states.begin(), states.end(), [&](const QString& w) {
        return name.size() > w.size() ? name.endsWith(w) || name.startsWith(w) : name == w;
    });
}

// "销售额", "人均收入", "最低温": what is measured, as opposed to what it is measured of.
bool IsMeasureName(const QString& name) {
    static const QRegularExpression tail(
        u"(?:额|量|率|数|价|费|收入|支出|利润|成本|人次|温|温度|占比|比重|比例|得分|均分|时长|产值|产能|指数|投入|收益|胜场)$"_s);
    const Lexicon& lex = Lexicon::Builtin();
    if (lex.Is(u"metric"_s, name) || name.contains(tail)) return true;
    const auto startsWithOne = [&](const QStringList& words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const QString& w) { return name.startsWith(w); });
    };
    // ("种植户", "养殖户": who, whatever they do.)
    static const QRegularExpression who(u"[户者岗]$"_s);
    for (const QString& kind : {u"flow"_s, u"figure-verb"_s, u"metric-prefix"_s, u"label-tail"_s})
        if (startsWithOne(lex.Words(kind))) return true;
    return startsWithOne(lex.Words(u"measure-verb"_s)) && !name.contains(who);
}

void ComparedPeriodsInSeries(ChartData& d) {
    if (d.type == u"line" || d.labels.size() < 2 || d.labels.size() > 3 || d.series.size() < 2)
        return;
    static const QStringList halves = prose::Words(u"上午 下午 上半年 下半年 上学期 下学期"_s);
    const Lexicon& lex = Lexicon::Builtin();
    const auto compared = [&](const QString& l) {
        return lex.Is(u"relative-period"_s, l) || halves.contains(l);
    };
    const auto notItem = [](const Series& s) { return IsPeriodName(s.name) || Unnamed(s); };
    QStringList names;
    for (const Series& s : d.series) names.append(s.name);
    if (CoarserPeriods(names, d.labels)) return;
    if (std::all_of(d.labels.begin(), d.labels.end(), compared) &&
        std::none_of(d.series.begin(), d.series.end(), notItem)) {
        d = Transposed(d);
        return;
    }
    // Two or three years or months over stores, regions or products: the items are the
    // bars, each with a bar per period. (Measures and states over periods keep the periods.)
    const auto measureOrState = [](const Series& s) {
        return IsMeasureName(s.name) || IsStateName(s.name);
    };
    if (std::all_of(d.labels.begin(), d.labels.end(), IsPeriodName) &&
        std::none_of(d.series.begin(), d.series.end(), notItem) &&
        std::none_of(d.series.begin(), d.series.end(), measureOrState))
        d = Transposed(d);
}

// "我们：基础版199元、专业版399元；竞品：…", "一班语文105.5、数学112.3；二班…": heads that
// open their sentences, fewer than the items each lists, are series, not items; "张三的五门课：
// 语文88…。李四的：…": whose the sentence is names it, without what follows its 的.
void PutSentenceHeadsInSeries(ChartData& d, const QString& text) {
    if (d.series.size() < 2 || d.labels.size() < 2 || d.series.size() < d.labels.size()) return;
    const QString firstItem = d.series.first().name;
    // (As many heads as items: only heads said as whose the sentence is.)
    const bool whoseOnly = d.series.size() == d.labels.size();
    QStringList heads;
    for (const QString& l : d.labels)
        heads.append(l.contains(u'的') ? l.left(l.indexOf(u'的')) : l);
    const auto opensSentence = [&](const QString& l) {
        if (l.isEmpty()) return false;
        for (const QString& after :
             whoseOnly ? QStringList{} : QStringList{u"："_s, u":"_s, firstItem}) {
            const QString head = l + after;
            if (text.startsWith(head)) return true;
            for (const QString& stop : {u"；"_s, u";"_s, u"。"_s, u"\n"_s, u"："_s})
                if (text.contains(stop + head)) return true;
        }
        const QRegularExpression whose(u"(?:^|[；;。\\n])\\s*"_s + QRegularExpression::escape(l) +
                                       u"的[^，,。；;：:\\d]{0,6}[：:]"_s);
        return text.contains(whose);
    };
    if (std::all_of(heads.begin(), heads.end(), opensSentence) &&
        (!whoseOnly || heads != d.labels) &&
        !std::any_of(d.labels.begin(), d.labels.end(), IsPeriodName)) {
        d.labels = heads;
        d = Transposed(d);
    }
}

// "改版前跳出率58%…，改版后…", "男生…，女生…": states of one thing (before/after, plan/
// actual, male/female) are the series and what they measure the labels.
void PutStatesInSeries(ChartData& d) {
    if (d.series.size() < 2 || d.labels.size() < 2 || d.labels.size() > 4) return;
    QStringList names;
    for (const Series& s : d.series) names.append(s.name);
    if (std::all_of(d.labels.begin(), d.labels.end(), IsStateName) &&
        std::none_of(names.begin(), names.end(), IsStateName) &&
        !std::any_of(d.labels.begin(), d.labels.end(), IsPeriodText))
        d = Transposed(d);
}

QStringList RangeLabels(const QString& text) {
    static const QRegularExpression weekdays(
        uR"((周|星期)([一二三四五六日天])\s*(?:到|至|-|~|～)\s*(?:周|星期)?([一二三四五六日天]))"_s);
    constexpr QStringView kDays = u"一二三四五六日";
    QStringList labels;
    if (const QRegularExpressionMatch m = weekdays.match(text); m.hasMatch()) {
        const auto index = [&](const QString& c) { return c == u"天" ? 6 : kDays.indexOf(c); };
        for (qsizetype i = index(m.captured(2)); i >= 0 && i <= index(m.captured(3)); ++i)
            labels.append(m.captured(1) + kDays[i]);
        return labels;
    }
    return prose::DayOrQuarterRange(text);
}

void LabelsFromRange(ChartData& d, const QString& text) {
    // "Q1到Q4…\n广州 820 860 910 990": rows of bare figures, as many as the range's steps.
    const QStringList labels = RangeLabels(text);
    const bool unnamedSeries = std::all_of(d.series.begin(), d.series.end(), [&](const Series& s) {
        return s.name == u"系列%1"_s.arg(&s - d.series.data() + 1);
    });
    if (d.series.size() >= 2 && unnamedSeries && labels.size() == d.series.size()) {
        d = Transposed(d);
        d.labels = labels;
        return;
    }
    for (qsizetype i = 0; i < d.labels.size(); ++i)
        if (d.labels[i] != QString::number(i + 1)) return;
    if (labels.size() == d.labels.size()) {
        d.labels = labels;
        return;
    }
    // ("春夏秋冬四季": labels the text implies by a count.)
    if (const QStringList implied = prose::ImpliedLabels(text, d.labels.size());
        implied.size() == d.labels.size()) {
        d.labels = implied;
        return;
    }
    // "（列依次为2021年、2022年、2023年）": periods listed as many as the columns.
    QStringList run;
    const QList<Token> tokens = Tokenize(text);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::List) continue;
        if (tokens[i].kind != Token::Key) {
            run.clear();
            continue;
        }
        run.append(tokens[i].text);
        if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::List) continue;
        if (run.size() == d.labels.size()) {
            d.labels = run;
            return;
        }
        run.clear();
    }
}

namespace {

// "我们队本赛季胜十八场、平五场": the heading, said with a period, that only the first of
// short labels carries; "这次数学考试90分以上8人，80-89分…": nor before a band of figures
// that the other bands lack.
void TrimFirstLabel(ChartData& d) {
    const Lexicon& lex = Lexicon::Builtin();
    if (d.labels.size() < 3) return;
    QString& first = d.labels.front();
    static const QRegularExpression digit(u"\\d"_s);
    const auto startsWithDigit = [](const QString& l) { return !l.isEmpty() && l[0].isDigit(); };
    const QStringList periods = lex.Words(u"relative-period"_s);
    const auto saidWithPeriod = [&](const QString& words) {
        return std::any_of(periods.begin(), periods.end(),
                           [&](const QString& w) { return words.startsWith(w); });
    };
    if (const qsizetype at = first.indexOf(digit);
        at >= 2 && saidWithPeriod(first) &&
        std::all_of(d.labels.begin() + 1, d.labels.end(), startsWithDigit)) {
        if (d.title.isEmpty()) d.title = prose::CleanTitle(first.left(at), nullptr);
        first.remove(0, at);
        return;
    }
    qsizetype shortest = d.labels[1].size();
    qsizetype longest = 0;
    for (qsizetype i = 1; i < d.labels.size(); ++i) {
        shortest = std::min(shortest, d.labels[i].size());
        longest = std::max(longest, d.labels[i].size());
    }
    // "店里饮品销量拿铁占42%，美式…": what the heading measures ends it.
    const bool othersMeasure =
        std::any_of(d.labels.begin() + 1, d.labels.end(), [](const QString& l) {
            return prose::MatchSuffixAny(u" "_s + l, prose::kMetricWords) > 0;
        });
    for (qsizetype at = std::max<qsizetype>(2, first.size() - longest - 1);
         !othersMeasure && at + 2 <= first.size(); ++at)
        if (prose::MatchSuffixAny(first.left(at), prose::kMetricWords) >= 2) {
            if (d.title.isEmpty()) d.title = prose::CleanTitle(first.left(at), nullptr);
            first.remove(0, at);
            return;
        }
    // "人民路店日均客流" beside "火车站店", "会计班退费" beside "英语班": the name ends as
    // the others do, what follows says what was counted.
    const QChar end = d.labels[1].back();
    if (const qsizetype at = first.lastIndexOf(end);
        at >= 1 && at + 1 < first.size() && first.size() - at - 1 <= 4 &&
        std::all_of(d.labels.begin() + 1, d.labels.end(),
                    [&](const QString& l) { return l.size() >= 2 && l.back() == end; }) &&
        prose::In(end, u"店班科组区部馆厂站院校队线室楼")) {
        if (d.title.isEmpty()) d.title = first.mid(at + 1);
        first.truncate(at + 1);
        return;
    }
    if (longest > 4 || first.size() < longest + 2) return;
    for (const QString& w : periods) {
        const qsizetype at = first.indexOf(w);
        if (at < 0 || at + w.size() > first.size() - shortest) continue;
        if (d.title.isEmpty()) d.title = prose::CleanTitle(first.chopped(shortest), nullptr);
        first = first.right(shortest);
        return;
    }
}

// "一星会员人均86元…钻石会员人均512元": a word leading the metric every label ends with
// is no part of the item, nor is a ranking said after it; "我们队本赛季胜十八场、平五场": nor is
// the heading, said with a period, that only the first of short labels carries.
void TrimLabelEnds(ChartData& d) {
    const Lexicon& lex = Lexicon::Builtin();
    for (const QString& word : lex.Words(u"metric-prefix"_s))
        if (d.labels.size() >= 2 &&
            std::all_of(d.labels.begin(), d.labels.end(), [&](const QString& l) {
                return l.size() >= word.size() + 2 && l.endsWith(word);
            })) {
            for (QString& l : d.labels) l.chop(word.size());
            break;
        }
    // "我院医保患者占68.5%，自费患者…": whose the figures are is no part of the first item.
    if (d.labels.size() >= 2)
        for (const QString& w : lex.Words(u"scope"_s))
            if (d.labels.front().startsWith(w) && d.labels.front().size() >= w.size() + 2 &&
                !d.labels[1].startsWith(w) &&
                // ("本省游客" beside "邻省游客": the word tells them apart.)
                !d.labels[1].endsWith(d.labels.front().mid(w.size()))) {
                if (d.title.isEmpty()) d.title = w;
                d.labels.front().remove(0, w.size());
                break;
            }
    // "第一 阿莫西林 3200盒，第二 奥美拉唑…": the rank before each name is no part of it.
    static const QRegularExpression rank(
        u"^(?:第[一二三四五六七八九十\\d]+名?|Top\\s*\\d+|TOP\\s*\\d+|No\\.?\\s*\\d+)[\\s：:、.]+(?=\\S)"_s);
    if (d.labels.size() >= 2 && std::all_of(d.labels.begin(), d.labels.end(), [](const QString& l) {
            return rank.match(l).hasMatch();
        }))
        for (QString& l : d.labels) l.remove(rank);
    // "美团这个月卖了2860单": when is no part of the item.
    for (QString& l : d.labels)
        for (const QString& w : lex.Words(u"relative-period"_s))
            if (l.size() >= w.size() + 2 && l.endsWith(w)) {
                l.chop(w.size());
                break;
            }
    // "急诊最多有17起", "其他科室加起来也就3起": a ranking or a sum said of the item.
    for (QString& l : d.labels)
        for (const QString& word : lex.Words(u"label-tail"_s))
            if (l.size() >= word.size() + 2 && l.endsWith(word)) l.chop(word.size());
    // "急诊科这周每天接诊量…，儿科…，骨科…": the first subject said with a period.
    if (d.series.size() >= 2) {
        qsizetype longest = 0;
        for (qsizetype i = 1; i < d.series.size(); ++i)
            longest = std::max(longest, d.series[i].name.size());
        QString& first = d.series.front().name;
        for (const QString& w : lex.Words(u"relative-period"_s))
            if (const qsizetype at = first.indexOf(w);
                at >= 2 && longest <= 4 && first.size() >= longest + 2) {
                first.truncate(at);
                break;
            }
    }
    // "药店销售额里处方药占55%，非处方药…": where the figures were counted heads them.
    static const QRegularExpression among(
        u"^(\\p{Han}{2,}?)(?:里面|里|当中|之中|来源|构成|分布)(\\p{Han}{2,})$"_s);
    if (const QRegularExpressionMatch m =
            d.labels.size() >= 2 ? among.match(d.labels.front()) : QRegularExpressionMatch();
        m.hasMatch() && std::all_of(d.labels.begin() + 1, d.labels.end(), [&](const QString& l) {
            // ("幸福里驿站" beside "学府路驿站": a name as long as the others is whole.)
            return std::abs(l.size() - m.capturedLength(2)) <= 1 && !l.contains(u'里');
        })) {
        if (d.title.isEmpty()) d.title = prose::CleanTitle(m.captured(1), nullptr);
        d.labels.front() = m.captured(2);
    }
    TrimFirstLabel(d);
}

// "选A的有320人，选B的有180人", "86人最爱看要闻，54人看体育…，剩下的看娱乐": verbs of
// choice that lead all names but the rest name nothing ("选项A" is a word).
void WithoutChoiceLeads(ChartData& d) {
    static const QRegularExpression word(u"^选(?:项|手|区|票|修)"_s);
    const QStringList choices = Lexicon::Builtin().Words(u"choice-verb"_s);
    const auto leadOf = [&](const QString& l) {
        qsizetype best = 0;
        for (const QString& lead : choices)
            if (lead.size() > best && l.size() > lead.size() && l.startsWith(lead) &&
                !l.contains(word))
                best = lead.size();
        return best;
    };
    const qsizetype led = std::count_if(d.labels.begin(), d.labels.end(),
                                        [&](const QString& l) { return leadOf(l) > 0; });
    // ("投诉", "报修": words whose first character is a verb of its own, unless one verb
    // leads them all.)
    QSet<QString> leads;
    bool wordLeft = false;
    for (const QString& l : d.labels)
        if (const qsizetype n = leadOf(l); n > 0) {
            leads.insert(l.left(n));
            wordLeft = wordLeft || (l.size() - n == 1 && prose::IsIdeograph(l.back()));
        }
    if (wordLeft && leads.size() > 1) return;
    if (d.labels.size() >= 2 && led >= std::max<qsizetype>(2, d.labels.size() - 1))
        for (QString& l : d.labels) {
            l.remove(0, leadOf(l));
            if (l.size() > 2 && l.startsWith(u'了')) l.remove(0, 1);  // "投了荔枝冰酿"
        }
}

// Words at the start of the labels that only the first says, or that say what the labels are.
void TrimLabelStarts(ChartData& d) {
    // "年份是2022、2023、2024": the word that says the labels are periods is none of them.
    static const QRegularExpression periodsAre(
        u"^(?:年份|月份|日期|时间|季度|年度|时段)(?:分别|依次)?(?:是|为|[:：])?\\s*(?=\\d)"_s);
    if (d.labels.size() >= 2 && !d.labels[1].contains(periodsAre))
        d.labels.front().remove(periodsAre);
    // "U17每周12小时，U15每周10小时": how often, said with every item, is none of them.
    static const QRegularExpression everyTime(u"(?<=\\S)每(?:周|天|日|月|年|个月)$"_s);
    if (d.labels.size() >= 2 && std::all_of(d.labels.begin(), d.labels.end(),
                                            [](const QString& l) { return l.contains(everyTime); }))
        for (QString& l : d.labels) l.remove(everyTime);
    // "爸爸一周运动五个小时，妈妈三个小时": how often and what was done, said with the
    // first item only, are none of it.
    static const QRegularExpression often(
        u"(?<=\\p{Han})(?<!第)(?:一|每)(?:周|天|日|个月|月|年)\\p{Han}{0,2}$"_s);
    if (d.labels.size() >= 2 && d.labels.front().contains(often) &&
        std::none_of(d.labels.begin() + 1, d.labels.end(),
                     [](const QString& l) { return l.contains(often); }))
        d.labels.front().remove(often);
    // "…，兴趣班是围棋、篮球、绘画": what the items are, said before the first of them.
    static const QRegularExpression itemsAre(
        u"^\\p{Han}{2,5}(?:分别|依次)?(?:是|为)(?=\\p{Han}{2})"_s);
    if (d.labels.size() >= 3)
        if (const QRegularExpressionMatch m = itemsAre.match(d.labels.front());
            m.hasMatch() &&
            std::none_of(d.labels.begin() + 1, d.labels.end(),
                         [](const QString& l) { return l.contains(u'是') || l.contains(u'为'); }) &&
            d.labels.front().size() - m.capturedLength() <= d.labels[1].size() + 1)
            d.labels.front().remove(0, m.capturedLength());
    // "监测站早8点、中午12点、晚8点": words before the first of times are the heading's.
    if (d.labels.size() >= 2 && std::all_of(d.labels.begin() + 1, d.labels.end(),
                                            [](const QString& l) { return prose::IsTimeOnly(l); }))
        if (const prose::Span t = prose::FindTimeExpression(d.labels.front());
            t.start >= 2 && t.end == d.labels.front().size()) {
            if (d.title.isEmpty()) d.title = d.labels.front().left(t.start);
            d.labels.front().remove(0, t.start);
        }
    // "从2022年的…，到2023年的…，再到2024年的…": the words of the change are no period's.
    static const QRegularExpression fromTo(
        u"^(?:从|再到|到|至)(?=\\d|[一二三四五六七八九十上下本今去前明])"_s);
    if (d.labels.size() >= 2 && std::any_of(d.labels.begin(), d.labels.end(),
                                            [](const QString& l) { return l.contains(fromTo); }))
        for (QString& l : d.labels)
            if (QString bare = QString(l).remove(fromTo); IsPeriodText(bare)) l = bare;
}

// Marks at the ends of names that are none of them.
void TrimMarks(ChartData& d) {
    // ("借出 | 3月 820 | 4月 910": the mark after a row's name is none of it.)
    static const QRegularExpression marks(u"^[\\s|:：]+|[\\s|:：]+$"_s);
    // ("（亿元，存款/贷款）": nor a bracket whose other half is elsewhere.)
    const auto bare = [](QString& n) {
        if (n.isEmpty()) return;
        const auto mark = [](QChar c) { return c.isSpace() || prose::In(c, u"|:："); };
        if (mark(n.front()) || mark(n.back())) n.remove(marks);
        if (n.isEmpty()) return;
        if ((n.endsWith(u'）') && !n.contains(u'（')) || (n.endsWith(u')') && !n.contains(u'(')))
            n.chop(1);
        if ((n.startsWith(u'（') && !n.contains(u'）')) ||
            (n.startsWith(u'(') && !n.contains(u')')))
            n.remove(0, 1);
    };
    for (Series& s : d.series) bare(s.name);
    for (QString& l : d.labels) bare(l);
    // ("各网点存贷款（亿元": a title cut inside its bracket ends before it.)
    for (const QChar open : {QChar(u'（'), QChar(u'(')})
        if (const qsizetype at = d.title.lastIndexOf(open);
            at > 0 && d.title.indexOf(open == u'（' ? u'）' : u')', at) < 0)
            d.title = d.title.left(at).trimmed();
}

}  // namespace

void TrimNames(ChartData& d) {
    // "80-89 分" → "80-89分": no blank between a figure and its word; "老城区从改造前的
    // 18.5%降到…": the change starts after the name.
    static const QRegularExpression figureBlank(u"(?<=\\d)\\s+(?=\\p{Han})"_s);
    for (QString& l : d.labels) {
        l = l.trimmed().remove(figureBlank);
        if (l.size() >= 3 && l.endsWith(u'从')) l.chop(1);
    }
    TrimLabelStarts(d);
    TrimMarks(d);
    // "成都是 72、48…", "书桌从1月的45张…", "冰淇淋每天卖了": the verb that gives the
    // figures and how often are no part of the name.
    static const QRegularExpression gives(u"(?<=\\p{Han}{2})(?:是|为|从|每天|每月|每周|每年)$"_s);
    for (Series& s : d.series) s.name.remove(gives);
    WithoutChoiceLeads(d);
    // "高一、高二、高三参加社团的人数": the last item carries words of the heading.
    if (const qsizetype last = d.labels.size() - 1; last >= 2) {
        const qsizetype n = d.labels[0].size();
        const bool alike = std::all_of(d.labels.begin(), d.labels.end() - 1,
                                       [&](const QString& l) { return l.size() == n; });
        QString& tail = d.labels[last];
        if (alike && n >= 2 && tail.size() >= n + 3 &&
            !prose::MatchAny(tail, n, prose::kBandBounds)) {
            if (CharsApart(tail.left(n), d.labels[last - 1]) == 1) tail.truncate(n);
        }
    }
    // "三个候选人张伟、刘洋、陈静": a count of the items before the first of them.
    static const QRegularExpression count(u"^[一二三四五六七八九十两\\d]+[个家位名种项款所支]"_s);
    if (d.labels.size() >= 3 && d.labels.front().contains(count)) {
        const qsizetype n = d.labels[1].size();
        const bool alike = std::all_of(d.labels.begin() + 1, d.labels.end(),
                                       [&](const QString& l) { return l.size() == n; });
        if (alike && d.labels.front().size() > n + 2) {
            if (d.title.isEmpty()) d.title = d.labels.front().chopped(n);
            d.labels.front() = d.labels.front().right(n);
        }
    }
    // "加油站今天油价 92号 7.85元，95号 8.35元…": words before a blank that only the
    // first label has are the heading, not the item.
    static const QRegularExpression blank(u"\\s+"_s);
    const auto blanked = [](const QString& l) { return l.contains(blank); };
    if (d.labels.size() >= 3 && blanked(d.labels.front()) &&
        std::none_of(d.labels.begin() + 1, d.labels.end(), blanked)) {
        QString& first = d.labels.front();
        const qsizetype at = first.lastIndexOf(blank);
        static const QRegularExpression nonBlank(u"\\S"_s);
        const qsizetype cut = first.indexOf(nonBlank, at);
        const QString head = first.left(at).trimmed();
        static const QRegularExpression han(u"\\p{Han}{2}"_s);
        if (cut > 0 && head.contains(han)) {
            if (d.title.isEmpty()) d.title = prose::CleanTitle(head, nullptr);
            for (Series& s : d.series)
                if (s.name == first) s.name.clear();
            first = first.mid(cut);
        }
    }
    TrimLabelEnds(d);
}

}  // namespace shb::host::engine
