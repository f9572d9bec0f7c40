// The grid reader in parts: facts read from tokens, the names they carry, and how
// subjects and keys are told apart.
#pragma once

#include "ChartData.h"
#include "Tokens.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shb::host::engine::grid {

using Names = QList<Token>;  // the words and keys between two figures

struct Fact {
    Names subject;
    Names key;
    Names head;  // one name before the figure: subject or key, decided from the others
    Token figure;
    bool listed = false;    // one of a bare list ("88 86 90 87"): keys by position
    bool chosen = false;    // its key follows a verb of choice ("60人选拿铁")
    bool suffixed = false;  // its key follows it ("47胜35负")
    bool headed = false;    // its subject is a name before a colon ("我家：伙食2800…")
    int clause = 0;         // which clause told it
};

// A period, maybe with the metric it measures: "2022年", "2022年GDP".

// A period first, the rest what is measured ("2023年游客量").
bool IsPeriod(const Names& names);
bool IsName(const Token& t);
// A clause as written, for a title.
QString Written(const QList<Token>& clause);
QString Text(const Names& names);
// The names of a clause without figures, in groups parted by list marks or blanks; in
// the heading (before any figure) names joined by 和 are listed too.
QList<Names> NameGroups(const QList<Token>& clause, bool heading);
// Names listed before their figures, cleaned ("三个同学的语文、数学、英语成绩").
Names ListItems(QList<Names> groups);
bool AllKeys(const Names& names);
// Words that make a clause's figures a remark, a whole or a rest: for the other readers.
bool Unsure(const QList<Token>& clause);
// "最喜欢拿铁" → "拿铁"; sets chosen when a verb of choice went.
Names WithoutChoiceVerb(Names names, bool& chosen);
// "官网 1980 小程序": bare numbers between names are values.
void ValuesAmongNames(QList<Token>& clause);
// The one period of a heading, or the state it starts with.
Names HeadingPeriod(const Names& names);
// States ("计划", "改造前"): series rather than items.
bool AllStates(const QStringList& names);
QString NameOf(const Names& names);
// Subject names without a metric only one of them carries ("华为手机出货量").
QStringList WithoutLoneMetrics(QStringList subjects);

// Every fact with its subject and key, or false. A range said somewhere ("周一到周五")
// gives the keys of bare lists as long as it; pairs parted by slashes that nothing
// names ("大杯奶茶 18/16") are series told by place.
struct Heading {
    Names period;  // its period or state
    Names names;   // all its names, when a colon ended it
};
bool Resolve(QList<Fact>& facts, const Names& pendingList, const QString& title,
             const Heading& heading, const QString& range, bool slashPairs);

// Blanks that part the clauses of a text written without marks ("2022年男6200女2800
// 2023年男7100女3500", "张师傅派件86揽件34 李师傅派件92揽件41") become clause marks; a
// note of the unit ("单位件") names nothing.
void PartClauses(QList<Token>& tokens);
// "第1组 107，第2组 114，…": clauses of one name, then its figure, no name said twice:
// a plain list, for the prose reader (told from the tokens, before any reading).
bool PlainList(const QList<Token>& tokens);
// The facts laid out as a chart; nullopt unless they fill one grid.
std::optional<ChartData> Lay(const QList<Fact>& facts, const QString& title);
}  // namespace shb::host::engine::grid
