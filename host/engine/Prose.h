// Figures written in sentences, lists and plain tables.
#pragma once

#include "ChartData.h"

#include <QString>

namespace shb::host::engine {

// Labels, values, unit, title and series of everyday text; empty labels when none.
ChartData ReadProse(const QString& text);

}  // namespace shb::host::engine
