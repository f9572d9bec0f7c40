#include "Intent.h"

#include "Bulletins.h"
#include "Lexicon.h"
#include "ProseParts.h"
#include "Records.h"
#include "Shape.h"

#include <QRegularExpression>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

bool IsIndexName(const QString& name) {
    static const QRegularExpression index(
        uR"(^\s*(?:序号|排名|排行|名次|编号|行号|序|No\.?|NO\.?|no\.?|#|rank|Rank|RANK|ranking|index|idx|id|ID)\s*$)"_s);
    return index.match(name).hasMatch();
}

int RemarkLevel(const QString& name) {
    // (A rate that is a measure of its own, "体脂率", "及格率", is drawn like any other.)
    static const QRegularExpression growth(
        uR"(增速|增幅|降幅|涨幅|跌幅|同比|环比|^(?:增长|下降|增减|变化|增长率)$|(?:growth|yoy)\b)"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression share(uR"(占比|比重|份额|比例|百分比|^占$|(?:share|pct)\b)"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    return growth.match(name).hasMatch() ? 2 : share.match(name).hasMatch() ? 1 : 0;
}

bool IsRateName(const QString& name) {
    return RemarkLevel(name) > 0;
}

namespace {

const QRegularExpression& LeaveOut() {
    static const QRegularExpression re(
        u"不用|不要|别画|不画|不需要|去掉|除了|除去|不含|不包括|排除|不看|不算|不计|别算|别放|不放|删掉|删去|拿掉|不列|别列"_s);
    return re;
}

enum class Say { Draw, Only, Not };

Say SayOf(const QString& clause) {
    // ("猫五只": a measure word.)
    static const QRegularExpression only(u"只(?:画|看|要|留|保留|显示|需要?|对比|比较)|仅"_s);
    if (clause.contains(LeaveOut())) return Say::Not;
    if (clause.contains(only)) return Say::Only;
    return Say::Draw;
}

// "…其他 1540 不要其他那项 画饼图": the words after the last figure of a line typed with
// blanks, when they speak to the tool.
QString WishAfterFigures(const QString& line) {
    static const QRegularExpression lastFigure(uR"(\d[^\d]*$)"_s);
    const qsizetype at = line.lastIndexOf(lastFigure);
    if (at < 0) return {};
    const QString tail = line.mid(at + 1);
    const qsizetype blank = tail.indexOf(u' ');
    return blank < 0 ? QString() : tail.mid(blank).trimmed();
}

// "上个月各店的营业额占比", "用借阅册数": a clause that ends with a name, or with how
// to look at it ("夏天电费好贵" says something of it instead).
bool EndsWithName(const QString& clause, const QStringList& names) {
    static const QRegularExpression view(u"的?(?:走势|趋势|变化|占比|分布|情况|比例|数据)?\\s*$"_s);
    const QString bare = clause.trimmed().remove(view);
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& n) { return n.size() >= 2 && bare.endsWith(n); });
}

// The words of a clause before its first colon (all of it when it has none).
QString ColonHead(const QString& clause) {
    for (qsizetype i = 0; i < clause.size(); ++i)
        if (clause[i] == u'：' || clause[i] == u':') return clause.left(i);
    return clause;
}

// Whether a clause holds a word of drawing, showing or leaving out.
bool Asks(const QString& clause) {
    // (Every word below starts with one of these letters: most clauses are data and hold
    // none of them.)
    static const QString firsts = u"画绘看显展呈对比只仅不别去就即图折柱条饼走趋"_s;
    if (std::none_of(clause.begin(), clause.end(), [](QChar c) { return firsts.contains(c); }))
        return false;
    static const QRegularExpression askWord(
        u"画|绘制|看一?下|看看|显示|展示|呈现|对比|比较|只|仅|不用|不要|别|去掉|不需要|(?:就行|就好|即可)$|图|折线|柱状|柱形|条形|饼|走势|趋势"_s);
    return clause.contains(askWord);
}

}  // namespace

