// Reads chart data out of the loose text office workers type.
#pragma once

#include "ChartData.h"

#include <QString>

namespace shb::host {

// Labels, values, unit, title and series found in the text; data.labels is
// empty when the text holds no usable figures. The type is left at "bar".
ChartData ExtractChartData(const QString& text);
// The same for a chart of the type given ("bar", "line", "pie"): in a bar or pie chart two
// periods compared ("今年/去年", "上月/本月") are series, as states are, and the items run
// along the axis; a line chart keeps its periods on the axis.
ChartData ExtractChartData(const QString& text, const QString& type);

}  // namespace shb::host
