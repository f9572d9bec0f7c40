/*
 * Serves the web host over cpp-httplib: the configuration reply at /AI/Agent/, the reference chart
 * pages, the welcome page and its picture, and an OpenAI-style API for chat completions and model
 * listing. Impl reads the HostConfig once to learn which keys and model names the built-in engine
 * accepts, then Routes registers every handler and server option. Accepted sockets go to
 * Connections, which calls back into httplib's request processing for each request and into
 * Refusal when it turns a request away. Calls go in order: construct, optionally SetPublicUrl,
 * Bind, then Serve, which runs until Stop; the destructor calls Stop.
 */
#include "HostServer.h"

#include "ChatProtocol.h"
#include "ConfigService.h"
#include "Pages.h"

#include <httplib.h>

#include <sys/socket.h>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kJson[] = "application/json; charset=utf-8";
constexpr char kText[] = "text/plain; charset=utf-8";
// The chat path with and without the "/v1" that clients add to a base URL.
constexpr char kChatPattern[] = "(/v1)?/chat/completions";
constexpr char kModelsPattern[] = "(/v1)?/models";
// Group 1 is the optional "/v1" and group 2 the model name, which the single-model handler reads
// from matches[2].
constexpr char kModelPattern[] = "(/v1)?/models/([^/]+)";

// QString::toStdString yields UTF-8, matching the charset the content types declare.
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
    // The 255-character cap and the narrow character set keep "/", "@", spaces and the like out of
    // a URL built from the header; a refused header makes SelfUrlFor fall back to loopback.
    if (value.empty() || value.size() > 255) return false;
    for (const char c : value)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' &&
            c != '[' && c != ']')
            return false;
    return true;
}

bool Matches(std::string_view path, const char* pattern) {
    // regex_match must cover the whole path, so "/v1/chat/completions/x" does not match the chat
    // pattern; the regex is compiled anew on each call.
    return std::regex_match(path.begin(), path.end(), std::regex(pattern));
}

// The paths an OpenAI client may call: every answer there, errors too, is JSON.
bool IsOpenAiPath(std::string_view path) {
    // Everything under "/v1" counts, plus the chat and model paths without the prefix, so an
    // unknown "/v1/foo" also gets a JSON error.
    return path == "/v1" || path.starts_with("/v1/") || Matches(path, kChatPattern) ||
           Matches(path, kModelsPattern) || Matches(path, kModelPattern);
}

const char* StatusText(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 431:
            return "Request Header Fields Too Large";
        default:
            // "Error" covers any other status below 500.
            return status >= 500 ? "Internal Server Error" : "Error";
    }
}

// What an OpenAI client is told for an error status that no handler explained.
QByteArray OpenAiError(int status, const std::string& method, std::string_view path) {
    // Refusal passes an empty method, which leaves a leading blank, as in " /v1/x".
    const QString where = QString::fromStdString(method) + u' ' +
                          QString::fromUtf8(path.data(), qsizetype(path.size()));
    switch (status) {
        case 404:
            return ErrorBody(u"Invalid URL ("_s + where + u')', u"invalid_request_error"_s, {});
        case 405:
            return ErrorBody(u"Method not allowed ("_s + where + u')', u"invalid_request_error"_s,
                             u"method_not_allowed"_s);
        case 413:
            return ErrorBody(
                u"The request body is larger than %1 MB."_s.arg(kMaxRequestBytes >> 20),
                u"invalid_request_error"_s, u"request_too_large"_s);
        case 431:
            return ErrorBody(
                u"The request headers are larger than %1 KB."_s.arg(kMaxHeaderBytes >> 10),
                u"invalid_request_error"_s, u"request_headers_too_large"_s);
        case 400:
            return ErrorBody(u"The request could not be read as HTTP."_s,
                             u"invalid_request_error"_s, u"bad_request"_s);
        default:
            // An unlisted status uses its status text as the message and its number as the code,
            // typed server_error from 500 up.
            return ErrorBody(QString::fromLatin1(StatusText(status)),
                             status >= 500 ? u"server_error"_s : u"invalid_request_error"_s,
                             QString::number(status));
    }
}

