// Passes over the names read: units said with them, verbs that are no part of them.
#include "Labels.h"

#include "Intent.h"
#include "Lexicon.h"
#include "ProseParts.h"
#include "Records.h"
#include "Tokens.h"

#include <QRegularExpression>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {}  // namespace

// "流量(GB)", "入境游客（万人次）": a unit in a series name is the chart's when all that
// name one agree.
void UnitsOutOfSeriesNames(ChartData& d) {
    QStringList units;
    for (Series& s : d.series) {
        QString unit;
        s.name = NameWithoutUnit(s.name, &unit);
        units.append(unit);
    }
    units.removeAll(QString());
    if (d.unit.isEmpty() && !units.isEmpty() && units.count(units.front()) == units.size())
        d.unit = units.front();
}

// "话务员平均通话时长（分钟） 小刘 4.2": a unit in brackets before the first figure, or a
// note at the end.
QString UnitInHeading(const QString& text) {
    static const QRegularExpression bracket(
        uR"([（(]\s*(?:单位[:：]?)?\s*([^（）()\d\s，,]{1,6})\s*[)）])"_s);
    static const QRegularExpression digit(u"\\d"_s);
    // "… 李子 30 单位吨": a unit note that ends the text.
    static const QRegularExpression noteAtEnd(
        uR"((?:^|[\s，,。；;])(?:单位|都是)[是为:：]?\s*([^\s\d，,。；;（）()]{1,6})[\s。.]*$)"_s);
    // ("…PM2.5日均（μg/m³）：": a bracket that ends the heading line counts too.)
    static const QRegularExpression headingEnd(u"^\\s*[：:]?\\s*(?:\\n|$)"_s);
    QRegularExpressionMatch m = bracket.match(text);
    const qsizetype firstDigit = text.indexOf(digit);
    const bool endsHeading = m.hasMatch() &&
                             headingEnd.match(QStringView(text).mid(m.capturedEnd())).hasMatch() &&
                             !text.left(m.capturedStart()).contains(u'\n');
    if (!m.hasMatch() || (firstDigit >= 0 && m.capturedStart() > firstDigit && !endsHeading))
        m = noteAtEnd.match(text);
    if (!m.hasMatch()) return {};
    return prose::IsUnitText(m.captured(1)) ? m.captured(1) : QString();
}

// "孩子教育花销 元 折线图", "(元) 饼图看看", "元/升 折线", "单价是元/斤": a unit written
// alone among words with no figure (after a table or JSON, mostly), and the title
// without it or requests to draw.
QString UnitWordAlone(const QString& all, QString* title) {
    // (A note sits before or after the data: a long paste is looked at at its ends only.)
    constexpr qsizetype kEnds = 2000;
    const QString text = all.size() > 2 * kEnds ? all.left(kEnds) + u'\n' + all.right(kEnds) : all;
    static const QRegularExpression saidIs(u"^\\p{Han}{1,4}[是为]"_s);
    QString unit;
    for (QString clause : prose::SplitAny(text, u"，,。；;\n}]", Qt::SkipEmptyParts)) {
        // ("数字是万元：" ends a heading.)
        while (clause.endsWith(u'：') || clause.endsWith(u':')) clause.chop(1);
        // (Nor a table's row: its reader read its units.)
        if (clause.contains(u'：') || clause.contains(u':') || clause.contains(u'"') ||
            clause.contains(u'|') || clause.contains(u'\t'))
            continue;
        // Words between blanks and brackets.
        const auto apart = [](QChar c) {
            return prose::IsAsciiSpace(c) || prose::In(c, u"（）()");
        };
        for (qsizetype from = 0, end = 0; unit.isEmpty() && from < clause.size(); from = end) {
            while (from < clause.size() && apart(clause[from])) ++from;
            for (end = from; end < clause.size() && !apart(clause[end]);) ++end;
            if (end == from) break;
            static const QRegularExpression unitWord(u"^单位[是为]?"_s);
            QString word = clause.mid(from, end - from);
            if (word.contains(u'是') || word.contains(u'为')) word.remove(saidIs);
            if (word.startsWith(u"单位"_s)) word.remove(unitWord);
            if (word == u"百分比%" || word == u"百分比" || word == u"百分数") word = u"%"_s;
            // ("美元 7.12 7.15": a word before figures names them.)
            const QString after = clause.mid(end).trimmed();
            const bool figuresAfter = !after.isEmpty() && after.front().isDigit();
            if (!figuresAfter && prose::IsUnitText(word) &&
                Lexicon::Builtin().FindIn(u"request-word"_s, word).isEmpty())
                unit = word;
        }
        if (!unit.isEmpty()) break;
    }
    // "孩子教育花销 元 折线图" as a title: its first word only.
    if (title && !unit.isEmpty() && title->contains(u' ' + unit)) {
        const qsizetype blank = title->indexOf(u' ');
        if (blank > 0) title->truncate(blank);
    }
    return unit;
}

// "每月用水量吨数", "跑的公里数": the measure the heading counts in gives the unit.
QString UnitOfCountWord(const QString& title) {
    static const QRegularExpression count(uR"((\p{Han}{1,2})数(?!据|字|值|量|额|学))"_s);
    for (auto it = count.globalMatch(title); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // (Counts of things, "人数", "户数", "杯数", stay without a unit.)
        static const QString classifiers =
            u"人名位个次单份户步杯件台辆张本只家场天分条项票桌通束球题局盘套笔"_s;
        for (const QString& unit : {m.captured(1), m.captured(1).right(1)})
            if (prose::MatchBaseUnit(unit, 0, false) == unit.size() &&
                !(unit.size() == 1 && classifiers.contains(unit)))
                return unit;
    }
    return {};
}

