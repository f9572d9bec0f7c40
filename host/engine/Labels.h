// Passes over the names read, whatever read them: units said with them or beside the
// figures, and verbs that are no part of them.
#pragma once

#include "ChartData.h"

#include <QString>

namespace shb::host::engine {

// "流量(GB)": a unit in the series names, the chart's when all agree.
void UnitsOutOfSeriesNames(ChartData& d);
// A unit in brackets before the first figure, or a note at the end; empty when none.
QString UnitInHeading(const QString& text);
// A unit written alone among words with no figure; the title without it when asked for.
QString UnitWordAlone(const QString& all, QString* title);
// The unit the heading counts in ("公里数"); empty when none.
QString UnitOfCountWord(const QString& title);
// Verbs before an item or a series ("选篮球的18人") are no part of it.
void VerbsOutOfNames(ChartData& d, const QString& text);

}  // namespace shb::host::engine
