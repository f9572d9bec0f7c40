// shuhuibao-host: the maker's web host with the offline chart engine.
//   shuhuibao-host [--config FILE] [--listen HOST:PORT]
// Prints the listening address as its first line; SIGINT or SIGTERM stop it.
#include "HostConfig.h"
#include "HostServer.h"

#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "%s\nusage: shuhuibao-host [--config FILE] [--listen HOST:PORT]\n"
                 "  --config FILE       server table, prompt and settings (see README.md)\n"
                 "  --listen HOST:PORT  address to serve on; port 0 picks a free port\n",
                 problem);
    return 2;
}

// The built-in configuration without a file: the offline engine alone.
HostConfig BuiltInConfig() {
    HostConfig c;
    c.servers.append(ServerRow{u"本机离线引擎"_s,
                               QString::fromLatin1(kSelfPlaceholder) + QLatin1String(kEnginePath),
                               {},
                               {},
                               {},
                               {}});
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    QString configPath;
    QString listen;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if ((arg == u"--config" || arg == u"--listen") && i + 1 < argc) {
            (arg == u"--config" ? configPath : listen) = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == u"--help" || arg == u"-h") {
            Usage("shuhuibao-host: the maker's web host with an offline chart engine");
            return 0;
        } else {
            return Usage(qPrintable(u"unknown or incomplete option: "_s + arg));
        }
    }

    HostConfig config = BuiltInConfig();
    if (!configPath.isEmpty()) {
        try {
            config = LoadHostConfigFile(configPath, ProcessEnvironment());
        } catch (const ConfigError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", qPrintable(configPath), e.Line(),
                         qPrintable(e.Problem()));
            return 2;
        }
    }
    if (listen.isEmpty()) listen = config.listen.isEmpty() ? u"127.0.0.1:8930"_s : config.listen;
    const std::optional<ListenAddress> address = ParseListenAddress(listen);
    if (!address) return Usage(qPrintable(u"--listen must be HOST:PORT, not "_s + listen));

    // Signals go to one waiting thread, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    HostServer server(std::move(config));
    if (server.Bind(address->host, address->port) < 0) {
        std::fprintf(stderr, "shuhuibao-host: cannot listen on %s\n", qPrintable(listen));
        return 1;
    }
    std::printf("%s\n", qPrintable(server.SelfUrl()));
    std::fflush(stdout);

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
