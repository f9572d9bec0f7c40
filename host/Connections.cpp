/*
 * Serves HTTP/1.1 on adopted sockets with a pool of worker threads that share one epoll instance.
 * Each connection is armed one-shot, so only the worker that takes its event reads it. That worker
 * frames whole requests in memory with FrameRequest, hands each to the answer callback through
 * RequestStream, then rearms the connection. Malformed or oversized requests get a refusal, after
 * which the write side is shut and input is drained until the peer closes or the linger time ends.
 * One mutex guards the open map and busy flags. Sweep closes expired connections, and Stop wakes
 * and joins all workers before closing every descriptor.
 */
#include "Connections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace shb::host {

namespace {

using Clock = std::chrono::steady_clock;
using Kind = Framing::Kind;

constexpr size_t kNone = std::string_view::npos;
// A chunk-size line longer than this is not one.
constexpr size_t kMaxChunkLine = 1024;
// Read at most this much from one socket before looking at what came.
constexpr size_t kReadSlice = 1024 * 1024;
// After a refusal, unread bytes are drained this long, so that the client sees the
// answer and not a reset.
constexpr std::chrono::milliseconds kLingerTime{2'000};
constexpr auto kSweepInterval = std::chrono::milliseconds(100);
constexpr int kEventsPerWait = 8;
// A body up to this size is copied behind the headers to go out with them.
constexpr size_t kCoalesceBytes = 64 * 1024;

// Case-insensitive comparison for ASCII letters, as HTTP header names and these values need.
bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Stops at the first character that is not a digit, so the hex line "1a;ext" reads as 26 and its
// extension is ignored. On overflow the value saturates at UINT64_MAX instead of wrapping. No
// digits at all gives nullopt.
std::optional<uint64_t> Number(std::string_view s, int base) {
    uint64_t value = 0;
    size_t digits = 0;
    for (const char ch : s) {
        const int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                      : base == 16 && ch >= 'a' && ch <= 'f'       ? ch - 'a' + 10
                      : base == 16 && ch >= 'A' && ch <= 'F'       ? ch - 'A' + 10
                                                                   : -1;
        if (d < 0) break;
        if (value > (UINT64_MAX - uint64_t(d)) / uint64_t(base)) return UINT64_MAX;
        value = value * uint64_t(base) + uint64_t(d);
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

// The chunked body from `at`, as httplib reads it: size lines (extensions ignored),
// data and CR LF, a zero size, trailer lines up to an empty line.
Framing FrameChunked(std::string_view bytes, size_t at, Framing f, const RequestLimits& limits) {
    uint64_t body = 0;
    for (;;) {
        const size_t lineEnd = bytes.find("\r\n", at);
        if (lineEnd == kNone) {
            // Without a complete size line the framing stays Incomplete, unless the pending text
            // is already longer than any size line may be.
            if (bytes.size() - at > kMaxChunkLine) f.kind = Kind::Malformed;
            return f;
        }
        if (lineEnd - at > kMaxChunkLine) return f.kind = Kind::Malformed, f;
        const std::optional<uint64_t> size = Number(bytes.substr(at, lineEnd - at), 16);
        if (!size) return f.kind = Kind::Malformed, f;
        at = lineEnd + 2;
        if (*size == 0) break;
        // Compared against what the limit still allows, so body + size cannot overflow.
        if (*size > limits.maxBodyBytes - body) return f.kind = Kind::BodyTooLarge, f;
        body += *size;
        // The data and its CR LF have not all arrived yet, so the framing stays Incomplete.
        if (bytes.size() - at < *size + 2) return f;
        if (bytes.substr(at + *size, 2) != "\r\n") return f.kind = Kind::Malformed, f;
        at += *size + 2;
    }
    // Trailers, bounded like the header section.
    const size_t trailersStart = at;
    for (;;) {
        const size_t lineEnd = bytes.find("\r\n", at);
        if (lineEnd == kNone || lineEnd - trailersStart > limits.maxHeaderBytes) {
            // The trailer section counts from its own start. Going over maxHeaderBytes, whether
            // complete or not, ends as HeaderTooLarge.
            if (bytes.size() - trailersStart > limits.maxHeaderBytes) f.kind = Kind::HeaderTooLarge;
            return f;
        }
        const bool empty = lineEnd == at;
        at = lineEnd + 2;
        if (empty) break;
    }
    f.kind = Kind::Complete;
    // at indexes the whole buffer, so the length covers the headers, the chunks and the trailers.
    f.length = at;
    return f;
}

bool SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Writes all bytes before the deadline; the socket does not block.
bool WriteAll(int fd, const char* data, size_t size, Clock::time_point deadline) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        // Waits until the socket can take more or the time left runs out; an interrupted poll
        // simply loops again.
        if (poll(&p, 1, int(left.count())) < 0 && errno != EINTR) return false;
    }
    return true;
}

std::pair<std::string, int> Address(int fd, bool peer) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    // An empty address and port 0 result when the call fails or the family is neither IPv4 nor
    // IPv6.
    if ((peer ? getpeername : getsockname)(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        return {text, ntohs(v4->sin_port)};
    }
    if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        return {text, ntohs(v6->sin6_port)};
    }
    return {};
}

// Status texts for the codes Refuse sends; any other code gets "Error".
const char* Reason(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Error";
    }
}

