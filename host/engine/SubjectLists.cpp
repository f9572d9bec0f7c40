// Lists per subject: "A店分别为…，B店分别为…", "华东、华南四个大区的线上销售额分别为…，线下…".
#include "SubjectParts.h"

#include "Lexicon.h"
#include "ProseParts.h"
#include "Records.h"
#include "Shape.h"

#include <QRegularExpression>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

// "华为出货量分别为1160、1080、1350万台", "一班78、81、80": a name and a list of figures at
// the end of a clause; a unit after the last figure counts for the whole list.
struct ListClause {
    QString name;
    QString words;  // all the words before the figures
    QList<double> values;
    QString unit;
};

// "我国汽车2019年、2020年的产量" → "产量", "…分别为：张三" → "张三", "2023年甲店" → "甲店".
QString ListName(QString name) {
    static const QRegularExpression connector(
        uR"((?:分别)?(?:考了|为|是|有|达到)?\s*[：:]?\s*$)"_s);
    static const QRegularExpression listed(u"^.*[、的：:]"_s);
    // "同比分别增长5%、6%和4%": what follows 分别 is the verb, not the name.
    if (const qsizetype r = name.indexOf(u"分别"_s);
        r > 0 && !name.mid(r).contains(u'：') && !name.mid(r).contains(u':'))
        name.truncate(r);
    name.remove(connector);
    name = WithoutNameTail(name);
    name.remove(connector);
    name.remove(listed);
    // "其中城镇人口": a word that leads into the clause names nothing.
    for (const QString& word : Lexicon::Builtin().Words(u"lead-in"_s))
        if (name.startsWith(word)) name.remove(0, word.size());
    QRegularExpressionMatch first, last;
    for (auto it = PeriodStart().globalMatch(name); it.hasNext();) {
        last = it.next();
        if (!first.hasMatch()) first = last;
    }
    if (last.hasMatch() && last.capturedEnd() < name.size()) {
        // "A产品7-12月销量": a metric after the periods leaves the name before them.
        static const QRegularExpression rangeStart(uR"([\d\s\-~～到至]+$)"_s);
        const QString before = name.left(first.capturedStart()).remove(rangeStart);
        const QString after = name.mid(last.capturedEnd());
        name = Lexicon::Builtin().Is(u"metric"_s, after) && !before.isEmpty() ? before : after;
    }
    return name.trimmed();
}

std::optional<ListClause> ListClauseIn(const QString& piece) {
    static const QRegularExpression list(
        uR"((-?\d+(?:\.\d+)?)\s*([^\d\s、，,；;。/：:和与]{0,4})(?:\s*(?:[、/和与])\s*(-?\d+(?:\.\d+)?)\s*([^\d\s、，,；;。/：:和与]{0,4}))+\s*$)"_s);
    static const QRegularExpression figure(uR"((-?\d+(?:\.\d+)?)\s*([^\d\s、/和与]{0,4}))"_s);
    const QRegularExpressionMatch m = list.match(piece);
    if (!m.hasMatch()) return std::nullopt;
    ListClause c;
    for (auto it = figure.globalMatch(m.captured(0)); it.hasNext();) {
        const QRegularExpressionMatch f = it.next();
        c.values.append(f.captured(1).toDouble());
        if (!f.captured(2).isEmpty()) c.unit = f.captured(2);
    }
    c.words = piece.left(m.capturedStart());
    c.name = ListName(c.words);
    return c;
}

