#include "platform/qt/QtHttp.h"

#include "platform/qt/Lifetime.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace shb::qtport {
namespace {

// WinHTTP's error numbers, so that descriptions and numbers read as users of
// the classic component know them.
constexpr int ErrTimeout = static_cast<int>(0x80072EE2u);
constexpr int ErrInvalidUrl = static_cast<int>(0x80072EE5u);
constexpr int ErrNameNotResolved = static_cast<int>(0x80072EE7u);
constexpr int ErrCannotConnect = static_cast<int>(0x80072EFDu);
constexpr int ErrConnectionReset = static_cast<int>(0x80072EFFu);
constexpr int ErrInvalidState = static_cast<int>(0x80072EF3u);
constexpr int ErrOperationFailed = static_cast<int>(0x80072EE4u);

const QString& Source() {
    static const QString source = QStringLiteral("WinHttp.WinHttpRequest");
    return source;
}

[[noreturn]] void Fail(int number, const QString& description) {
    throw Error(number, Source(), description);
}

QString SecondsText(int ms) {
    return QString::number(ms / 1000.0);
}

// Each request stands alone: no cookie of one answer travels with the next.
class NoCookies final : public QNetworkCookieJar {
  public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// A request body that can be read only once. When a server drops the
// connection before answering, Qt's HTTP layer re-sends the request by itself
// after rewinding the body; a body that cannot rewind makes it fail instead,
// so one request is one POST and a paid generation is never asked for twice.
class OneShotBody final : public QIODevice {
  public:
    explicit OneShotBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override {
        return bytes_.size() - read_ + QIODevice::bytesAvailable();
    }
    bool atEnd() const override { return read_ >= bytes_.size() && QIODevice::atEnd(); }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min(maxSize, qint64(bytes_.size()) - read_);
        if (n <= 0) return read_ >= bytes_.size() ? -1 : 0;
        std::copy_n(bytes_.constData() + read_, n, data);
        read_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray bytes_;
    qint64 read_ = 0;
};

// Header values go out as they are; a line break or NUL in one would end the
// header and start another of the value's choosing.
bool HasLineBreakOrNul(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

QString Printable(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 32) c = u' ';
    return text;
}

class QtHttpRequest final : public HttpRequest {
  public:
    QtHttpRequest(QNetworkAccessManager& manager, const Lifetime* lifetime)
        : manager_(manager), lifetime_(lifetime) {}

    ~QtHttpRequest() override { Release(); }

    void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) override {
        // Qt's transfer time-out restarts on every bit of progress, so the
        // largest phase limit bounds each phase, connecting included.
        timeoutMs_ = std::max({resolveMs, connectMs, sendMs, receiveMs, 0});
    }

