#include "Shape.h"

#include "Lexicon.h"
#include "ProseParts.h"
#include "Records.h"
#include "Tokens.h"

#include <QRegularExpression>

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

bool AllPeriods(const QStringList& names) {
    return std::all_of(names.begin(), names.end(), IsPeriodName);
}

// How many characters two names as long as each other differ in ("一班"/"二班": 1).
qsizetype CharsApart(QStringView a, QStringView b) {
    qsizetype differ = 0;
    for (qsizetype k = 0; k < a.size() && k < b.size(); ++k) differ += a[k] != b[k];
    return differ;
}

// "系列2": a series a table gave no name.
bool Unnamed(const Series& s) {
    static const QRegularExpression placeholder(u"^系列\\d+$"_s);
    return s.name.trimmed().isEmpty() || placeholder.match(s.name).hasMatch();
}

}  // namespace

void PutPeriodsOnAxis(ChartData& d) {
    if (d.series.size() < 2) return;
    QStringList names;
    for (const Series& s : d.series) names.append(s.name);
    if (AllPeriods(names) && !AllPeriods(d.labels)) {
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

// "我们：基础版199元、专业版399元；竞品：…", "一班语文105.5、数学112.3；二班…": heads that
// open their sentences, fewer than the items each lists, are series, not items.
void PutSentenceHeadsInSeries(ChartData& d, const QString& text) {
    if (d.series.size() < 2 || d.labels.size() < 2 || d.series.size() <= d.labels.size()) return;
    const QString firstItem = d.series.first().name;
    const auto opensSentence = [&](const QString& l) {
        for (const QString& after : {u"："_s, u":"_s, firstItem}) {
            const QString head = l + after;
            if (text.startsWith(head)) return true;
            for (const QString& stop : {u"；"_s, u";"_s, u"。"_s, u"\n"_s, u"："_s})
                if (text.contains(stop + head)) return true;
        }
        return false;
    };
    if (std::all_of(d.labels.begin(), d.labels.end(), opensSentence) &&
        !std::any_of(d.labels.begin(), d.labels.end(), IsPeriodName))
        d = Transposed(d);
}

// "…的新房和二手房成交套数：北京新房1200套、二手房8600套；上海新房…": the name of the first
// series, listed with the others in the heading, runs into every label.
void SharedEndNamesFirstSeries(ChartData& d, const QString& text) {
    if (d.series.size() < 2 || d.labels.size() < 2) return;
    const QString& second = d.series[1].name;
    for (const QChar joint : {u'和', u'、', u'与'}) {
        const qsizetype at = text.indexOf(joint + second);
        if (second.isEmpty() || at < 2) continue;
        for (qsizetype n = std::min<qsizetype>(at, 6); n >= 2; --n) {
            const QString name = text.mid(at - n, n);
            const bool all = std::all_of(d.labels.begin(), d.labels.end(), [&](const QString& l) {
                return l.size() > name.size() && l.endsWith(name);
            });
            if (!all) continue;
            for (QString& l : d.labels) l.chop(name.size());
            d.series.first().name = name;
            return;
        }
    }
}

// "一班语文、数学、英语…分别为85、90、88，二班分别为…": the first label starts with the
// first series' name, parallel to the second one's (一班/二班, A店/B店).
void SubjectOutOfFirstLabel(ChartData& d) {
    if (d.series.size() < 2 || d.labels.size() < 2) return;
    const QString& second = d.series[1].name;
    const QString& first = d.labels.front();
    const qsizetype n = second.size();
    if (n < 2 || first.size() < n + 2) return;
    const QString head = first.left(n);
    if (CharsApart(head, second) != 1 || head.back() != second.back()) return;
    for (qsizetype i = 1; i < d.labels.size(); ++i)
        if (d.labels[i].startsWith(head)) return;
    d.labels.front() = first.mid(n);
    d.series.front().name = head;
}

// "A公司在建项目从…，B公司从…", "我们驿站派件量…，揽件量…": the first series carries
// words of the heading; its name is the part parallel to the others' (one character
// apart, as long as they are).
void ParallelFirstSeriesName(ChartData& d) {
    if (d.series.size() < 2) return;
    const qsizetype n = d.series[1].name.size();
    QString& first = d.series.front().name;
    if (n < 2 || first.size() <= n) return;
    for (qsizetype i = 2; i < d.series.size(); ++i)
        if (d.series[i].name.size() != n) return;
    // (Two characters apart by one only when that one numbers or pairs them: 一班/二班,
    // A组/B组, 入院/出院; "书馆" is no name beside "分馆".)
    static const QString ordinals =
        u"一二三四五六七八九十甲乙丙丁ABCDEFGH东西南北入出进上下前后早午晚男女新旧大小内外去返来回"_s;
    const auto oneApart = [&](QStringView a, const QString& b) {
        if (CharsApart(a, b) != 1) return false;
        for (qsizetype k = 0; k < n; ++k)
            if (a[k] != b[k]) return n > 2 || (ordinals.contains(a[k]) && ordinals.contains(b[k]));
        return false;
    };
    qsizetype found = -1;
    for (qsizetype at = 0; at + n <= first.size(); ++at) {
        // (What is dropped is words, not one character: "钢筋工" beside "木工" stays.)
        const qsizetype after = first.size() - at - n;
        if (at == 1 || after == 1) continue;
        if (!oneApart(QStringView(first).mid(at, n), d.series[1].name)) continue;
        if (found >= 0) return;  // two candidates: no telling
        found = at;
    }
    if (found >= 0) {
        first = first.mid(found, n);
        return;
    }
    // "我们编程班暑期班" beside "寒假班": whose they are, then a name as long as the
    // others that ends as they do.
    static const QRegularExpression ours(u"^(?:我们|咱们|我家|我们家)"_s);
    if (first.contains(ours) && first.size() - n >= 2 &&
        std::all_of(d.series.begin() + 1, d.series.end(),
                    [&](const Series& s) { return s.name.back() == first.back(); })) {
        if (d.title.isEmpty()) d.title = first.chopped(n);
        first = first.right(n);
        return;
    }
    // "小桃直播间投票：…；阿杰直播间：…", "门诊药房处方量…，住院药房…": the first name as
    // long as the others, ending as they do, then what was counted.
    const QString head = first.left(n);
    qsizetype shared = n;
    for (qsizetype i = 1; i < d.series.size(); ++i)
        while (shared > 0 && !d.series[i].name.endsWith(head.right(shared))) --shared;
    const QString extra = first.mid(n);
    static const QRegularExpression counted(u"[量额数率费单]$"_s);
    if (shared == 0 || shared == n || extra.size() < 2 || (shared == 1 && !extra.contains(counted)))
        return;
    if (d.title.isEmpty()) d.title = extra;
    first.truncate(n);
}

void ParallelLastSeriesName(ChartData& d) {
    std::reverse(d.series.begin(), d.series.end());
    ParallelFirstSeriesName(d);
    std::reverse(d.series.begin(), d.series.end());
}

// "改版前跳出率58%…，改版后…", "男生…，女生…": states of one thing (before/after, plan/
// actual, male/female) are the series and what they measure the labels.
void PutStatesInSeries(ChartData& d) {
    if (d.series.size() < 2 || d.labels.size() < 2 || d.labels.size() > 4) return;
    const QStringList states = Lexicon::Builtin().Words(u"state"_s);
    const auto isState = [&](const QString& name) {
        return std::any_of(states.begin(), states.end(), [&](const QString& w) {
            return name.size() > w.size() ? name.endsWith(w) || name.startsWith(w) : name == w;
        });
    };
    QStringList names;
    for (const Series& s : d.series) names.append(s.name);
    if (std::all_of(d.labels.begin(), d.labels.end(), isState) &&
        std::none_of(names.begin(), names.end(), isState) &&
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

// "本市新能源车保有量" beside "充电桩数量", "美团平均配送时长" beside "饿了么", "VIP打位这四年":
// whose the figures are, an average and how long go from the one name that says them.
void HeadingOutOfSeriesNames(ChartData& d) {
    const Lexicon& lex = Lexicon::Builtin();
    const auto saidByOthers = [&](qsizetype i, const QString& w) {
        for (qsizetype j = 0; j < d.series.size(); ++j)
            if (j != i && d.series[j].name.contains(w)) return true;
        return false;
    };
    static const QRegularExpression span(
        u"(?:这|近|过去)(?:[一二三四五六七八九十几两\\d]+|些)年$"_s);
    // ("今年1到3月" over 1月, 2月, 3月: the labels' range.)
    static const QRegularExpression range(
        uR"(\d+\s*(?:月|日|号|季度|周|年)?\s*(?:到|至|~|～|-)\s*\d+\s*(?:月|日|号|季度|周|年))"_s);
    for (qsizetype i = 0; i < d.series.size(); ++i) {
        QString& name = d.series[i].name;
        if (const QRegularExpressionMatch m = range.match(name);
            m.hasMatch() && name.size() - m.capturedLength() >= 2 &&
            d.labels.contains(m.captured().section(QRegularExpression(u"到|至|~|～|-"_s), -1)))
            name.remove(m.capturedStart(), m.capturedLength());
        if (const QRegularExpressionMatch m = span.match(name);
            m.hasMatch() && m.capturedStart() >= 2)
            name.truncate(m.capturedStart());
        const QString scope = lex.FindIn(u"scope"_s, name);
        if (!scope.isEmpty() && name.startsWith(scope) && name.size() >= scope.size() + 2 &&
            !saidByOthers(i, scope))
            name.remove(0, scope.size());
        const QString average = lex.FindIn(u"metric-prefix"_s, name);
        if (const qsizetype at = average.isEmpty() ? -1 : name.indexOf(average);
            at >= 2 && name.size() - at - average.size() >= 2 && !saidByOthers(i, average)) {
            if (d.title.isEmpty()) d.title = name.mid(at);
            name.truncate(at);
        }
    }
}

void MetricOutOfSeriesNames(ChartData& d) {
    if (d.series.size() < 2) return;
    HeadingOutOfSeriesNames(d);
    const Lexicon& lex = Lexicon::Builtin();
    // "iOS 日活：…，安卓 日活：…": a metric every name ends with, written apart, is the
    // chart's ("线上收入" beside "线下收入" keeps its word).
    for (const QString& word : lex.Words(u"metric"_s))
        if (std::all_of(d.series.begin(), d.series.end(), [&](const Series& s) {
                return s.name.endsWith(u' ' + word) &&
                       !s.name.chopped(word.size()).trimmed().isEmpty();
            })) {
            for (Series& s : d.series) s.name = s.name.chopped(word.size()).trimmed();
            if (d.title.isEmpty()) d.title = word;
            return;
        }
    qsizetype carrier = -1;
    QString metric;
    for (qsizetype i = 0; i < d.series.size(); ++i) {
        const QString& name = d.series[i].name;
        for (const QString& word : lex.Words(u"metric"_s)) {
            // ("月销量": one character before it says what kind of metric; "平均费用": nor
            // does an average.)
            if (!name.endsWith(word) || name.size() - word.size() < 2 ||
                lex.Is(u"metric-prefix"_s, name.chopped(word.size())))
                continue;
            if (carrier >= 0) return;  // more than one name carries a metric
            carrier = i;
            metric = word;
            break;
        }
    }
    // Series that are metrics themselves ("工资收入", "支出") keep their names.
    // ("店铺销售额" beside "广告费": each says what it measures.)
    for (const Series& s : d.series)
        if (lex.Is(u"metric"_s, s.name) ||
            (s.name.size() >= 3 && prose::In(s.name.back(), u"量额率费价")))
            return;
    if (carrier < 0) return;
    d.series[carrier].name.chop(metric.size());
    if (d.title.isEmpty()) d.title = metric;
}

void NamesFromTitle(ChartData& d) {
    if (d.series.size() < 2) return;
    static const QRegularExpression word(u"[\\p{L}\\d]"_s);
    static const QRegularExpression conjunction(u"[和与及、/]"_s);
    static const QRegularExpression onlyJoins(u"^[和与及、/\\s]*$"_s);
    // "17.9%和16.9%", "8 / 8.5": figures joined by a word or a mark name nothing.
    const bool unnamed = std::any_of(d.series.begin(), d.series.end(), [&](const Series& s) {
        return !s.name.contains(word) || onlyJoins.match(s.name).hasMatch() || s.name == d.title ||
               Unnamed(s);
    });
    if (!unnamed) return;
    QStringList parts = d.title.split(conjunction, Qt::SkipEmptyParts);
    // The title may have been read as the first series' name.
    if (parts.size() != d.series.size())
        parts = d.series.first().name.split(conjunction, Qt::SkipEmptyParts);
    if (parts.size() != d.series.size()) return;
    if (d.title.isEmpty()) d.title = d.series.first().name;
    // "男生和女生每天的时间分配": the last name is as long as the first; "Android和iOS近5天
    // 日活": a Latin name ends where its letters do.
    static const QRegularExpression latin(u"^[A-Za-z][A-Za-z0-9 .+-]*"_s);
    const qsizetype size = parts.first().size();
    if (const QRegularExpressionMatch m = latin.match(parts.last());
        m.hasMatch() && latin.match(parts.first()).capturedLength() == parts.first().size())
        parts.last() = m.captured().trimmed();
    else if (parts.last().size() > size)
        parts.last().truncate(size);
    for (qsizetype i = 0; i < parts.size(); ++i) d.series[i].name = parts[i].trimmed();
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
        u"^(\\p{Han}{2,}?)(?:里|当中|之中|来源|构成|分布)(\\p{Han}{2,})$"_s);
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
    if (d.labels.size() >= 2 && led >= std::max<qsizetype>(2, d.labels.size() - 1))
        for (QString& l : d.labels) {
            l.remove(0, leadOf(l));
            if (l.size() > 2 && l.startsWith(u'了')) l.remove(0, 1);  // "投了荔枝冰酿"
        }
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
    // "从2022年的…，到2023年的…，再到2024年的…": the words of the change are no period's.
    static const QRegularExpression fromTo(
        u"^(?:从|再到|到|至)(?=\\d|[一二三四五六七八九十上下本今去前明])"_s);
    if (d.labels.size() >= 2 && std::any_of(d.labels.begin(), d.labels.end(),
                                            [](const QString& l) { return l.contains(fromTo); }))
        for (QString& l : d.labels)
            if (QString bare = QString(l).remove(fromTo); IsPeriodText(bare)) l = bare;
    // ("借出 | 3月 820 | 4月 910": the mark after a row's name is none of it.)
    static const QRegularExpression marks(u"^[\\s|:：]+|[\\s|:：]+$"_s);
    for (Series& s : d.series) s.name.remove(marks);
    // "成都是 72、48…": the verb that gives the figures is no part of the name.
    for (Series& s : d.series)
        if (s.name.size() >= 3 && (s.name.endsWith(u'是') || s.name.endsWith(u'为')))
            s.name.chop(1);
    // "技术部投…，市场部投…": a verb of choice every series name ends with names nothing.
    for (const QString& verb : Lexicon::Builtin().Words(u"choice-verb"_s))
        if (d.series.size() >= 2 &&
            std::all_of(d.series.begin(), d.series.end(), [&](const Series& s) {
                return s.name.size() >= verb.size() + 2 && s.name.endsWith(verb);
            })) {
            for (Series& s : d.series) s.name.chop(verb.size());
            break;
        }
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

// "第一列收入第二列支出", "列依次是揽收、派送、退件", "后面两列是计划和实际": a note
// names the columns of a table pasted without its header.
void SeriesFromColumnNote(ChartData& d, const QString& text) {
    if (d.series.size() < 2 || !std::all_of(d.series.begin(), d.series.end(), Unnamed)) return;
    const qsizetype n = d.series.size();
    QStringList names;
    // One name a column: "第一列收入", "前一列男生，后一列女生", "iOS在前，安卓在后"; or a
    // row: "上面一行是欢乐谷，下面一行是方特".
    static const QRegularExpression ordinal(
        uR"((?:第\s*[一二三四五六七八九十\d]+|[前后左右上下]面?\s*[一1]?)\s*[列行]\s*(?:是|为|[:：])?\s*([^\s，,。；;、：:（）()第]+)|([^\s，,。；;、：:（）()]{1,8}?)在(?:前|后)(?=$|[，,。；;\s])|(?:斜杠|/)?[前后]面?的?(?:是|为)\s*([^\s，,。；;、：:（）()]{1,8}?)(?=$|[\s，,。；;、：:（）()]|[后]面?的?(?:是|为)|做|画|帮))"_s);
    for (auto it = ordinal.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        names.append(!m.captured(1).isEmpty()   ? m.captured(1)
                     : !m.captured(2).isEmpty() ? m.captured(2)
                                                : m.captured(3));
    }
    if (names.size() == n + 1) names.removeFirst();  // the first column holds the labels
    // All names in one list: "列依次是揽收、派送、退件", "每行数字依次是计划、实际",
    // "上月 vs 本月".
    static const QRegularExpression listed(
        uR"((?:(?:列|数字|数据|数值)\s*(?:分别|依次)?\s*(?:是|为|[:：])|(?:^|\n)\s*(?:分别|依次)(?:对应|是|为))\s*([^，,。；;\n（）()]+)|([^\s，,。；;：:（）()]{1,8}\s*(?:vs\.?|VS|对比)\s*[^\s，,。；;：:（）()]{1,8}))"_s);
    static const QRegularExpression joins(u"\\s*(?:[、和与及/]|vs\\.?|VS|对比)\\s*"_s);
    for (auto it = listed.globalMatch(text); names.size() != n && it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        names = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1))
                    .split(joins, Qt::SkipEmptyParts);
    }
    // "元组依次是(月份, 到发量, 编解量)": the names of a record's fields in brackets.
    static const QRegularExpression bracketed(
        uR"((?:依次|分别)(?:是|为)\s*[（(]([^（）()]+)[）)])"_s);
    static const QRegularExpression commas(u"\\s*[,，、/]\\s*"_s);
    if (const QRegularExpressionMatch m = bracketed.match(text);
        names.size() != n && m.hasMatch()) {
        names = m.captured(1).split(commas, Qt::SkipEmptyParts);
        if (names.size() == n + 1) names.removeFirst();
    }
    if (names.size() != n) return;
    for (qsizetype i = 0; i < n; ++i) d.series[i].name = names[i].trimmed();
    if (d.title.contains(u'列') || d.title.contains(u"在前"_s) || d.title.contains(u"一行"_s))
        d.title.clear();
}

}  // namespace shb::host::engine
