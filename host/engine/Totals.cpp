#include "Totals.h"

#include "Intent.h"
#include "Lexicon.h"
#include "ProseParts.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression& ClauseBreak() {
    static const QRegularExpression re(u"[，,。；;：:\\n、！!？?]"_s);
    return re;
}

// The clauses of the text that state a total: a total word ("全班45人", "合计 135人"),
// or the whole a "其中" clause then breaks down ("今年预算共50万元，其中…").
QStringList TotalClauses(const QString& text) {
    // (Most texts state no whole: one look at the whole text spares the clauses.)
    if (!text.contains(u"其中"_s) && !text.contains(u'共') &&
        Lexicon::Builtin().FindIn(u"total"_s, text).isEmpty())
        return {};
    const QStringList clauses = text.split(ClauseBreak(), Qt::SkipEmptyParts);
    QStringList out;
    // "年度招聘共120人": 共 before a figure states the whole ("公共" does not).
    // "三个车间今年共生产9300台", "共出版图书120种": a verb may stand between (not in 共享,
    // 共同).
    static const QRegularExpression together(
        u"(?<!公)共(?![享同建识])\\p{Han}{0,5}?\\s*[\\d一二三四五六七八九十两]"_s);
    // ("…完成860亿元，同比增长7.2%。其中…": a growth said of the whole is none.)
    static const QRegularExpression growth(u"^\\s*(?:同比|环比)?(?:增长|下降|增加|减少)"_s);
    for (qsizetype i = 0; i < clauses.size(); ++i) {
        const qsizetype next =
            i + 2 < clauses.size() && clauses[i + 1].contains(growth) ? i + 2 : i + 1;
        const bool among = next < clauses.size() && clauses[next].trimmed().startsWith(u"其中");
        // ("合计：4050": the word and its figure after the colon.)
        static const QRegularExpression figureFirst(u"^\\s*\\d"_s);
        const bool said =
            IsSumName(clauses[i]) && i + 1 < clauses.size() && clauses[i + 1].contains(figureFirst);
        if (said)
            out.append(clauses[i].trimmed() + u'：' + clauses[i + 1].trimmed());
        else if (among || !Lexicon::Builtin().FindIn(u"total"_s, clauses[i]).isEmpty() ||
                 clauses[i].contains(together))
            out.append(clauses[i].trimmed());
    }
    return out;
}

double Sum(const QList<double>& values, qsizetype without) {
    double sum = 0;
    for (qsizetype i = 0; i < values.size(); ++i)
        if (i != without) sum += values[i];
    return sum;
}

// The item that states the whole: a total word in its clause, a value at least the
// sum of the others (or parts given as shares of it). Sets the clause it stands in.
// A text that names a rest ("剩下的都是储蓄") also states its whole as an item without a
// total word ("这个月工资8000，房租2500，…"): the item above the sum of the others.
std::optional<qsizetype> TotalItem(const ChartData& d, const QString& text, QString* clause,
                                   bool restNamed) {
    QStringList clauses = TotalClauses(text);
    const QList<double>& values = d.series.first().values;
    // (The clauses are looked through below only for a named rest or for shares.)
    const bool shareChart = d.unit == u"%" && d.labels.size() >= 3;
    const QStringList all = (restNamed && d.unit != u"%") || shareChart
                                ? text.split(ClauseBreak(), Qt::SkipEmptyParts)
                                : QStringList();
    if (restNamed && d.unit != u"%") {
        for (qsizetype i = 0; i < values.size(); ++i)
            if (values[i] > Sum(values, i)) {
                // The clause as written ("问卷共回收1200份") goes to the subtitle.
                const auto said = std::find_if(all.begin(), all.end(), [&](const QString& c) {
                    return c.contains(d.labels[i]);
                });
                clauses.append(said == all.end() ? d.labels[i] : said->trimmed());
            }
    }
    // "社区诊所上周就诊的300人里，慢病复诊占40%…": in a chart of shares, a first item
    // said without a share is the whole the others are shares of.
    if (shareChart) {
        static const QRegularExpression digit(u"\\d"_s);
        const auto clauseOf = [&](const QString& label) {
            return std::find_if(all.begin(), all.end(), [&](const QString& c) {
                return c.contains(label) && c.contains(digit);
            });
        };
        const auto hasShare = [](const QString& c) {
            return c.contains(u'%') || c.contains(u'％');
        };
        const bool othersShares =
            std::all_of(d.labels.begin() + 1, d.labels.end(), [&](const QString& l) {
                return std::any_of(all.begin(), all.end(),
                                   [&](const QString& c) { return c.contains(l) && hasShare(c); });
            });
        if (const auto said = clauseOf(d.labels[0]);
            othersShares && said != all.end() && !hasShare(*said))
            clauses.append(said->trimmed());
    }
    for (qsizetype i = 0; i < d.labels.size() && !clauses.isEmpty(); ++i) {
        const auto holder = std::find_if(clauses.begin(), clauses.end(),
                                         [&](const QString& c) { return c.contains(d.labels[i]); });
        if (holder == clauses.end()) continue;
        const bool shares = d.unit == u"%" && !holder->contains(u'%') && !holder->contains(u'％');
        if (shares || values.value(i) >= Sum(values, i) * 0.999) {
            *clause = *holder;
            return i;
        }
    }
    return std::nullopt;
}