// httplib's request processing over the connections of Connections.h: each accepted
// socket goes there instead of to a thread of its own.
class FramedServer final : public httplib::Server {
  public:
    // Set by new_task_queue in Routes before any socket is accepted; not owned here.
    Connections* connections = nullptr;

    // Exposes httplib's protected request processing so that Connections can run it on a stream it
    // manages.
    bool Answer(httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
        return process_request(stream, closeConnection, connectionClosed, nullptr);
    }

  private:
    // Replaces httplib's per-connection processing: the socket is handed over instead of being
    // read here.
    bool process_and_close_socket(socket_t sock) override {
        connections->Adopt(sock);
        return true;
    }
};

}  // namespace

struct HostServer::Impl {
    HostConfig config;
    ConnectionSettings settings;
    FramedServer server;
    QString host;
    QString publicUrl;
    // -1 until Bind succeeds; UrlFor uses it as it stands.
    int port = -1;
    QStringList engineKeys;  // empty: the engine takes any key
    QStringList models;      // the engine's model names, as the configuration gives them
    // Filled by the socket-options callback during binding; Bind uses it to listen again with a
    // longer queue.
    int listenSocket = -1;

    Impl(HostConfig c, ConnectionSettings s) : config(std::move(c)), settings(std::move(s)) {
        // Only rows whose endpoint contains {self} point at this host's engine, and their keys
        // become the accepted bearer tokens. One such row with an empty key opens the engine to
        // any key: rows with keys "k1" and "" on {self} leave engineKeys empty. With no {self} row
        // at all, engineKeys is empty as well.
        bool open = false;
        for (const ServerRow& row : config.servers) {
            if (!row.endpoint.contains(QLatin1String(kSelfPlaceholder))) continue;
            open = open || row.key.isEmpty();
            engineKeys.append(row.key);
            // Models keep configuration order, without duplicates.
            if (!row.model.isEmpty() && !models.contains(row.model)) models.append(row.model);
        }
        if (open) engineKeys.clear();
        // With no model named, the offline model name is listed so that /models is never empty.
        if (models.isEmpty()) models.append(QString::fromLatin1(kOfflineModel));
        // Runs last, once settings is set, since Routes reads it.
        Routes();
    }

    QString UrlFor(const QString& h) const {
        return u"http://"_s + (h.contains(u':') ? u'[' + h + u']' : h) + u':' +
               QString::number(port);
    }

    // Where a client reaches the engine: the public address, the bound address, or for
    // a wildcard bind the address the client itself used.
    QString SelfUrlFor(const httplib::Request& req) const {
        if (!publicUrl.isEmpty()) return publicUrl;
        if (!IsWildcard(host)) return UrlFor(host);
        const std::string h = req.get_header_value("Host");
        // The header is taken whole, port included, as the client sent it.
        if (IsPlainHostHeader(h)) return u"http://"_s + QString::fromStdString(h);
        // With no usable Host header, the answer is loopback with the bound port.
        return UrlFor(u"127.0.0.1"_s);
    }

    bool Authorized(const httplib::Request& req, httplib::Response& res) const {
        if (engineKeys.isEmpty()) return true;
        const QString header = QString::fromStdString(req.get_header_value("Authorization"));
        // The whole header must equal "Bearer " plus a key, case and spacing included.
        if (std::any_of(engineKeys.begin(), engineKeys.end(),
                        [&](const QString& key) { return header == u"Bearer "_s + key; }))
            return true;
        // The 401 body is written here, so the error handler leaves it as it is.
        res.status = 401;
        SetBytes(res,
                 ErrorBody(u"Incorrect API key provided."_s, u"invalid_request_error"_s,
                           u"invalid_api_key"_s),
                 kJson);
        return false;
    }

