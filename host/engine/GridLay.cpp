// The grid reader's layout: the facts as a chart, subjects or keys on the axis; and the
// clauses a text parts with blanks only.
#include "GridParts.h"
#include "Lexicon.h"
#include "ProseParts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace shb::host::engine::grid {

using namespace Qt::StringLiterals;

// Blanks that part clauses the writer did not mark, and notes of the unit that name
// nothing.
void PartClauses(QList<Token>& tokens) {
    // "2022年男6200女2800 2023年男7100女3500": a blank after a figure, before a period and
    // the names of its figures, parts the periods' clauses.
    // "…的派件和揽件 单位件 张师傅派件86…": a note of the unit names nothing.
    static const QRegularExpression unitNote(u"^单位[是为:：]?"_s);
    for (Token& t : tokens)
        if (t.kind == Token::Word && t.text.contains(unitNote) &&
            prose::IsUnitText(QString(t.text).remove(unitNote)))
            t.kind = Token::Blank;
    // "新车 210 245 260 二手车 95 102 130": so does one after a run of bare figures,
    // before a name and another run.
    const auto figureAt = [&](qsizetype i) {
        return i >= 0 && i < tokens.size() && tokens[i].kind == Token::Figure;
    };
    // "张师傅派件86揽件34 李师傅派件92揽件41": so does one between groups that name their
    // figures after the first alike.
    const auto boundary = [&](qsizetype i) {
        return tokens[i].kind == Token::Clause ||
               (tokens[i].kind == Token::Blank && figureAt(i - 1));
    };
    const auto laterNames = [&](qsizetype from, int step) {
        QStringList names;
        qsizetype i = from;
        for (; i >= 0 && i < tokens.size() && !boundary(i); i += step)
            if (tokens[i].kind == Token::Figure)
                names.append(i > 0 && tokens[i - 1].kind == Token::Word ? tokens[i - 1].text
                                                                        : QString());
        if (step < 0) std::reverse(names.begin(), names.end());
        if (!names.isEmpty()) names.removeFirst();
        return names;
    };
    const auto alikeGroups = [&](qsizetype i) {
        const QStringList before = laterNames(i - 1, -1);
        return !before.isEmpty() && !before.contains(QString()) && before == laterNames(i + 1, 1);
    };
    for (qsizetype i = 1; i + 2 < tokens.size(); ++i) {
        const bool periodNext = tokens[i + 1].kind == Token::Key &&
                                tokens[i + 2].kind == Token::Word && IsPeriod({tokens[i + 1]});
        const qsizetype next = NonBlank(tokens, i + 1, 1);
        const bool runs = figureAt(NonBlank(tokens, i - 1, -1)) &&
                          tokens[i + 1].kind == Token::Word && figureAt(next) &&
                          figureAt(NonBlank(tokens, next, 1));
        if (tokens[i].kind == Token::Blank && figureAt(i - 1) &&
            (periodNext || runs || alikeGroups(i))) {
            tokens[i].kind = Token::Clause;
            tokens[i].text = u"，"_s;
        }
    }
}

namespace {

// Whether the keys go on the axis (and the subjects are the series); nullopt unless the
// facts fill one grid. Sets the subjects, the keys and where each cell's fact is.
std::optional<bool> KeysOnAxis(const QList<Fact>& facts, QStringList& subjects, QStringList& keys,
                               QHash<std::pair<QString, QString>, qsizetype>& cell) {
    bool keysAreNames = true;
    bool subjectsArePeriods = true;
    bool headed = true;
    bool suffixed = true;
    bool listed = false;
    bool chosen = false;
    for (qsizetype i = 0; i < facts.size(); ++i) {
        const QString s = NameOf(facts[i].subject);
        const QString k = NameOf(facts[i].key);
        listed = listed || facts[i].listed;
        chosen = chosen || facts[i].chosen;
        if (k.isEmpty()) return std::nullopt;
        if (!subjects.contains(s)) subjects.append(s);
        if (!keys.contains(k)) keys.append(k);
        keysAreNames = keysAreNames && AllKeys(facts[i].key);
        subjectsArePeriods = subjectsArePeriods && IsPeriod(facts[i].subject);
        headed = headed && facts[i].headed;
        suffixed = suffixed && facts[i].suffixed;
        if (cell.contains({s, k})) return std::nullopt;
        cell.insert({s, k}, i);
    }
    // One series only where every name follows its figure ("60人选拿铁"); the other
    // readers know lists of one series better.
    // Or a heading over names and figures in one clause ("…公里数 周一 6.2 周二 4.8 …").
    const bool oneClause = std::all_of(facts.begin(), facts.end(), [&](const Fact& f) {
        return f.clause == facts.front().clause && !f.listed;
    });
    // ("五个班的人数分别是一班45人、二班43人…": names alike by their last character too.)
    const bool keysAlike =
        keys.size() >= 3 && std::all_of(keys.begin(), keys.end(), [&](const QString& k) {
            return k.size() >= 2 && k.size() <= 4 && k.back() == keys.front().back();
        });
    const bool oneSeries =
        subjects.size() == 1 &&
        (suffixed || (oneClause && (keysAreNames || keysAlike) && facts.size() >= 3));
    if (oneSeries ? keys.size() < 2
                  : subjects.size() < 2 || keys.size() < 2 || subjects.contains(QString()) ||
                        cell.size() != subjects.size() * keys.size())
        return std::nullopt;
    // Periods, bands, ordinals and names listed for every subject ("A分别为…") go on the
    // axis; otherwise the subjects do.
    // States ("计划/实际", "调价前/后") are series; names chosen
    // after a figure ("60人选拿铁") are the items.
    // Else the dimension with more members: "东校区 线上广告120人、老学员推荐80人、地推40人；
    // 西校区 …" draws three channels for two campuses.
    // Numbered places and groups ("1路", "3班") are entities like the subjects: no axis
    // of their own.
    static const QRegularExpression numbered(
        u"^\\d+(?:路|班|组|队|号线|号楼|号馆|号店|车间|号站)$"_s);
    keysAreNames = keysAreNames && !std::all_of(keys.begin(), keys.end(), [](const QString& k) {
                       return numbered.match(k).hasMatch();
                   });
    // Metrics listed for every subject ("报名人数、结业人数…依次是：育婴员48、45、40") are
    // series.
    const bool keysMeasure = std::all_of(keys.begin(), keys.end(), [](const QString& k) {
        return prose::MatchSuffixAny(u" "_s + k, prose::kMetricWords) > 0;
    });
    // ("座位数：A校区120、B校区80；会员数：…": and so are metrics that head the clauses.)
    const bool subjectsMeasure =
        std::all_of(subjects.begin(), subjects.end(), [](const QString& s) {
            return prose::MatchSuffixAny(u" "_s + s, prose::kMetricWords) > 0 ||
                   (s.size() >= 3 && prose::In(s.back(), u"数量额率"));
        });
    const bool byKey =
        oneSeries || AllStates(subjects) || (subjectsMeasure && !keysMeasure) ||
        (!AllStates(keys) && !(keysMeasure && listed && !subjectsArePeriods) &&
         (keysAreNames || (!subjectsArePeriods &&
                           (keys.size() > subjects.size() ||
                            (keys.size() == subjects.size() && (listed || chosen || headed))))));
    return byKey;
}

}  // namespace