// "其他品牌占剩下的部分", "剩下的8%是去香格里拉的": a rest named with its share or its
// figure; nullopt when the clause says neither.
std::optional<QString> RestSharedOrCounted(const QString& clause) {
    static const QRegularExpression digit(u"\\d"_s);
    // "其他品牌占剩下的部分": the name before a share of the rest.
    static const QRegularExpression restShare(
        u"^\\s*(\\S{1,10}?)(?:占了?|是|为|拿走?了?|分走?了?)(?:剩下|剩余|其余|余下)"_s);
    // ("其余线路占剩下的": a kind named with 其余 is a name.)
    static const QRegularExpression restWordFirst(u"^(?:剩下|剩余|余下|其余的?$)"_s);
    // "剩下的8%是去香格里拉的": the rest with its figure, then its name.
    static const QRegularExpression restFigure(
        uR"(^\s*(?:剩下|剩余|其余|余下)的?\s*[\d.]+\s*[%％]?\s*(?:都是|是|为|选了|选择了|选|报了|去了|买了)(?:去|在|用于|给|选)?(\S{1,10}?)的?\s*$)"_s);
    if (const QRegularExpressionMatch m = restFigure.match(clause); m.hasMatch())
        return m.captured(1);
    // ("剩下的是其余部门" names the rest after the word.)
    if (const QRegularExpressionMatch m = restShare.match(clause);
        m.hasMatch() && !clause.contains(digit) && !m.captured(1).contains(restWordFirst)) {
        QString name = m.captured(1);
        // "其他的占剩下的", "其他地区就是剩下的那些"
        while (name.size() > 2 && prose::In(name.back(), u"的就都也则")) name.chop(1);
        return name;
    }
    return std::nullopt;
}