    void AnswerChat(const httplib::Request& req, httplib::Response& res,
                    const httplib::ContentReader& reader) {
        // Read here rather than by httplib, which would parse a form body (what
        // `curl -d` declares) and refuse one over 8 KB.
        std::string body;
        // Returning false once the body passes kMaxRequestBytes stops the read, so at most one
        // chunk beyond the limit is kept.
        const bool whole = reader([&](const char* data, size_t size) {
            body.append(data, size);
            return body.size() <= kMaxRequestBytes;
        });
        // Authorization is judged after reading, so a bad key gets 401 even when the body is
        // oversized.
        if (!Authorized(req, res)) return;
        if (!whole) {
            // A read that stopped while still within the limit failed for another reason and is
            // answered as 400.
            res.status = body.size() > kMaxRequestBytes ? 413 : 400;
            SetBytes(res, OpenAiError(res.status, req.method, req.path), kJson);
            return;
        }
        const ChatReply reply =
            AnswerChatRequest(QByteArray::fromRawData(body.data(), qsizetype(body.size())));
        res.status = reply.status;
        // A reply that is not streamed goes out as one JSON body.
        if (!reply.Streamed()) return SetBytes(res, reply.body, kJson);
        // Let a front server pass each piece on at once.
        res.set_header("Cache-Control", "no-cache");
        res.set_header("X-Accel-Buffering", "no");
        // Exactly this type: httplib compresses any other text/ type, which would hold
        // the pieces back until the end.
        res.set_chunked_content_provider(
            "text/event-stream",
            [events = reply.events, next = qsizetype(0)](size_t, httplib::DataSink& sink) mutable {
                // The events are captured into the provider, which outlives this handler. Each
                // call writes one event and signals done after the last, so an empty list ends on
                // the first call; a failed write returns false and ends the response.
                if (next < events.size()) {
                    const QByteArray& e = events[next++];
                    if (!sink.write(e.constData(), size_t(e.size()))) return false;
                }
                if (next == events.size()) sink.done();
                return true;
            });
    }

    // Called by Connections for a request it refuses without processing; gives the content type
    // and body for that status, JSON on OpenAI paths and plain text elsewhere.
    std::pair<std::string, std::string> Refusal(int status, std::string_view path) const {
        if (IsOpenAiPath(path)) {
            const QByteArray body = OpenAiError(status, {}, path);
            return {kJson, body.toStdString()};
        }
        return {kText, StatusText(status)};
    }

