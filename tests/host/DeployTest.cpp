// The nginx deployment of host/deploy with two hosts: both serve, slow clients at the
// front leave others served, a host that stops is routed around, the chat API's errors
// are JSON also when nginx makes them, and no log holds a query. Skipped without nginx.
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
    std::string AccessLog() const { return Read(u"/access.log"_s); }
    std::string Logs() const { return AccessLog() + Read(u"/error.log"_s); }

  private:
    std::string Read(const QString& name) const {
        QFile log(dir_.path() + name);
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }
    QTemporaryDir dir_;
    int port_;
    QProcess process_;
    QStringList lines_;
    std::vector<Host> hosts_;
};

int Status(const httplib::Result& res) {
    return res ? res->status : -1;
}

constexpr char kConfigurationQuery[] = "/AI/Agent/?AG=Chart&PC=SECRETPC&UK=SECRETUK&TM=1&V=2.0";

// One raw request to the front and its answer, for requests no client library sends.
std::string Exchange(int port, const std::string& request) {
    RawSocket socket(port);
    socket.Send(request);
    return socket.ReadResponse();
}

std::string Body(const std::string& response) {
    return response.substr(response.find("\r\n\r\n") + 4);
}

void ExpectNoQueryInLogs(const Deployment& d) {
    const std::string logs = d.Logs();
    for (const char* secret : {"SECRET", "PC=", "UK="})
        EXPECT_EQ(logs.find(secret), std::string::npos) << secret << " in the logs:\n" << logs;
}

// nginx's own errors on the chat API in OpenAI's shape; elsewhere its HTML pages.
void ExpectJsonError(const std::string& response, const char* status, const char* code) {
    EXPECT_EQ(StatusLine(response).substr(0, 12), std::string("HTTP/1.1 ") + status) << response;
    EXPECT_NE(response.find("Content-Type: application/json"), std::string::npos) << response;
    EXPECT_EQ(Body(response).rfind("{\"error\":{\"message\":", 0), 0u) << response;
    EXPECT_NE(Body(response).find(std::string("\"code\":\"") + code + '"'), std::string::npos);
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
    const auto reply = front.Get(kConfigurationQuery);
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

    // Oversize bodies and headers stop at nginx: JSON on the chat API, HTML elsewhere.
    ExpectJsonError(Exchange(d.Port(),
                             "POST /v1/chat/completions HTTP/1.1\r\nHost: x\r\n"
                             "Content-Type: application/json\r\nContent-Length: 9000000\r\n\r\n"),
                    "413", "request_too_large");
    const std::string bigHeader = "X-Big: " + std::string(9000, 'a') + "\r\n";
    ExpectJsonError(
        Exchange(d.Port(), "GET /v1/models HTTP/1.1\r\nHost: x\r\n" + bigHeader + "\r\n"), "400",
        "request_headers_too_large");
    const std::string page = Exchange(
        d.Port(), std::string("GET ") + kPage + " HTTP/1.1\r\nHost: x\r\n" + bigHeader + "\r\n");
    EXPECT_EQ(StatusLine(page), "HTTP/1.1 400 Bad Request");
    EXPECT_NE(page.find("Content-Type: text/html"), std::string::npos) << page;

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
        EXPECT_EQ(Status(front.Get(kConfigurationQuery)), 200) << i;
    }
    ExpectNoQueryInLogs(d);

    // No host left: 502, as JSON on the chat API; the failed requests log no query.
    const Host last = d.Hosts().back();
    ASSERT_EQ(kill(last.pid, SIGKILL), 0);
    const auto lastGone = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (RawSocket(last.port).Connected() && std::chrono::steady_clock::now() < lastGone) {
    }
    ASSERT_FALSE(RawSocket(last.port).Connected());
    ExpectJsonError(Exchange(d.Port(), "GET /v1/models HTTP/1.1\r\nHost: x\r\n\r\n"), "502",
                    "bad_gateway");
    const std::string noHost = Exchange(
        d.Port(), std::string("GET ") + kConfigurationQuery + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(StatusLine(noHost), "HTTP/1.1 502 Bad Gateway");
    EXPECT_NE(noHost.find("Content-Type: text/html"), std::string::npos) << noHost;
    ExpectNoQueryInLogs(d);
}

}  // namespace