// "其余是人力成本" → "人力成本"; "其他" when the rest has no name of its own.
std::optional<QString> NamedRest(const QString& text) {
    if (Lexicon::Builtin().FindIn(u"remainder"_s, text).isEmpty()) return std::nullopt;
    static const QRegularExpression digit(u"\\d"_s);
    static const QRegularExpression end(u"[。.\\s]+$"_s);
    static const QRegularExpression lead(
        u"^(?:的|都|则|部分|全|均|就)*(?:归到|归入|算到|算入|归为|是|为|归|属于|用于|给|算作|算是|算|种|种了|在|发往|运往|来自|去了|去|报了|报名了|报名|报|选了|参加了|参加|买了|用在|花在|放在|放到|存在|存了|投了|走)?(?:了)?"_s);
    const Lexicon& lex = Lexicon::Builtin();
    for (QString clause : text.split(ClauseBreak(), Qt::SkipEmptyParts)) {
        if (std::optional<QString> name = RestSharedOrCounted(clause)) return name;
        QString word = lex.FindIn(u"remainder"_s, clause);
        // (Figures in a band name the rest: "剩下的是50岁以上".)
        static const QRegularExpression band(u"\\d+\\s*\\S{0,2}(?:以上|以下|及以上|及以下)"_s);
        // "及格10人其余不及格": a rest said after the last figure of its clause.
        if (const qsizetype last = clause.lastIndexOf(digit); !word.isEmpty() && last >= 0)
            if (const qsizetype at = clause.indexOf(word, last); at > last) {
                clause = clause.mid(at);
                word = lex.FindIn(u"remainder"_s, clause);
            }
        // ("剩下的都是3号窗口卖的": a numbered name is no figure.)
        static const QRegularExpression figure(
            u"(?<![A-Za-z\\d])\\d+(?![\\d号班组路楼层栋区队]|\\p{Han}{1,2}组)"_s);
        if (word.isEmpty() || (clause.contains(figure) && !clause.contains(band))) continue;
        // "其余没参加": a rest that did not take part keeps its own word.
        static const QRegularExpression notTaking(
            u"^(?:的|都|人)?(?:没有?|不|未)(?:参加|参与|报名|报|选|去|投|填|回答|答|来)"_s);
        if (clause.mid(clause.indexOf(word) + word.size()).contains(notTaking)) return word;
        // ("剩下的是老股东投的": what the rest did goes.)
        static const QRegularExpression did(
            u"(?:卖|买|用|花|交|收|赚|挣|做|产|拿|投|出|给|捐|借)了?的?$"_s);
        // "剩下的是其他投资方", "其余都是大班": the name after 是 is the rest's whole name.
        static const QRegularExpression isName(
            u"^(?:剩下|剩余|其余|余下)的?(?:都|全|则|就)?(?:是|为)(\\p{Han}{2,8}?)的?$"_s);
        if (const QRegularExpressionMatch m = isName.match(clause.trimmed()); m.hasMatch()) {
            QString name = m.captured(1);
            if (name.size() >= 3 && clause.trimmed().endsWith(u'的')) name.remove(did);
            return name;
        }
        QString name = clause.mid(clause.indexOf(word) + word.size()).trimmed();
        // "其他电器": "other" names the item with the noun after it ("其余储能" is what
        // the rest does).
        static const QRegularExpression glued(u"^[\\p{Han}A-Za-z]"_s);
        static const QRegularExpression joined(
            u"^(?:的|都|是|为|则|就|全|均|在|给|算|种|发往|去|归|属于|用于|部分)"_s);
        // ("其他渠道占多少你算一下": the noun up to what is said of it.)
        static const QRegularExpression saidOf(u"[占是为有的]"_s);
        if (const qsizetype said = name.indexOf(saidOf);
            said >= 2 && (word == u"其他" || word == u"其它"))
            name.truncate(said);
        // "其余品牌合计", "其余科室的都算在一起": the kind of the rest, all added up.
        static const QRegularExpression together(
            u"^(\\p{Han}{1,4}?)的?(?:都|全)?(?:算在一起|加在一起|放在一起|合计|加起来|合起来)$"_s);
        if (const QRegularExpressionMatch m = together.match(name);
            m.hasMatch() && !joined.match(name).hasMatch())
            return word + m.captured(1);
        if ((word == u"其他" || word == u"其它") && glued.match(name).hasMatch() &&
            !joined.match(name).hasMatch() && name.size() <= 6 &&
            !lex.FindIn(u"choice-verb"_s, name).size())
            return word + name;
        // "其余的人喜欢摩卡": the name follows the verb of choice.
        // ("其余未通过": a verb denied names the rest.)
        if (const QString verb = lex.FindIn(u"choice-verb"_s, name); !verb.isEmpty()) {
            const qsizetype at = name.indexOf(verb);
            if (at == 0 || !prose::In(name[at - 1], u"未没不")) name = name.mid(at + verb.size());
        }
        // "其他的人选的是其他运动": the name follows the last 是.
        if (const qsizetype is = name.lastIndexOf(u'是'); is >= 0) name = name.mid(is + 1);
        name = name.trimmed().section(u' ', 0, 0);  // "剩下的是预留 饼图"
        name.remove(lead);
        name.remove(end);
        // "其余都是测试班的"; "剩下的都是3号窗口卖的": what the rest did goes too.
        if (name.endsWith(u'的')) name.remove(did);
        if (name.size() > 1 && name.endsWith(u'的')) name.chop(1);
        // "其他的就不细分了": a rest not broken down keeps its own word.
        static const QRegularExpression predicate(
            u"(?:不|没有?)(?:再|一一)?(?:细分|单列|列出|区分|分了)"_s);
        // "其他是商业保险等": examples of the rest, not its name; "其余的你帮我算一下": a
        // request to the tool.
        static const QRegularExpression examples(u"(?:等等?|之类的?|什么的)$|帮我|算一下|算算"_s);
        return name.isEmpty() || name.size() > 12 || name.contains(predicate) ||
                       name.contains(examples)
                   ? word
                   : name;
    }
    return std::nullopt;
}

