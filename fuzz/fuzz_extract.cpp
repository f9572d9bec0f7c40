// Reads any bytes as an ask and a follow-up (split at the first \x01): the data read
// must be well formed, whatever the text, and so must the chart after the follow-up.
#include "Extract.h"
#include "FollowUp.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void CheckShape(const shb::host::ChartData& d) {
    for (const shb::host::Series& s : d.series) {
        if (s.values.size() != d.labels.size()) __builtin_trap();
        for (const double v : s.values)
            if (!std::isfinite(v)) __builtin_trap();
    }
    if (!d.labels.isEmpty() && d.series.isEmpty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = text.indexOf(u'\x01');
    const QString ask = split < 0 ? text : text.left(split);
    const QString request = split < 0 ? QString() : text.mid(split + 1);

    QString type = shb::host::MentionedType(ask);
    if (type.isEmpty()) type = QStringLiteral("bar");
    shb::host::ChartData chart = shb::host::ExtractChartData(ask, type);
    CheckShape(chart);
    if (chart.IsEmpty() || request.isEmpty()) return 0;
    const shb::host::FollowUp f = shb::host::ApplyFollowUp(chart, request);
    CheckShape(f.data);
    return 0;
}
