#include "platform/qt/QtChartRenderer.h"

#include "platform/qt/FastPng.h"
#include "platform/qt/Lifetime.h"
#include "platform/qt/QtWebView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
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
// CSS pixels: a desktop browser window of a common size.
constexpr int kStageWidth = 1280;
constexpr int kStageHeight = 800;

// The picture: twice the CSS size, so that it stays sharp on slides and
// high-DPI screens. A page that draws for itself reads the scale from
// devicePixelRatio, so it draws at that scale from the start.
constexpr int kPictureScale = 2;
// The largest picture, in CSS pixels: a page longer than that is cut.
constexpr int kPictureMaxWidth = 1920;
constexpr int kPictureMaxHeight = 2400;
// A chart may still be moving (an opening animation, commonly 1 s from its
// load): frames are compared from then on until two in a row are alike, for
// at most this long.
constexpr int kMotionMs = 1000;
constexpr int kStillFrameMs = 120;
constexpr int kStillCapMs = 2500;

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

// What the picture takes, in CSS pixels of the document: the drawing areas
// (canvas, svg, pictures) and every visible text, the page's own margins
// left out; a little room around it unless it is one drawing alone. The
// page is scrolled to its top left.
constexpr char kPictureArea[] = R"JS(
(() => {
  scrollTo(0, 0);
  const boxes = [];
  let drawings = 0, lastDrawing = null;
  const add = (r) => { if (r.width >= 1 && r.height >= 1) boxes.push(r); };
  const shown = (e) => { const s = getComputedStyle(e); return s.visibility !== 'hidden' && +s.opacity !== 0; };
  for (const e of document.querySelectorAll('canvas,svg,img,video')) {
    if (e.parentElement && e.parentElement.closest('svg')) continue;
    if (!shown(e)) continue;
    const before = boxes.length;
    add(e.getBoundingClientRect());
    if (boxes.length > before) { drawings++; lastDrawing = e; }
  }
  const range = document.createRange();
  const walker = document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_TEXT);
  for (let n; (n = walker.nextNode());) {
    const p = n.parentElement;
    if (!n.textContent.trim() || !p || p.closest('svg,script,style,noscript,template') || !shown(p)) continue;
    range.selectNodeContents(n);
    add(range.getBoundingClientRect());
  }
  const doc = document.documentElement;
  const width = Math.max(doc.scrollWidth, innerWidth), height = Math.max(doc.scrollHeight, innerHeight);
  if (!boxes.length) return { x: 0, y: 0, width: innerWidth, height: innerHeight };
  const alone = boxes.length === 1 && drawings === 1;
  const pad = alone ? 0 : 16;
  window.shbPictureCanvas = alone && lastDrawing.tagName === 'CANVAS' ? lastDrawing : null;
  const left = Math.max(0, Math.floor(Math.min(...boxes.map((r) => r.left)) - pad));
  const top = Math.max(0, Math.floor(Math.min(...boxes.map((r) => r.top)) - pad));
  const right = Math.min(width, Math.ceil(Math.max(...boxes.map((r) => r.right)) + pad));
  const bottom = Math.min(height, Math.ceil(Math.max(...boxes.map((r) => r.bottom)) + pad));
  return { x: left, y: top, width: Math.max(1, right - left), height: Math.max(1, bottom - top),
           canvas: !!window.shbPictureCanvas };
})()
)JS";

// The canvas that is the whole picture, drawn on white at the picture's size
// (%1 × %2) and encoded once; empty when it cannot be read (a picture from
// elsewhere drawn on it).
constexpr char kCanvasOnWhite[] = R"JS(
(() => { try {
  const c = window.shbPictureCanvas, s = document.createElement('canvas');
  s.width = %1; s.height = %2;
  const g = s.getContext('2d');
  g.fillStyle = '#fff';
  g.fillRect(0, 0, s.width, s.height);
  g.imageSmoothingQuality = 'high';
  g.drawImage(c, 0, 0, s.width, s.height);
  return s.toDataURL('image/png');
} catch (e) { return ''; } })()
)JS";

// A small print of that canvas, to tell whether it still moves without
// encoding the whole bitmap each time; empty when it cannot be read.
constexpr char kCanvasPrint[] = R"JS(
(() => { try {
  const c = window.shbPictureCanvas, s = document.createElement('canvas');
  s.width = 96; s.height = 64;
  const g = s.getContext('2d');
  g.drawImage(c, 0, 0, s.width, s.height);
  const d = g.getImageData(0, 0, s.width, s.height).data;
  let h = 0;
  for (let i = 0; i < d.length; ++i) h = (Math.imul(h, 31) + d[i]) | 0;
  return c.width + 'x' + c.height + ':' + h;
} catch (e) { return ''; } })()
)JS";

