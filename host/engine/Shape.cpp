#include "Shape.h"

#include "Records.h"

namespace shb::host::engine {

ChartData Transposed(const ChartData& d) {
    ChartData t = d;
    t.labels.clear();
    t.series.clear();
    for (const Series& s : d.series) t.labels.append(s.name);
    for (qsizetype i = 0; i < d.labels.size(); ++i) {
        Series s{d.labels[i], {}};
        for (const Series& x : d.series) s.values.append(x.values.value(i));
        t.series.append(s);
    }
    return t;
}

void PutPeriodsOnAxis(ChartData& d) {
    if (d.series.size() < 2) return;
    const auto periods = [](const QStringList& names) {
        return std::all_of(names.begin(), names.end(), IsPeriodText);
    };
    QStringList names;
    for (const Series& s : d.series) names.append(s.name);
    if (periods(names) && !periods(d.labels)) d = Transposed(d);
}

void TrimNames(ChartData& d) {
    for (QString& l : d.labels) l = l.trimmed();
    for (Series& s : d.series) s.name = s.name.trimmed();
}

}  // namespace shb::host::engine
