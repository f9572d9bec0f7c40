#include "Subjects.h"

#include "Blanks.h"
#include "Changes.h"
#include "Lexicon.h"
#include "Prose.h"
#include "ProseParts.h"
#include "Records.h"
#include "Shape.h"
#include "Structured.h"
#include "SubjectParts.h"

#include <QRegularExpression>

#include <cmath>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

// Where a period starts: "2021年", "1月", "Q1", "一季度", "周一", "上半年".
const QRegularExpression& PeriodStart() {
    static const QRegularExpression re(
        uR"((?:19|20)\d\d年|\d{1,2}月(?:\d{1,2}[日号])?|[QH][1-4]|第?[一二三四1-4]季度|[一二三四五六七八九十]{1,2}月|)"
        uR"((?:周|星期)[一二三四五六日天]|[上下]半年|第(?:\d{1,2}|[一二三四五六七八九十]{1,2})[周天]|)"
        uR"([前去今明]年|[上本下]个?月|[上本下]周|[昨今明]天)"_s);
    return re;
}

// "C产品则从…", "小李依次为…": an adverb between a subject and its figures is no part of its name.
QString WithoutNameTail(QString name) {
    for (const QString& word : Lexicon::Builtin().Words(u"name-tail"_s))
        if (name.size() > word.size() && name.endsWith(word)) name.chop(word.size());
    return name;
}

