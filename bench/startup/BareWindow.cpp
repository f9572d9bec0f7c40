// A bare Qt WebEngine window of the program's size that loads one page: what
// start-up costs before the program does anything of its own. Prints the same
// SHB_TIMING lines as the program (shown: first expose; loaded: the page's
// load finished) and quits after BARE_QUIT_MS (default 2500).
#include <QApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <QWindow>

#include <cstdio>

namespace {

void Stamp(const char* moment) {
    std::fprintf(stderr, "SHB_TIMING %s %lld\n", moment,
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
}

class ExposeProbe : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!shown_ && event->type() == QEvent::Expose &&
            static_cast<QWindow*>(watched)->isExposed()) {
            shown_ = true;
            Stamp("shown");
        }
        return false;
    }

  private:
    bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QUrl url = args.size() > 1 ? QUrl(args.at(1)) : QUrl(QStringLiteral("about:blank"));

    QMainWindow window;
    auto* view = new QWebEngineView(&window);
    window.setCentralWidget(view);
    window.setFixedSize(404, 651);  // the program's client area and menu bar
    QObject::connect(view, &QWebEngineView::loadFinished, view, [] { Stamp("loaded"); });
    view->load(url);
    window.show();
    ExposeProbe probe;
    window.windowHandle()->installEventFilter(&probe);

    bool ok = false;
    int quitMs = qEnvironmentVariableIntValue("BARE_QUIT_MS", &ok);
    if (!ok) quitMs = 2500;
    QTimer::singleShot(quitMs, &app, &QCoreApplication::quit);
    return app.exec();
}
