/*
 * Exercises QtHttpClient against a local httplib server whose routes the fixture registers before
 * each test, and also against hand-made QTcpServer sockets and a ScriptedServer that drops
 * connections. Every request goes the same way: CreateRequest, optional timeouts and headers,
 * Open, Send, then WaitForResponse. WaitForResponse either returns with Status and body filled in,
 * or throws Error, whose Description the tests check. Counters on OnResponseFinished check that
 * the handler runs once for any answer, HTTP error statuses included, and not at all for a failed
 * transfer. The /echo route keeps what it received behind a mutex that the tests also lock before
 * reading.
 */
#include "LoopbackServer.h"
#include "ScriptedServer.h"

#include "platform/qt/Lifetime.h"
#include "platform/qt/QtHttp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

using shb::Error;
using shb::HttpRequest;
using shb::qtport::Lifetime;
using shb::qtport::QtHttpClient;

namespace {

// The explicit length keeps the bytes after the embedded zero byte in the array; a const char*
// constructor alone would stop at that byte.
const QByteArray kBinaryBody(
    "\xEF\xBB\xBF\xE4\xBD\xA0\x00\xFF"
    "end",
    10);

class QtHttpTest : public testing::Test {
  protected:
    void SetUp() override {
        auto& routes = server_.Routes();
        // Sends kBinaryBody with its explicit size, so the zero byte travels inside the body.
        routes.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kBinaryBody.constData(), kBinaryBody.size()),
                            "application/octet-stream");
        });
        // Records the request's headers and body for the test to inspect. It answers 201 with a
        // UTF-8 text body, so tests can check both a non-200 success status and text decoding.
        routes.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            headers_ = req.headers;
            body_ = req.body;
            res.status = 201;
            res.set_content("收到", "text/plain; charset=utf-8");
        });
        // Sets a cookie, so a later test can check that the client never sends it back.
        routes.Get("/cookie", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "session=abc; Path=/");
            res.set_content("ok", "text/plain");
        });
        // A 404 with a body, which the client must report as a complete answer.
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        // The charset in Content-Type is GBK, so ResponseText must decode these bytes by that
        // charset rather than as UTF-8.
        routes.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xC4\xE3\xBA\xC3", "text/plain; charset=GBK");  // 你好
        });
        // Holds the request until Release fulfils the promise. onBlockedRequest_ runs first, so a
        // test can act at the moment the server is holding the request; the timeout and end-of-run
        // tests rely on this.
        routes.Get("/block", [this](const httplib::Request&, httplib::Response& res) {
            if (onBlockedRequest_) onBlockedRequest_();
            releasedFuture_.wait();
            res.set_content("late", "text/plain");
        });
        // Set before Start, so releasedFuture_ is already valid when the first /block request
        // arrives.
        releasedFuture_ = release_.get_future().share();
        server_.Start();
    }
    // Release runs before Stop, so a /block handler that is still waiting can return while the
    // server shuts down.
    void TearDown() override {
        Release();
        server_.Stop();
    }
    // The released_ flag keeps set_value from running twice; std::promise throws std::future_error
    // on a second call.
    void Release() {
        if (!released_) {
            released_ = true;
            release_.set_value();
        }
    }

    // Returns an opened but unsent GET with all four timeouts set to timeoutMs. The 60000 ms
    // default keeps ordinary tests clear of timeouts, while the silent-server test passes 300.
    std::unique_ptr<HttpRequest> Get(const char* path, int timeoutMs = 60000) {
        auto request = client_.CreateRequest();
        request->SetTimeouts(timeoutMs, timeoutMs, timeoutMs, timeoutMs);
        request->Open(QStringLiteral("GET"), server_.Url(path), true);
        return request;
    }

    LoopbackServer server_;
    QtHttpClient client_;
    // Guards headers_ and body_, which the /echo handler writes and the tests read after
    // WaitForResponse.
    std::mutex mutex_;
    httplib::Headers headers_;
    std::string body_;
    // Fulfilled once by Release; every /block handler waits on releasedFuture_, which is the
    // shared view of this promise.
    std::promise<void> release_;
    std::shared_future<void> releasedFuture_;
    bool released_ = false;
    // Run by the /block handler just before it starts waiting, if a test has set it.
    std::function<void()> onBlockedRequest_;
};

