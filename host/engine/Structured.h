// Data pasted in a structured form, read before any prose rule runs.
#pragma once

#include "ChartData.h"

#include <QString>

#include <optional>

namespace shb::host::engine {

// The chart of a JSON or script literal in the text, titled from the sentence around
// it; nullopt when the text holds no literal with figures.
std::optional<ChartData> ReadStructured(const QString& text);

// A title from the words around data: "请根据以下2023年各地区销售额（万元）数据画柱状图："
// → "2023年各地区销售额", with the unit "万元" when the words name one.
QString TitleFromWords(const QString& words, QString* unit);

}  // namespace shb::host::engine
