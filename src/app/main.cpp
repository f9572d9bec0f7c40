// shuhuibao: the chart assistant's window.
#include "config/MakerHost.h"
#include "platform/qt/CjkFonts.h"
#include "platform/qt/QtPorts.h"
#include "platform/qt/QtWebView.h"
#include "window/DevHooks.h"
#include "window/FormMain.h"

#include <QApplication>
#include <QCommandLineParser>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

int main(int argc, char** argv) {
#ifdef Q_OS_UNIX
    // Chromium refuses to run its sandbox as root.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
#endif
    shb::qtport::PrepareSongFontAlias();
    shb::qtport::RegisterPageScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("shuhuibao"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0"));
    shb::qtport::InstallSongFontSubstitutions();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("数绘宝统计图智能助手"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption makerHost(QStringLiteral("maker-host"),
                                       QStringLiteral("The maker's web host."),
                                       QStringLiteral("HOST[:PORT]"));
    parser.addOption(makerHost);
    parser.process(app);

    shb::qtport::QtSettingsStore settings;
    shb::ProgramSettings programSettings;
    programSettings.MakerHost =
        shb::ResolveMakerHost(parser.value(makerHost),
                              qEnvironmentVariable(shb::kMakerHostEnv), settings);
    programSettings.WeChatDomain = shb::ResolveWeChatDomain(settings);

    shb::FormMain form(programSettings);
    shb::ArmDevHooks(form);
    form.Load();
    form.show();
    return app.exec();
}