struct Connection {
    uint64_t id = 0;
    int fd = -1;
    // Can hold several pipelined requests, or part of one.
    std::string in;  // bytes read and not yet answered
    // Set while a worker serves the connection. Sweep skips busy connections and Serve returns at
    // once for them.
    bool busy = false;
    bool peerClosed = false;
    // Set after a refusal: input is read and thrown away until the peer closes or the linger
    // deadline passes.
    bool lingering = false;
    // Keeps a second 100 Continue from going out for the same request; it is cleared when a
    // request is complete.
    bool continueSent = false;
    // Requests answered so far, compared with keepAliveMaxCount.
    size_t answered = 0;
    // The time after which Sweep may close the connection. It is idle, request, write-related or
    // linger time depending on the state.
    Clock::time_point deadline;
    std::pair<std::string, int> remote, local;
};

// One whole request, read from memory; the answer goes straight to the socket.
class RequestStream final : public httplib::Stream {
  public:
    RequestStream(const Connection& c, std::string_view request, Clock::time_point deadline)
        : c_(c), request_(request), deadline_(deadline) {}

    bool Failed() const { return failed_; }

    bool is_readable() const override { return true; }
    bool is_writable() const override { return !failed_; }
    ssize_t read(char* ptr, size_t size) override {
        // Serves the stored request from memory and returns 0 once it is used up.
        size = std::min(size, request_.size());
        std::memcpy(ptr, request_.data(), size);
        request_.remove_prefix(size);
        return ssize_t(size);
    }
    // The first write (httplib's status line and headers) waits for the second (the
    // body, or its first chunk), so that a small answer leaves in one packet.
    ssize_t write(const char* ptr, size_t size) override {
        if (failed_) return -1;
        if (writes_++ == 0) {
            held_.assign(ptr, size);
            return ssize_t(size);
        }
        // A body part of up to 64 KiB joins the held headers in one send. A larger one goes out
        // after the held bytes are flushed on their own. Once held_ is empty every later write
        // goes straight out.
        if (!held_.empty() && size <= kCoalesceBytes) {
            held_.append(ptr, size);
            ptr = held_.data();
            size = held_.size();
        } else if (!Flush()) {
            return -1;
        }
        failed_ = !WriteAll(c_.fd, ptr, size, deadline_);
        held_.clear();
        return failed_ ? -1 : ssize_t(size);
    }
    bool Flush() {
        // Flushing an empty hold sends nothing and succeeds. A write that failed earlier stays
        // failed.
        failed_ = failed_ || !WriteAll(c_.fd, held_.data(), held_.size(), deadline_);
        held_.clear();
        return !failed_;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        std::tie(ip, port) = c_.remote;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        std::tie(ip, port) = c_.local;
    }
    socket_t socket() const override { return c_.fd; }

  private:
    const Connection& c_;
    std::string_view request_;
    Clock::time_point deadline_;
    std::string held_;
    int writes_ = 0;
    bool failed_ = false;
};

}  // namespace

