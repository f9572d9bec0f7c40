// A cpp-httplib server on a free loopback port, running on its own thread.
#pragma once

#include <httplib.h>

#include <QString>

#include <thread>

class LoopbackServer {
  public:
    LoopbackServer() = default;
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer() { Stop(); }

    httplib::Server& Routes() { return server_; }

    // Call after the routes are in place.
    void Start() {
        // One request per connection: a kept-alive idle connection would hold
        // stop() for the keep-alive time-out.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the accept loop runs would be lost.
        while (!server_.is_running()) std::this_thread::yield();
    }
    void Stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    int Port() const { return port_; }
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path));
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};