// Returns the Error's description, or an empty string when the wait does not throw, so a test that
// expected a failure then fails on its content check.
QString DescriptionOf(HttpRequest& request) {
    try {
        request.WaitForResponse();
    } catch (const Error& e) {
        return e.Description();
    }
    return {};
}

// A chat POST to the scripted server; the description of its failure, and
// how often the finished handler ran.
QString FailedPostDescription(QtHttpClient& client, const ScriptedServer& server, int& finished) {
    auto request = client.CreateRequest();
    request->SetTimeouts(60000, 60000, 60000, 60000);
    request->Open(QStringLiteral("POST"), server.Url("/v1/chat/completions"), true);
    // The counter is captured by reference; callers expect it to stay 0, because a failed transfer
    // must not report a finished response.
    request->OnResponseFinished = [&] { ++finished; };
    request->Send(QByteArrayLiteral("{\"model\":\"m\"}"));
    return DescriptionOf(*request);
}

TEST_F(QtHttpTest, get_givesStatusAndBodyBytesUnchanged) {
    auto request = Get("/bytes");
    int finished = 0;
    request->OnResponseFinished = [&] { ++finished; };
    // Send without an argument sends a GET with no body.
    request->Send();
    request->WaitForResponse();
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->ResponseBody(), kBinaryBody);
    EXPECT_EQ(finished, 1);
    request->WaitForResponse();  // a second wait does not report the response again
    EXPECT_EQ(finished, 1);
}

TEST_F(QtHttpTest, post_sendsTheHeadersAndBodyGiven) {
    auto request = client_.CreateRequest();
    request->SetTimeouts(60000, 60000, 60000, 60000);
    request->Open(QStringLiteral("POST"), server_.Url("/echo"), true);
    request->SetRequestHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request->SetRequestHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer sk-1"));
    request->Send(QByteArrayLiteral("{\"a\":0.7}"));
    request->WaitForResponse();
    EXPECT_EQ(request->Status(), 201);
    EXPECT_EQ(request->ResponseText(), QStringLiteral("收到"));
    std::lock_guard lock(mutex_);
    EXPECT_EQ(body_, "{\"a\":0.7}");
    EXPECT_EQ(headers_.find("Content-Type")->second, "application/json");
    EXPECT_EQ(headers_.find("Authorization")->second, "Bearer sk-1");
    // A fresh client with no earlier answers adds no Cookie header of its own.
    EXPECT_EQ(headers_.count("Cookie"), 0U);
}

TEST_F(QtHttpTest, postOfSeveralMegabytes_arrivesWhole) {
    // Whole chunks are appended until the size reaches 3 * 1024 * 1024 = 3145728 bytes, so the
    // body ends slightly past that. No timeouts are set, and the server must receive every byte in
    // order.
    QByteArray body = QByteArrayLiteral("{\"messages\":\"");
    while (body.size() < 3 * 1024 * 1024) body += QByteArrayLiteral("\\u6570\\u636e 0123456789 ");
    body += QByteArrayLiteral("\"}");
    auto request = client_.CreateRequest();
    request->Open(QStringLiteral("POST"), server_.Url("/echo"), true);
    request->Send(body);
    request->WaitForResponse();
    EXPECT_EQ(request->Status(), 201);
    std::lock_guard lock(mutex_);
    EXPECT_EQ(body_.size(), size_t(body.size()));
    EXPECT_TRUE(body_ == body.toStdString());
}