// "储蓄", not "六百元" or a quote of a structure.
bool PlainName(const QString& name) {
    // A numeral may start a name ("零花") but not a figure ("六百元", "三成").
    static const QRegularExpression figure(
        u"[〇零一二两三四五六七八九十百千万亿]{2}|[〇零一二两三四五六七八九十百千万亿][成个元人]"_s);
    // ("B2学员": a number glued to letters is part of a name.)
    static const QRegularExpression lettered(u"(?<=[A-Za-z])\\d+"_s);
    const QString bare = QString(name).remove(lettered);
    return !name.contains(figure) &&
           std::all_of(bare.begin(), bare.end(), [](QChar c) { return c.isLetter(); });
}

// A total stated in a clause that is no item ("今年预算共50万元，其中…"): its figure
// when written in the unit of the items.
std::optional<double> StatedTotal(const ChartData& d, const QStringList& clauses, QString* clause) {
    static const QRegularExpression figure(
        u"(\\d[\\d,]*(?:\\.\\d+)?)\\s*([^\\d\\s，,。；;]{0,4})"_s);
    const Lexicon& lex = Lexicon::Builtin();
    const double parts = Sum(d.series.first().values, -1);
    // ("初二(3)班一共45人": each figure of the clause in turn.)
    for (const QString& c : clauses)
        for (auto it = figure.globalMatch(c); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            bool ok = false;
            const double value = m.captured(1).remove(u',').toDouble(&ok);
            // "一共1亿元" over parts in 万元: the same base in another multiplier.
            if (const prose::Unit said = prose::ReadUnit(m.captured(2), 0),
                items = prose::ReadUnit(d.unit, 0);
                ok && said.base == items.base && !said.multiplier.isEmpty() &&
                !items.multiplier.isEmpty() && said.multiplier != items.multiplier &&
                items.end == d.unit.size()) {
                const double scaled = value * prose::MultiplierFactor(said.multiplier) /
                                      prose::MultiplierFactor(items.multiplier);
                if (scaled >= parts * 0.999) {
                    *clause = c;
                    return scaled;
                }
            }
            // "45个人": the measure word before the unit.
            QString unit = m.captured(2);
            if (unit.size() >= 2 && unit.front() == u'个') unit.remove(0, 1);
            // ("全园一共220个孩子" over parts in 人: people counted by what they are.)
            static const QStringList people = prose::Words(
                u"孩子 小朋友 学生 同学 员工 职工 老人 居民 患者 顾客 游客 客户 学员 会员 选手 队员"_s);
            // ("合计：4050" over parts in 件: a bare figure is in theirs.)
            const bool sameUnit =
                d.unit.isEmpty() || unit.startsWith(d.unit) || m.captured(2).isEmpty() ||
                (lex.Is(u"person-unit"_s, d.unit) &&
                 (std::any_of(people.begin(), people.end(),
                              [&](const QString& p) { return unit.startsWith(p); }) ||
                  // ("45个快递员": a noun of people by its ending.)
                  (unit.size() >= 2 && unit.size() <= 4 &&
                   prose::In(unit.back(), u"员生工者师客友手士")))) ||
                m.captured(2).startsWith(d.unit) ||
                ((lex.Is(u"person-unit"_s, d.unit) || d.unit == u"票") &&
                 lex.Is(u"person-unit"_s, unit.left(1)));  // one vote a person
            if (!ok || !sameUnit || value < parts * 0.999) continue;
            *clause = c;
            return value;
        }
    return std::nullopt;
}

// "合计,126600,84200" under the months of a table: a row of sums is no item, nor a column
// of them beside the others; nor a row of sums left blank in some columns.
void DropSums(ChartData& d) {
    if (d.series.size() >= 3) d.series.removeIf([](const Series& s) { return IsSumName(s.name); });
    const auto blank = [&](qsizetype i) {
        return std::any_of(d.series.begin(), d.series.end(),
                           [&](const Series& s) { return std::isnan(s.values.value(i)); });
    };
    // "合计\t\t223\t80.8\t93.3%" drawn for its rates: no sum of the others, yet no item.
    const auto noSum = [&](qsizetype i) {
        const QList<double>& values = d.series.front().values;
        return d.series.size() == 1 && d.labels.size() >= 3 && values.value(i) < Sum(values, i);
    };
    if (d.labels.size() >= 2) {
        for (qsizetype i = d.labels.size() - 1; i >= 0; --i)
            if ((IsSumName(d.labels[i]) || IsAverageName(d.labels[i])) &&
                ((d.series.size() >= 2 && d.labels.size() >= 3) || blank(i) || noSum(i))) {
                if (d.series.size() == 1 && d.subtitle.isEmpty())
                    d.subtitle = d.labels[i] +
                                 QString::number(d.series.front().values.value(i), 'g', 15) +
                                 d.unit;
                d.labels.removeAt(i);
                for (Series& s : d.series)
                    if (i < s.values.size()) s.values.removeAt(i);
            }
    }
}

