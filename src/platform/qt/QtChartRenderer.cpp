#include "platform/qt/QtChartRenderer.h"

#include "platform/qt/Lifetime.h"
#include "platform/qt/QtWebView.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace shb::qtport {
namespace {

constexpr int kSettleMs = 2000;   // after the load: time for a chart to draw
constexpr int kLoadCapMs = 5000;  // a script host that never answers holds the load this long
constexpr int kPollMs = 100;
// A page whose script never ends answers no question; past this it is given up.
constexpr int kHardCapMs = kLoadCapMs + kSettleMs + 1000;
constexpr int kMaxErrors = 20;
constexpr int kStageWidth = 800;
constexpr int kStageHeight = 600;

// Runs in a world of its own, before the page's scripts: which external
// scripts loaded and which failed. Load and error events of elements reach
// the document, not the window.
constexpr char kWatchScripts[] = R"JS(
(() => {
  const seen = { loaded: new WeakSet(), failedElements: new WeakSet(), failed: [] };
  window.shbTrialScripts = seen;
  const isScript = (t) => t && t.tagName === 'SCRIPT' && t.src;
  document.addEventListener('load', (e) => {
    if (isScript(e.target)) seen.loaded.add(e.target);
  }, true);
  document.addEventListener('error', (e) => {
    if (!isScript(e.target)) return;
    seen.failedElements.add(e.target);
    if (!seen.failed.includes(e.target.src)) seen.failed.push(e.target.src);
  }, true);
})();
)JS";

// Whether anything was drawn, and the state of the external scripts. A canvas
// counts when it holds more than one colour: a fill of the background alone
// is no chart.
constexpr char kJudge[] = R"JS(
(() => {
  const seen = window.shbTrialScripts || { loaded: new WeakSet(), failedElements: new WeakSet(), failed: [] };
  const visible = (r) => r.width >= 8 && r.height >= 8;
  const painted = (canvas) => {
    if (!canvas.width || !canvas.height || !visible(canvas.getBoundingClientRect())) return false;
    let context = null;
    try { context = canvas.getContext('2d'); } catch (e) { return true; }
    if (!context) return true;  // a WebGL or bitmap canvas cannot be read back here
    let pixels;
    try {
      pixels = new Uint32Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
    } catch (e) {
      return true;  // tainted by a picture from elsewhere: something was drawn
    }
    const first = pixels[0];
    for (let i = 1; i < pixels.length; ++i) if (pixels[i] !== first) return true;
    return false;
  };
  const shapes = (svg) => {
    if (!visible(svg.getBoundingClientRect())) return false;
    for (const shape of svg.querySelectorAll('path,rect,circle,ellipse,line,polyline,polygon,text')) {
      const r = shape.getBoundingClientRect();
      if (r.width > 0 || r.height > 0) return true;
    }
    return false;
  };
  const drawn = [...document.querySelectorAll('canvas')].some(painted) ||
                [...document.querySelectorAll('svg')].some(shapes);
  const pending = [...document.querySelectorAll('script[src]')]
      .filter((s) => (s.getAttribute('src') || '').trim() !== '')
      .filter((s) => !seen.loaded.has(s) && !seen.failedElements.has(s))
      .map((s) => s.src);
  return { drawn, failed: seen.failed, pending };
})()
)JS";

QStringList Strings(const QVariant& list) {
    QStringList out;
    for (const QVariant& item : list.toList()) {
        const QString text = item.toString();
        if (!text.isEmpty() && !out.contains(text)) out << text;
    }
    return out;
}

// A chart page shown to nobody: it keeps its console errors, navigates
// nowhere and opens no dialog.
class TrialPage : public QWebEnginePage {
  public:
    using QWebEnginePage::QWebEnginePage;

    QStringList errors;

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString&) override {
        if (level != ErrorMessageLevel || errors.size() >= kMaxErrors) return;
        errors << (lineNumber > 0 ? message + QStringLiteral("（第%1行）").arg(lineNumber)
                                  : message);
    }
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return IsWrittenPageUrl(url) || url.scheme() == QLatin1String("about");
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
};

// What one trial learnt; shared with the page's callbacks, which may come
// after the trial has ended.
struct Findings {
    QEventLoop* loop = nullptr;  // while the trial waits
    QUrl url;
    bool loaded = false;        // judging has begun
    bool loadFinished = false;  // the page's own load ended
    bool judging = false;
    bool settled = false;  // the last judgement is asked for
    bool judged = false;
    bool done = false;
    QVariantMap verdict;

    void Finish() {
        done = true;
        if (loop != nullptr) loop->quit();
    }
};

