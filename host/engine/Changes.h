// Changes per item between two points named once: "改版前后各页面的跳出率 首页从62%降到48%
// 详情页从55%降到41%", "两次测验语文从78提高到85 数学从82到90".
#pragma once

#include "ChartData.h"

#include <QString>

#include <optional>

namespace shb::host::engine {

// The two points as labels, one series an item (states and compared periods are turned to
// series later, as for every reader); nullopt when the text is no such list.
std::optional<ChartData> ReadChangesPerItem(const QString& text);
// The verbs of a change ("增长", "降", …) as alternatives of a pattern.
const QString& ChangeVerbs();

}  // namespace shb::host::engine