// "临停收入占58%，月卡收入占35%，剩下的是充电服务费": a rest that is no such metric gives
// the items back the metric they were said with.
void MetricBackToItems(ChartData& d, const QString& rest, const QString& text) {
    QString& metric = d.series.first().name;
    if (prose::kMetricWords.contains(metric) && !rest.endsWith(metric) && !d.labels.isEmpty() &&
        text.contains(d.labels.first() + metric) &&
        std::none_of(d.labels.begin(), d.labels.end(),
                     [&](const QString& l) { return l.endsWith(metric); })) {
        for (QString& l : d.labels) l += metric;
        metric.clear();
    }
}

// "幼儿园三个班，小班25人，中班28人，大班30人": how many items there are is none.
void DropItemCount(ChartData& d, const QString& text) {
    if (d.series.size() != 1 || d.labels.size() < 3) return;
    const QList<double>& values = d.series.front().values;
    const double count = values.front();
    const qsizetype others = d.labels.size() - 1;
    // ("我们影城有七个厅，普通厅四个，3D厅两个，IMAX厅一个": nor a whole counted so.)
    const double sum = std::accumulate(values.begin() + 1, values.end(), 0.0);
    if (count != double(others) && count != sum) return;
    const QChar end = d.labels[1].back();
    for (qsizetype i = 1; i < d.labels.size(); ++i)
        if (d.labels[i].back() != end || d.labels[i].size() < 2) return;
    static const QRegularExpression counted(u"(\\d+)\\s*个?(\\p{Han})"_s);
    for (auto it = counted.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // ("4月赚了2.6万", "第3周…" are items, no count of months or weeks.)
        const QString said = m.captured().remove(u' ');
        if (m.captured(1).toDouble() == count && m.captured(2) == end &&
            std::none_of(d.labels.begin(), d.labels.end(),
                         [&](const QString& l) { return l.endsWith(said); })) {
            if (count == sum && d.subtitle.isEmpty()) d.subtitle = m.captured();
            d.labels.removeFirst();
            d.series.front().values.removeFirst();
            return;
        }
    }
}

// The text with its figures in digits: "其他八例" counts as a figure like "其他8例".
QString FiguresInDigits(const QString& said) {
    static const QRegularExpression numeral(u"[一二三四五六七八九十两百千〇零]"_s);
    QString text = said.contains(numeral)
                       ? prose::DigitsForChineseFigures(prose::TenthsAsPercent(said))
                       : said;
    // "全班四十五人投票…": the figure of a whole, whatever follows its unit.
    // ("抽了一百个会员问口味：": people counted by what they are, after any verb.)
    static const QRegularExpression wholeFigure(
        u"(全班|全校|全年级|一共|总共|共有|共|(?<=[了过]))([〇零一二两三四五六七八九十百千万]+)(?=[个名位人元份票次件台])"_s);
    for (QRegularExpressionMatch m = wholeFigure.match(text); m.hasMatch();
         m = wholeFigure.match(text))
        text.replace(m.capturedStart(2), m.capturedLength(2),
                     QString::number(numerals::ChineseValue(m.captured(2)), 'g', 15));
    return text;
}

}  // namespace

bool IsAverageName(const QString& name) {
    static const QStringList averages = prose::Words(u"平均 平均值 均值 平均数 Average average"_s);
    return averages.contains(name.trimmed());
}

bool IsSumName(const QString& name) {
    static const QStringList sums =
        prose::Words(u"合计 总计 总和 小计 汇总 总数 共计 Total total TOTAL Sum sum"_s);
    return sums.contains(name.trimmed());
}

