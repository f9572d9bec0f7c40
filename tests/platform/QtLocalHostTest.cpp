// The host installed beside the program: what answers at an address, starting the
// real host, and its end with the last run that joined it.
#include "LoopbackServer.h"
#include "platform/qt/QtLocalHost.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shb;
using namespace shb::qtport;

namespace {

QString FreeAddress() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
}

// Connects to the port after the last colon. It returns true when no connection is made within
// 2000 ms, whether the port refused it or the attempt timed out.
bool Refused(const QString& address) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), address.section(u':', -1).toUShort());
    return !socket.waitForConnected(2000);
}

// A free port gives Nothing, and a server that serves the chart demo page gives MakerHost. A
// server that answers 404 gives Other, as does a socket that accepts the connection but never
// answers.
TEST(QtLocalHost, probe_tellsNothingAMakerHostAndSomethingElseApart) {
    // The two folders do not exist; Probe needs only the address.
    QtLocalHost local(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent"));
    EXPECT_EQ(local.Probe(FreeAddress()), LocalAnswer::Nothing);

    LoopbackServer maker;
    maker.Routes().Get("/ai/chart/demo/chart0.html", [](const auto&, httplib::Response& res) {
        res.set_content("<canvas></canvas>", "text/html");
    });
    maker.Start();
    EXPECT_EQ(local.Probe(QStringLiteral("127.0.0.1:%1").arg(maker.Port())),
              LocalAnswer::MakerHost);

    LoopbackServer other;  // answers 404 to everything
    other.Start();
    EXPECT_EQ(local.Probe(QStringLiteral("127.0.0.1:%1").arg(other.Port())), LocalAnswer::Other);

    // Accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    EXPECT_EQ(local.Probe(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort())),
              LocalAnswer::Other);
}

TEST(QtLocalHost, withoutAHostBesideTheProgram_nothingIsStarted) {
    QTemporaryDir empty;
    QtLocalHost local(empty.path(), empty.path());
    const QString address = FreeAddress();
    // Join comes before Start. With an empty folder, Start reports NotInstalled and leaves the
    // address refusing connections.
    local.Join(address);
    EXPECT_EQ(local.Start(address).Result, LocalHostStart::Outcome::NotInstalled);
    EXPECT_TRUE(Refused(address));
}

#ifdef SHB_HOST_BINARY
TEST(QtLocalHost, startedHost_servesUntilTheLastRunThatJoinedItEnds) {
    QTemporaryDir folder;
    QTemporaryDir locks;
    // The build supplies the host binary; it is linked into a temporary folder under the file name
    // the host is expected to have.
    ASSERT_TRUE(QFile::link(QStringLiteral(SHB_HOST_BINARY),
                            folder.filePath(QStringLiteral("shuhuibao-host"))));
    const QString address = FreeAddress();
    {
        // first starts the host and keeps it alive. second joins the same address and lock folder,
        // and its own Start finds the address taken.
        QtLocalHost first(folder.path(), locks.path());
        first.Join(address);
        ASSERT_EQ(first.Probe(address), LocalAnswer::Nothing);
        const LocalHostStart started = first.Start(address);
        ASSERT_EQ(started.Result, LocalHostStart::Outcome::Listening)
            << started.Problem.toStdString();
        EXPECT_EQ(first.Probe(address), LocalAnswer::MakerHost);
        {
            QtLocalHost second(folder.path(), locks.path());
            second.Join(address);
            EXPECT_EQ(second.Probe(address), LocalAnswer::MakerHost);
            // Two runs that both found nothing: the later one cannot listen.
            const LocalHostStart again = second.Start(address);
            EXPECT_EQ(again.Result, LocalHostStart::Outcome::AddressInUse);
            EXPECT_TRUE(again.Problem.contains(QStringLiteral("cannot listen")))
                << again.Problem.toStdString();
        }
        // The run that started it has not ended.
        EXPECT_EQ(first.Probe(address), LocalAnswer::MakerHost);
    }
    // Spins without sleeping, because each Refused call returns as soon as the connection succeeds
    // or is refused. It stops when the host has exited or 10 s have passed.
    const QDeadlineTimer deadline(10000);
    while (!Refused(address) && !deadline.hasExpired()) {
    }
    EXPECT_TRUE(Refused(address)) << "the host outlived the last run";
}

TEST(QtLocalHost, aBrokenConfigBesideTheHost_isTheFailureTold) {
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::link(QStringLiteral(SHB_HOST_BINARY),
                            folder.filePath(QStringLiteral("shuhuibao-host"))));
    QFile config(folder.filePath(QStringLiteral("shuhuibao-host.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("nonsense\n");
    config.close();
    QtLocalHost local(folder.path(), folder.path());
    const QString address = FreeAddress();
    local.Join(address);
    const LocalHostStart start = local.Start(address);
    EXPECT_EQ(start.Result, LocalHostStart::Outcome::Failed);
    EXPECT_TRUE(start.Problem.startsWith(config.fileName() + QStringLiteral(":1: ")))
        << start.Problem.toStdString();
    EXPECT_TRUE(Refused(address));
}
#endif

}  // namespace
