// Trying a stored chart before the user sees it, and what the result page
// says about it.
#pragma once

#include "session/SessionState.h"

namespace shb {

// The banner's captions while a command runs.
inline const QString kBusyCaption = QStringLiteral("数绘宝统计图智能助手 努力工作中　…");
inline const QString kCheckingCaption = QStringLiteral("数绘宝统计图智能助手 正在检查统计图　…");
inline const QString kRepairingCaption = QStringLiteral("数绘宝统计图智能助手 正在修复统计图　…");

// What failed in a tried chart, one short Chinese item each: the external
// scripts that did not load, the first console errors, "画布是空的". Empty
// when the chart displays or could not be judged.
QStringList FaultsOf(const ChartTrial& trial);

// A setting of application "Shuhuibao", section "Chart" that is on unless it
// reads 0, false, off or no.
bool ChartSettingOn(const Ports& p, const QString& key);

struct TriedChart {
    QStringList Faults;   // see FaultsOf
    QByteArray Picture;   // PNG of a chart that draws, when pictures are on
    bool GaveUp = false;  // the page had not loaded when the check's time was up
};

// Tries the stored chart with the renderer port (none: nothing to say),
// under the banner caption of the checking.
TriedChart TryStoredChart(const SessionState& s, const Ports& p, const QString& path);

// The result page's line about the chart at hand, as an HTML fragment (empty
// when there is nothing to say), given whether this is the repair's answer.
QString TrialNote(const ChartRound& round, const TriedChart& tried);
// The line when the repair brought no chart at all.
QString UnrepairedNote(const ChartRound& round);

}  // namespace shb