// The labels a heading names for n figures a list: its periods, or else an 、-list that
// does not name the series.
QStringList HeadLabels(const QString& head, qsizetype n, const QStringList& names) {
    QStringList periods;
    for (auto it = PeriodStart().globalMatch(head); it.hasNext();)
        periods.append(it.next().captured());
    if (periods.size() == n) return periods;
    // "7-12月", "2021年至2023年": a range of months or years counted out.
    static const QRegularExpression range(
        uR"((?<!\d)(\d{1,2}|(?:19|20)\d\d)([年月]?)\s*[-~～到至]\s*(\d{1,2}|(?:19|20)\d\d)([年月]))"_s);
    if (const QRegularExpressionMatch m = range.match(head); m.hasMatch()) {
        const int from = m.captured(1).toInt(), to = m.captured(3).toInt();
        const bool months = m.captured(4) == u"月"_s && from >= 1 && to <= 12;
        const bool years = m.captured(4) == u"年"_s && from >= 1900;
        if (to - from + 1 == n && (months || years) &&
            (m.captured(2).isEmpty() || m.captured(2) == m.captured(4))) {
            periods.clear();
            for (int i = from; i <= to; ++i) periods.append(QString::number(i) + m.captured(4));
            return periods;
        }
    }
    static const QRegularExpression chunk(u"[，,；;。：:的\\s]"_s);
    for (const QString& part : head.split(chunk, Qt::SkipEmptyParts)) {
        const QStringList items = prose::WithoutFrame(part.split(u'、', Qt::SkipEmptyParts));
        if (items.size() == n && items != names) return items;
    }
    return {};
}

// The lists after the first "分别", one a clause; empty when a clause with figures holds none.
QList<ListClause> ListsAfter(const QString& text, qsizetype at) {
    static const QRegularExpression stop(u"[，,；;。\\n]"_s);
    static const QRegularExpression digit(u"\\d"_s);
    QList<ListClause> lists;
    qsizetype offset = 0;
    for (const QString& piece : text.split(stop)) {
        const qsizetype end = offset + piece.size();
        offset = end + 1;
        if (end < at) continue;  // the heading
        if (std::optional<ListClause> c = ListClauseIn(piece)) {
            if (!lists.isEmpty() && c->values.size() != lists.first().values.size()) return {};
            lists.append(*c);
        } else if (piece.contains(digit) || lists.isEmpty()) {
            return {};
        }
    }
    return lists;
}

// "手机2021年是45亿、2022年52亿、2023年61亿，家电分别是…", "1月DAU 12.3万、2月13.1万…；MAU
// 分别是…": the clause before the first 分别 list pairs each label with a figure of its own.
std::optional<Series> PairsBefore(const QString& head, const QStringList& labels) {
    static const QRegularExpression stop(u"[，,；;。：:\\n]"_s);
    const QStringList clauses = head.split(stop, Qt::SkipEmptyParts);
    if (clauses.size() < 2) return std::nullopt;
    const QStringList parts = clauses[clauses.size() - 2].split(u'、');
    if (parts.size() != labels.size()) return std::nullopt;
    static const QRegularExpression figure(uR"(^\s*(\D*?)\s*(?:是|为)?\s*(-?\d+(?:\.\d+)?))"_s);
    Series s;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const qsizetype at = parts[i].indexOf(labels[i]);
        if (at < 0 || (i > 0 && at > 0)) return std::nullopt;
        const QRegularExpressionMatch m = figure.match(parts[i].mid(at + labels[i].size()));
        if (!m.hasMatch()) return std::nullopt;
        // The name: before the first label ("手机2021年") or after it ("1月DAU").
        if (i == 0) s.name = at > 0 ? parts[i].left(at) : m.captured(1);
        s.values.append(m.captured(2).toDouble());
    }
    static const QRegularExpression digit(u"\\d"_s);
    static const QRegularExpression verb(u"(?:是|为)$"_s);
    s.name.remove(verb);
    if (s.name.isEmpty() || s.name.contains(digit)) return std::nullopt;
    return s;
}

