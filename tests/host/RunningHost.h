// A host served on its own thread on a free loopback port, for the tests.
#pragma once

#include "HostServer.h"

#include <httplib.h>

#include <thread>

namespace shb::host {

using namespace Qt::StringLiterals;

class RunningHost {
  public:
    // Bind on port 0 takes a free port. It runs before the serving thread starts, so Port() is
    // valid once the constructor returns. server_ is declared before port_ and thread_, so it is
    // built first.
    explicit RunningHost(const QString& engineKey = {}, ConnectionSettings settings = {})
        : server_(Config(engineKey), settings) {
        port_ = server_.Bind(u"127.0.0.1"_s, 0);
        thread_ = std::thread([this] { server_.Serve(); });
    }
    // Stop ends Serve, which lets the join return.
    ~RunningHost() {
        server_.Stop();
        thread_.join();
    }
    int Port() const { return port_; }
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30);
        c.set_tcp_nodelay(true);
        c.set_keep_alive(true);
        return c;
    }

  private:
    // A single server row with model m and the given key. The {self} in the address is what the
    // configuration test expects to see replaced by this host's address and port.
    static HostConfig Config(const QString& key) {
        HostConfig c;
        c.servers.append(
            ServerRow{u"本机"_s, u"{self}/v1/chat/completions"_s, key, u"m"_s, {}, {}});
        return c;
    }
    HostServer server_;
    int port_ = -1;
    std::thread thread_;
};

}  // namespace shb::host
