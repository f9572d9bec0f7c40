// Final touches on the data read, whatever reader read it.
#pragma once

#include "ChartData.h"

namespace shb::host::engine {

// Series become labels and labels series.
ChartData Transposed(const ChartData& d);

// Periods run along the axis: when every series is named by a period ("2021年", "Q1")
// and the labels are not periods, the chart is turned around.
void PutPeriodsOnAxis(ChartData& d);

// Labels and series names without blanks at their ends.
void TrimNames(ChartData& d);

}  // namespace shb::host::engine
