#include "HostServer.h"

#include "ConfigService.h"
#include "Engine.h"
#include "Pages.h"

#include <httplib.h>

#include <sys/socket.h>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kJson[] = "application/json; charset=utf-8";
constexpr char kText[] = "text/plain; charset=utf-8";

std::string Utf8(const QString& text) {
    return text.toStdString();
}

void SetBytes(httplib::Response& res, const QByteArray& bytes, const char* type) {
    res.set_content(bytes.constData(), size_t(bytes.size()), type);
}

bool IsWildcard(const QString& host) {
    return host.isEmpty() || host == u"0.0.0.0" || host == u"::";
}

// A Host header fit to be put into a URL: name or address and port, nothing else.
bool IsPlainHostHeader(const std::string& value) {
    if (value.empty() || value.size() > 255) return false;
    for (const char c : value)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' &&
            c != '[' && c != ']')
            return false;
    return true;
}

const char* StatusText(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        default:
            return status >= 500 ? "Internal Server Error" : "Error";
    }
}

}  // namespace

struct HostServer::Impl {
    HostConfig config;
    httplib::Server server;
    QString host;
    int port = -1;
    QStringList engineKeys;  // empty: the engine takes any key
    int listenSocket = -1;

    explicit Impl(HostConfig c) : config(std::move(c)) {
        bool open = false;
        for (const ServerRow& row : config.servers) {
            if (!row.endpoint.contains(QLatin1String(kSelfPlaceholder))) continue;
            open = open || row.key.isEmpty();
            engineKeys.append(row.key);
        }
        if (open) engineKeys.clear();
        Routes();
    }

    QString UrlFor(const QString& h) const {
        return u"http://"_s + (h.contains(u':') ? u'[' + h + u']' : h) + u':' +
               QString::number(port);
    }

    // Where a client reaches the engine: the bound address, or for a wildcard
    // bind the address the client itself used.
    QString SelfUrlFor(const httplib::Request& req) const {
        if (!IsWildcard(host)) return UrlFor(host);
        const std::string h = req.get_header_value("Host");
        if (IsPlainHostHeader(h)) return u"http://"_s + QString::fromStdString(h);
        return UrlFor(u"127.0.0.1"_s);
    }

    bool Authorized(const httplib::Request& req) const {
        if (engineKeys.isEmpty()) return true;
        const QString header = QString::fromStdString(req.get_header_value("Authorization"));
        return std::any_of(engineKeys.begin(), engineKeys.end(),
                           [&](const QString& key) { return header == u"Bearer "_s + key; });
    }

    void Routes() {
        server.set_payload_max_length(kMaxRequestBytes);
        // Headers and body go out in separate writes: without this, Nagle's algorithm and
        // the client's delayed ACK add some 40 ms to every response.
        server.set_tcp_nodelay(true);
        // Keep the socket to widen its accept queue after binding (see Bind).
        server.set_socket_options([this](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenSocket = sock;
        });
        server.new_task_queue = [] { return new httplib::ThreadPool(16); };

        server.Get("/AI/Agent/", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.get_param_value("AG") != "Chart") {
                res.status = 404;
                return;
            }
            const QString version = QString::fromStdString(req.get_param_value("V"));
            res.set_content(Utf8(ConfigurationReply(config, SelfUrlFor(req), version)), kText);
        });
        server.Get(R"(/ai/chart/demo/chart([012])\.html)",
                   [](const httplib::Request& req, httplib::Response& res) {
                       SetBytes(res, ReferencePageUtf8(req.matches[1].str()[0] - '0'), kHtml);
                   });
        server.Get("/AI/Chart/Face", [](const httplib::Request&, httplib::Response& res) {
            SetBytes(res, WelcomePageUtf8(), kHtml);
        });
        server.Get("/AI/Chart/Face/ChartAI.png",
                   [](const httplib::Request&, httplib::Response& res) {
                       SetBytes(res, PicturePng(), "image/png");
                   });
        server.Post(kEnginePath, [this](const httplib::Request& req, httplib::Response& res) {
            if (!Authorized(req)) {
                res.status = 401;
                SetBytes(res,
                         ErrorBody(u"Incorrect API key provided."_s, u"invalid_request_error"_s,
                                   u"invalid_api_key"_s),
                         kJson);
                return;
            }
            const EngineReply reply = AnswerChatRequest(
                QByteArray::fromRawData(req.body.data(), qsizetype(req.body.size())));
            res.status = reply.status;
            SetBytes(res, reply.body, kJson);
        });

        // Errors that no handler wrote a body for: 404, and 413 from the size limit.
        server.set_error_handler(httplib::Server::HandlerWithResponse(
            [](const httplib::Request& req, httplib::Response& res) {
                if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
                if (req.path == kEnginePath) {
                    const bool tooLarge = res.status == 413;
                    SetBytes(
                        res,
                        ErrorBody(tooLarge ? u"The request body is larger than 8 MB."_s
                                           : QString::fromLatin1(StatusText(res.status)),
                                  u"invalid_request_error"_s,
                                  tooLarge ? u"request_too_large"_s : QString::number(res.status)),
                        kJson);
                } else {
                    res.set_content(StatusText(res.status), kText);
                }
                return httplib::Server::HandlerResponse::Handled;
            }));
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
                res.status = 500;
                res.set_content("Internal Server Error", kText);
            });
    }
};

HostServer::HostServer(HostConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

HostServer::~HostServer() {
    Stop();
}

int HostServer::Bind(const QString& host, int port) {
    const std::string h = host.toStdString();
    impl_->host = host;
    if (port == 0)
        impl_->port = impl_->server.bind_to_any_port(h);
    else
        impl_->port = impl_->server.bind_to_port(h, port) ? port : -1;
    // cpp-httplib listens with a queue of 5: a burst of clients would see dropped
    // connection attempts, retried only a second later. Listening again widens it.
    if (impl_->port >= 0 && impl_->listenSocket >= 0) listen(impl_->listenSocket, SOMAXCONN);
    return impl_->port;
}

bool HostServer::Serve() {
    return impl_->server.listen_after_bind();
}

void HostServer::Stop() {
    impl_->server.stop();
}

QString HostServer::SelfUrl() const {
    return impl_->UrlFor(IsWildcard(impl_->host) ? u"127.0.0.1"_s : impl_->host);
}

}  // namespace shb::host
