// Several series told subject by subject: "A店1月120万元，2月135万元；B店1月90万元，…",
// "中国从2010年的20%增长到了2020年的25%，印度从20%增长至23%". Each subject names its series.
#pragma once

#include "ChartData.h"

#include <QString>

#include <optional>

namespace shb::host::engine {

// nullopt when the text is not told subject by subject.
std::optional<ChartData> ReadSubjects(const QString& text);
// Changes told per subject after a clause that names their two periods ("从2020年到2024年，
// A从…增长到…，B从…降到…").
std::optional<ChartData> ReadChanges(const QString& text);

}  // namespace shb::host::engine