Framing FrameRequest(std::string_view bytes, const RequestLimits& limits) {
    Framing f;
    const size_t headEnd = bytes.find("\r\n\r\n");
    if (headEnd == kNone) {
        if (bytes.size() > limits.maxHeaderBytes) f.kind = Kind::HeaderTooLarge;
        return f;
    }
    // The blank line that ends the header section counts toward the header limit.
    if (headEnd + 4 > limits.maxHeaderBytes) return f.kind = Kind::HeaderTooLarge, f;
    f.headerLength = headEnd + 4;
    // httplib reads the first Content-Length and the first Transfer-Encoding; so does this.
    std::optional<std::string_view> contentLength, transferEncoding;
    // Starts at the end of the request line, so the request line is never taken for a header.
    size_t at = bytes.find("\r\n");
    while (at < headEnd) {
        at += 2;
        const size_t end = bytes.find("\r\n", at);
        const std::string_view line = bytes.substr(at, end - at);
        const size_t colon = line.find(':');
        if (colon != kNone) {
            const std::string_view name = line.substr(0, colon);
            const std::string_view value = Trim(line.substr(colon + 1));
            if (IEquals(name, "Content-Length") && !contentLength) contentLength = value;
            if (IEquals(name, "Transfer-Encoding") && !transferEncoding) transferEncoding = value;
            // at points to the start of the Expect line, which lets the caller overwrite its 'E'
            // later.
            if (IEquals(name, "Expect") && IEquals(value, "100-continue")) f.expectAt = at;
        }
        at = end;
    }
    // Chunked takes precedence, so any Content-Length is then ignored.
    if (transferEncoding && IEquals(*transferEncoding, "chunked"))
        return FrameChunked(bytes, f.headerLength, f, limits);
    uint64_t length = 0;
    if (contentLength) {
        const std::optional<uint64_t> n = Number(*contentLength, 10);
        // Reprinting the number must give back the same text. This rejects leading zeros ("05"),
        // signs and trailing characters ("12abc", which Number would read as 12).
        if (!n || std::to_string(*n).size() != contentLength->size())
            return f.kind = Kind::Malformed, f;
        length = *n;
    }
    if (length > limits.maxBodyBytes) return f.kind = Kind::BodyTooLarge, f;
    // The body has not all arrived yet, so the framing stays Incomplete.
    if (bytes.size() - f.headerLength < length) return f;
    f.kind = Kind::Complete;
    f.length = f.headerLength + length;
    return f;
}

int DefaultWorkerCount() {
    // hardware_concurrency may return 0, which makes the floor 4; on 8 hardware threads the count
    // is 16.
    return int(std::max(4u, 2 * std::thread::hardware_concurrency()));
}

struct Connections::Impl {
    ConnectionSettings s;
    AnswerRequest answer;
    RefusalBody refusal;
    int epoll = -1;
    // Never read, so it stays readable and every waiting worker keeps waking once it is written.
    int wake = -1;  // written once at shutdown: every worker sees it
    std::atomic<bool> stopping{false};
    std::vector<std::thread> workers;

    // The mutex also covers nextId and the erasing of entries, so Close and Sweep never remove a
    // connection under another worker.
    std::mutex mutex;  // guards open and each connection's busy flag
    std::unordered_map<uint64_t, std::unique_ptr<Connection>> open;
    uint64_t nextId = 1;

    std::mutex sweepMutex;
    Clock::time_point lastSweep;

    Impl(ConnectionSettings settings, AnswerRequest a, RefusalBody r)
        : s(std::move(settings)), answer(std::move(a)), refusal(std::move(r)) {
        epoll = epoll_create1(EPOLL_CLOEXEC);
        wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        // Id 0 marks the wake descriptor. Connection ids start at 1, and Work skips id 0.
        ev.data.u64 = 0;
        epoll_ctl(epoll, EPOLL_CTL_ADD, wake, &ev);
        for (int i = 0, n = s.workers > 0 ? s.workers : DefaultWorkerCount(); i < n; ++i)
            workers.emplace_back([this] { Work(); });
    }

    void Stop() {
        // Only the first call does the work, so the destructor and shutdown() can both call Stop.
        if (stopping.exchange(true)) return;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
        // Workers are joined before any descriptor is closed, so no Serve is still using a
        // connection being closed.
        for (std::thread& t : workers) t.join();
        workers.clear();
        std::lock_guard lock(mutex);
        for (auto& [id, c] : open) ::close(c->fd);
        open.clear();
        ::close(wake);
        ::close(epoll);
    }

