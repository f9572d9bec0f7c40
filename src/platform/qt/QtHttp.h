// The HTTP port on QNetworkAccessManager: one QNetworkReply per request object,
// waits in a local event loop while the window goes on painting.
#pragma once

#include "platform/Ports.h"

#include <memory>

class QNetworkAccessManager;

namespace shb::qtport {

class Lifetime;

class QtHttpClient : public HttpClient {
  public:
    // lifetime may be null (never ending).
    explicit QtHttpClient(const Lifetime* lifetime = nullptr);
    ~QtHttpClient() override;
    std::unique_ptr<HttpRequest> CreateRequest() override;
    void Preconnect(const QString& url) override;

  private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    const Lifetime* lifetime_;
};

}  // namespace shb::qtport