    void Routes() {
        server.set_payload_max_length(kMaxRequestBytes);
        server.set_keep_alive_max_count(settings.keepAliveMaxCount);
        // The keep-alive timeout is in whole seconds, so idleTime is truncated: 1500 ms gives 1.
        server.set_keep_alive_timeout(
            std::chrono::duration_cast<std::chrono::seconds>(settings.idleTime).count());
        // Headers and body go out in separate writes: without this, Nagle's algorithm and
        // the client's delayed ACK add some 40 ms to every response.
        server.set_tcp_nodelay(true);
        // Keep the socket to widen its accept queue after binding (see Bind).
        server.set_socket_options([this](socket_t sock) {
            int yes = 1;
            // SO_REUSEADDR lets a restarted host bind the port while old connections are still in
            // TIME_WAIT.
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenSocket = sock;
        });
        server.new_task_queue = [this] {
            // httplib calls this when it starts listening and uses the result as its task queue;
            // Connections receives the request processor and Refusal as callbacks.
            auto* connections = new Connections(
                settings,
                [this](httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
                    return server.Answer(stream, closeConnection, connectionClosed);
                },
                [this](int status, std::string_view path) { return Refusal(status, path); });
            server.connections = connections;
            return connections;
        };

        server.Get("/AI/Agent/", [this](const httplib::Request& req, httplib::Response& res) {
            // Any other AG value gets a bodiless 404, which the error handler answers as plain
            // "Not Found".
            if (req.get_param_value("AG") != "Chart") {
                res.status = 404;
                return;
            }
            const QString version = QString::fromStdString(req.get_param_value("V"));
            // The configuration reply receives the URL this client can reach the engine at, and
            // the client's V version.
            res.set_content(Utf8(ConfigurationReply(config, SelfUrlFor(req), version)), kText);
        });
        server.Get(R"(/ai/chart/demo/chart([012])\.html)",
                   [](const httplib::Request& req, httplib::Response& res) {
                       // The capture is one digit from 0 to 2, so subtracting '0' gives the page
                       // index.
                       SetBytes(res, ReferencePageUtf8(req.matches[1].str()[0] - '0'), kHtml);
                   });
        server.Get("/AI/Chart/Face", [](const httplib::Request&, httplib::Response& res) {
            SetBytes(res, WelcomePageUtf8(), kHtml);
        });
        server.Get("/AI/Chart/Face/ChartAI.png",
                   [](const httplib::Request&, httplib::Response& res) {
                       SetBytes(res, PicturePng(), "image/png");
                   });

        server.Post(kChatPattern,
                    [this](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) { AnswerChat(req, res, reader); });
        server.Get(kModelsPattern, [this](const httplib::Request& req, httplib::Response& res) {
            if (Authorized(req, res)) SetBytes(res, ModelList(models), kJson);
        });
        server.Get(kModelPattern, [this](const httplib::Request& req, httplib::Response& res) {
            if (!Authorized(req, res)) return;
            const QString model = QString::fromStdString(req.matches[2].str());
            // Only names in models exist; any other name gets a JSON 404 with model_not_found.
            if (models.contains(model)) return SetBytes(res, ModelObject(model), kJson);
            res.status = 404;
            SetBytes(res,
                     ErrorBody(u"The model '%1' does not exist."_s.arg(model),
                               u"invalid_request_error"_s, u"model_not_found"_s),
                     kJson);
        });

        // Errors that no handler wrote a body for: unknown paths, wrong methods, limits.
        server.set_error_handler(httplib::Server::HandlerWithResponse(
            [](const httplib::Request& req, httplib::Response& res) {
                // A body a handler already wrote, such as a 401 or model_not_found, is kept as
                // written.
                if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
                if (!IsOpenAiPath(req.path)) {
                    res.set_content(StatusText(res.status), kText);
                    return httplib::Server::HandlerResponse::Handled;
                }
                // httplib reports a known path asked with the wrong method as 404; on the chat and
                // model paths that becomes 405 with Allow, so GET /v1/chat/completions answers 405
                // with Allow: POST.
                if (res.status == 404) {
                    const bool chat = Matches(req.path, kChatPattern);
                    if (chat || Matches(req.path, kModelsPattern) ||
                        Matches(req.path, kModelPattern)) {
                        res.status = 405;
                        res.set_header("Allow", chat ? "POST" : "GET");
                    }
                }
                SetBytes(res, OpenAiError(res.status, req.method, req.path), kJson);
                return httplib::Server::HandlerResponse::Handled;
            }));
        server.set_exception_handler(
            [](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
                // An exception thrown by any handler ends as 500, in JSON or plain text depending
                // on the path.
                res.status = 500;
                if (IsOpenAiPath(req.path))
                    SetBytes(res, OpenAiError(500, req.method, req.path), kJson);
                else
                    res.set_content("Internal Server Error", kText);
            });
    }
};

HostServer::HostServer(HostConfig config, ConnectionSettings settings)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(settings))) {}

HostServer::~HostServer() {
    // Stopping first ends the accept loop before Impl and its server are destroyed.
    Stop();
}

void HostServer::SetPublicUrl(const QString& url) {
    impl_->publicUrl = url;
    while (impl_->publicUrl.endsWith(u'/')) impl_->publicUrl.chop(1);
}

int HostServer::Bind(const QString& host, int port) {
    const std::string h = host.toStdString();
    impl_->host = host;
    // Port 0 asks the system for a free port; bind_to_any_port returns it, or -1 on failure, and a
    // failed fixed bind also gives -1.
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
    // Runs httplib's accept loop on the calling thread until Stop; returns false when listening
    // fails.
    return impl_->server.listen_after_bind();
}

void HostServer::Stop() {
    impl_->server.stop();
}

QString HostServer::SelfUrl() const {
    // Like SelfUrlFor without a request: a wildcard bind is reported as loopback.
    return impl_->UrlFor(IsWildcard(impl_->host) ? u"127.0.0.1"_s : impl_->host);
}

}  // namespace shb::host
