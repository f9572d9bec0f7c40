// shuhuibao: the chart assistant's window.
#include "platform/qt/CjkFonts.h"
#include "platform/qt/Language.h"
#include "platform/qt/QtLocalHost.h"
#include "platform/qt/QtPorts.h"
#include "platform/qt/QtWebView.h"
#include "session/MakerHost.h"
#include "window/FormMain.h"
#ifdef SHB_DEV_HOOKS
#include "window/DevHooks.h"
#endif

#include <QApplication>
#include <QCommandLineParser>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Holds the parser and its options together; parser is declared first because help and version are
// initialised from it in the constructor, before its body adds maker-host.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption makerHost{
        QStringLiteral("maker-host"),
        QStringLiteral("制作方网站的地址，例如 127.0.0.1:8930 或 http://127.0.0.1:8930/。"),
        QStringLiteral("HOST[:PORT]")};
    QCommandLineOption help;
    QCommandLineOption version;

    Options() : help(parser.addHelpOption()), version(parser.addVersionOption()) {
        parser.setApplicationDescription(QStringLiteral("数绘宝统计图智能助手"));
        parser.addOption(makerHost);
    }
};

// Turns argv into strings with the local 8-bit encoding, so the options can be parsed before any
// QCoreApplication exists.
QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Called on both paths, so that --version and --help print the same name and version as the
// running window.
void NameTheApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("shuhuibao"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SHB_VERSION));
}

}  // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_UNIX
    // Chromium refuses to run its sandbox as root.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
#endif
    shb::qtport::PrepareChineseLanguage();
    Options options;
    {
        // Help, version and a wrong option are answered on the terminal, before
        // anything needs a display.
        QStringList arguments = Arguments(argc, argv);
        // parse() returns false on an unknown or malformed option; process() then prints that
        // error instead of help.
        if (!options.parser.parse(arguments) || options.parser.isSet(options.help) ||
            options.parser.isSet(options.version) ||
            options.parser.isSet(QStringLiteral("help-all"))) {
            QCoreApplication core(argc, argv);
            NameTheApplication();
            shb::qtport::InstallQtTranslations(core);
            options.parser.process(core);  // prints and ends the program
            return 0;
        }
    }

    // These run before the QApplication is constructed.
    shb::qtport::PrepareSongFontAlias();
    shb::qtport::RegisterPageScheme();
    // Qt WebEngine needs shared OpenGL contexts, and this attribute only takes effect when set
    // before the QApplication is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    NameTheApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("shuhuibao"));
    shb::qtport::InstallQtTranslations(app);
    shb::qtport::InstallSongFontSubstitutions();

    shb::qtport::QtSettingsStore settings;
    shb::ProgramSettings programSettings;
    // The command-line value, the environment variable and the stored settings are all handed to
    // ChooseMakerHost, which picks the host and says whether it is the built-in one.
    const shb::MakerHostChoice makerHost =
        shb::ChooseMakerHost(options.parser.value(options.makerHost),
                             qEnvironmentVariable(shb::kMakerHostEnv), settings);
    programSettings.MakerHost = makerHost.Host;
    programSettings.MakerHostBuiltIn = makerHost.BuiltIn;
    programSettings.WeChatDomain = shb::ResolveWeChatDomain(settings);

    shb::FormMainServices services;
    services.localHost = std::make_unique<shb::qtport::QtLocalHost>();
    // The form takes ownership of services, including the local host.
    shb::FormMain form(programSettings, std::move(services));
#ifdef SHB_DEV_HOOKS
    shb::ArmDevHooks(form);
#endif
    form.Load();
    // No host could run on the built-in address: the user has been told.
    if (form.RunLifetime().Ending()) return 1;
    form.show();
    // The event loop's return value becomes the program's exit code.
    return app.exec();
}
