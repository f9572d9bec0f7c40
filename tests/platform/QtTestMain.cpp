// gtest main for the tests of Qt windows and ports: one QApplication for the
// whole run, offscreen, with a private configuration folder.
#include "platform/qt/CjkFonts.h"
#include "platform/qt/QtWebView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void SetDefault(const char* name, const char* value) {
    if (!qEnvironmentVariableIsSet(name)) qputenv(name, value);
}

}  // namespace

int main(int argc, char** argv) {
    SetDefault("QT_QPA_PLATFORM", "offscreen");
    SetDefault("QTWEBENGINE_DISABLE_SANDBOX", "1");
    SetDefault("QT_QUICK_BACKEND", "software");
    // Settings written by the tests land in a folder of their own.
    QTemporaryDir config;
    if (!config.isValid()) return EXIT_FAILURE;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(config.path() + QStringLiteral("/cache")));
    testing::InitGoogleTest(&argc, argv);
    shb::qtport::PrepareSongFontAlias();
    shb::qtport::RegisterPageScheme();
    QApplication app(argc, argv);
    shb::qtport::InstallSongFontSubstitutions();
    return RUN_ALL_TESTS();
}