bool PlainList(const QList<Token>& tokens) {
    QSet<QString> names;
    QString name;
    int figures = 0;
    int clauses = 0;
    const auto endClause = [&] {
        if (name.isEmpty() && figures == 0) return true;  // marks in a row
        if (figures != 1 || name.isEmpty() || names.contains(name)) return false;
        names.insert(name);
        ++clauses;
        name.clear();
        figures = 0;
        return true;
    };
    for (const Token& t : tokens) {
        if (t.kind == Token::Figure) {
            if (name.isEmpty() || ++figures > 1) return false;
        } else if (t.kind == Token::Word || t.kind == Token::Key) {
            if (t.text.isEmpty()) continue;
            if (!name.isEmpty() || t.maybeFigure) return false;
            name = t.text;
        } else if (t.kind == Token::Clause) {
            if (!endClause()) return false;
        } else if (t.kind != Token::Blank) {
            return false;
        }
    }
    return endClause() && clauses >= 3;
}

std::optional<ChartData> Lay(const QList<Fact>& facts, const QString& title) {
    QStringList subjects;
    QStringList keys;
    QHash<std::pair<QString, QString>, qsizetype> cell;
    const std::optional<bool> onAxis = KeysOnAxis(facts, subjects, keys, cell);
    if (!onAxis) return std::nullopt;
    const bool byKey = *onAxis;
    const bool subjectsArePeriods =
        std::all_of(facts.begin(), facts.end(), [](const Fact& f) { return IsPeriod(f.subject); });
    const QStringList& labels = byKey ? keys : subjects;
    const QStringList& names = byKey ? subjects : keys;
    QStringList shownSubjects = WithoutLoneMetrics(subjects);
    // "2023年游客量" among "2024年": the period alone names the series or the item.
    if (subjectsArePeriods)
        for (qsizetype i = 0; i < facts.size(); ++i)
            if (const qsizetype at = subjects.indexOf(NameOf(facts[i].subject));
                at >= 0 && facts[i].subject.size() > 1)
                shownSubjects[at] = facts[i].subject.front().text;
    ChartData d;
    d.title = prose::CleanTitle(title, &d.unit);
    d.labels = labels;
    QList<QList<double>*> values;
    QList<QList<prose::Unit>> units;
    d.series.reserve(names.size());
    for (const QString& name : names) {
        Series series{name, {}};
        QList<prose::Unit> seriesUnits;
        for (const QString& label : labels) {
            const Fact& f =
                facts[cell.value(byKey ? std::pair{name, label} : std::pair{label, name})];
            series.values.append(f.figure.value);
            seriesUnits.append({f.figure.multiplier, f.figure.unit, 0});
        }
        d.series.append(series);
        units.append(seriesUnits);
    }
    for (Series& s : d.series) values.append(&s.values);
    if (byKey)
        for (qsizetype i = 0; i < d.series.size(); ++i) d.series[i].name = shownSubjects[i];
    else
        d.labels = shownSubjects;
    // One series in different units ("万元" and "%") measures different things: not one
    // grid. Series of their own units ("降雨量186毫米、降雨天数12天") share no unit.
    QSet<QString> bases;
    for (const QList<prose::Unit>& list : units) {
        QSet<QString> own;
        for (const prose::Unit& u : list)
            if (!u.base.isEmpty()) own.insert(u.base);
        if (own.size() > 1) return std::nullopt;
        bases.unite(own);
    }
    if (bases.size() > 1 && byKey) return std::nullopt;
    if (bases.size() > 1) {
        for (qsizetype i = 0; i < values.size(); ++i) prose::UnifyUnits({values[i]}, {units[i]});
        d.unit.clear();
        return d;
    }
    const QString unit = prose::UnifyUnits(values, units);
    if (d.unit.isEmpty()) d.unit = unit;
    return d;
}

}  // namespace shb::host::engine::grid
