#include "LoopbackServer.h"

#include "platform/qt/Lifetime.h"
#include "platform/qt/QtHttp.h"

#include <QMetaObject>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

using shb::Error;
using shb::HttpRequest;
using shb::qtport::Lifetime;
using shb::qtport::QtHttpClient;

namespace {

const QByteArray kBinaryBody("\xEF\xBB\xBF\xE4\xBD\xA0\x00\xFF" "end", 10);

class QtHttpTest : public testing::Test {
protected:
    void SetUp() override {
        auto& routes = server_.Routes();
        routes.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kBinaryBody.constData(), kBinaryBody.size()),
                            "application/octet-stream");
        });
        routes.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            headers_ = req.headers;
            body_ = req.body;
            res.status = 201;
            res.set_content("收到", "text/plain; charset=utf-8");
        });
        routes.Get("/cookie", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "session=abc; Path=/");
            res.set_content("ok", "text/plain");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        routes.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xC4\xE3\xBA\xC3", "text/plain; charset=GBK");  // 你好
        });
        routes.Get("/block", [this](const httplib::Request&, httplib::Response& res) {
            if (onBlockedRequest_) onBlockedRequest_();
            releasedFuture_.wait();
            res.set_content("late", "text/plain");
        });
        releasedFuture_ = release_.get_future().share();
        server_.Start();
    }
    void TearDown() override {
        Release();
        server_.Stop();
    }
    void Release() {
        if (!released_) {
            released_ = true;
            release_.set_value();
        }
    }

    std::unique_ptr<HttpRequest> Get(const char* path, int timeoutMs = 60000) {
        auto request = client_.CreateRequest();
        request->SetTimeouts(timeoutMs, timeoutMs, timeoutMs, timeoutMs);
        request->Open(QStringLiteral("GET"), server_.Url(path), true);
        return request;
    }

    LoopbackServer server_;
    QtHttpClient client_;
    std::mutex mutex_;
    httplib::Headers headers_;
    std::string body_;
    std::promise<void> release_;
    std::shared_future<void> releasedFuture_;
    bool released_ = false;
    std::function<void()> onBlockedRequest_;
};

QString DescriptionOf(HttpRequest& request) {
    try {
        request.WaitForResponse();
    } catch (const Error& e) {
        return e.Description();
    }
    return {};
}

TEST_F(QtHttpTest, get_givesStatusAndBodyBytesUnchanged) {
    auto request = Get("/bytes");
    int finished = 0;
    request->OnResponseFinished = [&] { ++finished; };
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
    EXPECT_EQ(headers_.count("Cookie"), 0U);
}

TEST_F(QtHttpTest, errorStatus_isAnAnswerNotAFailure) {
    auto request = Get("/missing");
    int finished = 0;
    request->OnResponseFinished = [&] { ++finished; };
    request->Send();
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
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();  // nothing listens there now
    auto request = client_.CreateRequest();
    request->Open(QStringLiteral("GET"), QStringLiteral("http://127.0.0.1:%1/").arg(port), true);
    bool finished = false;
    request->OnResponseFinished = [&] { finished = true; };
    request->Send();
    const QString description = DescriptionOf(*request);
    EXPECT_TRUE(description.contains(QStringLiteral("连接被拒绝"))) << description.toStdString();
    EXPECT_FALSE(finished);
}

TEST_F(QtHttpTest, silentServer_timesOutWithAClearDescription) {
    auto request = Get("/block", 300);
    request->Send();
    const QString description = DescriptionOf(*request);
    EXPECT_TRUE(description.startsWith(QStringLiteral("操作超时：服务器在 0.3 秒内没有响应")))
        << description.toStdString();
    EXPECT_TRUE(description.contains(server_.Url("/block")));
    EXPECT_FALSE(description.contains(QStringLiteral("canceled")));
}

TEST_F(QtHttpTest, badUrl_throwsOnOpen) {
    for (const QString& url : {QString(), QStringLiteral("not a url"), QStringLiteral("ftp://host/x"),
                               QStringLiteral("http://"), QStringLiteral("http://exa mple.com/")}) {
        auto request = client_.CreateRequest();
        try {
            request->Open(QStringLiteral("POST"), url, true);
            ADD_FAILURE() << "no error for " << url.toStdString();
        } catch (const Error& e) {
            EXPECT_FALSE(e.Description().isEmpty());
        }
    }
}