    void Adopt(int fd) {
        SetNonBlocking(fd);
        int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->deadline = Clock::now() + s.idleTime;
        c->remote = Address(fd, true);
        c->local = Address(fd, false);
        std::lock_guard lock(mutex);
        // Over maxConnections, or during shutdown, the socket is closed at once without an answer.
        if (stopping || open.size() >= s.maxConnections) {
            ::close(fd);
            return;
        }
        c->id = nextId++;
        epoll_event ev{};
        // One-shot: the connection reports again only after Rearm, so no two workers serve it at
        // the same time.
        ev.events = EPOLLIN | EPOLLONESHOT;
        ev.data.u64 = c->id;
        if (epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            return;
        }
        open.emplace(c->id, std::move(c));
    }

    void Work() {
        // Several ready connections per wait, one after the other: each is this
        // worker's alone until it is armed again.
        epoll_event events[kEventsPerWait];
        while (!stopping) {
            const int n = epoll_wait(epoll, events, kEventsPerWait, int(kSweepInterval.count()));
            for (int i = 0; i < n && !stopping; ++i)
                if (events[i].data.u64 != 0) Serve(events[i].data.u64);
            // Every worker tries to sweep after each wait; sweepMutex and the interval check mean
            // one sweep at most runs per interval.
            Sweep();
        }
    }

    // Closes connections past their time; only those no worker holds.
    void Sweep() {
        // try_to_lock lets a worker skip the sweep when another worker is already sweeping,
        // instead of waiting for it.
        std::unique_lock sweepLock(sweepMutex, std::try_to_lock);
        const Clock::time_point now = Clock::now();
        if (!sweepLock || now - lastSweep < kSweepInterval) return;
        lastSweep = now;
        std::lock_guard lock(mutex);
        const bool crowded = open.size() > s.crowdedConnections;
        for (auto it = open.begin(); it != open.end();) {
            Connection& c = *it->second;
            Clock::time_point deadline = c.deadline;
            // When crowded, idle connections with nothing buffered expire early. For example, with
            // idleTime 30 s and crowdedIdleTime 5 s the deadline moves 25 s earlier.
            if (crowded && c.in.empty() && !c.lingering) deadline -= s.idleTime - s.crowdedIdleTime;
            if (c.busy || deadline > now) {
                ++it;
                continue;
            }
            epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
            ::close(c.fd);
            it = open.erase(it);
        }
    }

    void Close(Connection& c) {
        const uint64_t id = c.id;
        std::lock_guard lock(mutex);
        epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        // id is copied before the erase because erasing frees c.
        open.erase(id);
    }

