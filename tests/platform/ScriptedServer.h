// A model server on a raw loopback socket that follows a script: it answers
// a request, or drops the connection the way a gateway cutting a slow
// generation does (closed, reset, closed after a while). It records every
// request it reads. GETs are answered "ok" and their connection kept, so a
// later request may come on a reused connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedServer {
  public:
    // AfterSending: the response (which may promise more than it holds) goes
    // out, then the connection closes.
    enum class Drop { None, Close, Reset, CloseLater, AfterSending };
    struct Step {
        Drop drop = Drop::None;
        std::string response;  // the whole HTTP response, when not dropped
    };
    struct Request {
        std::string head;  // request line and headers
        std::string body;
    };

    static std::string Response(const std::string& body, const std::string& extraHeaders = {}) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n" +
               extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    ScriptedServer() {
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
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;
    ~ScriptedServer() {
        stop_ = true;
        // A client may hold its connection open for reuse: end it too.
        if (const int connection = connection_; connection >= 0) ::shutdown(connection, SHUT_RDWR);
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }

    // The steps for the coming POSTs, in order; a POST beyond them is dropped.
    void Script(std::vector<Step> steps) {
        std::lock_guard lock(mutex_);
        steps_.assign(steps.begin(), steps.end());
    }
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path));
    }
    std::vector<Request> Posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    // Request lines and headers of everything but the POSTs.
    std::vector<std::string> Others() const {
        std::lock_guard lock(mutex_);
        return others_;
    }

  private:
    void Run() {
        while (!stop_) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            connection_ = connection;
            if (!stop_) Serve(connection);
            connection_ = -1;
            ::close(connection);
        }
    }

    void Serve(int connection) {
        std::string buffer;
        char chunk[65536];
        for (;;) {
            const size_t end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t length = 0;
                if (const size_t at = buffer.find("Content-Length: ");
                    at != std::string::npos && at < end)
                    length = std::stoul(buffer.substr(at + 16));
                if (buffer.size() >= end + 4 + length) {
                    Request request{buffer.substr(0, end + 2), buffer.substr(end + 4, length)};
                    buffer.erase(0, end + 4 + length);
                    if (request.head.compare(0, 5, "POST ") != 0) {
                        {
                            std::lock_guard lock(mutex_);
                            others_.push_back(request.head);
                        }
                        Send(connection, Response("ok"));
                        continue;
                    }
                    const Step step = Record(std::move(request));
                    if (step.drop == Drop::None) {
                        Send(connection, step.response);
                        continue;
                    }
                    if (step.drop == Drop::AfterSending) Send(connection, step.response);
                    if (step.drop == Drop::CloseLater)
                        std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    if (step.drop == Drop::Reset) {
                        const linger hard{1, 0};
                        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                    }
                    break;
                }
            }
            const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            buffer.append(chunk, size_t(got));
        }
    }

    Step Record(Request request) {
        std::lock_guard lock(mutex_);
        posts_.push_back(std::move(request));
        if (steps_.empty()) return {Drop::Close, {}};
        Step step = steps_.front();
        steps_.pop_front();
        return step;
    }

    static void Send(int connection, const std::string& response) {
        (void)::send(connection, response.data(), response.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connection_{-1};
    mutable std::mutex mutex_;
    std::deque<Step> steps_;
    std::vector<Request> posts_;
    std::vector<std::string> others_;
};
