// "宋体" on systems without it: the Song-style CJK font that Debian ships
// (fonts-arphic-uming), for widgets and for web pages, so that Chinese never
// shows as boxes and keeps its Song look.
#pragma once

#include <QString>

namespace shb::qtport {

inline constexpr char kSongFallback[] = "AR PL UMing CN";

// The fontconfig file text: the system's configuration plus the aliases.
QString FontconfigWithSongAlias(const QString& systemConfig);

// Before QApplication: points FONTCONFIG_FILE at a file with the aliases,
// unless it is set already or the platform is Windows. Returns the file used.
QString PrepareSongFontAlias();

// After QApplication: Qt's own substitution for widgets.
void InstallSongFontSubstitutions();

}  // namespace shb::qtport
