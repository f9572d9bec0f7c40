// The host's routes over loopback, with the server started in-process on port 0.
#include "HostServer.h"
#include "HostTestPrint.h"
#include "Pages.h"
#include "codec/Mybas.h"
#include "fakes/FakePorts.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <thread>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

class RunningHost {
  public:
    explicit RunningHost(const QString& engineKey = {}) : server_(Config(engineKey)) {
        port_ = server_.Bind(u"127.0.0.1"_s, 0);
        thread_ = std::thread([this] { server_.Serve(); });
    }
    ~RunningHost() {
        server_.Stop();
        thread_.join();
    }
    int Port() const { return port_; }
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30);
        c.set_tcp_nodelay(true);
        c.set_keep_alive(true);
        return c;
    }

  private:
    static HostConfig Config(const QString& key) {
        HostConfig c;
        c.servers.append(
            ServerRow{u"本机"_s, u"{self}/v1/chat/completions"_s, key, u"m"_s, {}, {}});
        return c;
    }
    HostServer server_;
    int port_ = -1;
    std::thread thread_;
};

class HostRoutes : public testing::Test {
  protected:
    RunningHost host_;
};

const std::string kChatBody =
    R"({"model":"m","temperature":0.7,"max_tokens":3000,"messages":[{"role":"user","content":")"
    R"(\u82F9\u679C 1\uFF0C\u68A8 2\u3002\u8BF7\u6309\u4EE5\u4E0A\u6570\u636E\u751F\u6210\u997C\u56FE"}]})";

TEST_F(HostRoutes, configurationServiceServesTheTableWithItsOwnAddress) {
    httplib::Client c = host_.Client();
    const auto res = c.Get("/AI/Agent/?AG=Chart&PC=ABC123&UK=&TM=45296.52&V=2.0");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    const QString body = QString::fromStdString(res->body);
    ASSERT_TRUE(body.startsWith(u"ZirvoAI:"_s));
    shb::fakes::FakeDialogs dialogs;
    const QString decoded = shb::DecodeServicePayload(body.mid(8), dialogs);
    EXPECT_TRUE(decoded.startsWith(
        u"本机|http://127.0.0.1:%1/v1/chat/completions||m||[SystemPrompt]"_s.arg(host_.Port())))
        << qPrintable(decoded);
}

TEST_F(HostRoutes, pagesAndPictureWithTheirTypes) {
    httplib::Client c = host_.Client();
    for (int i = 0; i < 3; ++i) {
        const auto res = c.Get("/ai/chart/demo/chart" + std::to_string(i) + ".html");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_EQ(QByteArray::fromStdString(res->body), ReferencePageUtf8(i));
    }
    const auto welcome = c.Get("/AI/Chart/Face?PC=ABC&UK=secret");
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->status, 200);
    EXPECT_EQ(welcome->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(welcome->body.find("请 AI 绘制统计图"), std::string::npos);
    const auto picture = c.Get("/AI/Chart/Face/ChartAI.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body.substr(0, 4), "\x89PNG");
}

// The whole page travels to the model with every ask, so it stays small; the engine and
// the follow-ups need exactly one data block to replace.
TEST(ReferencePages, areSmallWithOneDataBlockAndACanvas) {
    for (int i = 0; i < 3; ++i) {
        const QByteArray& page = ReferencePageUtf8(i);
        EXPECT_LE(page.size(), 8500) << i;
        EXPECT_EQ(page.count(R"(<script type="application/json" id="chart-data">)"), 1) << i;
        EXPECT_TRUE(page.contains("<canvas")) << i;
    }
}

TEST_F(HostRoutes, everythingElseIsNotFound) {
    httplib::Client c = host_.Client();
    for (const char* path :
         {"/", "/ai/agent/?AG=Chart", "/AI/Agent/?AG=Other", "/AI/Agent/",
          "/ai/chart/demo/chart3.html", "/AI/CHART/FACE", "/v1/chat/completions"}) {
        const auto res = c.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
}

TEST_F(HostRoutes, engineAnswersAChatRequest) {
    httplib::Client c = host_.Client();
    const auto res = c.Post("/v1/chat/completions", kChatBody, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
    EXPECT_TRUE(o[u"choices"_s][0][u"message"_s][u"content"_s].toString().contains(u"\"pie\""_s));
}

TEST_F(HostRoutes, engineRefusesBadAndOversizedBodies) {
    httplib::Client c = host_.Client();
    const auto bad = c.Post("/v1/chat/completions", "{\"nope\":1}", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    const std::string big(kMaxRequestBytes + 1, ' ');
    const auto large = c.Post("/v1/chat/completions", big, "application/json");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 413);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(large->body)).object();
    EXPECT_EQ(o[u"error"_s][u"code"_s].toString(), u"request_too_large"_s);
}

TEST_F(HostRoutes, manyClientsAtOnce) {
    std::vector<std::thread> clients;
    std::atomic<int> ok{0};
    for (int i = 0; i < 12; ++i)
        clients.emplace_back([&] {
            httplib::Client c = host_.Client();
            for (int j = 0; j < 5; ++j) {
                const auto res = c.Post("/v1/chat/completions", kChatBody, "application/json");
                if (res && res->status == 200) ++ok;
            }
        });
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(ok, 60);
}

TEST(HostEngineKey, wrongKeyGets401WhenTheRowHasOne) {
    RunningHost host(u"sk-local"_s);
    httplib::Client c = host.Client();
    const auto none = c.Post("/v1/chat/completions", kChatBody, "application/json");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 401);
    EXPECT_NE(none->body.find("invalid_api_key"), std::string::npos);
    const auto wrong = c.Post("/v1/chat/completions", {{"Authorization", "Bearer sk-other"}},
                              kChatBody, "application/json");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    const auto right = c.Post("/v1/chat/completions", {{"Authorization", "Bearer sk-local"}},
                              kChatBody, "application/json");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 200);
}

}  // namespace
