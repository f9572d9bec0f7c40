// Bulletins: a stated whole, then 其中 the parts, each said with the measure or the verb of
// the whole again ("医院诊疗2915万人次"), parts in groups ("从主要税种看，…").
#pragma once

#include "ChartData.h"

#include <QString>
#include <QStringList>

namespace shb::host::engine {

// "医院诊疗", "5A级景区接待游客", "幼儿园在园幼儿" after a whole said with that word
// ("总诊疗", "接待游客", "在校学生"): the part's name alone; "对东盟" → "东盟".
void PartsByName(ChartData& d, const QString& text);

// "从主要税种看，增值税…" and an ask naming that group ("画一下主要税种的收入"): the items of
// the group alone.
void KeepGroupAsked(ChartData& d, const QString& text, const QStringList& clauses);

// "增速", "同比": whether a text speaks of growth.
bool SaysGrowth(const QString& text);
// "把这四类的同比增速画成柱形图": whether the ask wants the growth said of each part.
bool AsksForGrowth(const QStringList& clauses);
// "餐饮收入18.6亿元，增长8.9%" → "餐饮收入增长8.9%": the growth of each part as its figure.
QString GrowthInPlaceOfAmounts(const QString& text);

}  // namespace shb::host::engine
