// The HTTP side of the maker's web host: routes to the configuration service,
// the pages, the picture and the offline chart engine.
#pragma once

#include "HostConfig.h"

#include <QString>

#include <memory>

namespace shb::host {

inline constexpr char kEnginePath[] = "/v1/chat/completions";
inline constexpr size_t kMaxRequestBytes = 8 * 1024 * 1024;

class HostServer {
  public:
    explicit HostServer(HostConfig config);
    ~HostServer();
    HostServer(const HostServer&) = delete;
    HostServer& operator=(const HostServer&) = delete;

    // Binds the socket (port 0: any free port). Returns the port, or -1.
    int Bind(const QString& host, int port);
    // Serves on the bound socket until Stop(); false when it could not run.
    bool Serve();
    // Safe from any thread; Serve() returns soon after.
    void Stop();
    // "http://host:port" of the bound socket.
    QString SelfUrl() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace shb::host
