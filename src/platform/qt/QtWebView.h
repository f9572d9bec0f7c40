// The embedded HTML view WebOutput on Qt WebEngine.
//
// Pages written from memory are served through a URL scheme of our own rather
// than setHtml, which fails silently past 2 MB; such pages get no access to
// local files.
#pragma once

#include "platform/Ports.h"

#include <QByteArray>
#include <QWebEnginePage>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <functional>

class QWebEngineLoadingInfo;
class QWebEngineProfile;

namespace shb::qtport {

class Lifetime;

// Registers the scheme of written pages; must run before QApplication exists.
void RegisterPageScheme();

class PageSchemeHandler;

// The rules of every page the program shows from memory: an off-the-record
// profile (nothing kept on disk) whose handler serves the pages, and pages
// with no access to local files.
void ServeWrittenPages(QWebEngineProfile* profile, PageSchemeHandler* handler);
void ApplyWrittenPageRules(QWebEnginePage* page);
bool IsWrittenPageUrl(const QUrl& url);

// Serves the page last written into one view.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    // Keeps the page and returns the address that serves it.
    QUrl Store(const QString& html) { return Store(html.toUtf8()); }
    QUrl Store(const QByteArray& utf8);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

  private:
    quint64 serial_ = 0;
    QString path_;
    QByteArray page_;
};

// Decides before every navigation; true cancels it. userStarted: a navigation
// of the main frame that the user started (a link clicked, an address given),
// the only kind the filter may act on; others it may only cancel.
using NavigationFilter = std::function<bool(const QUrl& url, bool userStarted)>;

class WebOutputPage : public QWebEnginePage {
    Q_OBJECT
  public:
    WebOutputPage(QWebEngineProfile* profile, QObject* parent);
    void SetNavigationFilter(NavigationFilter filter) { filter_ = std::move(filter); }
    // A click or key press of the user reached the page: the next link
    // navigation is the user's. A script's click() comes with none.
    void NoteUserInput() { userInput_ = true; }
    void ForgetUserInput() { userInput_ = false; }  // a new page: earlier clicks were on another
    // A page of server text is shown: only the user's own navigations go on.
    void SetQuiet(bool quiet) { quiet_ = quiet; }

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

  private:
    NavigationFilter filter_;
    bool userInput_ = false;
    bool quiet_ = false;
};

class QtWebView : public QWebEngineView, public WebView {
    Q_OBJECT
  public:
    explicit QtWebView(QWidget* parent = nullptr, const Lifetime* lifetime = nullptr);
    ~QtWebView() override;

    void SetNavigationFilter(NavigationFilter filter);

    void Navigate(const QString& url) override;
    void WritePage(const QString& html, PageOrigin origin) override;
    void Focus() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

  private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
    void AllowScripts(bool allow);

    const Lifetime* lifetime_;
    QUrl writtenPage_;           // written but not yet shown
    bool writeRetried_ = false;  // a written page is loaded again once at most
    QWebEngineProfile* profile_;
    PageSchemeHandler* handler_;
    WebOutputPage* page_;
};

}  // namespace shb::qtport
