// What the ask says to draw of the data read: the measure it names, what it says not to
// draw, and no rate or share beside amounts unless asked. Readers return every column
// they found; this step keeps what the user means.
#pragma once

#include "ChartData.h"

#include <QString>
#include <QStringList>

namespace shb::host::engine {

// "序号", "排名", "rank", "No.": a column that numbers the rows, never a measure.
bool IsIndexName(const QString& name);
// "同比增长", "市场份额", "占比": a growth (2) or a share (1), a remark on the amounts;
// 0 for anything else.
int RemarkLevel(const QString& name);
bool IsRateName(const QString& name);

// The clauses of the input that speak to the tool rather than hold data: no figure in
// them but the digits of the names given, and a word of drawing, showing or leaving out;
// with wholeLines, every clause of a line of words alone that holds such a clause.
QStringList AskClauses(const QString& input, const QStringList& names, bool wholeLines);

// The items marked to keep, with their figures (all of them when none is marked).
void KeepLabels(ChartData& d, const QList<bool>& keep);

// The input less the clauses that say what not to draw ("别画其他": no rest is named so).
QString WithoutLeaveOuts(const QString& input, const QStringList& names);

// "区县,地区生产总值,同比增长", {"share": …}: whether a name heads a column or keys figures.
bool HeadsColumn(const QString& input, const QString& name);

// Series (and items said not to be drawn) the ask leaves out; rates beside amounts.
void ApplyIntent(ChartData& d, const QString& input);

}  // namespace shb::host::engine
