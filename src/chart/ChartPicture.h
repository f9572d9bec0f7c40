// Every chart that draws is also kept as a picture beside its file, and the
// result page offers it for the clipboard and shows the chart folder.
#pragma once

#include "session/SessionState.h"

namespace shb {

// The picture of a chart file: the same name with ".png".
QString PicturePathFor(const QString& chartPath);

// Writes the picture into a new file, never over an existing one; a file
// left half-written is removed again. Empty when written, else why not.
QString SavePictureFile(const QString& path, const QByteArray& png);

// The chart the result page is about to show, with its picture (none: the
// chart was not taken). Saves the picture beside the chart; returns the
// page's line when that failed, else nothing.
QString ShowChart(SessionState& s, const QString& chartPath, const QByteArray& png);

// "复制图片" and "打开图表文件夹" of the shown chart, as an HTML fragment;
// empty when it has no picture.
QString PictureLinks(const SessionState& s);

// For the view's navigations: true when the URL is one of the picture links
// (the caller cancels it). Acts only on the user's click on a link of the
// shown chart; any other URL carrying their markers does nothing.
bool PictureLink_BeforeNavigate(const SessionState& s, const Ports& p, const QString& url,
                                bool userStarted);

}  // namespace shb
