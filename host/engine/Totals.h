// A stated total is no item: it goes to the subtitle; the rest the text names
// ("其余是人力成本") becomes an item of its own.
#pragma once

#include "ChartData.h"

#include <QString>

namespace shb::host::engine {

void SetTotalAside(ChartData& d, const QString& text);

// "合计", "总计", "Total": the name of a row or column of sums.
bool IsSumName(const QString& name);
// "平均", "均值": the name of a row of averages.
bool IsAverageName(const QString& name);

}  // namespace shb::host::engine