QStringList AskClauses(const QString& input, const QStringList& names, bool wholeLines) {
    static const QRegularExpression figureOrData(uR"([\d\t|{}\[\]"'：:=])"_s);
    // ("只画3号站": a name's digits are no figure; few names are looked for.)
    const auto figureFree = [&](const QString& clause) {
        QString bare = clause;
        // ("2024年各店营业额", "1-6月销量走势", "Q3各区域签约额": a period is no figure.)
        static const QRegularExpression period(
            uR"((?:19|20)\d\d\s*年度?|\d{1,2}\s*(?:[-~～到至]\s*\d{1,2}\s*)?月份?|[Qq][1-4]|第?[1-4]\s*季度)"_s);
        if (bare.contains(figureOrData)) bare.remove(period);
        constexpr qsizetype kFewNames = 60;
        bool figure = bare.contains(figureOrData);
        for (const QString& name : names)
            if (figure && name.size() >= 2 && names.size() <= kFewNames && bare.contains(name)) {
                bare.replace(name, u"名"_s);
                figure = bare.contains(figureOrData);
            }
        return !figure;
    };
    QStringList out;
    for (const QString& line : input.split(u'\n')) {
        // (Rows of a table are data, whatever their words.)
        if (line.contains(u'\t') || line.contains(u'|') ||
            (line.contains(u',') && !line.contains(u'，')))
            continue;
        QStringList clauses;
        for (const QString& clause : prose::SplitAny(line, u"，,。；;！!？?", Qt::SkipEmptyParts)) {
            // "体育不用画：语文 86 …": an ask before the colon that opens the data; "画一下各仓库
            // 的出库量：" above a table.
            const QString head = ColonHead(clause);
            const bool ends = head.size() + 1 == clause.trimmed().size();
            clauses.append(
                head.size() < clause.size() && (ends || SayOf(head) != Say::Draw) ? head : clause);
        }
        if (const QString wish = WishAfterFigures(line); !wish.isEmpty()) clauses.append(wish);
        // "上个月各店的营业额占比，做个饼图": in a line of words alone, one clause that asks
        // makes an ask of every clause that ends with a name.
        // ("各城市访问量" alone on its line above or below the data asks for that measure.)
        const bool whole =
            wholeLines && std::all_of(clauses.begin(), clauses.end(), figureFree) &&
            (clauses.size() == 1 || std::any_of(clauses.begin(), clauses.end(), Asks));
        for (const QString& clause : clauses)
            if ((Asks(clause) || (whole && EndsWithName(clause, names))) && figureFree(clause))
                out.append(clause.trimmed());
    }
    return out;
}

QString WithoutLeaveOuts(const QString& input, const QStringList& names) {
    QString out = input;
    // (Most texts say nothing to leave out: one look at the whole spares the clauses.)
    if (!input.contains(LeaveOut())) return out;
    for (const QString& clause : AskClauses(input, names, false))
        if (SayOf(clause) == Say::Not) out.remove(clause);
    return out;
}

namespace {

// "新增会员" among "流失会员": the name less the end it shares with another.
QString Stem(const QString& name, const QStringList& others) {
    qsizetype shared = 0;
    for (const QString& o : others) {
        if (o == name) continue;
        qsizetype n = 0;
        while (n < name.size() && n < o.size() && name[name.size() - 1 - n] == o[o.size() - 1 - n])
            ++n;
        shared = std::max(shared, n);
    }
    return shared >= 1 && name.size() - shared >= 2 ? name.chopped(shared) : name;
}

// Whether a clause names a series or an item (names of one character say too little;
// "改版前后" names both states).
bool Names(const QString& said, const QString& name) {
    // ("其它 9 … 其他不要": either way of writing it.)
    const auto same = [](QString s) {
        return s.contains(u"其它"_s) ? s.replace(u"其它"_s, u"其他"_s) : s;
    };
    const QString bare = same(NameWithoutUnit(name, nullptr));
    const QString clause = same(said);
    if (bare.size() < 2) return false;
    // ("1-6月" names the months from 1 to 6, not 6月 alone.)
    const auto rangeEnd = [&](qsizetype at) {
        return at >= 2 && prose::In(clause[at - 1], u"-~～到至") && clause[at - 2].isDigit();
    };
    for (qsizetype at = clause.indexOf(bare); at >= 0; at = clause.indexOf(bare, at + 1))
        if (!(bare.endsWith(u'前') && clause.mid(at + bare.size(), 1) == u"后") && !rangeEnd(at))
            return true;
    return false;
}

// "charge_kwh", "totalSales": the Chinese words filed for the English words of a key.
QStringList KeyWords(const QString& name) {
    static const QRegularExpression word(u"[A-Z]?[a-z]+|[A-Z]+(?![a-z])"_s);
    static const QRegularExpression english(u"^[A-Za-z_\\s-]+$"_s);
    QStringList out;
    if (!name.contains(english)) return out;
    for (auto it = word.globalMatch(name); it.hasNext();)
        out += Lexicon::Builtin().SaidAs(it.next().captured());
    return out;
}

// The words a series is said by: its name, then looser words: its name less the end it
// shares with another ("新增" of "新增会员" beside "流失会员"), the Chinese words of an
// English key.
struct Said {
    QString full;
    QStringList loose;
};

QList<Said> SaidBy(const QList<Series>& series) {
    QStringList bare;
    for (const Series& s : series) bare.append(NameWithoutUnit(s.name, nullptr));
    QList<Said> out;
    for (const QString& b : bare) {
        Said said{b, KeyWords(b)};
        if (const QString stem = Stem(b, bare); stem != b) said.loose.prepend(stem);
        // "画各店的收入" over 营业收入 and 营业成本: an end of the name no other has.
        for (qsizetype n = b.size() - 1; n >= 2; --n)
            if (std::none_of(bare.begin(), bare.end(),
                             [&](const QString& o) { return o != b && o.contains(b.right(n)); }))
                said.loose.append(b.right(n));
        out.append(said);
    }
    return out;
}

// The series a clause names, a full name before a looser word ("画准时率的柱状图" names
// 准时率, not 准时次数 by its stem 准时); what is left of the clause goes to left.
QList<bool> NamedIn(QString clause, const QList<Said>& said, QString* left) {
    QList<qsizetype> order;
    for (qsizetype i = 0; i < said.size(); ++i) order.append(i);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return said[a].full.size() > said[b].full.size();
    });
    QList<bool> named(said.size(), false);
    // "男女生" over 男生 and 女生, "揽派件" over 揽件 and 派件: two names said as one.
    constexpr qsizetype kFewSeries = 12;
    for (qsizetype i = 0; i < said.size() && said.size() <= kFewSeries; ++i)
        for (qsizetype j = 0; j < said.size(); ++j) {
            const QString& a = said[i].full;
            const QString& b = said[j].full;
            qsizetype end = 0;
            while (end < a.size() - 1 && end < b.size() - 1 &&
                   a[a.size() - 1 - end] == b[b.size() - 1 - end])
                ++end;
            if (i == j || end == 0 || !clause.contains(a.chopped(end) + b)) continue;
            named[i] = named[j] = true;
            clause.replace(a.chopped(end) + b, u"\x01"_s);
        }
    for (const qsizetype i : order)
        if (Names(clause, said[i].full)) {
            named[i] = true;
            clause.replace(said[i].full, u"\x01"_s);
        }
    QStringList found;
    for (qsizetype i = 0; i < said.size(); ++i)
        for (const QString& w : said[i].loose)
            if (!named[i] && Names(clause, w)) {
                named[i] = true;
                found.append(w);
            }
    for (const QString& w : found) clause.replace(w, u"\x01"_s);
    if (left) *left = clause;
    return named;
}