TEST_F(QtHttpTest, errorStatus_isAnAnswerNotAFailure) {
    auto request = Get("/missing");
    int finished = 0;
    request->OnResponseFinished = [&] { ++finished; };
    request->Send();
    // A 404 is a complete answer: WaitForResponse returns, and the handler runs once, just as it
    // does for a 200.
    EXPECT_NO_THROW(request->WaitForResponse());
    EXPECT_EQ(request->Status(), 404);
    EXPECT_EQ(request->ResponseBody(), QByteArrayLiteral("no such page"));
    EXPECT_EQ(finished, 1);
}

TEST_F(QtHttpTest, responseText_followsTheCharsetOfTheAnswer) {
    auto request = Get("/gbk");
    request->Send();
    request->WaitForResponse();
    EXPECT_EQ(request->ResponseText(), QStringLiteral("你好"));
}

TEST_F(QtHttpTest, refusedConnection_throwsWithADescription) {
    QTcpServer probe;
    // Listening on port 0 lets the system choose a free local port; closing the server at once
    // leaves that port with no listener, so connecting to it is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();  // nothing listens there now
    auto request = client_.CreateRequest();
    request->Open(QStringLiteral("GET"), QStringLiteral("http://127.0.0.1:%1/").arg(port), true);
    bool finished = false;
    request->OnResponseFinished = [&] { finished = true; };
    request->Send();
    const QString description = DescriptionOf(*request);
    // The text after << prints the actual description if the expected Chinese wording is missing.
    EXPECT_TRUE(description.contains(QStringLiteral("连接被拒绝"))) << description.toStdString();
    // No answer arrived, so the finished handler must not run.
    EXPECT_FALSE(finished);
}

TEST_F(QtHttpTest, preconnect_opensTheConnectionTheNextRequestUses) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QByteArray received;
    // Counts accepted sockets and gathers every byte read. Once the blank line that ends the
    // headers arrives, it writes a fixed 200 answer whose Content-Length of 2 matches the body
    // "ok".
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        ++connections;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&received, socket] {
            received += socket->readAll();
            if (received.contains("\r\n\r\n"))
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        });
    });
    // The trailing slash in the path must appear unchanged in the later request line.
    const QString url = QStringLiteral("http://127.0.0.1:%1/AI/Agent/").arg(server.serverPort());

    client_.Preconnect(url);
    const QDeadlineTimer deadline(10000);
    // Pumps this thread's event loop in 50 ms slices for up to 10 s, because both the listening
    // server and the client's connection attempt run on events processed here.
    while (connections == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(connections, 1);
    EXPECT_TRUE(received.isEmpty());  // a connection only, no request

    auto request = client_.CreateRequest();
    request->Open(QStringLiteral("GET"), url, true);
    request->Send();
    request->WaitForResponse();
    EXPECT_EQ(request->ResponseBody(), QByteArray("ok"));
    EXPECT_TRUE(received.startsWith("GET /AI/Agent/ HTTP/1.1\r\n"));
    // Still one connection, so the GET went over the socket that Preconnect opened.
    EXPECT_EQ(connections, 1);
}

TEST_F(QtHttpTest, silentServer_timesOutWithAClearDescription) {
    // A 300 ms limit against a route that holds the request; the description must state it as 0.3
    // seconds, include the URL, and not contain the word canceled.
    auto request = Get("/block", 300);
    request->Send();
    const QString description = DescriptionOf(*request);
    EXPECT_TRUE(description.startsWith(QStringLiteral("操作超时：服务器在 0.3 秒内没有响应")))
        << description.toStdString();
    EXPECT_TRUE(description.contains(server_.Url("/block")));
    EXPECT_FALSE(description.contains(QStringLiteral("canceled")));
}

