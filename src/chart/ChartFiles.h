// Chart files in the folder "Chart" of the program folder, or, when the program
// cannot write there (an installed program), in "数绘宝/Chart" of the user's
// documents folder.
#pragma once

#include "session/SessionState.h"

namespace shb {

struct StoredChart {
    bool Stored = false;
    QString Path;  // returned also when writing failed
};

// The folder the last EnsureChartFolder chose; before that AppFolder + "Chart".
QString ChartFolder(const SessionState& s);
// Chooses and makes the chart folder: beside the program when it can be written
// there, else the per-user one. False when neither can be used.
bool EnsureChartFolder(SessionState& s, const Ports& p);
StoredChart StoreChartFile(const SessionState& s, const Ports& p, const QString& answer);
// Writes UTF-8 with BOM; creates the file exclusively (never overwrites).
bool SaveTextFile(const Ports& p, const QString& content, const QString& path);

// Whether the disk under a file that failed to be written has less room than
// it needed: Qt then says only "Unknown error", and "磁盘空间不足" is the cause.
bool NoRoomFor(const QString& path, qint64 bytes);

}  // namespace shb
