// The host's routes over loopback, with the server started in-process on port 0.
#include "HostServer.h"
#include "HostTestPrint.h"
#include "Pages.h"
#include "RunningHost.h"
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

// Each test gets a new host with no engine key. It is started before the test body runs and
// stopped after it.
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

// The three demo pages must come back byte for byte as ReferencePageUtf8 holds them. The picture
// is recognised by the first four bytes of the PNG signature.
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
        // At most 8500 bytes per page, since every ask carries the page to the model.
        EXPECT_LE(page.size(), 8500) << i;
        EXPECT_EQ(page.count(R"(<script type="application/json" id="chart-data">)"), 1) << i;
        EXPECT_TRUE(page.contains("<canvas")) << i;
    }
}

// Each path differs from a served one in some way: letter case, a lower-case agent path, another
// or missing AG query, or a demo page past chart2. The served routes match case-sensitively, so
// all of these must get the plain-text 404.
TEST_F(HostRoutes, everythingElseIsNotFound) {
    httplib::Client c = host_.Client();
    for (const char* path : {"/", "/ai/agent/?AG=Chart", "/AI/Agent/?AG=Other", "/AI/Agent/",
                             "/ai/chart/demo/chart3.html", "/AI/CHART/FACE"}) {
        const auto res = c.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8") << path;
    }
}

// What an OpenAI client calls gets JSON in OpenAI's error shape, with the fitting status.
TEST_F(HostRoutes, openAiPathsAnswerErrorsAsJson) {
    // One probe of an OpenAI path. An empty allow expects no Allow header, since get_header_value
    // then gives an empty string.
    struct Row {
        const char* method;
        const char* path;
        int status;
        const char* allow;
    };
    httplib::Client c = host_.Client();
    for (const Row& row :
         {Row{"GET", "/v1/chat/completions", 405, "POST"},
          Row{"GET", "/chat/completions", 405, "POST"},
          Row{"DELETE", "/v1/chat/completions", 405, "POST"}, Row{"POST", "/v1/models", 405, "GET"},
          Row{"GET", "/v1/embeddings", 404, ""}, Row{"GET", "/v1", 404, ""},
          Row{"GET", "/v1/models/gpt-4o", 404, ""}}) {
        // A hand-built Request lets the test use any method, such as DELETE, that the client's
        // helpers don't cover.
        httplib::Request req;
        req.method = row.method;
        req.path = row.path;
        const auto res = c.send(req);
        ASSERT_TRUE(res) << row.path;
        EXPECT_EQ(res->status, row.status) << row.method << ' ' << row.path;
        EXPECT_EQ(res->get_header_value("Allow"), row.allow) << row.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
        // A missing or non-JSON error object reads as empty, so the message check fails rather
        // than crashing.
        const QJsonObject error =
            QJsonDocument::fromJson(QByteArray::fromStdString(res->body))[u"error"_s].toObject();
        EXPECT_FALSE(error[u"message"_s].toString().isEmpty()) << row.path;
        EXPECT_EQ(error[u"type"_s].toString(), u"invalid_request_error"_s) << row.path;
        // Both keys must be present even if their values are null, as in OpenAI's error shape.
        EXPECT_TRUE(error.contains(u"param"_s) && error.contains(u"code"_s)) << row.path;
    }
}

TEST_F(HostRoutes, modelsListTheEnginesModel) {
    httplib::Client c = host_.Client();
    for (const char* path : {"/v1/models", "/models"}) {
        const auto res = c.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        const QJsonObject o =
            QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
        // The id m is the model column of the row that RunningHost configures.
        EXPECT_EQ(o[u"data"_s][0][u"id"_s].toString(), u"m"_s) << path;
    }
    const auto one = c.Get("/v1/models/m");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->status, 200);
    EXPECT_NE(one->body.find(R"("object":"model")"), std::string::npos);
}

TEST_F(HostRoutes, engineAnswersAChatRequest) {
    httplib::Client c = host_.Client();
    const auto res = c.Post("/v1/chat/completions", kChatBody, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
    // The engine's chart JSON travels as the message content, so its type shows up as a quoted
    // "pie".
    EXPECT_TRUE(o[u"choices"_s][0][u"message"_s][u"content"_s].toString().contains(u"\"pie\""_s));
}

// Clients that build the URL from a base without /v1, and `curl -d`, which declares a
// form body: both are chat requests all the same.
TEST_F(HostRoutes, engineAnswersWithoutV1AndWhateverTheBodyIsDeclaredAs) {
    httplib::Client c = host_.Client();
    std::string padded = kChatBody;
    // Inserting after the opening brace keeps the JSON valid, giving a body such as
    // {"user":"xxx…","model":…. That puts the body well past 8800 bytes without changing the chat
    // it asks for.
    padded.insert(1, R"("user":")" + std::string(8800, 'x') + R"(",)");
    for (const char* type : {"application/json", "application/x-www-form-urlencoded"}) {
        const auto res = c.Post("/chat/completions", padded, type);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << type << ' ' << res->body;
    }
}

TEST_F(HostRoutes, engineStreamsWhenAsked) {
    httplib::Client c = host_.Client();
    std::string streamed = kChatBody;
    // Inserted at position 1 for the same reason as the padding: the object stays valid.
    streamed.insert(1, R"("stream":true,)");
    int pieces = 0;
    const auto res = c.Post("/v1/chat/completions", streamed, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/event-stream");
    EXPECT_EQ(res->get_header_value("Transfer-Encoding"), "chunked");
    // Each "data: " starts one server-sent event. More than ten shows the answer came in pieces,
    // not as one block.
    for (size_t at = 0; (at = res->body.find("data: ", at)) != std::string::npos; at += 6) ++pieces;
    EXPECT_GT(pieces, 10);
    EXPECT_TRUE(res->body.ends_with("data: [DONE]\n\n"));
}

TEST_F(HostRoutes, engineRefusesBadAndOversizedBodies) {
    httplib::Client c = host_.Client();
    const auto bad = c.Post("/v1/chat/completions", "{\"nope\":1}", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    // One byte over kMaxRequestBytes must be enough to be refused with 413 and the
    // request_too_large code.
    const std::string big(kMaxRequestBytes + 1, ' ');
    const auto large = c.Post("/v1/chat/completions", big, "application/json");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 413);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(large->body)).object();
    EXPECT_EQ(o[u"error"_s][u"code"_s].toString(), u"request_too_large"_s);
}

// Twelve threads, each with its own client, send five requests apiece. All 5 × 12 = 60 must
// succeed, so concurrent requests must not fail or be dropped.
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
    // The key goes into the host's server row. Requests must then carry it as a Bearer token: no
    // header and a different key both get 401.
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