TEST_F(QtHttpTest, badUrl_throwsOnOpen) {
    // Open must reject each of these: an empty string, no scheme, a scheme other than http, no
    // host, and a host containing a space. The only check is that the description is not empty.
    for (const QString& url :
         {QString(), QStringLiteral("not a url"), QStringLiteral("ftp://host/x"),
          QStringLiteral("http://"), QStringLiteral("http://exa mple.com/")}) {
        auto request = client_.CreateRequest();
        try {
            request->Open(QStringLiteral("POST"), url, true);
            // Reached only if Open returned normally.
            ADD_FAILURE() << "no error for " << url.toStdString();
        } catch (const Error& e) {
            EXPECT_FALSE(e.Description().isEmpty());
        }
    }
}

TEST_F(QtHttpTest, sendBeforeOpen_throws) {
    auto request = client_.CreateRequest();
    // Neither Send nor WaitForResponse may act on a request that was never opened; each throws
    // Error.
    EXPECT_THROW(request->Send(), Error);
    EXPECT_THROW(request->WaitForResponse(), Error);
}

TEST_F(QtHttpTest, endingTheRun_abortsAWaitingTransfer) {
    Lifetime lifetime(false);
    QtHttpClient client(&lifetime);
    // The run ends as soon as the server holds the request.
    onBlockedRequest_ = [&lifetime] {
        // The End call is queued to the thread that owns lifetime, so it runs only when that
        // thread processes events while it waits for the held /block request. That wait must then
        // throw without calling the finished handler.
        QMetaObject::invokeMethod(
            &lifetime, [&lifetime] { lifetime.End(); }, Qt::QueuedConnection);
    };
    auto request = client.CreateRequest();
    request->Open(QStringLiteral("GET"), server_.Url("/block"), true);
    bool finished = false;
    request->OnResponseFinished = [&] { finished = true; };
    request->Send();
    EXPECT_THROW(request->WaitForResponse(), Error);
    EXPECT_FALSE(finished);
    // Later requests of the ending run fail at once.
    auto later = client.CreateRequest();
    later->Open(QStringLiteral("GET"), server_.Url("/bytes"), true);
    EXPECT_THROW(later->Send(), Error);
}

TEST_F(QtHttpTest, cookieOfOneAnswer_isNotSentWithTheNext) {
    // The Set-Cookie of the first answer must not be stored and replayed; the POST that follows
    // reaches /echo with no Cookie header.
    auto first = Get("/cookie");
    first->Send();
    first->WaitForResponse();
    ASSERT_EQ(first->Status(), 200);
    auto second = client_.CreateRequest();
    second->Open(QStringLiteral("POST"), server_.Url("/echo"), true);
    second->Send(QByteArrayLiteral("{}"));
    second->WaitForResponse();
    std::lock_guard lock(mutex_);
    EXPECT_EQ(headers_.count("Cookie"), 0U);
}

TEST_F(QtHttpTest, headerValueWithLineBreakOrNul_isRefusedAndNeverSent) {
    // Covers a CR LF pair, a lone LF, a lone CR and a NUL. Each must be rejected, whether by
    // SetRequestHeader or later by Send or WaitForResponse, with an Error that names the header.
    for (const QString& value :
         {QStringLiteral("Bearer k\r\nX-Injected: 1"), QStringLiteral("Bearer k\nX: 1"),
          QStringLiteral("Bearer k\rX: 1"), QStringLiteral("Bearer k") + QChar(0) + u'x'}) {
        auto request = client_.CreateRequest();
        request->Open(QStringLiteral("POST"), server_.Url("/echo"), true);
        try {
            request->SetRequestHeader(QStringLiteral("Authorization"), value);
            request->Send(QByteArrayLiteral("{}"));
            request->WaitForResponse();
            ADD_FAILURE() << "sent " << value.toStdString();
        } catch (const Error& e) {
            EXPECT_TRUE(e.Description().contains(QStringLiteral("Authorization")))
                << e.Description().toStdString();
        }
    }
    std::lock_guard lock(mutex_);
    // Any POST that reached /echo would have set body_ to {}, so an empty body_ shows that none of
    // the four was sent.
    EXPECT_EQ(headers_.count("X-Injected"), 0U);
    EXPECT_TRUE(body_.empty());
}