void SetTotalAside(ChartData& d, const QString& said) {
    DropSums(d);
    const QString text = FiguresInDigits(WithoutLeaveOuts(said, d.labels));
    DropItemCount(d, text);
    // ("全年级600人，物理方向412人，其余是历史方向": one item and the rest.)
    if (d.series.size() != 1 || d.labels.isEmpty()) return;
    // ("场次\t售出\t剩余" drawn for 剩余: the column's name is no rest.)
    const QString& measure = d.series.first().name;
    const std::optional<QString> rest =
        !Lexicon::Builtin().FindIn(u"remainder"_s, measure).isEmpty() && HeadsColumn(said, measure)
            ? std::nullopt
            : NamedRest(text);
    if (d.labels.size() < 2 && !rest) return;
    QList<double>& values = d.series.first().values;
    std::optional<double> total;
    QString clause;
    // "部门60个人的通勤方式：地铁27人，…其余是公交": a heading that states the whole; no
    // item is it then.
    // (Not a year: "2024年各店销量：".)
    static const QRegularExpression colonMark(u"[：:]"_s);
    static const QRegularExpression period(u"^\\D*\\d+\\s*(?:年|月|日|号|季|周|点)"_s);
    const qsizetype colon = text.indexOf(colonMark);
    QString heading;
    const std::optional<double> headingTotal =
        colon > 0 && d.unit != u"%" && !period.match(text.left(colon)).hasMatch() &&
                !d.labels.contains(text.left(colon).section(u'\n', -1).trimmed())  // "2019: 3.68"
            ? StatedTotal(d, {text.left(colon)}, &heading)
            : std::nullopt;
    const bool restOnly = rest && PlainName(*rest) && !d.labels.contains(*rest) &&
                          TotalClauses(text).isEmpty() && !headingTotal;
    if (const std::optional<qsizetype> t = TotalItem(d, text, &clause, restOnly);
        t && (d.labels.size() >= 3 || d.unit == u"%" || (rest && PlainName(*rest)))) {
        if (d.unit != u"%") total = values[*t];
        // "合计,1000": the subtitle shows the figure as well as the word; so does a row of
        // a table ("合计\t\t30,430\t29,690").
        static const QRegularExpression digit(u"\\d"_s);
        if (!clause.contains(digit) || clause.contains(u'\t') || clause.contains(u'|'))
            clause = d.labels[*t] + QString::number(values[*t], 'g', 15) + d.unit;
        d.labels.removeAt(*t);
        values.removeAt(*t);
    } else if (d.unit != u"%") {
        clause.clear();  // an item that was no whole after all
        total = StatedTotal(d, TotalClauses(text), &clause);
        // "一共接诊了360人次，内科150，…": the whole's unit is the parts'.
        static const QRegularExpression unitAfter(u"\\d\\s*([^\\d\\s，,。；;：:]{1,4})"_s);
        if (const QRegularExpressionMatch m = unitAfter.match(clause);
            total && d.unit.isEmpty() && m.hasMatch()) {
            if (m.captured(1).size() <= 2) d.unit = m.captured(1);
        }
    } else if (const QStringList clauses = TotalClauses(text); !clauses.isEmpty()) {
        clause = clauses.front();  // "运动会共300人次参赛，其中田径占40%…"
    } else {
        clause.clear();
    }
    if (d.subtitle.isEmpty()) d.subtitle = clause;
    // The rest drawn under its word ("剩下") takes its name.
    if (rest && !d.labels.contains(*rest))
        for (QString& l : d.labels)
            if (!Lexicon::Builtin().FindIn(u"remainder"_s, l).isEmpty() && l.size() <= 3 &&
                l != u"其他" && l != u"其它") {
                l = *rest;
                return;
            }
    // "我一天24小时是这么过的：睡觉8小时，…", "问了200个人早餐习惯：…": a heading that
    // states the whole.
    if (!total && headingTotal) {
        total = headingTotal;
        if (d.subtitle.isEmpty()) d.subtitle = heading;
    }
    if (!rest || d.labels.contains(*rest)) return;
    const double sum = Sum(values, -1);
    const double whole = d.unit == u"%" ? 100.0 : total.value_or(0);
    if (whole - sum > 1e-9 * std::max(1.0, whole)) {
        MetricBackToItems(d, *rest, text);
        d.labels.append(*rest);
        values.append(std::round((whole - sum) * 1e6) / 1e6);
    }
}

}  // namespace shb::host::engine