    void Rearm(Connection& c) {
        std::lock_guard lock(mutex);
        c.busy = false;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLONESHOT;
        ev.data.u64 = c.id;
        epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &ev);
    }

    // Reads what has arrived; false on a socket error.
    bool Read(Connection& c, bool keep) {
        const bool wasEmpty = c.in.empty();
        char buffer[64 * 1024];
        size_t total = 0;
        // Reading stops at kReadSlice so one fast client cannot hold a worker. Data left in the
        // socket makes epoll report the connection again after Rearm.
        while (total < kReadSlice) {
            const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                // When keep is false (lingering) the bytes are read only to empty the socket, and
                // they are dropped.
                if (keep) c.in.append(buffer, size_t(n));
                total += size_t(n);
                // Less than asked for: the socket is empty now (epoll says when it is not).
                if (size_t(n) < sizeof buffer) break;
            } else if (n == 0) {
                c.peerClosed = true;
                break;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            } else if (errno != EINTR) {
                return false;
            }
        }
        // The first bytes of a new request switch the deadline from idle time to request time.
        if (wasEmpty && !c.in.empty()) c.deadline = Clock::now() + s.requestTime;
        return true;
    }

    void Serve(uint64_t id) {
        Connection* found = nullptr;
        {
            std::lock_guard lock(mutex);
            const auto it = open.find(id);
            if (it == open.end() || it->second->busy) return;
            found = it->second.get();
            found->busy = true;
        }
        Connection& c = *found;
        if (!Read(c, !c.lingering)) return Close(c);
        // A lingering connection closes once the peer has closed; otherwise it waits for more
        // input or for Sweep at the linger deadline.
        if (c.lingering) return c.peerClosed ? Close(c) : Rearm(c);
        while (!c.in.empty()) {
            const Framing f = FrameRequest(c.in, s.limits);
            switch (f.kind) {
                case Kind::Incomplete:
                    if (c.peerClosed) return Close(c);
                    // Bounds the buffer of a request that stays incomplete. The bound is larger
                    // than the body limit so that framing overhead, such as many small chunks,
                    // still fits.
                    if (c.in.size() > s.limits.maxHeaderBytes + 8 * s.limits.maxBodyBytes)
                        return Refuse(c, 413);
                    // A client waiting on Expect: 100-continue is told to go on only while its
                    // request is incomplete.
                    if (f.expectAt != kNone) Continue(c, f.expectAt);
                    return Rearm(c);
                case Kind::HeaderTooLarge:
                    return Refuse(c, 431);
                case Kind::BodyTooLarge:
                    return Refuse(c, 413);
                case Kind::Malformed:
                    return Refuse(c, 400);
                case Kind::Complete:
                    break;
            }
            // The client was told to go on (or needs no telling now): httplib must not
            // tell it again.
            if (f.expectAt != kNone) c.in[f.expectAt] = 'X';
            std::string request;
            if (f.length == c.in.size()) {
                // When the buffer holds exactly one request it is moved instead of copied.
                // Otherwise the pipelined rest stays behind and gets a fresh request deadline.
                request.swap(c.in);
            } else {
                request.assign(c.in, 0, f.length);
                c.in.erase(0, f.length);
                c.deadline = Clock::now() + s.requestTime;
            }
            c.continueSent = false;
            // The last allowed request, or one answered during shutdown, is answered with the
            // connection closing after it.
            const bool closeConnection = stopping || ++c.answered >= s.keepAliveMaxCount;
            bool connectionClosed = false;
            RequestStream stream(c, request, Clock::now() + s.writeTime);
            const bool answered = answer(stream, closeConnection, connectionClosed);
            // Flush sends headers that are still held, e.g. when the answer made only one write.
            const bool ok = stream.Flush() && answered;
            if (!ok || connectionClosed || closeConnection || stream.Failed()) return Close(c);
        }
        // Pipelined requests that are all served and a peer that has closed end the connection;
        // otherwise it goes back to idle time.
        if (c.peerClosed) return Close(c);
        c.deadline = Clock::now() + s.idleTime;
        Rearm(c);
    }

    void Continue(Connection& c, size_t expectAt) {
        // Overwrites the 'E' of the Expect header name, so neither FrameRequest nor httplib sees
        // the header again.
        c.in[expectAt] = 'X';
        if (c.continueSent) return;
        c.continueSent = true;
        static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        WriteAll(c.fd, kContinue, sizeof kContinue - 1, Clock::now() + s.writeTime);
    }

    // Answers with an error and closes after a short drain.
    void Refuse(Connection& c, int status) {
        // The path of the request line, when it has arrived whole.
        std::string_view path;
        if (const size_t lineEnd = c.in.find("\r\n"); lineEnd != kNone) {
            const std::string_view line = std::string_view(c.in).substr(0, lineEnd);
            if (const size_t sp = line.find(' '); sp != kNone)
                path = line.substr(sp + 1, line.find(' ', sp + 1) - sp - 1);
        }
        const auto [type, body] = refusal(status, path);
        const std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                                 "\r\nContent-Type: " + type +
                                 "\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        const Clock::time_point deadline = Clock::now() + s.writeTime;
        // The body is written only if the head went out.
        WriteAll(c.fd, head.data(), head.size(), deadline) &&
            WriteAll(c.fd, body.data(), body.size(), deadline);
        ::shutdown(c.fd, SHUT_WR);
        // Swapping with an empty string also frees the buffer's memory, which clear() would keep.
        std::string().swap(c.in);
        c.lingering = true;
        // From here only Sweep or the peer's close ends the connection, at the latest after
        // kLingerTime.
        c.deadline = Clock::now() + kLingerTime;
        Rearm(c);
    }
};

Connections::Connections(ConnectionSettings settings, AnswerRequest answer, RefusalBody refusal)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(answer), std::move(refusal))) {}

Connections::~Connections() {
    impl_->Stop();
}

void Connections::shutdown() {
    impl_->Stop();
}

void Connections::Adopt(int socket) {
    impl_->Adopt(socket);
}

}  // namespace shb::host
