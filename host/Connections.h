// How the host reads requests: one epoll set of all connections, read without blocking,
// and a request goes to a worker only once it has arrived whole. A slow or idle client
// costs a socket and its buffer, never a worker, so a few of them cannot stop the host.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace shb::host {

struct RequestLimits {
    size_t maxHeaderBytes = 16 * 1024;      // request line and headers together
    size_t maxBodyBytes = 8 * 1024 * 1024;  // after chunked decoding
};

// Where the first request in the bytes ends, or why it never will.
struct Framing {
    enum class Kind { Incomplete, Complete, HeaderTooLarge, BodyTooLarge, Malformed };
    Kind kind = Kind::Incomplete;
    size_t length = 0;                         // of the whole request, when Complete
    size_t headerLength = 0;                   // 0 until the header section has arrived
    size_t expectAt = std::string_view::npos;  // where an "Expect: 100-continue" line starts
};

Framing FrameRequest(std::string_view bytes, const RequestLimits& limits);

struct ConnectionSettings {
    RequestLimits limits;
    int workers = 0;  // 0: DefaultWorkerCount()
    // A request must arrive whole within this time of its first byte.
    std::chrono::milliseconds requestTime{30'000};
    // An idle keep-alive connection is closed after this; sooner when connections crowd.
    std::chrono::milliseconds idleTime{5'000};
    std::chrono::milliseconds crowdedIdleTime{500};
    size_t crowdedConnections = 1024;
    size_t maxConnections = 8192;
    std::chrono::milliseconds writeTime{10'000};
    size_t keepAliveMaxCount = 1000;
};

// Workers count for this machine: the answers are CPU work, so about two per core.
int DefaultWorkerCount();

// Answers one whole request read from the stream (httplib's request processing).
using AnswerRequest =
    std::function<bool(httplib::Stream& stream, bool closeConnection, bool& connectionClosed)>;
// The content type and body of a refusal the connections give themselves (408, 413, 431,
// 400), for the path of the request line (empty when it has not arrived).
using RefusalBody =
    std::function<std::pair<std::string, std::string>(int status, std::string_view path)>;

// httplib hands every accepted socket to its task queue; this queue keeps them.
class Connections : public httplib::TaskQueue {
  public:
    Connections(ConnectionSettings settings, AnswerRequest answer, RefusalBody refusal);
    ~Connections() override;

    // httplib's accept loop calls this with the job of serving one socket; the job
    // ends up in Adopt, on the accepting thread.
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override;

    void Adopt(int socket);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace shb::host
