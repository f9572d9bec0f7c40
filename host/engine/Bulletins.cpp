#include "Bulletins.h"

#include "Intent.h"
#include "ProseParts.h"

#include <QRegularExpression>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

// "从主要税种看，", "分月看，": a group of parts begins.
const QRegularExpression& GroupMarker() {
    static const QRegularExpression re(
        uR"((?:^|[。；;\n，,])\s*(从|分|按)(\p{Han}{1,8}?)(?:来)?看[，,：:])"_s);
    return re;
}

// Where a word stands in a name after the name's own first two characters; -1 if not.
qsizetype After(const QString& name, const QString& word) {
    const qsizetype at = name.indexOf(word, 2);
    return at >= 2 ? at : -1;
}

// "诊疗" of "总诊疗", "产值", "接待" in "5A级景区接待游客", "在校" of "小学在校生": a measure
// or a verb; "游客" that ends "国内游客" and "境外游客" is what is counted, part of the names,
// and so is "卫生" of "基层医疗卫生机构" after a whole of "医疗卫生机构3126个".
bool IsMeasureOrVerb(const QString& word, const QStringList& labels, const QString& whole,
                     const QString& text) {
    // ("用户总数…，5G用户612.3万户": a word the figures are counted in is what is counted.)
    const auto countedIn = [&] {
        return text.contains(
            QRegularExpression(u"\\d[万亿千百]?"_s + QRegularExpression::escape(word.right(1))));
    };
    if (whole.contains(u'总' + word) || (whole.contains(word + u'总') && !countedIn()) ||
        prose::kMetricWords.contains(word))
        return true;
    // "快递业务量", "营业额": a word of a measure; "常住" of "常住人口": the start of one.
    if (prose::In(word.back(), u"量额值率") || prose::MatchSuffixAny(word, prose::kMetricWords) > 0)
        return true;
    // (The parts said with the measure after it too: "城镇常住人口248.6万人".)
    const auto measureAfter = [&](const QString& l) {
        const qsizetype at = text.indexOf(l);
        return After(l, word) < 0 ||
               (at >= 0 && prose::MatchAny(text, at + l.size(), prose::kMetricWords) > 0);
    };
    if (whole.contains(word) && std::all_of(labels.begin(), labels.end(), measureAfter))
        for (qsizetype at = whole.indexOf(word); at >= 0; at = whole.indexOf(word, at + 1))
            if (prose::MatchAny(whole, at + word.size(), prose::kMetricWords) > 0) return true;
    QStringList tails;
    for (const QString& l : labels)
        if (const qsizetype at = After(l, word); at >= 0) tails.append(l.mid(at + word.size()));
    tails.removeDuplicates();
    if (tails.size() != 1) return tails.size() > 1;
    // (What the whole counts stands before its figure: "医疗卫生机构3126个"; "消费品" of
    // "消费品零售总额86.4亿元" is the measure's.)
    const QString counted = word + tails.front();
    for (qsizetype at = whole.indexOf(counted); at >= 0; at = whole.indexOf(counted, at + 1))
        if (prose::DigitAt(whole, at + counted.size())) return false;
    return !tails.front().isEmpty();
}

// The longest word of the whole that every part but at most one carries after its name.
QString RepeatedWord(const QStringList& labels, const QString& whole, const QString& text) {
    QString best;
    const qsizetype need = labels.size() - (labels.size() >= 3 ? 1 : 0);
    for (const QString& l : labels)
        for (qsizetype from = 2; from + 2 <= l.size(); ++from)
            for (qsizetype n = l.size() - from; n >= 2 && n > best.size(); --n) {
                const QString word = l.mid(from, n);
                if (!whole.contains(word)) continue;
                const auto carries = [&](const QString& o) { return After(o, word) >= 0; };
                if (std::count_if(labels.begin(), labels.end(), carries) >= need &&
                    IsMeasureOrVerb(word, labels, whole, text))
                    best = word;
            }
    return best;
}

// The start every name shares, leaving two characters or more of each.
QString SharedLead(const QStringList& names) {
    qsizetype n = 0;
    const QString& first = names.front();
    while (n < first.size() && std::all_of(names.begin(), names.end(), [&](const QString& l) {
               return l.size() - n - 1 >= 2 && l[n] == first[n];
           }))
        ++n;
    return first.left(n);
}

// "主城区快递业务量3.6亿件，郊区县2.2亿件": a measure said elsewhere in the text that the
// first part alone carries is none of its name.
void MeasureOutOfFirst(QStringList& names, const QString& text) {
    QString& first = names.front();
    // (Said as a measure: before a figure of its own, "其中，快递业务量5.8亿件".)
    const auto saidWithFigure = [&](const QString& word) {
        const qsizetype lead = first.size() - word.size();
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
            if (prose::DigitAt(text, at + word.size()) &&
                (at < lead || QStringView(text).mid(at - lead, first.size()) != first))
                return true;
        return false;
    };
    for (qsizetype n = first.size() - 2; n >= 3; --n) {
        const QString word = first.right(n);
        if (!saidWithFigure(word) ||
            std::any_of(names.begin() + 1, names.end(), [&](const QString& o) {
                return o.contains(word) || std::abs(o.size() - (first.size() - n)) > 2;
            }))
            continue;
        first.chop(n);
        return;
    }
}

