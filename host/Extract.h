// Reads chart data out of the loose text office workers type.
#pragma once

#include "ChartData.h"

#include <QString>

namespace shb::host {

// Labels, values, unit, title and series found in the text; data.labels is
// empty when the text holds no usable figures. The type is left at "bar".
ChartData ExtractChartData(const QString& text);

// One number as written ("1,234.5", "-3", "负3"); nullopt when the text is not one.
std::optional<double> ParseNumberText(const QString& text);

}  // namespace shb::host