// Set two animation frames after it runs: a frame of the page as it stands
// now has been painted.
constexpr char kMarkPainted[] =
    "window.shbPainted = false;"
    "requestAnimationFrame(() => requestAnimationFrame(() => { window.shbPainted = true; }));";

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
    // picture: the page is drawn at the picture's scale, to be taken after the trial.
    explicit Stage(bool picture)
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
        if (picture) {
            // A page that draws for itself reads its scale from
            // devicePixelRatio: it draws at the picture's scale from the
            // start. (A zoom set before the load reaches the page only after
            // its first scripts have run.)
            QWebEngineScript scale;
            scale.setName(QStringLiteral("shb-picture-scale"));
            scale.setSourceCode(QStringLiteral("Object.defineProperty(window, 'devicePixelRatio', "
                                               "{ get: () => %1, configurable: true });")
                                    .arg(kPictureScale));
            scale.setInjectionPoint(QWebEngineScript::DocumentCreation);
            scale.setWorldId(QWebEngineScript::MainWorld);
            scale.setRunsOnSubFrames(false);
            page_->scripts().insert(scale);
        }
        picture_ = picture;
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

    // The trial, and its picture when the stage was made for one and the chart draws.
    ChartTrial Try(const QByteArray& page, const Lifetime* lifetime) {
        ChartTrial trial = Judge(page, lifetime);
        if (picture_ && trial.Drawn && !IsEnding(lifetime)) trial.Picture = Picture(lifetime);
        view_->hide();
        return trial;
    }

  private:
    ChartTrial Judge(const QByteArray& page, const Lifetime* lifetime) {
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
            sinceLoad_.start();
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
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] { Ask(findings); });
        QObject::connect(&settle, &QTimer::timeout, &loop, [&] {
            findings->settled = true;
            poll.stop();
            Ask(findings);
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

    // One question at a time; the answer that comes after the settling time
    // is the last word, whatever it says.
    void Ask(const std::shared_ptr<Findings>& findings) {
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

    // The view's size for a CSS size of the page.
    void ResizeTo(const QSize& css) { view_->resize((QSizeF(css) * zoom_).toSize()); }

    // The area to take, in CSS pixels of the document (see kPictureArea).
    QRect PictureArea(const Lifetime* lifetime, bool* oneCanvas = nullptr) {
        const QVariantMap area = Evaluate(kPictureArea, lifetime).toMap();
        if (oneCanvas != nullptr) *oneCanvas = area.value(QStringLiteral("canvas")).toBool();
        const auto value = [&](const char* key) {
            return area.value(QString::fromLatin1(key)).toInt();
        };
        return QRect(value("x"), value("y"), value("width"), value("height"));
    }

    // The picture of the page as it stands: the view is made large enough
    // for the whole area, and the frames are taken until the chart stands still.
    QByteArray Picture(const Lifetime* lifetime) {
        bool oneCanvas = false;
        if (const QRect area = PictureArea(lifetime, &oneCanvas); oneCanvas && !area.isEmpty()) {
            // The chart is one canvas and nothing else: its bitmap, drawn at
            // the picture's scale, is the picture, without drawing the page anew.
            if (const QByteArray png = CanvasPicture(area.size(), lifetime); !png.isEmpty())
                return png;
        }
        // Zoomed to the picture's scale, the page keeps its CSS size.
        const QSize stage(kStageWidth, kStageHeight);
        zoom_ = kPictureScale / std::max(1.0, view_->devicePixelRatioF());
        page_->setZoomFactor(zoom_);
        ResizeTo(stage);
        QRect area = PictureArea(lifetime);
        if (area.isEmpty()) return {};
        const QRect cap(0, 0, kPictureMaxWidth, kPictureMaxHeight);
        const QRect within = area & cap;
        const QSize css =
            stage.expandedTo(QSize(within.right() + 1, within.bottom() + 1)).boundedTo(cap.size());
        if (css != stage) {
            ResizeTo(css);
            area = PictureArea(lifetime);  // a page that fits itself to the window moved
        }
        area &= QRect(QPoint(0, 0), css);
        if (area.isEmpty()) return {};
        const QImage frame = StillFrame(
            QRectF(QPointF(area.topLeft()) * zoom_, QSizeF(area.size()) * zoom_).toRect(),
            lifetime);
        if (frame.isNull()) return {};

        return OnWhite(frame, area.size());
    }

    // The picture of a CSS size from an image of it: at the picture's scale
    // (the image is, unless the screen's or the page's own scale is odd),
    // on white where the page left it transparent.
    static QByteArray OnWhite(const QImage& image, const QSize& css) {
        QImage picture(css * kPictureScale, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), picture.size()), image);
        }
        return EncodePng(picture);
    }

    // The canvas's bitmap once it stands still: read after an opening
    // animation's time, and again until two readings agree.
    QByteArray CanvasPicture(const QSize& css, const Lifetime* lifetime) {
        QString print;
        const qint64 moving = sinceLoad_.isValid() ? kMotionMs - sinceLoad_.elapsed() : 0;
        for (qint64 wait = moving; wait < kStillCapMs; wait = kStillFrameMs) {
            Wait(int(std::max<qint64>(0, wait)), lifetime);
            const QString reading = Evaluate(kCanvasPrint, lifetime).toString();
            if (reading.isEmpty()) return {};
            if (reading == print) break;
            print = reading;
        }
        // The picture once, when it stands still: the page's own encoder
        // spares decoding and encoding it again here.
        const QSize size = css * kPictureScale;
        const QByteArray script =
            QString::fromLatin1(kCanvasOnWhite).arg(size.width()).arg(size.height()).toLatin1();
        const QString url = Evaluate(script.constData(), lifetime).toString();
        const qsizetype comma = url.indexOf(u',');
        if (comma < 0) return {};
        const QByteArray png = QByteArray::fromBase64(QStringView(url).mid(comma + 1).toLatin1());
        return png.startsWith("\x89PNG\r\n\x1a\n") ? png : QByteArray();
    }

    void Wait(int ms, const Lifetime* lifetime) {
        if (ms <= 0 || IsEnding(lifetime)) return;
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        if (lifetime != nullptr) {
            QObject::connect(lifetime, &Lifetime::ending, &loop, &QEventLoop::quit);
        }
        loop.exec();
    }

    // The view's rectangle once the zoomed page is painted (two animation
    // frames after the zoom: the view may still show the old scale before),
    // then once two frames in a row are alike (an opening animation has
    // ended), or the last one after a while.
    QImage StillFrame(const QRect& rect, const Lifetime* lifetime) {
        struct State {
            bool painted = false;
            bool asking = false;
        };
        auto state = std::make_shared<State>();  // an answer may come after the wait
        page_->runJavaScript(QString::fromLatin1(kMarkPainted), QWebEngineScript::ApplicationWorld);
        QImage last;
        QEventLoop loop;
        QTimer frames;
        QTimer cap;
        cap.setSingleShot(true);
        QObject::connect(&frames, &QTimer::timeout, &loop, [&] {
            frames.start(kStillFrameMs);
            if (!state->painted) {
                if (state->asking) return;
                state->asking = true;
                page_->runJavaScript(QStringLiteral("window.shbPainted === true"),
                                     QWebEngineScript::ApplicationWorld,
                                     [state](const QVariant& painted) {
                                         state->asking = false;
                                         state->painted = painted.toBool();
                                     });
                return;
            }
            QImage frame = view_->grab(rect).toImage();
            const bool still = !last.isNull() && frame == last;
            last = std::move(frame);
            if (still) loop.quit();
        });
        QObject::connect(&cap, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (lifetime != nullptr) {
            QObject::connect(lifetime, &Lifetime::ending, &loop, &QEventLoop::quit);
        }
        const qint64 moving = sinceLoad_.isValid() ? kMotionMs - sinceLoad_.elapsed() : 0;
        frames.start(int(std::max<qint64>(kStillFrameMs, moving)));
        cap.start(kStillCapMs);
        if (!IsEnding(lifetime)) loop.exec();
        if (IsEnding(lifetime)) return QImage();
        return last.isNull() ? view_->grab(rect).toImage() : last;
    }

    // The answer of a script in the program's own world; none when the page
    // does not give one within the load's cap.
    QVariant Evaluate(const char* script, const Lifetime* lifetime) {
        struct Answer {
            QEventLoop* loop = nullptr;
            QVariant value;
        };
        auto answer = std::make_shared<Answer>();  // the callback may come after the wait
        QEventLoop loop;
        answer->loop = &loop;
        QTimer cap;
        cap.setSingleShot(true);
        QObject::connect(&cap, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (lifetime != nullptr) {
            QObject::connect(lifetime, &Lifetime::ending, &loop, &QEventLoop::quit);
        }
        page_->runJavaScript(QString::fromLatin1(script), QWebEngineScript::ApplicationWorld,
                             [answer](const QVariant& result) {
                                 answer->value = result;
                                 if (answer->loop != nullptr) answer->loop->quit();
                             });
        cap.start(kLoadCapMs);
        if (!IsEnding(lifetime)) loop.exec();
        answer->loop = nullptr;
        return answer->value;
    }

    QWebEngineProfile* profile_;
    PageSchemeHandler* handler_;
    TrialPage* page_;
    QWebEngineView* view_;
    bool picture_ = false;
    QElapsedTimer sinceLoad_;
    double zoom_ = 1;  // the page's zoom: 1 for the trial, the picture's scale for the picture
};

}  // namespace

QtChartRenderer::QtChartRenderer(const Lifetime* lifetime) : lifetime_(lifetime) {}

QtChartRenderer::~QtChartRenderer() = default;

ChartTrial QtChartRenderer::TryChart(const QString& path, bool takePicture) {
    QFile file(path);
    if (IsEnding(lifetime_) || !file.open(QIODevice::ReadOnly)) return {};  // not judged
    return Stage(takePicture).Try(file.readAll(), lifetime_);
}

}  // namespace shb::qtport
