// Chart files in the folder "Chart" of the program folder.
#pragma once

#include "config/SessionState.h"

namespace shb {

struct StoredChart {
    bool Stored = false;
    QString Path;  // returned also when writing failed
};

QString ChartFolder(const SessionState& s);  // AppFolder + "Chart"
bool EnsureChartFolder(const SessionState& s);
StoredChart StoreChartFile(const SessionState& s, const Ports& p, const QString& answer);
// Writes UTF-8 with BOM; creates the file exclusively (never overwrites).
bool SaveTextFile(const Ports& p, const QString& content, const QString& path);

}  // namespace shb
