#include "platform/qt/QtWebView.h"

#include "platform/qt/Lifetime.h"

#include <QBuffer>
#include <QChildEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace shb::qtport {
namespace {

constexpr char kScheme[] = "shbpage";

// Notices may hold a long URL or a long run of letters: break it at the edge of
// the view rather than widen the page past it. Set on the root element, it is
// inherited wherever a page sets nothing else.
QWebEngineScript LongWordsBreak() {
    QWebEngineScript script;
    script.setName(QStringLiteral("shb-long-words-break"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral(
        "(function(){try{var s=new CSSStyleSheet();"
        "s.replaceSync('html{overflow-wrap:anywhere;word-break:break-word}');"
        "document.adoptedStyleSheets=[s].concat(document.adoptedStyleSheets);}catch(e){}})();"));
    return script;
}

// Put before a page of server text: no script, no request of any kind (the
// policy applies to all that follows it), and the long-words rule that the
// injected script gives other pages.
constexpr char kServerPageHead[] =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "style-src 'unsafe-inline'; img-src data:; font-src data:; form-action 'none'\">"
    "<style>html{overflow-wrap:anywhere;word-break:break-word}</style>";

}  // namespace

void RegisterPageScheme() {
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme) return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Neither local nor secure: the page may show pictures of the maker's
    // plain-HTTP host, and gets no access to local files.
    scheme.setFlags({});
    QWebEngineUrlScheme::registerScheme(scheme);
}

void ServeWrittenPages(QWebEngineProfile* profile, PageSchemeHandler* handler) {
    profile->installUrlSchemeHandler(kScheme, handler);
}

void ApplyWrittenPageRules(QWebEnginePage* page) {
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
}

bool IsWrittenPageUrl(const QUrl& url) {
    return url.scheme() == QLatin1String(kScheme);
}

QUrl PageSchemeHandler::Store(const QByteArray& utf8) {
    // A fresh address for every page, so the view never serves an older one.
    path_ = QStringLiteral("page%1").arg(++serial_);
    page_ = utf8;
    QUrl url;
    url.setScheme(QLatin1String(kScheme));
    url.setPath(path_);
    return url;
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestUrl().path() != path_) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(page_);
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
}

WebOutputPage::WebOutputPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

bool WebOutputPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                            bool isMainFrame) {
    // Writing a page is not a navigation of the user's: it always passes.
    if (IsWrittenPageUrl(url)) return true;
    // A page shown here is a model's answer: its frames, redirects and
    // scripted clicks must not open files or the browser. Addresses given by
    // the program (typed) count as the user's.
    bool userStarted = isMainFrame && type == NavigationTypeTyped;
    if (isMainFrame && type == NavigationTypeLinkClicked && userInput_) {
        userInput_ = false;  // one click, one link
        userStarted = true;
    }
    if (filter_ && filter_(url, userStarted)) return false;
    // Refreshes, frames and redirects of a server's page go nowhere.
    if (quiet_ && !userStarted) return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QtWebView::QtWebView(QWidget* parent, const Lifetime* lifetime)
    : QWebEngineView(parent),
      lifetime_(lifetime),
      profile_(new QWebEngineProfile(this)),  // off the record: nothing kept on disk
      handler_(new PageSchemeHandler(this)),
      page_(new WebOutputPage(profile_, this)) {
    ServeWrittenPages(profile_, handler_);
    ApplyWrittenPageRules(page_);
    page_->scripts().insert(LongWordsBreak());
    setPage(page_);
    connect(page_, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
}

QtWebView::~QtWebView() {
    // The page must go before its profile, which is an older child.
    delete page_;
}

void QtWebView::childEvent(QChildEvent* event) {
    // The widget that takes the page's mouse and keys is made by the view.
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

bool QtWebView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::TouchEnd:
            page_->NoteUserInput();
            break;
        default:
            break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void QtWebView::SetNavigationFilter(NavigationFilter filter) {
    page_->SetNavigationFilter(std::move(filter));
}

void QtWebView::AllowScripts(bool allow) {
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, allow);
    page_->SetQuiet(!allow);
}

void QtWebView::Navigate(const QString& url) {
    if (IsEnding(lifetime_)) return;
    writtenPage_.clear();
    // The blank page before a write keeps the rules of the page to come.
    if (url != QLatin1String("about:blank")) AllowScripts(true);
    load(QUrl(url));
}

void QtWebView::WritePage(const QString& html, PageOrigin origin) {
    if (IsEnding(lifetime_)) return;
    const bool server = origin == PageOrigin::Server;
    AllowScripts(!server);
    writtenPage_ = server ? handler_->Store(QByteArray(kServerPageHead) + html.toUtf8())
                          : handler_->Store(html);
    writeRetried_ = false;
    page_->ForgetUserInput();
    load(writtenPage_);
}

void QtWebView::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus || writtenPage_.isEmpty()) return;
    if (info.url() == writtenPage_) {
        writtenPage_.clear();  // shown, or failed for good
    } else if (!IsEnding(lifetime_) && !writeRetried_) {
        // A navigation that was still committing (the blank page before a
        // write) can swallow the write's load: load the written page again,
        // once, so that no page can make the view reload it without end.
        writeRetried_ = true;
        load(writtenPage_);
    }
}

void QtWebView::Focus() {
    if (IsEnding(lifetime_)) return;
    setFocus(Qt::OtherFocusReason);
}

}  // namespace shb::qtport