// "看下今年的收入跟每个月存下来的钱": a clause that joins a name to words naming no series
// says more than its names.
bool NamesAll(const QString& left) {
    static const QRegularExpression loose(
        u"(?:^|[^\\x01])(?:和|跟|与|及|、|以及|还有|加上)|(?:和|跟|与|及|、|以及|还有|加上)(?!\\x01)"_s);
    return !left.contains(loose);
}

// The series that pass a test, or all of them when none would be left.
template <typename Keep>
void KeepSeries(ChartData& d, const Keep& keep) {
    QList<Series> kept;
    for (const Series& s : d.series)
        if (keep(s)) kept.append(s);
    if (!kept.isEmpty()) d.series = kept;
}

// Whether a clause names an item by a word of it that no other item has ("东盟" of
// "对东盟进出口").
bool NamesByOwnWord(const QString& clause, qsizetype item, const QStringList& labels) {
    const QString& label = labels[item];
    for (qsizetype n = label.size(); n >= 2; --n)
        for (qsizetype from = 0; from + n <= label.size(); ++from) {
            const QString word = label.mid(from, n);
            if (clause.contains(word) &&
                std::none_of(labels.begin(), labels.end(),
                             [&](const QString& o) { return &o != &label && o.contains(word); }))
                return true;
        }
    return false;
}

// "画一下对东盟、欧盟、美国的进出口额", "门诊和急诊的比例画个饼图": an ask that lists some of
// the items draws those; named marks them.
bool Lists(const QString& clause, const QStringList& labels, QList<bool>& named) {
    static const QRegularExpression joined(u"、|和|与|及|跟"_s);
    constexpr qsizetype kFewItems = 30;
    if (SayOf(clause) != Say::Draw || labels.size() < 3 || labels.size() > kFewItems ||
        !clause.contains(joined))
        return false;
    // ("出口" inside "进出口额" is no item listed.)
    QList<bool> listed(labels.size(), false);
    for (qsizetype i = 0; i < labels.size(); ++i) listed[i] = NamesByOwnWord(clause, i, labels);
    const qsizetype n = std::count(listed.begin(), listed.end(), true);
    if (n < 2 || n == labels.size()) return false;
    named = listed;
    return true;
}

