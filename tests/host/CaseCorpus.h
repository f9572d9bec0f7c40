// The extraction cases kept as JSON Lines (tests/host/data/extract_cases.jsonl):
// what a user types and the data a careful person would draw from it.
#pragma once

#include "ChartData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shb::host::test {

struct ExpectedSeries {
    std::optional<QString> name;  // nullopt: any name
    QList<double> values;
};

struct ExtractCase {
    std::string id;
    QString type;
    QString text;
    QStringList labels;
    QList<ExpectedSeries> series;
    std::optional<QString> unit;      // nullopt: not checked
    std::optional<QString> title;     // the title must contain it
    std::optional<QString> subtitle;  // the subtitle must contain it
};

// The cases of one file; a line that is no case makes the whole read fail (nullopt).
std::optional<QList<ExtractCase>> ReadCases(const QString& path, QString* error = nullptr);

// Empty when the data matches the case, else what differs, one point a line.
QString Mismatch(const ExtractCase& c, const ChartData& d);

// The corpus file in the source tree.
QString CorpusPath();

}  // namespace shb::host::test
