/*
 * Sends a GET with all four time-outs set to kTransferTimeoutMs and waits for the answer. Only
 * status 200 or 201 with a non-empty body returns text, decoded from UTF-8; anything else returns
 * empty text.
 */
#include "session/HttpGet.h"

#include "codec/TextCodec.h"

namespace shb {

QString HttpGetBody(const QString& url, const Ports& p) {
    const std::unique_ptr<HttpRequest> request = p.http->CreateRequest();
    request->SetTimeouts(kTransferTimeoutMs, kTransferTimeoutMs, kTransferTimeoutMs,
                         kTransferTimeoutMs);
    request->Open(QStringLiteral("GET"), url, true);
    request->Send();
    request->WaitForResponse();
    const int status = request->Status();
    const QByteArray body = request->ResponseBody();
    // Utf8ToText refuses an empty body; that is simply empty text here.
    if ((status == 200 || status == 201) && !body.isEmpty()) return Utf8ToText(body);
    return QString();
}

}  // namespace shb