// "全班45人，选篮球的18人", "参加绘画班的15人", "在抖音的播放量": the verb before an item
// or a series is no part of it.
namespace {

// "12个人喜欢篮球", "选猫的210人": verbs of choice and the people counted before a name.
void ChoiceVerbsOutOfNames(const QList<QString*>& names, const QString& text) {
    const Lexicon& lex = Lexicon::Builtin();
    for (QString* name : names) {
        // "选猫的210人": one character is name enough before 的 and a figure.
        static const QRegularExpression figureAfter(u"^的\\s*\\d"_s);
        // "12个人喜欢篮球", "三十二个人完全正常": the people counted are none of the name, nor
        // the verb of choice after them.
        if (name->size() >= 3 && prose::In(name->front(), u"人位名")) {
            const QString rest = name->mid(1);
            const QString verb = lex.FindIn(u"choice-verb"_s, rest);
            if (!verb.isEmpty() && rest.startsWith(verb) && rest.size() > verb.size())
                name->remove(0, 1 + verb.size());
            else if (text.contains(u'个' + *name))
                name->remove(0, 1);
        }
        const QString choice = lex.FindIn(u"choice-verb"_s, *name);
        // (The text is searched only for a name that starts with such a verb.)
        if (!choice.isEmpty() && name->startsWith(choice) && name->size() > choice.size())
            if (const qsizetype at = text.indexOf(*name + u'的');
                at >= 0 && (name->size() - choice.size() >= 2 ||
                            figureAfter.match(QStringView(text).mid(at + name->size())).hasMatch()))
                name->remove(0, choice.size());
        *name = WithoutLeadVerb(*name);
    }
}

}  // namespace

void VerbsOutOfNames(ChartData& d, const QString& text) {
    QList<QString*> names;
    for (QString& label : d.labels) names.append(&label);
    // (A column's header names its series as written: "参加社团人数".)
    for (Series& s : d.series)
        if (!HeadsColumn(text, s.name)) names.append(&s.name);
    ChoiceVerbsOutOfNames(names, text);
    const Lexicon& lex = Lexicon::Builtin();
    // The rules below search the text for each name: for charts typed as words (a pasted
    // table of thousands of rows would take minutes), whose names are few.
    constexpr qsizetype kFewNames = 60;
    if (d.labels.size() > kFewNames || d.series.size() > kFewNames) return;
    // "技术部投合唱32票…，市场部投…": a verb of choice every series name ends with, then
    // what was chosen, names nothing ("直播观看" as a field's name keeps its 看).
    for (const QString& verb : lex.Words(u"choice-verb"_s))
        if (d.series.size() >= 2 &&
            std::all_of(d.series.begin(), d.series.end(), [&](const Series& s) {
                const qsizetype at = text.indexOf(s.name);
                return s.name.size() >= verb.size() + 2 && s.name.endsWith(verb) && at >= 0 &&
                       at + s.name.size() < text.size() &&
                       prose::IsIdeograph(text[at + s.name.size()]);
            })) {
            for (Series& s : d.series) s.name.chop(verb.size());
            break;
        }
    // "3月美团派了420单、饿了么派了310单": a verb every name ends with, said with 了, is none
    // of them.
    const bool said = text.contains(u'了');  // (one look spares a search per name)
    for (QList<QString*> same : {names.mid(0, d.labels.size()), names.mid(d.labels.size())}) {
        const auto verbOf = [&](const QString* n) {
            return n->size() >= 3 && n->back() == same.front()->back() && text.contains(*n + u'了');
        };
        if (same.size() >= 2 && said && std::all_of(same.begin(), same.end(), verbOf))
            for (QString* n : same) n->chop(1);
    }
    // "机修工18人，前台接待6人": a verb that ends a later item only, before its figure, is
    // part of its name (said of the first it would be what all of them did).
    // (Each name is looked for once; the verbs are tried where it stands, and only in a
    // text where one of them stands before a figure.)
    const bool doneVerbs =
        std::any_of(prose::kDoneVerbs.begin(), prose::kDoneVerbs.end(), [&](const QString& verb) {
            for (qsizetype at = text.indexOf(verb); at >= 0; at = text.indexOf(verb, at + 1))
                if (prose::DigitAt(text, at + verb.size())) return true;
            return false;
        });
    for (qsizetype i = 1; doneVerbs && i < d.labels.size(); ++i) {
        const QString& label = d.labels[i];
        QString found;
        for (qsizetype at = text.indexOf(label); at >= 0 && found.isEmpty() && !label.isEmpty();
             at = text.indexOf(label, at + 1)) {
            const QStringView after = QStringView(text).mid(at + label.size());
            for (const QString& verb : prose::kDoneVerbs)
                if (after.startsWith(verb) &&
                    prose::DigitAt(text, at + label.size() + verb.size())) {
                    found = verb;
                    break;
                }
        }
        if (!found.isEmpty() && !text.contains(d.labels.front() + found)) d.labels[i] += found;
    }
    // "奖金分给销售部3万，技术部2万": what was given, before the verb, heads the items.
    if (d.labels.size() < 2) return;
    QString& first = d.labels.front();
    const QString lead = lex.FindIn(u"lead-verb"_s, first);
    if (const qsizetype at = lead.size() >= 2 ? first.indexOf(lead) : -1;
        at >= 2 && first.size() - at - lead.size() >= 2 &&
        std::none_of(d.labels.begin() + 1, d.labels.end(),
                     [&](const QString& l) { return l.contains(lead); }))
        first.remove(0, at + lead.size());
}

}  // namespace shb::host::engine