TEST_F(QtHttpTest, sendBeforeOpen_throws) {
    auto request = client_.CreateRequest();
    EXPECT_THROW(request->Send(), Error);
    EXPECT_THROW(request->WaitForResponse(), Error);
}

TEST_F(QtHttpTest, endingTheRun_abortsAWaitingTransfer) {
    Lifetime lifetime(false);
    QtHttpClient client(&lifetime);
    // The run ends as soon as the server holds the request.
    onBlockedRequest_ = [&lifetime] {
        QMetaObject::invokeMethod(&lifetime, [&lifetime] { lifetime.End(); }, Qt::QueuedConnection);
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
    for (const QString& value : {QStringLiteral("Bearer k\r\nX-Injected: 1"), QStringLiteral("Bearer k\nX: 1"),
                                 QStringLiteral("Bearer k\rX: 1"), QStringLiteral("Bearer k") + QChar(0) + u'x'}) {
        auto request = client_.CreateRequest();
        request->Open(QStringLiteral("POST"), server_.Url("/echo"), true);
        try {
            request->SetRequestHeader(QStringLiteral("Authorization"), value);
            request->Send(QByteArrayLiteral("{}"));
            request->WaitForResponse();
            ADD_FAILURE() << "sent " << value.toStdString();
        } catch (const Error& e) {
            EXPECT_TRUE(e.Description().contains(QStringLiteral("Authorization"))) << e.Description().toStdString();
        }
    }
    std::lock_guard lock(mutex_);
    EXPECT_EQ(headers_.count("X-Injected"), 0U);
    EXPECT_TRUE(body_.empty());
}

// A server on a raw socket that reads each request and then drops the
// connection the way a gateway cutting a slow answer does.
class DroppingServer {
public:
    enum class Drop { Close, Reset, CloseLater };
    explicit DroppingServer(Drop drop) : drop_(drop) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~DroppingServer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path));
    }
    int Posts() const { return posts_; }

private:
    void Run() {
        while (!stop_) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            Serve(connection);
        }
    }
    // GETs are answered and the connection kept, so a POST may come on a reused one.
    void Serve(int connection) {
        std::string buffer;
        char chunk[4096];
        for (;;) {
            const size_t end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                const bool post = buffer.compare(0, 5, "POST ") == 0;
                size_t length = 0;
                if (const size_t at = buffer.find("Content-Length: "); at != std::string::npos && at < end)
                    length = std::stoul(buffer.substr(at + 16));
                if (buffer.size() >= end + 4 + length) {
                    buffer.erase(0, end + 4 + length);
                    if (!post) {
                        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
                        (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
                        continue;
                    }
                    ++posts_;
                    if (drop_ == Drop::CloseLater) std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    if (drop_ == Drop::Reset) {
                        const linger hard{1, 0};
                        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                    }
                    ::close(connection);
                    return;
                }
            }
            const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            buffer.append(chunk, size_t(got));
        }
        ::close(connection);
    }

    Drop drop_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> posts_{0};
};

TEST(QtHttpDrop, droppedConnection_sendsThePostOnceAndFailsOnce) {
    using Drop = DroppingServer::Drop;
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
        DroppingServer server(row.drop);
        QtHttpClient client;
        if (row.reused) {
            auto warm = client.CreateRequest();
            warm->Open(QStringLiteral("GET"), server.Url("/warm"), true);
            warm->Send();
            warm->WaitForResponse();
            ASSERT_EQ(warm->Status(), 200) << row.name;
        }
        auto request = client.CreateRequest();
        request->SetTimeouts(60000, 60000, 60000, 60000);
        request->Open(QStringLiteral("POST"), server.Url("/v1/chat/completions"), true);
        int finished = 0;
        request->OnResponseFinished = [&] { ++finished; };
        request->Send(QByteArrayLiteral("{\"model\":\"m\"}"));
        const QString description = DescriptionOf(*request);
        EXPECT_EQ(server.Posts(), 1) << row.name;
        EXPECT_TRUE(description.contains(QStringLiteral("连接"))) << row.name << ": " << description.toStdString();
        EXPECT_EQ(finished, 0) << row.name;
    }
}

}  // namespace