namespace {

// "A店1月销售额120万元，2月135万元" → subject "A店" and the rest "1月销售额…".
std::optional<std::pair<QString, QString>> SubjectAndRest(const QString& sentence) {
    const QRegularExpressionMatch m = PeriodStart().match(sentence);
    if (!m.hasMatch()) return std::nullopt;
    // "2022年Q1 120、Q2 135": a period that heads periods of another kind is the subject.
    if (m.capturedStart() == 0) {
        const QRegularExpressionMatch inner = PeriodStart().match(sentence, m.capturedEnd());
        if (!inner.hasMatch() || inner.capturedStart() != m.capturedEnd() ||
            inner.captured().back() == m.captured().back())
            return std::nullopt;
        return std::pair{m.captured(), sentence.mid(inner.capturedStart())};
    }
    QString subject = sentence.left(m.capturedStart()).trimmed();
    static const QRegularExpression tail(u"(?:的|在|于|分别|为|是|，|,|：|:|\\s)+$"_s);
    subject.remove(tail);
    static const QRegularExpression digit(u"\\d"_s);
    if (subject.isEmpty() || subject.size() > 10 || subject.contains(digit) ||
        subject.contains(u'：') || subject.contains(u':'))
        return std::nullopt;
    return std::pair{subject, sentence.mid(m.capturedStart())};
}

// One sentence per subject, each a list over the same periods.
std::optional<ChartData> SubjectSentences(const QStringList& sentences) {
    if (sentences.size() < 2) return std::nullopt;
    ChartData d;
    for (const QString& sentence : sentences) {
        const auto parts = SubjectAndRest(sentence.trimmed());
        if (!parts) return std::nullopt;
        const ChartData one = ReadProse(BlankPairsAsLines(parts->second));
        if (one.series.size() != 1 || one.labels.size() < 2) return std::nullopt;
        if (d.series.isEmpty()) {
            d.labels = one.labels;
            d.unit = one.unit;
            d.title = one.series.first().name.isEmpty() ? one.title : one.series.first().name;
        } else if (one.labels != d.labels) {
            return std::nullopt;
        }
        d.series.append(Series{parts->first, one.series.first().values});
    }
    return d;
}

// "两个项目各季度利润：项目甲 Q1 -120 …；项目乙 …": subjects after a heading, one a
// sentence (or one a clause when the text has one sentence).
std::optional<ChartData> SubjectsUnderHeading(const QString& text) {
    static const QRegularExpression headingEnd(u"^([^：:\\n]{2,30})[：:]\\s*"_s);
    static const QRegularExpression sentenceStop(u"[；;。\\n]"_s);
    static const QRegularExpression clauseStop(u"[，,]"_s);
    const auto read = [&](const QString& body) {
        QStringList sentences = body.split(sentenceStop, Qt::SkipEmptyParts);
        if (sentences.size() < 2) sentences = body.split(clauseStop, Qt::SkipEmptyParts);
        return SubjectSentences(sentences);
    };
    // The heading first: "各产品线去年和今年的销量：手机 去年…" names no subject; else a first
    // clause without figures ("北京和上海的月均气温，北京1月-3℃、…").
    static const QRegularExpression headingClause(u"^([^\\d：:\\n，,；;。]{2,30})[，,]\\s*"_s);
    std::optional<ChartData> d;
    QString heading;
    for (const QRegularExpression* re : {&headingEnd, &headingClause}) {
        const QRegularExpressionMatch m = re->match(text);
        if (d || !m.hasMatch()) continue;
        d = read(text.mid(m.capturedEnd()));
        if (d) heading = m.captured(1);
    }
    if (!d) d = read(text);
    if (d && !heading.isEmpty()) {
        QString unit;
        const QString title = TitleFromWords(heading, &unit);
        if (!title.isEmpty()) d->title = title;
        if (d->unit.isEmpty()) d->unit = unit;
    }
    return d;
}

struct Change {
    QString subject;
    QString from;  // periods, empty when the clause names none
    QString to;
    double a = 0;
    double b = 0;
    QString unit;
    QStringList later;  // "，再到2024年的680毫米": periods and figures after the change
    QList<double> laterValues;
};

std::optional<Change> ChangeIn(const QString& clause) {
    if (!clause.contains(u'从')) return std::nullopt;  // (most clauses: no regex)
    static const QRegularExpression re(
        uR"(^\s*((?:[^\d，,从]|\d(?![\d.]*[年月%]))+?)(?:的\S{0,6}?)?从(?:((?:19|20)\d\d年(?:\d{1,2}月)?)的?)?)"
        uR"((-?\d+(?:\.\d+)?)\s*(%|[^\d\s，,到至增降上下提减]{0,4}?)\s*)"
        u"(?:"_s +
        ChangeVerbs() +
        uR"()?了?(?:到|至|为)了?)"
        uR"((?:((?:19|20)\d\d年(?:\d{1,2}月)?)的?)?(-?\d+(?:\.\d+)?)\s*(%|[^\d\s，,。]{0,4}))"_s);
    const QRegularExpressionMatch m = re.match(clause);
    if (!m.hasMatch()) return std::nullopt;
    Change c{WithoutNameTail(m.captured(1).trimmed()),
             m.captured(2),
             m.captured(5),
             m.captured(3).toDouble(),
             m.captured(6).toDouble(),
             m.captured(7).isEmpty() ? m.captured(4) : m.captured(7),
             {},
             {}};
    return c;
}

// "北京人均收入从…，上海从…，广州从…": the first subject carries the metric the others leave
// out; names of one length elsewhere tell where the subject ends.
void SubjectOutOfMetric(ChartData& d) {
    if (d.series.size() < 2) return;
    qsizetype size = d.series[1].name.size();
    qsizetype longest = 0;
    for (qsizetype i = 1; i < d.series.size(); ++i) {
        longest = std::max(longest, d.series[i].name.size());
        if (d.series[i].name.size() != size) size = -1;  // names of several lengths
    }
    QString& first = d.series.first().name;
    // ("我们学校清北录取" beside "985录取": whose the figures are first.)
    // ("本市年降水量" beside "邻市": unless it is parallel to the others.)
    if (const QString scope = ScopeAtStart(first); !scope.isEmpty() &&
                                                   first.size() > scope.size() + 1 &&
                                                   scope.back() != d.series[1].name.back()) {
        if (d.title.isEmpty()) d.title = scope;
        first.remove(0, scope.size());
    }
    // ("苹果产量" beside "梨", "2路日均客流" beside "9路", "快1线": the metric known, the
    // name is what stands before it.)
    qsizetype end = first.size() - prose::MatchSuffixAny(first, prose::kMetricWords);
    for (const QString& w : Lexicon::Builtin().Words(u"metric"_s))
        if (first.endsWith(w)) end = std::min(end, first.size() - w.size());
    if (end < first.size())
        for (const QString& w : Lexicon::Builtin().Words(u"metric-prefix"_s))
            if (QStringView(first).left(end).endsWith(w)) end -= w.size();
    // ("本市年降水量": how often it is measured goes with it.)
    if (end < first.size() && end >= 3 && prose::In(first[end - 1], u"年月日周")) --end;
    if (size < 0) {
        if (end > 0 && end < first.size() && end <= longest + 2) {
            if (d.title.isEmpty()) d.title = first.mid(end);
            first.truncate(end);
        }
        return;
    }
    if (size == 0 || first.size() < size + 2) return;
    // ("青铜纹冰箱贴" beside "书签": a name longer than the others, with nothing measured
    // or timed after their length, is whole.)
    const QString after = first.mid(size);
    const Lexicon& lex = Lexicon::Builtin();
    if (end == first.size() && !prose::FindTimeExpression(after).Found() &&
        lex.FindIn(u"metric"_s, after).isEmpty() &&
        lex.FindIn(u"metric-prefix"_s, after).isEmpty() &&
        lex.FindIn(u"measure-verb"_s, after).isEmpty() && !after.contains(u'每') &&
        !after.contains(u'的'))
        return;
    if (end == first.size() || end < size || end > size + 2) end = size;
    // ("我们驿站派件量" beside "揽件量": names that end alike are the metrics.)
    const bool alike = std::all_of(d.series.begin() + 1, d.series.end(),
                                   [&](const Series& s) { return s.name.back() == first.back(); });
    if (alike && size >= 2) {
        if (d.title.isEmpty()) d.title = first.chopped(size);
        first = first.right(size);
        return;
    }
    if (d.title.isEmpty()) d.title = first.mid(end);
    first.truncate(end);
}

// "中国从2010年的20%增长到了2020年的25%，印度从20%增长至23%": one series per subject over
// the periods the first clause names.
std::optional<ChartData> FromToPerSubject(const QString& text) {
    static const QRegularExpression stop(u"[，,；;。\\n]"_s);
    static const QRegularExpression heading(u"^([^：:\\n]{2,40})[：:]\\s*"_s);
    const QRegularExpressionMatch h = heading.match(text);
    QList<Change> changes;
    // "…2023年的2100台再到2024年的3600台": a change told on in the same clause.
    static const QRegularExpression onward(
        u"(?<=[\\d\\p{Han}])(?<![年月])(?=(?:再|又)(?:增长|上升|下降|提高|提升|回落|减少|降低|增加|上涨|下跌|升|降|涨|跌|变)?了?(?:到|至))"_s);
    QString body = text.mid(h.hasMatch() ? h.capturedEnd() : 0);
    if (body.contains(u'再') || body.contains(u'又')) body.replace(onward, u"，"_s);
    for (const QString& clause : body.split(stop, Qt::SkipEmptyParts)) {
        static const QRegularExpression then(
            uR"(^\s*((?:19|20)\d\d年)?(?:再|又|然后|之后|最后)(?:增长|上升|下降|提高|提升|回落|减少|降低|增加|上涨|下跌|升|降|涨|跌|变)?了?(?:到|至|为)了?((?:19|20)\d\d年(?:\d{1,2}月)?)?的?(-?\d+(?:\.\d+)?))"_s);
        const QString lead = clause.trimmed().left(1);
        if (const QRegularExpressionMatch m =
                !changes.isEmpty() && !lead.isEmpty() &&
                        (prose::In(lead[0], u"再又然之最") || lead[0].isDigit())
                    ? then.match(clause)
                    : QRegularExpressionMatch();
            m.hasMatch()) {
            const QString when = m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
            if (when.isEmpty()) continue;  // a later figure without its period: no telling
            changes.back().later.append(when);
            changes.back().laterValues.append(m.captured(3).toDouble());
            continue;
        }
        const std::optional<Change> c = ChangeIn(clause);
        if (c) changes.append(*c);
    }
    if (changes.size() < 2) return std::nullopt;
    // (Every subject as many times, or the later ones are left out.)
    const bool later = std::all_of(changes.begin(), changes.end(), [&](const Change& c) {
        return c.later.size() == changes.front().later.size();
    });
    ChartData d;
    for (const Change& c : changes) {
        if (d.labels.isEmpty() && !c.from.isEmpty() && !c.to.isEmpty())
            d.labels = QStringList{c.from, c.to} + (later ? c.later : QStringList());
        if (d.unit.isEmpty()) d.unit = c.unit;
        d.series.append(
            Series{c.subject, QList<double>{c.a, c.b} + (later ? c.laterValues : QList<double>())});
    }
    // "各省城镇化率从2010年到2020年的变化：广东从66.2%提高到74.2%": the heading names the periods.
    if (d.labels.isEmpty() && h.hasMatch()) {
        for (auto it = PeriodStart().globalMatch(h.captured(1)); it.hasNext();)
            d.labels.append(it.next().captured());
        if (d.labels.size() != 2) return std::nullopt;
    }
    // "从2020年到2024年，手机银行用户从1.2万增长到3.8万，…": or a clause of its own before.
    if (const QString first = text.section(stop, 0, 0); d.labels.isEmpty() && !h.hasMatch()) {
        for (auto it = PeriodStart().globalMatch(first); it.hasNext();)
            d.labels.append(it.next().captured());
        if (d.labels.size() != 2 || ChangeIn(first)) return std::nullopt;
    }
    if (d.labels.isEmpty()) return std::nullopt;
    if (h.hasMatch()) d.title = TitleFromWords(h.captured(1), &d.unit);
    SubjectOutOfMetric(d);
    return d;
}

// "未来一周最高气温 …，最低气温 …": words before the first name, which the others are as
// long as and end alike with, say when or what of the whole chart.
void TrimLeadingWords(ChartData& d) {
    const QString& first = d.series.first().name;
    const qsizetype size = d.series[1].name.size();
    if (size == 0 || first.size() <= size) return;
    for (qsizetype i = 1; i < d.series.size(); ++i)
        if (d.series[i].name.size() != size || d.series[i].name.back() != first.back()) return;
    if (d.title.isEmpty()) d.title = first.left(first.size() - size);
    d.series.first().name = first.right(size);
}

// "广州：41、69、85", "最高气温 28 30 31": a name and its figures.
std::optional<Series> NamedRow(const QString& piece, QString* unit) {
    static const QRegularExpression row(
        uR"(^\s*([^\d：:，,、]{1,12}?)\s*[：:]?\s*((?:-?\d+(?:\.\d+)?[^\d\s、，,/：:]{0,4}\s*[、，,/\s]\s*)+-?\d+(?:\.\d+)?)([^\d\s、，,/]{0,4})\s*$)"_s);
    static const QRegularExpression figure(u"-?\\d+(?:\\.\\d+)?"_s);
    static const QRegularExpression period(u"\\d\\s*(?:年|月|日|号|季度|周)"_s);
    const QRegularExpressionMatch m = row.match(piece);
    if (!m.hasMatch() || m.captured(2).contains(period)) return std::nullopt;
    Series s{m.captured(1).trimmed(), {}};
    for (auto it = figure.globalMatch(m.captured(2)); it.hasNext();)
        s.values.append(it.next().captured().toDouble());
    // "Q4 170, Q3 150": a name glued to a figure is a label, and a row holds three or more.
    const QChar after = m.capturedStart(2) > 0 ? piece[m.capturedStart(2) - 1] : QChar();
    if (s.values.size() < 3 || (!after.isSpace() && !QStringView(u"：:").contains(after)))
        return std::nullopt;
    if (unit && unit->isEmpty()) *unit = m.captured(3);
    return s;
}

// "月份：1月、2月、3月": a row of periods naming the columns.
QStringList PeriodRow(const QString& piece) {
    static const QRegularExpression row(u"^\\s*[^\\d：:]{1,8}[：:]\\s*(.+)$"_s);
    static const QRegularExpression split(u"[、，,\\s]+"_s);
    const QRegularExpressionMatch m = row.match(piece);
    if (!m.hasMatch()) return {};
    const QStringList items = m.captured(1).split(split, Qt::SkipEmptyParts);
    return std::all_of(items.begin(), items.end(), IsPeriodText) ? items : QStringList{};
}

// Rows of figures, each under its name, over the same columns: "最高气温 28 30 31，最低气温
// 19 21 22，从周一到周日", "月份：1月、2月\n广州：41、69\n哈尔滨：4、6".
std::optional<ChartData> NamedRows(const QString& text) {
    static const QRegularExpression lineStop(u"[；;\\n]"_s);
    static const QRegularExpression clauseStop(u"[，,；;\\n]"_s);
    static const QRegularExpression digit(u"\\d"_s);
    // Tables have readers of their own.
    if (text.contains(u'\t') || text.contains(u'|')) return std::nullopt;
    QStringList pieces = text.split(lineStop, Qt::SkipEmptyParts);
    if (pieces.size() < 2) pieces = text.split(clauseStop, Qt::SkipEmptyParts);
    ChartData d;
    QString heading;
    for (const QString& piece : pieces) {
        if (const QStringList labels = PeriodRow(piece); !labels.isEmpty() && d.labels.isEmpty()) {
            d.labels = labels;
        } else if (std::optional<Series> s = NamedRow(piece, &d.unit)) {
            d.series.append(*s);
        } else if (piece.contains(digit)) {
            return std::nullopt;
        } else if (d.series.isEmpty() && heading.isEmpty()) {
            // A row of blank-separated words heads a table ("产品 一月 二月 三月").
            if (piece.trimmed().contains(u' ')) return std::nullopt;
            heading = piece;
        }
    }
    if (d.series.size() < 2) return std::nullopt;
    const qsizetype n = d.series.first().values.size();
    for (const Series& s : d.series)
        if (s.values.size() != n) return std::nullopt;
    // "年份 2021 2022 2023\n股票型 1.2 1.5 1.9": a first row of years heads the columns.
    const auto years = [](const Series& s) {
        return std::all_of(s.values.begin(), s.values.end(),
                           [](double v) { return v >= 1900 && v <= 2100 && v == std::floor(v); });
    };
    if (d.labels.isEmpty() && years(d.series.front()) &&
        std::none_of(d.series.begin() + 1, d.series.end(), years)) {
        for (const double v : d.series.takeFirst().values) d.labels.append(QString::number(v));
    }
    if (d.labels.isEmpty()) d.labels = RangeLabels(text);
    if (d.labels.size() != n) {
        d.labels.clear();
        for (qsizetype i = 1; i <= n; ++i) d.labels.append(QString::number(i));
    }
    QString unit;
    d.title = TitleFromWords(heading, &unit);
    if (d.unit.isEmpty()) d.unit = unit;
    TrimLeadingWords(d);
    return d;
}

}  // namespace

std::optional<ChartData> ReadChanges(const QString& text) {
    static const QRegularExpression stop(u"[，,；;。\\n]"_s);
    const QString first = text.section(stop, 0, 0);
    if (first.count(PeriodStart()) != 2 || ChangeIn(first)) return std::nullopt;
    return FromToPerSubject(text);
}

std::optional<ChartData> ReadSubjects(const QString& text) {
    if (std::optional<ChartData> d = ListsPerSubject(text)) return d;
    if (std::optional<ChartData> d = NamedRows(text)) return d;
    if (std::optional<ChartData> d = FromToPerSubject(text)) return d;
    return SubjectsUnderHeading(text);
}

}  // namespace shb::host::engine
