// A plain loopback TCP client that sends exactly the bytes it is given, for tests of
// clients that misbehave.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace shb::host {

class RawSocket {
  public:
    explicit RawSocket(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        timeval tv{10, 0};  // a guard against a hang, never reached when all is well
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        int yes = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    ~RawSocket() { close(fd_); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool Connected() const { return connected_; }
    int Fd() const { return fd_; }
    bool Send(std::string_view bytes) {
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    void ShutdownWrite() { shutdown(fd_, SHUT_WR); }
    // Everything up to the server's close.
    std::string ReadToEnd() {
        std::string all;
        char buffer[65536];
        ssize_t n;
        while ((n = recv(fd_, buffer, sizeof buffer, 0)) > 0) all.append(buffer, size_t(n));
        return all;
    }
    // One response with a Content-Length body (the host's answers to GETs have one).
    std::string ReadResponse() {
        std::string all;
        char ch;
        while (all.find("\r\n\r\n") == std::string::npos && recv(fd_, &ch, 1, 0) == 1) all += ch;
        const size_t at = all.find("Content-Length: ");
        if (at == std::string::npos) return all;
        size_t length = std::stoul(all.substr(at + 16));
        std::string body(length, '\0');
        size_t got = 0;
        ssize_t n;
        while (got < length && (n = recv(fd_, body.data() + got, length - got, 0)) > 0)
            got += size_t(n);
        return all + body.substr(0, got);
    }

  private:
    int fd_;
    bool connected_ = false;
};

inline std::string StatusLine(const std::string& response) {
    return response.substr(0, response.find("\r\n"));
}

inline int Count(const std::string& text, std::string_view part) {
    int n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

// Idle sockets and sockets that send the start of a request a byte every 50 ms, for as
// long as the object lives: the slow clients of a denial of service.
class SlowClients {
  public:
    SlowClients(int port, int count) {
        for (int i = 0; i < count; ++i) {
            idle_.push_back(std::make_unique<RawSocket>(port));
            trickling_.push_back(std::make_unique<RawSocket>(port));
        }
        trickle_ = std::thread([this] {
            static constexpr std::string_view kSlow = "GET / HTTP/1.1\r\nX-Slow: ";
            for (size_t at = 0; !done_; at = (at + 1) % kSlow.size()) {
                for (auto& s : trickling_) s->Send(kSlow.substr(at, 1));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~SlowClients() {
        done_ = true;
        trickle_.join();
    }
    bool AllConnected() const {
        for (const auto* list : {&idle_, &trickling_})
            for (const auto& s : *list)
                if (!s->Connected()) return false;
        return true;
    }

  private:
    std::vector<std::unique_ptr<RawSocket>> idle_, trickling_;
    std::atomic<bool> done_{false};
    std::thread trickle_;
};

}  // namespace shb::host
