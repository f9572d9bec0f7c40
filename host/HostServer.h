// The HTTP side of the maker's web host: routes to the configuration service,
// the pages, the picture and the offline chart engine.
#pragma once

#include "Connections.h"
#include "HostConfig.h"

#include <QString>

#include <memory>

namespace shb::host {

inline constexpr char kEnginePath[] = "/v1/chat/completions";
inline constexpr size_t kMaxRequestBytes = RequestLimits{}.maxBodyBytes;
inline constexpr size_t kMaxHeaderBytes = RequestLimits{}.maxHeaderBytes;

class HostServer {
  public:
    explicit HostServer(HostConfig config, ConnectionSettings settings = {});
    ~HostServer();
    HostServer(const HostServer&) = delete;
    HostServer& operator=(const HostServer&) = delete;

    // The address clients reach this host by, when it is not the bound one (a front
    // server's); it goes into the configuration reply. Empty: the bound address, or for
    // a wildcard bind the Host header of the request.
    void SetPublicUrl(const QString& url);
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