// "北京不用画", "只画一月和二月": the items the ask leaves out or keeps alone.
void KeepItemsAsked(ChartData& d, const QStringList& clauses) {
    if (d.labels.size() < 2) return;
    QList<bool> keep(d.labels.size(), true);
    bool only = false;
    for (const QString& clause : clauses) {
        const Say say = SayOf(clause);
        QList<bool> named(d.labels.size(), false);
        // (A total row is set aside with its figure, whatever the ask says of it.)
        for (qsizetype i = 0; i < d.labels.size(); ++i)
            named[i] =
                Names(clause, d.labels[i]) && !Lexicon::Builtin().Is(u"total"_s, d.labels[i]);
        if (say == Say::Not)
            for (qsizetype i = 0; i < d.labels.size(); ++i) keep[i] = keep[i] && !named[i];
        // "画一下各区域2024年的签约额" over years as columns: the one period asked for.
        const bool onePeriod = say == Say::Draw && d.series.size() >= 2 &&
                               std::count(named.begin(), named.end(), true) == 1 &&
                               IsPeriodText(d.labels[named.indexOf(true)]);
        if ((say == Say::Only || onePeriod || Lists(clause, d.labels, named)) &&
            named.contains(true)) {
            if (!only) keep.fill(false);
            only = true;
            for (qsizetype i = 0; i < d.labels.size(); ++i) keep[i] = keep[i] || named[i];
        }
    }
    KeepLabels(d, keep);
    // "只画三月的" over months as columns: the one period kept, the items on the axis.
    if (d.labels.size() == 1 && d.series.size() >= 2) d = Transposed(d);
}

}  // namespace

void KeepLabels(ChartData& d, const QList<bool>& keep) {
    if (std::count(keep.begin(), keep.end(), true) < 1) return;
    for (qsizetype i = d.labels.size() - 1; i >= 0; --i)
        if (!keep[i]) {
            d.labels.removeAt(i);
            for (Series& s : d.series)
                if (i < s.values.size()) s.values.removeAt(i);
        }
}

// "区县,地区生产总值,同比增长", {"share": …}: a name written as a column's header or a key.
bool HeadsColumn(const QString& input, const QString& name) {
    const QString bare = NameWithoutUnit(name, nullptr);
    if (bare.isEmpty()) return false;
    static const QRegularExpression cellEdge(u"[\\t|,\"'\\n]"_s);
    for (qsizetype at = input.indexOf(bare); at >= 0; at = input.indexOf(bare, at + 1)) {
        qsizetype end = at + bare.size();
        if (end < input.size() && (input[end] == u'（' || input[end] == u'(')) {
            const qsizetype close = input.indexOf(QRegularExpression(u"[)）]"_s), end);
            if (close > end && close - end <= 8) end = close + 1;
        }
        const bool before =
            at == 0 || cellEdge.match(input.mid(at - 1, 1)).hasMatch() || input[at - 1] == u' ';
        // ("{序号: 1, 占比: '40%'}": an unquoted key before its colon.)
        const bool after = end == input.size() || cellEdge.match(input.mid(end, 1)).hasMatch() ||
                           input[end] == u' ' || input[end] == u':';
        if (before && after) return true;
    }
    return false;
}

void ApplyIntent(ChartData& d, const QString& input) {
    if (d.IsEmpty()) return;
    QStringList names = d.labels;
    for (const Series& s : d.series) names << NameWithoutUnit(s.name, nullptr) << KeyWords(s.name);
    // (The clauses that ask themselves, and those of lines of words that ask.)
    const QStringList all = AskClauses(input, names, true);
    QStringList clauses;
    std::copy_if(all.begin(), all.end(), std::back_inserter(clauses), Asks);
    KeepGroupAsked(d, input, clauses);
    KeepItemsAsked(d, clauses);
    if (d.series.size() < 2) return;
    // "只画利润", "客单价不用画", "画一下各仓库的出库量": the measures the ask names.
    QStringList asked;
    QStringList leftOut;
    const QList<Said> said = SaidBy(d.series);
    for (const QString& clause : all) {
        const Say say = SayOf(clause);
        QString left;
        const QList<bool> named = NamedIn(clause, said, &left);
        if (say == Say::Draw && !NamesAll(left)) continue;
        for (qsizetype i = 0; i < d.series.size(); ++i)
            if (named[i]) (say == Say::Not ? leftOut : asked).append(d.series[i].name);
    }
    KeepSeries(d, [&](const Series& s) {
        return !leftOut.contains(s.name) && (asked.isEmpty() || asked.contains(s.name));
    });
    // A column that numbers the rows is no measure; rates and shares beside amounts are
    // remarks on them, unless asked for.
    KeepSeries(d, [&](const Series& s) { return !IsIndexName(s.name) || asked.contains(s.name); });
    // (Growth beside shares is a remark too: "占比(%)" then "同比增长".)
    int least = 2;
    for (const Series& s : d.series) least = std::min(least, RemarkLevel(s.name));
    const auto remark = [&](const Series& s) {
        return RemarkLevel(s.name) > least && HeadsColumn(input, s.name) && !asked.contains(s.name);
    };
    KeepSeries(d, [&](const Series& s) { return !remark(s); });
}

}  // namespace shb::host::engine