// The hidden page of one trial. Every trial has its own: a web engine
// process kept for the whole run would hold its memory, and a fresh one costs
// about as much CPU as a kept one (bench_chart).
class Stage {
  public:
    Stage()
        : profile_(new QWebEngineProfile),  // off the record: nothing kept on disk
          handler_(new PageSchemeHandler),
          page_(new TrialPage(profile_)),
          view_(new QWebEngineView) {
        ServeWrittenPages(profile_, handler_);
        ApplyWrittenPageRules(page_);
        page_->setAudioMuted(true);
        QWebEngineScript watch;
        watch.setName(QStringLiteral("shb-watch-scripts"));
        watch.setSourceCode(QString::fromLatin1(kWatchScripts));
        watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
        watch.setWorldId(QWebEngineScript::ApplicationWorld);
        watch.setRunsOnSubFrames(false);
        page_->scripts().insert(watch);
        // Laid out and animated like a shown page (a page without a view has
        // no size and no animation frames), but never on screen.
        view_->setAttribute(Qt::WA_DontShowOnScreen);
        view_->setPage(page_);
        view_->resize(kStageWidth, kStageHeight);
    }

    ~Stage() {
        // The page goes before its profile.
        delete view_;
        delete page_;
        delete profile_;
        delete handler_;
    }

    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    ChartTrial Try(const QByteArray& page, const Lifetime* lifetime) {
        ChartTrial trial;
        auto findings = std::make_shared<Findings>();
        page_->errors.clear();
        findings->url = handler_->Store(page);

        QEventLoop loop;
        findings->loop = &loop;
        QTimer poll;
        poll.setInterval(kPollMs);
        QTimer settle;
        settle.setSingleShot(true);
        QTimer loadCap;
        loadCap.setSingleShot(true);
        QTimer hardCap;
        hardCap.setSingleShot(true);

        const auto startJudging = [&] {
            if (findings->loaded) return;
            findings->loaded = true;
            loadCap.stop();
            poll.start();
            settle.start(kSettleMs);
        };
        QObject::connect(page_, &QWebEnginePage::loadingChanged, &loop,
                         [&](const QWebEngineLoadingInfo& info) {
                             if (info.url() == findings->url &&
                                 info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
                                 findings->loadFinished = true;
                                 startJudging();
                             }
                         });
        QObject::connect(&loadCap, &QTimer::timeout, &loop, startJudging);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] { Judge(findings); });
        QObject::connect(&settle, &QTimer::timeout, &loop, [&] {
            findings->settled = true;
            poll.stop();
            Judge(findings);
        });
        QObject::connect(&hardCap, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (lifetime != nullptr) {
            QObject::connect(lifetime, &Lifetime::ending, &loop, &QEventLoop::quit);
        }

        view_->show();
        page_->load(findings->url);
        loadCap.start(kLoadCapMs);
        hardCap.start(kHardCapMs);
        if (!IsEnding(lifetime)) loop.exec();
        findings->loop = nullptr;
        findings->done = true;  // an answer still on its way is of no more use
        view_->hide();

        if (IsEnding(lifetime)) return trial;  // not judged
        trial.Completed = true;
        if (!findings->judged) {
            // The page's script never gave the thread back.
            trial.ScriptErrors = page_->errors;
            trial.ScriptErrors << QStringLiteral("页面脚本长时间运行，没有结束");
            return trial;
        }
        trial.Drawn = findings->verdict.value(QStringLiteral("drawn")).toBool();
        trial.GaveUp = !trial.Drawn && !findings->loadFinished;
        trial.ScriptErrors = page_->errors;
        trial.FailedScripts = Strings(findings->verdict.value(QStringLiteral("failed")));
        for (const QString& url : Strings(findings->verdict.value(QStringLiteral("pending")))) {
            if (!trial.FailedScripts.contains(url)) trial.FailedScripts << url;
        }
        return trial;
    }

  private:
    // One question at a time; the answer that comes after the settling time
    // is the last word, whatever it says.
    void Judge(const std::shared_ptr<Findings>& findings) {
        if (findings->judging || findings->done) return;
        findings->judging = true;
        page_->runJavaScript(QString::fromLatin1(kJudge), QWebEngineScript::ApplicationWorld,
                             [findings](const QVariant& result) {
                                 findings->judging = false;
                                 if (findings->done) return;
                                 findings->verdict = result.toMap();
                                 findings->judged = true;
                                 const QVariantMap& verdict = findings->verdict;
                                 const bool drawn = verdict.value(QStringLiteral("drawn")).toBool();
                                 const bool waiting =
                                     !verdict.value(QStringLiteral("pending")).toList().isEmpty();
                                 if (findings->settled || (drawn && !waiting)) findings->Finish();
                             });
    }

    QWebEngineProfile* profile_;
    PageSchemeHandler* handler_;
    TrialPage* page_;
    QWebEngineView* view_;
};

}  // namespace

QtChartRenderer::QtChartRenderer(const Lifetime* lifetime) : lifetime_(lifetime) {}

QtChartRenderer::~QtChartRenderer() = default;

ChartTrial QtChartRenderer::TryChart(const QString& path) {
    QFile file(path);
    if (IsEnding(lifetime_) || !file.open(QIODevice::ReadOnly)) return {};  // not judged
    return Stage().Try(file.readAll(), lifetime_);
}

}  // namespace shb::qtport