// "本科录取387人，专科录取168人，出国留学21人": a verb said with some parts but not with all
// names what those parts are ("本科录取"), when no other rule took it away from all.
void VerbsBackWhereNotAll(QStringList& names, const QString& text) {
    QList<QString> verbOf(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        for (const QString& verb : prose::kDoneVerbs)
            if (const qsizetype at = text.indexOf(names[i] + verb);
                at >= 0 && prose::DigitAt(text, at + names[i].size() + verb.size())) {
                verbOf[i] = verb;
                break;
            }
    const qsizetype said = names.size() - verbOf.count(QString());
    // ("省博物馆接待观众412万人次" says the verb too, with what was done after it.)
    const auto saysVerb = [&](qsizetype i) {
        return !verbOf[i].isEmpty() ||
               std::any_of(prose::kDoneVerbs.begin(), prose::kDoneVerbs.end(),
                           [&](const QString& v) { return text.contains(names[i] + v); });
    };
    qsizetype withVerb = 0;
    for (qsizetype i = 0; i < names.size(); ++i) withVerb += saysVerb(i) ? 1 : 0;
    if (said < 2 || withVerb == names.size()) return;
    for (qsizetype i = 0; i < names.size(); ++i) names[i] += verbOf[i];
}

}  // namespace

void PartsByName(ChartData& d, const QString& text) {
    // (A bulletin is a paragraph or two: its names are looked for in the text again.)
    constexpr qsizetype kFewItems = 30;
    constexpr qsizetype kParagraphs = 20000;
    if (d.series.size() != 1 || d.labels.size() < 2 || d.labels.size() > kFewItems ||
        text.size() > kParagraphs)
        return;
    // (The parts follow 其中, or the first group of them.)
    qsizetype among = text.indexOf(u"其中"_s);
    if (among < 0) among = GroupMarker().match(text).capturedStart();
    if (among <= 0) return;
    // (The sentence that states the whole.)
    const qsizetype start = std::max(qsizetype(0), text.lastIndexOf(u'\n', among) + 1);
    const QString whole = text.mid(start, among - start);
    const QString word = RepeatedWord(d.labels, whole, text);
    QStringList cut = d.labels;
    for (QString& l : cut) {
        if (word.isEmpty()) break;
        // ("幼儿园在园幼儿" beside "小学在校生": the one part said otherwise is cut where
        // the word would begin.)
        const qsizetype at = After(l, word) >= 0 ? After(l, word) : After(l, word.left(1));
        if (at >= 0) l.truncate(at);
    }
    // "接待国内游客", "接待入境游客": a word of the whole that leads every part is none of it.
    if (const QString lead = SharedLead(cut); lead.size() >= 2 && whole.contains(lead))
        for (QString& l : cut) l.remove(0, lead.size());
    // "对东盟", "对欧盟": the word that leads every part is none of it.
    const QChar lead = cut.front().front();
    if (prose::In(lead, u"对向从在给") &&
        std::all_of(cut.begin(), cut.end(),
                    [&](const QString& l) { return l.size() >= 3 && l.front() == lead; }))
        for (QString& l : cut) l.remove(0, 1);
    MeasureOutOfFirst(cut, text);
    if (word.isEmpty()) VerbsBackWhereNotAll(cut, text);
    if (cut.removeDuplicates() == 0) d.labels = cut;
}

bool SaysGrowth(const QString& text) {
    static const QRegularExpression growth(u"增速|增幅|增长率|涨幅|降幅|同比|环比|增长情况"_s);
    return text.contains(growth);
}

bool AsksForGrowth(const QStringList& clauses) {
    return std::any_of(clauses.begin(), clauses.end(), SaysGrowth);
}

QString GrowthInPlaceOfAmounts(const QString& text) {
    static const QRegularExpression amount(
        uR"((?<=\p{Han})\d[\d.,]*\s*[^\d，,。；;%％\s]{0,4}[，,]\s*(?=(?:同比|环比|比上年|较上年)?(?:增长|下降|增加|减少|上涨|下跌|回落|提高|降低)了?\s*-?\d[\d.]*\s*[%％]))"_s);
    QString out = text;
    return out.remove(amount);
}

void KeepGroupAsked(ChartData& d, const QString& text, const QStringList& clauses) {
    const QRegularExpression& group = GroupMarker();
    constexpr qsizetype kFewItems = 30;
    if (clauses.isEmpty() || d.labels.size() < 3 || d.labels.size() > kFewItems) return;
    QList<QRegularExpressionMatch> groups;
    for (auto it = group.globalMatch(text); it.hasNext();) groups.append(it.next());
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QString name = groups[g].captured(2);
        const QString said = name.size() >= 2 ? name : groups[g].captured(1) + name;
        if (std::none_of(clauses.begin(), clauses.end(),
                         [&](const QString& c) { return c.contains(said); }))
            continue;
        const qsizetype from = groups[g].capturedEnd();
        const qsizetype to = g + 1 < groups.size() ? groups[g + 1].capturedStart() : text.size();
        QList<bool> keep;
        for (const QString& l : d.labels) {
            // (Where the item is first said: "出口" inside "一般贸易进出口" is none of the group.)
            const qsizetype at = text.indexOf(l);
            keep.append(at >= from && at < to);
        }
        const qsizetype kept = std::count(keep.begin(), keep.end(), true);
        if (kept < 2 || kept == d.labels.size()) continue;
        KeepLabels(d, keep);
        return;
    }
}

}  // namespace shb::host::engine