// "2022年Q1、Q2…的销售额分别是…，2023年对应是…": a period before the first label is no
// part of it but the first list's name when the others are named by periods;
// "北京店1月、2月的营业额分别是…，上海店分别是…": the subject before 的 names the first list.
void FirstSubjectOfLists(ChartData& d, const QString& words) {
    QString& label = d.labels.first();
    const QString& second = d.labels.value(1);
    const qsizetype cut = label.size() - second.size();
    QString name;
    if (cut > 0) {
        const QString prefix = label.left(cut);
        const QRegularExpressionMatch m = PeriodStart().match(prefix);
        if (m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == prefix.size() &&
            PeriodStart().match(label.mid(cut)).hasMatch()) {
            label = label.mid(cut);
            name = prefix;
        }
    }
    QStringList others;
    for (qsizetype i = 1; i < d.series.size(); ++i) others.append(d.series[i].name);
    if (!name.isEmpty() && std::all_of(others.begin(), others.end(), IsPeriodText)) {
        d.series.first().name = name;
        return;
    }
    // The words after the last label: "北京的最高气温", "的营业额".
    const qsizetype after = words.lastIndexOf(d.labels.last());
    const QString rest = after < 0 ? QString() : words.mid(after + d.labels.last().size());
    const QString head = after < 0 ? QString() : words.left(words.indexOf(label));
    const qsizetype of = rest.indexOf(u'的');
    QString subject = of > 0 ? rest.left(of) : head.trimmed();
    static const QRegularExpression digit(u"\\d"_s);
    if (subject.isEmpty() || subject.size() > 8 || subject.contains(digit) ||
        others.contains(subject) || subject.contains(u'，') ||
        std::any_of(others.begin(), others.end(), IsPeriodText))
        return;
    // Only a first list named by the heading's metric ("的营业额分别是") takes the subject,
    // when the other lists are no measures of their own ("…的线上销售额…，线下销售额…") and
    // the subject is no count of the items ("四个大区").
    static const QRegularExpression count(u"^[一二两三四五六七八九十几\\d]+个?\\p{Han}{1,3}$"_s);
    if (of < 0 || !rest.mid(of + 1).startsWith(d.series.first().name) ||
        std::any_of(others.begin(), others.end(), IsMeasureName) || subject.contains(count))
        return;
    d.series.first().name = subject;
}

}  // namespace

// "张三、李四1月、2月、3月的业绩分别为：张三12、15、18，李四10、14、13", "Q1、Q2、Q3三个季度，
// 华为分别为1160、1080、1220万台，苹果分别为…": one list a series, named by the words before
// it, over the items the heading lists.
std::optional<ChartData> ListsPerSubject(const QString& text) {
    qsizetype at = text.indexOf(u"分别"_s);
    // "2020、2021、2022这三年的升学率，一中是45.2%、…，二中是…": without 分别, a first clause
    // that lists the labels heads the lists after it.
    static const QRegularExpression clauseEnd(u"[，,：:；;。\\n]"_s);
    if (at < 0 && (at = text.indexOf(clauseEnd) + 1) <= 0) return std::nullopt;
    // The heading lists the labels: periods or items joined by 、.
    if (!text.left(at).contains(u'、') && !PeriodStart().match(text.left(at)).hasMatch())
        return std::nullopt;
    const QList<ListClause> lists = ListsAfter(text, at);
    if (lists.size() < 2 || lists.first().values.size() < 2) return std::nullopt;
    ChartData d;
    QStringList names;
    for (const ListClause& c : lists) {
        if (c.name.isEmpty()) return std::nullopt;
        d.series.append(Series{c.name, c.values});
        names.append(c.name);
        if (d.unit.isEmpty()) d.unit = c.unit;
    }
    // "北京、上海三地2022年GDP分别为…，2023年分别为…": lists named by periods after the
    // first make the first one's period its name.
    if (std::all_of(names.begin() + 1, names.end(), IsPeriodText)) {
        QRegularExpressionMatch last;
        for (auto it = PeriodStart().globalMatch(lists.first().words); it.hasNext();)
            last = it.next();
        if (last.hasMatch()) d.series.first().name = names.first() = last.captured();
    }
    d.labels = HeadLabels(text.left(at), lists.first().values.size(), names);
    if (d.labels.isEmpty()) return std::nullopt;
    FirstSubjectOfLists(d, lists.first().words);
    // "中国队、美国队、日本队金牌分别为…": the last item runs into the first name.
    QString& first = d.series.first().name;
    if (first.startsWith(d.labels.last()) && first.size() > d.labels.last().size())
        first = first.mid(d.labels.last().size());
    if (std::optional<Series> pairs = PairsBefore(text.left(at), d.labels))
        d.series.prepend(*pairs);
    return d;
}

}  // namespace shb::host::engine
