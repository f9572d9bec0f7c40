#include "Changes.h"

#include "ProseParts.h"
#include "Shape.h"
#include "Structured.h"

#include <QRegularExpression>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

struct ItemChange {
    QString item;
    double from = 0;
    double to = 0;
    QString unit;
    QStringList points;  // said in the clause ("从春季班的42%提高到秋季班的68%"), or none
    QString of;          // what the item's 的 names ("小明的数学从…" → 数学), or none
};

// "8,420", "零下12", "负3": a figure of a change.
double Figure(QString written) {
    const bool below = written.startsWith(u"零下"_s) || written.startsWith(u'负');
    if (below) written.remove(0, written.startsWith(u'负') ? 1 : 2);
    const double v = written.remove(u',').toDouble();
    return below ? -v : v;
}

// "首页从62%降到48%", "小张从65分到82分", "数学从82到90": an item and its two figures, with no
// point of its own named in the clause.
std::optional<ItemChange> ChangeOf(const QString& clause) {
    static const QRegularExpression re(
        uR"(^\s*([^\d\s，,从：:]{1,12}?|[^\d，,从：:]{0,12}?[A-Za-z\d][^\d，,从：:]{0,6}?)\s*(?:的([^\d，,从由]{0,4}))?[从由]\s*)"
        uR"((?:(\p{Han}{1,5})的)?((?:-|零下|负)?\d[\d,]*(?:\.\d+)?)\s*(%|[^\d\s，,到至增降上下提减涨跌升缩延]{0,3}?)\s*)"
        u"(?:"_s +
        ChangeVerbs() +
        uR"()?了?(?:到|至|成|为)了?\s*)"
        uR"((?:(\p{Han}{1,5})的)?((?:-|零下|负)?\d[\d,]*(?:\.\d+)?)\s*(%|[^\d\s，,。；;]{0,3}?)\s*$)"_s);
    const QRegularExpressionMatch m = re.match(clause);
    if (!m.hasMatch() || m.captured(3).isEmpty() != m.captured(6).isEmpty()) return std::nullopt;
    ItemChange c{m.captured(1).trimmed(),
                 Figure(m.captured(4)),
                 Figure(m.captured(7)),
                 m.captured(8).isEmpty() ? m.captured(5) : m.captured(8),
                 {},
                 m.captured(2).trimmed()};
    if (!m.captured(3).isEmpty()) c.points = QStringList{m.captured(3), m.captured(6)};
    return c;
}

// The two points a heading names: "改版前后" → 改版前, 改版后; "上月到本月", "去年和今年";
// "两次测验" → 第一次, 第二次; "两个学期" → 上学期, 下学期. Empty when it names none.
QStringList PointsIn(const QString& heading) {
    // "期中到期末", "第一次月考和第二次月考比", "从一月到三月，…": a clause that opens with
    // two points and what joins them names them as written.
    static const QRegularExpression named(
        uR"(^\s*(?:从|自|由)?\s*([^\s，,：:、到至和与跟比各的]{1,6}?)\s*(?:到|至|和|与|跟|vs|VS)\s*([^\s，,：:、到至和与跟比各的]{1,6}?)\s*(?:相比|对比|比较|比)?\s*(?:$|(?=各|的)))"_s);
    if (const QRegularExpressionMatch m = named.match(heading); m.hasMatch()) {
        // ("这个月跟上个月比": the earlier point is where the changes start.)
        static const QRegularExpression now(u"^[这本今]"_s), before(u"^[上去昨前]"_s);
        if (m.captured(1).contains(now) && m.captured(2).contains(before))
            return {m.captured(2), m.captured(1)};
        return {m.captured(1), m.captured(2)};
    }
    static const QRegularExpression beforeAfter(u"(\\p{Han}{1,4}?)前后"_s);
    if (const QRegularExpressionMatch m = beforeAfter.match(heading); m.hasMatch())
        return {m.captured(1) + u'前', m.captured(1) + u'后'};
    static const QRegularExpression pair(
        uR"(((?:19|20)\d\d年|\d{1,2}月|[上本下这]个?(?:月|周|学期|季度)|[前去今明]年|[上下]半年|[上下]学期|第一次|首次)\s*(?:到|至|和|与|跟|、|vs|VS)\s*((?:19|20)\d\d年|\d{1,2}月|[上本下这]个?(?:月|周|学期|季度)|[前去今明]年|[上下]半年|[上下]学期|第二次|这次|本次))"_s);
    if (const QRegularExpressionMatch m = pair.match(heading); m.hasMatch())
        return {m.captured(1), m.captured(2)};
    if (heading.contains(u"两次"_s) || heading.contains(u"2次"_s))
        return {u"第一次"_s, u"第二次"_s};
    if (heading.contains(u"两个学期"_s) || heading.contains(u"两学期"_s))
        return {u"上学期"_s, u"下学期"_s};
    return {};
}

