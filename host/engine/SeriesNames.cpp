// How the series are named: the parts of a heading, of the first or last name, or a note
// on the columns that belong to no series name.
#include "Shape.h"

#include "Lexicon.h"
#include "ProseParts.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace shb::host::engine {

QString ScopeAtStart(const QString& name) {
    const Lexicon& lex = Lexicon::Builtin();
    if (const QString scope = lex.FindIn(u"scope"_s, name);
        !scope.isEmpty() && name.startsWith(scope))
        return scope;
    // "我们网点": whose, up to the place that ends it.
    const QString owner = lex.FindIn(u"owner"_s, name);
    if (owner.isEmpty() || !name.startsWith(owner)) return {};
    for (qsizetype k = owner.size(); k < owner.size() + 3 && k + 2 < name.size(); ++k)
        if (prose::In(name[k], u"店馆厂站院校区部所场园局行队组班线点司村镇"))
            return name.left(k + 1);
    return {};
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
    static const QRegularExpression rangeMark(u"到|至|~|～|-"_s);
    // ("季度体检人数 目标" beside "完成": the heading before a blank.)
    if (QString& first = d.series.front().name;
        first.contains(u' ') && d.series.size() >= 2 &&
        std::none_of(d.series.begin() + 1, d.series.end(),
                     [](const Series& s) { return s.name.contains(u' ') || s.name.isEmpty(); }) &&
        first.section(u' ', -1).size() >= 2) {
        if (d.title.isEmpty()) d.title = first.section(u' ', 0, -2).trimmed();
        first = first.section(u' ', -1);
    }
    // ("计划" beside "实际练": states name the series, what was done after one is none.)
    const QStringList states = lex.Words(u"state"_s);
    const auto stateOf = [&](const QString& name) {
        QString best;
        for (const QString& w : states)
            if (name.startsWith(w) && w.size() > best.size()) best = w;
        return best;
    };
    if (d.series.size() >= 2 &&
        std::any_of(d.series.begin(), d.series.end(),
                    [&](const Series& s) { return lex.Is(u"state"_s, s.name); }) &&
        std::all_of(d.series.begin(), d.series.end(), [&](const Series& s) {
            const QString st = stateOf(s.name);
            return st.size() >= 2 && !prose::kMetricWords.contains(s.name.mid(st.size()));
        }))
        for (Series& s : d.series) s.name = stateOf(s.name);
    for (qsizetype i = 0; i < d.series.size(); ++i) {
        QString& name = d.series[i].name;
        if (const QRegularExpressionMatch m = range.match(name);
            m.hasMatch() && name.size() - m.capturedLength() >= 2 &&
            d.labels.contains(m.captured().section(rangeMark, -1)))
            name.remove(m.capturedStart(), m.capturedLength());
        if (const QRegularExpressionMatch m = span.match(name);
            m.hasMatch() && m.capturedStart() >= 2)
            name.truncate(m.capturedStart());
        // ("每个月电费" beside "水费": how often.)
        static const QRegularExpression often(u"^每(?:个月|月|天|日|周|年)"_s);
        if (const QRegularExpressionMatch m = often.match(name);
            m.hasMatch() && d.series.size() >= 2 && name.size() - m.capturedLength() >= 2 &&
            !saidByOthers(i, m.captured()))
            name.remove(0, m.capturedLength());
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
    if (carrier < 0) return;
    for (const Series& s : d.series)
        if (&s != &d.series[carrier] &&
            (lex.Is(u"metric"_s, s.name) ||
             (s.name.size() >= 3 && prose::In(s.name.back(), u"量额率费价"))))
            return;
    // ("交货速度" beside "做工质量", "售后服务": names alike in length are whole.)
    if (std::all_of(d.series.begin(), d.series.end(), [&](const Series& s) {
            return s.name.size() == d.series[carrier].name.size();
        }))
        return;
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

// "第一列收入第二列支出", "列依次是揽收、派送、退件", "后面两列是计划和实际": a note
// names the columns of a table pasted without its header.
void SeriesFromColumnNote(ChartData& d, const QString& text) {
    if (d.series.size() < 2 || !std::all_of(d.series.begin(), d.series.end(), Unnamed)) return;
    const qsizetype n = d.series.size();
    QStringList names;
    // One name a column: "第一列收入", "前一列男生，后一列女生", "iOS在前，安卓在后"; or a
    // row: "上面一行是欢乐谷，下面一行是方特".
    static const QRegularExpression ordinal(
        uR"((?:第\s*[一二三四五六七八九十\d]+|[前后左右上下]面?\s*[一1]?)\s*[列行]\s*(?:的?(?:数字|数据|数值))?\s*(?:是|为|[:：])?\s*([^\s，,。；;、：:（）()第]+)|([^\s，,。；;、：:（）()]{1,8}?)在(?:前|后)(?=$|[，,。；;\s])|(?:斜杠|/)?[前后]面?的?(?:是|为)\s*([^\s，,。；;、：:（）()]{1,8}?)(?=$|[\s，,。；;、：:（）()]|[后]面?的?(?:是|为)|做|画|帮))"_s);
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

namespace {

// Whether a name opens a sentence of the text ("。周杰得分为…"); with figures: and its
// figures follow it said with a verb ("周杰得分为14、19", not "门诊量：1月 4200", "门票收入 320").
bool OpensSentence(const QString& text, const QString& name, bool figures = false,
                   bool clause = false) {
    static const QRegularExpression sentence(u"(?:^|[。；;！!？?\\n])\\s*$"_s);
    static const QRegularExpression clauseStart(u"(?:^|[。；;！!？?\\n，,])\\s*$"_s);
    const QRegularExpression& before = clause ? clauseStart : sentence;
    static const QRegularExpression after(u"^\\s*(?:依次|分别)?(?:为|是|有)\\s*[：:]?\\s*-?\\d"_s);
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1))
        if (before.match(QStringView(text).left(at)).hasMatch() &&
            (!figures || after.match(QStringView(text).mid(at + name.size())).hasMatch()))
            return true;
    return false;
}

}  // namespace

void SubjectsOverMeasures(ChartData& d, const QString& text) {
    if (d.series.size() < 2 || text.size() > 2000) return;
    QStringList names;
    for (const Series& s : d.series) names.append(s.name);
    // "周杰得分为14、19。林峰得分为12、15。": the measure every subject's sentence names.
    QString tail = names.front();
    for (const QString& n : names)
        while (!tail.isEmpty() && !n.endsWith(tail)) tail.remove(0, 1);
    // (Not "计划产量", "线上销售额": states and kinds of the measure.)
    const QStringList states = Lexicon::Builtin().Words(u"state"_s);
    if (tail.size() >= 2 && IsMeasureName(tail) &&
        std::all_of(names.begin(), names.end(), [&](const QString& n) {
            const QString rest = n.chopped(tail.size());
            return rest.size() >= 2 && OpensSentence(text, n, true) && !IsMeasureName(rest) &&
                   std::none_of(states.begin(), states.end(), [&](const QString& w) {
                       return rest.startsWith(w) || rest.endsWith(w);
                   });
        })) {
        for (Series& s : d.series) {
            s.name.chop(tail.size());
            if (s.name.endsWith(u'的')) s.name.chop(1);
        }
        return;
    }
    // "城南社区的接种人数为820、615。城北社区为760、590。", "一中的一本上线率是…，二中是…": the
    // first clause's measure, which the others leave out, is no part of its name: its
    // subject is.
    if (!IsMeasureName(names.front()) ||
        std::any_of(names.begin() + 1, names.end(), IsMeasureName) ||
        !std::all_of(names.begin() + 1, names.end(),
                     [&](const QString& n) { return OpensSentence(text, n, true, true); }))
        return;
    const QRegularExpression subject(
        u"(?:^|[。；;！!？?\\n，,])\\s*([^\\s，,。；;：:\\d的]{2,8})的"_s +
        QRegularExpression::escape(names.front()));
    if (const QRegularExpressionMatch m = subject.match(text);
        m.hasMatch() && !names.contains(m.captured(1)))
        d.series.front().name = m.captured(1);
}

void StatesWithTheirVerbs(ChartData& d, const QString& text) {
    if (d.series.size() < 2 || text.size() > 2000) return;
    const Lexicon& lex = Lexicon::Builtin();
    QStringList done;
    for (const Series& s : d.series) {
        if (!lex.Is(u"state"_s, s.name)) return;
        const QRegularExpression said(QRegularExpression::escape(s.name) +
                                      u"(\\p{Han}{1,4}?)(?:了|为|是)?\\s*-?\\d"_s);
        const QRegularExpressionMatch m = said.match(text);
        // (Only what was done: "男生喜欢…", "线上渠道…" say whom or where.)
        if (!m.hasMatch() ||
            !(prose::kDoneVerbs.contains(m.captured(1)) || lex.Is(u"flow"_s, m.captured(1))))
            return;
        done.append(m.captured(1));
    }
    for (qsizetype i = 0; i < d.series.size(); ++i) d.series[i].name += done[i];
}

}  // namespace shb::host::engine