TEST(QtHttpDrop, droppedConnection_sendsThePostOnceAndFailsOnce) {
    using Drop = ScriptedServer::Drop;
    // Covers each way the scripted server drops the POST. The client must send the POST once, fail
    // with a description about the connection, and never run the finished handler.
    const struct {
        const char* name;
        Drop drop;
        bool reused;
    } rows[] = {
        {"closed, fresh connection", Drop::Close, false},
        {"closed, reused connection", Drop::Close, true},
        {"reset", Drop::Reset, false},
        {"closed after a while", Drop::CloseLater, false},
    };
    for (const auto& row : rows) {
        // A fresh server and client for each row, so no connection carries over from an earlier
        // row.
        ScriptedServer server;
        // A single script entry: this row's drop kind, with an empty response.
        server.Script({{row.drop, {}}});
        QtHttpClient client;
        if (row.reused) {
            // In the reused row a completed GET runs first, so the POST goes out on a connection
            // that has already carried one exchange.
            auto warm = client.CreateRequest();
            warm->Open(QStringLiteral("GET"), server.Url("/warm"), true);
            warm->Send();
            warm->WaitForResponse();
            ASSERT_EQ(warm->Status(), 200) << row.name;
        }
        int finished = 0;
        const QString description = FailedPostDescription(client, server, finished);
        // Posts counts what reached the server; a count of 1 means the failed POST was not sent
        // again.
        EXPECT_EQ(server.Posts().size(), 1U) << row.name;
        EXPECT_TRUE(description.contains(QStringLiteral("连接")))
            << row.name << ": " << description.toStdString();
        EXPECT_EQ(finished, 0) << row.name;
    }
}

// A body cut short is a broken transfer, never an answer to parse.
TEST(QtHttpDrop, bodyCutBeforeItsEnd_failsAsABrokenConnection) {
    using Drop = ScriptedServer::Drop;
    const std::string json =
        R"({"choices":[{"message":{"content":"<html><canvas></canvas></html>"}}]})";
    // The first row declares 40 bytes more than the json holds. The second declares 100 bytes but
    // sends only the 14 bytes of <html><canvas>, with a 500 status.
    const struct {
        const char* name;
        std::string response;
    } rows[] = {
        {"shorter than its length",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
             std::to_string(json.size() + 40) + "\r\n\r\n" + json},
        {"error status cut short",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100\r\n\r\n<html><canvas>"},
    };
    for (const auto& row : rows) {
        ScriptedServer server;
        // The script sends the row's raw bytes using the AfterSending drop.
        server.Script({{Drop::AfterSending, row.response}});
        QtHttpClient client;
        int finished = 0;
        const QString description = FailedPostDescription(client, server, finished);
        // Both rows, the 500 included, must fail with the wording for a body not fully received
        // instead of being reported as an answer.
        EXPECT_TRUE(description.contains(QStringLiteral("没有完整收到")))
            << row.name << ": " << description.toStdString();
        EXPECT_EQ(finished, 0) << row.name;
        EXPECT_EQ(server.Posts().size(), 1U) << row.name;
    }
    // The same answer whole is read as ever.
    ScriptedServer server;
    // ScriptedServer::Response wraps the same json as a whole answer; under the same drop kind the
    // request then succeeds with status 200 and the exact body.
    server.Script({{Drop::AfterSending, ScriptedServer::Response(json)}});
    QtHttpClient client;
    auto request = client.CreateRequest();
    request->Open(QStringLiteral("POST"), server.Url("/v1/chat/completions"), true);
    request->Send(QByteArrayLiteral("{}"));
    request->WaitForResponse();
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->ResponseBody().toStdString(), json);
}

}  // namespace
