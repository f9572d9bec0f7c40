// The nginx deployment of host/deploy with two hosts: both serve, slow clients at the
// front leave others served, and a host that stops is routed around. Skipped without nginx.
#include "RawSocket.h"
#include "codec/Mybas.h"
#include "fakes/FakePorts.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

constexpr char kPage[] = "/ai/chart/demo/chart2.html";

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

bool NginxInstalled() {
    return !QStandardPaths::findExecutable(u"nginx"_s).isEmpty() ||
           !QStandardPaths::findExecutable(u"nginx"_s, {u"/usr/sbin"_s}).isEmpty();
}

struct Host {
    pid_t pid = 0;
    int port = 0;
};

// host/deploy/run-local.sh with two hosts, stopped with the test.
class Deployment {
  public:
    Deployment() : port_(FreePort()) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(u"bash"_s,
                       {QStringLiteral(SHB_SOURCE_DIR "/host/deploy/run-local.sh"), u"--hosts"_s,
                        u"2"_s, u"--port"_s, QString::number(port_), u"--host-binary"_s,
                        QStringLiteral(SHB_HOST_BINARY), u"--dir"_s, dir_.path()});
        // nginx's address, then one line per host.
        while (lines_.size() < 3 && process_.waitForReadyRead(20'000))
            while (process_.canReadLine())
                lines_.append(QString::fromUtf8(process_.readLine()).trimmed());
        for (qsizetype i = 1; i < lines_.size(); ++i) {
            const QStringList parts = lines_[i].split(u' ');
            if (parts.size() == 3)
                hosts_.push_back({pid_t(parts[1].toInt()), parts[2].section(u':', -1).toInt()});
        }
    }
    ~Deployment() {
        process_.terminate();
        process_.waitForFinished(10'000);
    }
    bool Started() const {
        return lines_.size() == 3 && lines_[0] == u"http://127.0.0.1:%1"_s.arg(port_);
    }
    int Port() const { return port_; }
    const std::vector<Host>& Hosts() const { return hosts_; }
    std::string AccessLog() const {
        QFile log(dir_.path() + u"/access.log"_s);
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }

  private:
    QTemporaryDir dir_;
    int port_;
    QProcess process_;
    QStringList lines_;
    std::vector<Host> hosts_;
};

int Status(const httplib::Result& res) {
    return res ? res->status : -1;
}

TEST(NginxDeployment, twoHostsServeSurviveSlowClientsAndAStoppedHost) {
    if (!NginxInstalled()) GTEST_SKIP() << "nginx is not installed (scripts/setup.sh installs it)";
    Deployment d;
    ASSERT_TRUE(d.Started());
    ASSERT_EQ(d.Hosts().size(), 2u);
    httplib::Client front("127.0.0.1", d.Port());
    front.set_read_timeout(30);

    // Both hosts serve, and nginx shares the requests between them.
    for (const Host& h : d.Hosts())
        EXPECT_EQ(Status(httplib::Client("127.0.0.1", h.port).Get(kPage)), 200);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Status(front.Get(kPage)), 200) << i;
    // The configuration reply names the front, not a host behind it.
    const auto reply = front.Get("/AI/Agent/?AG=Chart&PC=SECRETPC&UK=SECRETUK&TM=1&V=2.0");
    ASSERT_EQ(Status(reply), 200);
    shb::fakes::FakeDialogs dialogs;
    const QString table =
        shb::DecodeServicePayload(QString::fromStdString(reply->body).mid(8), dialogs);
    EXPECT_TRUE(table.contains(u"http://127.0.0.1:%1/v1/chat/completions"_s.arg(d.Port())))
        << qPrintable(table);
    const std::string log = d.AccessLog();
    for (const Host& h : d.Hosts())
        EXPECT_NE(log.find("upstream=127.0.0.1:" + std::to_string(h.port)), std::string::npos);
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << "query values in the access log";

    // Forty slow and forty idle clients at the front; fresh clients are served.
    {
        const SlowClients slow(d.Port(), 40);
        ASSERT_TRUE(slow.AllConnected());
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(Status(httplib::Client("127.0.0.1", d.Port()).Get(kPage)), 200) << i;
    }

    // One host stops for good: once its port refuses, every request still gets through.
    const Host stopped = d.Hosts().front();
    ASSERT_EQ(kill(stopped.pid, SIGKILL), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (RawSocket(stopped.port).Connected() && std::chrono::steady_clock::now() < until) {
    }
    ASSERT_FALSE(RawSocket(stopped.port).Connected());
    const std::string chat =
        R"({"messages":[{"role":"user","content":"a 1, b 2\u3002\u8BF7\u6309\u4EE5\u4E0A\u6570\u636E\u751F\u6210\u997C\u56FE"}]})";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Status(front.Get(kPage)), 200) << i;
        EXPECT_EQ(Status(front.Post("/v1/chat/completions", chat, "application/json")), 200) << i;
    }
}

}  // namespace