// "两次测验语文从78提高到85": the heading glued to the first item, told by the points it
// names; the item is as long as the others when they are alike.
std::pair<QString, QString> HeadingAndItem(const QString& first, const QList<ItemChange>& later) {
    const qsizetype size = later.isEmpty() ? 0 : later.front().item.size();
    const bool alike =
        size > 0 && std::all_of(later.begin(), later.end(),
                                [&](const ItemChange& c) { return c.item.size() == size; });
    if (alike && first.size() > size + 1 && !PointsIn(first.chopped(size)).isEmpty())
        return {first.chopped(size), first.right(size)};
    static const QRegularExpression lead(
        uR"(^(.*?(?:前后|两次\p{Han}{0,3}?|两个学期\p{Han}{0,4}?|(?:到|和|与)\p{Han}{1,3}?[年月周期度]))(?=\p{Han}{2}$))"_s);
    if (const QRegularExpressionMatch m = lead.match(first); m.hasMatch())
        return {m.captured(1), first.mid(m.capturedLength())};
    return {QString(), first};
}

// The clauses before the changes, taken from them: clauses of their own, or a heading before
// a colon ("改版前后各页面的跳出率：首页从…"). Each goes to words, which may name the points.
QString TakeHeading(QStringList& clauses, QStringList& words) {
    QString heading;
    static const QRegularExpression colon(u"^([^：:]{2,30})[：:]\\s*"_s);
    static const QRegularExpression digit(u"\\d"_s);
    while (!clauses.isEmpty() && heading.size() < 30) {
        if (const QRegularExpressionMatch m = colon.match(clauses.front()); m.hasMatch()) {
            words.append(m.captured(1));
            heading += m.captured(1);
            clauses.front().remove(0, m.capturedLength());
            break;
        }
        // ("3月到4月，几个仓库的库存：…": points with figures are heading words too.)
        if (clauses.front().contains(digit) &&
            (clauses.front().contains(u'从') || clauses.front().contains(u'由') ||
             PointsIn(clauses.front()).isEmpty()))
            break;
        words.append(clauses.front());
        heading += clauses.takeFirst();
    }
    return heading;
}

// "小明的数学从78分提高到90分，语文从…": what follows 的 is the first item, when it is no
// measure and the others are named alike without one; returns whose it is, for the heading.
QString ItemAfterOf(QList<ItemChange>& changes) {
    ItemChange& f = changes.front();
    if (f.of.isEmpty() || IsMeasureName(f.of) ||
        !std::all_of(changes.begin() + 1, changes.end(), [&](const ItemChange& c) {
            return c.of.isEmpty() && std::abs(c.item.size() - f.of.size()) <= 1;
        }))
        return {};
    const QString whose = f.item;
    f.item = f.of;
    return whose;
}

}  // namespace

const QString& ChangeVerbs() {
    static const QString verbs =
        u"增长|上升|下降|提高|提升|攀升|下滑|回落|减少|降低|增加|上涨|下跌|缩短|延长|缩减|压缩|"
        u"扩大|上调|下调|"
        u"升|降|涨|跌|提|掉|变化|变|缩|减|增"_s;
    return verbs;
}

std::optional<ChartData> ReadChangesPerItem(const QString& text) {
    if (text.count(u'从') + text.count(u'由') < 2) return std::nullopt;
    // Clauses parted by punctuation, or by blanks only (typed on a phone): a blank before a
    // name that changes "从…" starts a clause.
    static const QRegularExpression blankClause(
        uR"([ \t\x{3000}]+(?=[^\s，,；;。：:从]{1,12}[从由]\s*(?:\p{Han}{1,5}的)?-?\d))"_s);
    QString body = text;
    body.replace(blankClause, u"，"_s);
    // ("8,420户": a comma among digits groups thousands.)
    static const QRegularExpression stop(uR"([，；;。\n]|,(?!\d{3}(?!\d))|(?<!\d),)"_s);
    QStringList clauses = body.split(stop, Qt::SkipEmptyParts);
    QStringList words;
    QString heading = TakeHeading(clauses, words);
    QList<ItemChange> changes;
    for (qsizetype i = 0; i < clauses.size(); ++i) {
        const std::optional<ItemChange> c = ChangeOf(clauses[i]);
        if (!c) {
            // (Remarks and wishes after the changes end them.)
            if (changes.size() >= 2 && !clauses[i].contains(u'从')) {
                words += clauses.mid(i);
                break;
            }
            return std::nullopt;
        }
        if (c->item.isEmpty()) return std::nullopt;
        changes.append(*c);
    }
    if (changes.size() < 2) return std::nullopt;
    heading += ItemAfterOf(changes);
    if (heading.isEmpty())
        std::tie(heading, changes.front().item) =
            HeadingAndItem(changes.front().item, changes.mid(1));
    // (Points said in a clause, the same wherever said, win over the heading's.)
    QStringList points;
    for (const ItemChange& c : changes) {
        if (c.points.isEmpty()) continue;
        if (!points.isEmpty() && points != c.points) return std::nullopt;
        points = c.points;
    }
    for (const QString& w : words)
        if (points.isEmpty()) points = PointsIn(w);
    if (points.isEmpty()) points = PointsIn(heading);
    // (No points named: before and after.)
    if (points.isEmpty()) points = QStringList{u"之前"_s, u"之后"_s};
    ChartData d;
    d.labels = points;
    for (const ItemChange& c : changes) {
        d.series.append(Series{c.item, QList<double>{c.from, c.to}});
        if (d.unit.isEmpty()) d.unit = c.unit;
    }
    if (!heading.isEmpty()) d.title = TitleFromWords(heading, &d.unit);
    // The two points are compared, whatever they are called: the items go on the axis (a
    // line chart puts periods back on it).
    return Transposed(d);
}

}  // namespace shb::host::engine
