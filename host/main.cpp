// shuhuibao-host: the maker's web host with the offline chart engine.
// Prints the listening address as its first line; SIGINT or SIGTERM stop it.
#include "Background.h"
#include "HostConfig.h"
#include "HostServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

// Shows the problem and the help text on stderr and gives exit status 2 for a bad command line.
int Usage(const QCommandLineParser& parser, const QString& problem) {
    std::fprintf(stderr, "shuhuibao-host: %s\n\n%s", qPrintable(problem),
                 qPrintable(parser.helpText()));
    return 2;
}

// The built-in configuration without a file: the offline engine alone.
HostConfig BuiltInConfig() {
    // With no file there is a single server row, whose address joins the self placeholder with the
    // engine path.
    HostConfig c;
    c.servers.append(ServerRow{u"本机离线引擎"_s,
                               QString::fromLatin1(kSelfPlaceholder) + QLatin1String(kEnginePath),
                               {},
                               {},
                               {},
                               {}});
    return c;
}

// Every connection is a file descriptor: take all the process may have, and keep
// some for the rest of the program.
size_t OpenConnectionLimit() {
    rlimit limit{};
    // When the limit cannot be read, 1024 connections are allowed.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    // Raises the soft limit to the hard one, then reads it back, because setrlimit may refuse.
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    // Above 128 descriptors, 64 are kept aside; otherwise half. A limit of 1024 gives 960, and
    // either result is capped by the default maxConnections.
    const rlim_t usable = limit.rlim_cur > 128 ? limit.rlim_cur - 64 : limit.rlim_cur / 2;
    return size_t(std::min<rlim_t>(usable, ConnectionSettings{}.maxConnections));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"shuhuibao-host"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(SHB_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"The maker's web host of 数绘宝: configuration service, reference pages and an "
        u"offline chart engine (see shuhuibao-host(1))."_s);
    const QCommandLineOption configOption(
        u"config"_s, u"Server table, prompt and settings (see shuhuibao-host(1))."_s, u"FILE"_s);
    const QCommandLineOption listenOption(
        u"listen"_s,
        u"Address to serve on; port 0 picks a free port. Default: the file's "
        u"listen, else 127.0.0.1:8930."_s,
        u"HOST:PORT"_s);
    const QCommandLineOption publicOption(
        u"public-url"_s,
        u"Address clients reach this host by, when a front server stands before it "
        u"(e.g. http://charts.example.com); it goes into the configuration reply."_s,
        u"URL"_s);
    const QCommandLineOption detachOption(
        u"detach"_s,
        u"Once listening, print the address and go on serving in the background (the "
        u"command returns)."_s);
    const QCommandLineOption usersLockOption(
        u"users-lock"_s,
        u"End once no program holds a shared lock on FILE; the desktop program starts "
        u"its host this way."_s,
        u"FILE"_s);
    parser.addOptions({configOption, listenOption, publicOption, detachOption, usersLockOption});
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    // Parse errors exit with status 2, like every usage problem.
    if (!parser.parse(QCoreApplication::arguments())) return Usage(parser, parser.errorText());
    if (parser.isSet(helpOption)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("shuhuibao-host %s\n", SHB_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return Usage(parser, u"unexpected argument: "_s + parser.positionalArguments().first());

    // The built-in config stays in use unless --config names a file.
    HostConfig config = BuiltInConfig();
    const QString configPath = parser.value(configOption);
    if (!configPath.isEmpty()) {
        try {
            config = LoadHostConfigFile(configPath, ProcessEnvironment());
        } catch (const ConfigError& e) {
            // A file error is shown as FILE:LINE: problem, and the host exits with 2.
            std::fprintf(stderr, "%s:%d: %s\n", qPrintable(configPath), e.Line(),
                         qPrintable(e.Problem()));
            return 2;
        }
    }
    QString listen = parser.value(listenOption);
    // The listen address is taken from --listen first, then from the file, then from the fixed
    // default.
    if (listen.isEmpty()) listen = config.listen.isEmpty() ? u"127.0.0.1:8930"_s : config.listen;
    const std::optional<ListenAddress> address = ParseListenAddress(listen);
    if (!address) return Usage(parser, u"--listen must be HOST:PORT, not "_s + listen);
    const QString publicUrl = parser.value(publicOption);
    // The scheme is checked only when the option is given. An empty value is refused as well.
    if (parser.isSet(publicOption) && !publicUrl.startsWith(u"http://"_s) &&
        !publicUrl.startsWith(u"https://"_s))
        return Usage(parser, u"--public-url must start with http:// or https://"_s);

    // The path is made absolute here because a detached process changes to "/" below, which would
    // break a relative path.
    const QString usersLock = parser.isSet(usersLockOption)
                                  ? QFileInfo(parser.value(usersLockOption)).absoluteFilePath()
                                  : QString();
    // Before any thread exists: only the calling thread lives on in the child.
    const int readyFd = parser.isSet(detachOption) ? DetachIntoBackground() : -1;
    // The detached process leaves its working directory so it does not keep it in use.
    if (readyFd >= 0 && chdir("/") != 0) return 1;

    // Signals go to one waiting thread, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The signals are blocked before any thread is started, so every later thread inherits the
    // mask. SIGINT and SIGTERM then reach only sigwait in the waiter.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ConnectionSettings settings;
    settings.maxConnections = OpenConnectionLimit();
    HostServer server(std::move(config), settings);
    server.SetPublicUrl(publicUrl);
    // A failed bind exits with 1, before any address is printed.
    if (server.Bind(address->host, address->port) < 0) {
        std::fprintf(stderr, "shuhuibao-host: cannot listen on %s\n", qPrintable(listen));
        return 1;
    }
    if (readyFd >= 0) {
        ReportListening(readyFd, server.SelfUrl());
    } else {
        std::printf("%s\n", qPrintable(server.SelfUrl()));
        // The flush makes the address reach a reading parent at once, even when stdout is a pipe.
        std::fflush(stdout);
    }
    if (!usersLock.isEmpty()) {
        std::thread([usersLock] {
            // The lock watcher raises SIGTERM on this process, so it ends through the same waiter
            // as a user's signal.
            if (WaitUntilUnused(usersLock)) kill(getpid(), SIGTERM);
        }).detach();
    }

    // The waiter holds the server by reference, so it must be joined before main returns.
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    const bool served = server.Serve();
    // Wake the waiter if the server ended by itself.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return served ? 0 : 1;
}
