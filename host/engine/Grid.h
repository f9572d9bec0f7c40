// Figures told in prose as facts — who (a subject), which (a key: a period, a state, a
// part) and how much — and laid out as a grid: "北京周一20℃，周二22℃；上海周一18℃…",
// "湖人47胜35负，勇士46胜36负", "语文 88 86 90 87" after "数学 第一次78 第二次85…".
#pragma once

#include "ChartData.h"

#include <optional>

namespace shb::host::engine {

// nullopt unless every figure of the text finds its place in one full grid of two or
// more subjects by two or more keys, or every figure names its item after itself
// ("60人最喜欢拿铁，50人喜欢美式").
std::optional<ChartData> ReadGrid(const QString& text);

}  // namespace shb::host::engine