    void Open(const QString& method, const QString& url, bool async) override {
        Release();
        const QUrl parsed(url, QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        if (url.trimmed().isEmpty() || !parsed.isValid() || parsed.host().isEmpty() ||
            (scheme != u"http" && scheme != u"https")) {
            Fail(ErrInvalidUrl, QStringLiteral("无效的网址：“%1”").arg(url));
        }
        if (method.trimmed().isEmpty()) Fail(ErrInvalidState, QStringLiteral("没有指定请求方法"));
        method_ = method.toUpper().toLatin1();
        url_ = parsed;
        async_ = async;
        headers_.clear();
        finished_ = notified_ = false;
        status_ = failureNumber_ = 0;
        body_.clear();
        charset_.clear();
        failure_.clear();
        opened_ = true;
    }

    void SetRequestHeader(const QString& name, const QString& value) override {
        if (!opened_ || reply_)
            Fail(ErrInvalidState, QStringLiteral("请求尚未打开，不能设置请求头"));
        if (HasLineBreakOrNul(name) || HasLineBreakOrNul(value)) {
            Fail(ErrInvalidState,
                 QStringLiteral("请求头“%1”含有换行或空字符，请求未发送").arg(Printable(name)));
        }
        headers_.emplace_back(name.toUtf8(), value.toUtf8());
    }

    void Send(const QByteArray& body) override {
        if (!opened_ || reply_) Fail(ErrInvalidState, QStringLiteral("请求尚未打开，不能发送"));
        if (IsEnding(lifetime_))
            Fail(ErrOperationFailed, QStringLiteral("程序正在退出，请求已取消"));
        QNetworkRequest request(url_);
        for (const auto& [name, value] : headers_) request.setRawHeader(name, value);
        request.setTransferTimeout(timeoutMs_);
        if (method_ == "GET" && body.isEmpty()) {
            reply_ = manager_.get(request);
        } else {
            // Unbuffered and with its length known, Qt streams the body instead
            // of keeping a rewindable copy (see OneShotBody).
            request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
            request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            auto* once = new OneShotBody(body);
            reply_ = manager_.sendCustomRequest(request, method_, once);
            once->setParent(reply_);
        }
        context_ = std::make_unique<QObject>();
        QObject::connect(reply_, &QNetworkReply::finished, context_.get(), [this] { Collect(); });
        if (!async_) WaitForResponse();
    }

    void WaitForResponse() override {
        if (!reply_) Fail(ErrInvalidState, QStringLiteral("请求尚未发送"));
        if (!finished_ && !IsEnding(lifetime_)) {
            QEventLoop loop;
            QObject::connect(reply_, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            if (lifetime_ != nullptr) {
                QObject::connect(lifetime_, &Lifetime::ending, &loop, &QEventLoop::quit);
            }
            loop.exec();
        }
        if (IsEnding(lifetime_)) {
            Release();
            Fail(ErrOperationFailed, QStringLiteral("程序正在退出，请求已取消"));
        }
        if (!finished_) {
            Release();
            Fail(ErrOperationFailed, QStringLiteral("传输被中断：%1").arg(url_.toString()));
        }
        if (!failure_.isEmpty()) Fail(failureNumber_, failure_);
        if (!notified_) {
            notified_ = true;
            if (OnResponseFinished) OnResponseFinished();
        }
    }

    int Status() const override { return status_; }
    QByteArray ResponseBody() const override { return body_; }

    QString ResponseText() const override {
        QStringDecoder decoder(charset_.isEmpty() ? QByteArray("UTF-8") : charset_);
        if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
        return decoder.decode(body_);
    }

  private:
    void Collect() {
        finished_ = true;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const auto error = reply_->error();
        if (!status.isValid() || error == QNetworkReply::OperationCanceledError) {
            Describe(error);
            return;
        }
        // An HTTP error status is an answer, not a failure; a connection that
        // broke before the body ended is.
        QByteArray body = reply_->readAll();
        if (IsTransportError(error) || IsShort(body)) {
            failureNumber_ = ErrConnectionReset;
            failure_ = QStringLiteral("服务器的回答没有完整收到，连接在传输途中断开（%1）")
                           .arg(url_.toString());
            return;
        }
        status_ = status.toInt();
        body_ = std::move(body);
        charset_ = CharsetOf(reply_->header(QNetworkRequest::ContentTypeHeader).toString());
    }

    // Errors below the proxy range are the connection's (refused, closed,
    // timed out …); the others are HTTP statuses, which are answers.
    static bool IsTransportError(QNetworkReply::NetworkError error) {
        return error != QNetworkReply::NoError &&
               error < QNetworkReply::ProxyConnectionRefusedError;
    }

    // Fewer bytes than the declared length, where no decoding changed the count.
    bool IsShort(const QByteArray& body) const {
        const QVariant declared = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (!declared.isValid()) return false;
        const QByteArray coding = reply_->rawHeader("Content-Encoding").trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity") return false;
        return body.size() < declared.toLongLong();
    }

    void Describe(QNetworkReply::NetworkError error) {
        const QString url = url_.toString();
        switch (error) {
            case QNetworkReply::OperationCanceledError:  // only the transfer time-out aborts here
            case QNetworkReply::TimeoutError:
                failureNumber_ = ErrTimeout;
                failure_ = QStringLiteral("操作超时：服务器在 %1 秒内没有响应（%2）")
                               .arg(SecondsText(timeoutMs_), url);
                break;
            case QNetworkReply::ConnectionRefusedError:
                failureNumber_ = ErrCannotConnect;
                failure_ = QStringLiteral("无法与服务器建立连接：连接被拒绝（%1）").arg(url);
                break;
            case QNetworkReply::HostNotFoundError:
                failureNumber_ = ErrNameNotResolved;
                failure_ = QStringLiteral("无法解析服务器的名称或地址：%1").arg(url_.host());
                break;
            case QNetworkReply::RemoteHostClosedError:
            case QNetworkReply::ContentReSendError:  // dropped, and not sent a second time
                failureNumber_ = ErrConnectionReset;
                failure_ = QStringLiteral("与服务器的连接意外中断（%1）").arg(url);
                break;
            default:
                failureNumber_ = ErrOperationFailed;
                failure_ = QStringLiteral("网络请求失败：%1（%2）").arg(reply_->errorString(), url);
                break;
        }
    }

    static QByteArray CharsetOf(const QString& contentType) {
        for (const QString& part : contentType.split(u';')) {
            const QString item = part.trimmed();
            if (item.startsWith(u"charset=", Qt::CaseInsensitive)) {
                QString value = item.mid(8).trimmed();
                if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
                    value = value.mid(1, value.size() - 2);
                }
                return value.toLatin1();
            }
        }
        return {};
    }

    // Drops the connections first, so that aborting emits into nothing.
    void Release() {
        context_.reset();
        if (reply_) {
            reply_->abort();
            reply_->deleteLater();
            reply_ = nullptr;
        }
    }

    QNetworkAccessManager& manager_;
    const Lifetime* lifetime_;
    int timeoutMs_ = 0;
    QByteArray method_;
    QUrl url_;
    bool async_ = true;
    bool opened_ = false;
    std::vector<std::pair<QByteArray, QByteArray>> headers_;
    QNetworkReply* reply_ = nullptr;
    std::unique_ptr<QObject> context_;
    bool finished_ = false;
    bool notified_ = false;
    int status_ = 0;
    QByteArray body_;
    QByteArray charset_;
    int failureNumber_ = 0;
    QString failure_;
};

}  // namespace

QtHttpClient::QtHttpClient(const Lifetime* lifetime)
    : manager_(std::make_unique<QNetworkAccessManager>()), lifetime_(lifetime) {
    manager_->setCookieJar(new NoCookies);  // the manager owns it
}

QtHttpClient::~QtHttpClient() = default;

std::unique_ptr<HttpRequest> QtHttpClient::CreateRequest() {
    return std::make_unique<QtHttpRequest>(*manager_, lifetime_);
}

// The manager keeps the connection for its next request to that host.
void QtHttpClient::Preconnect(const QString& url) {
    const QUrl target(url);
    if (target.scheme() == u"http" && !target.host().isEmpty())
        manager_->connectToHost(target.host(), quint16(target.port(80)));
}

}  // namespace shb::qtport
