// Waiting on a QWebEngineView in tests: bounded, event-driven waits.
#pragma once

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <functional>

namespace testsupport {

inline constexpr int kWebWaitMs = 30000;

// Runs until the predicate holds or the cap passes; returns the predicate.
inline bool WaitUntil(const std::function<bool()>& done, int capMs = kWebWaitMs) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(10);
    cap.start(capMs);
    loop.exec();
    return done();
}

inline bool WaitForLoad(QWebEngineView& view, const std::function<void()>& start) {
    QSignalSpy spy(&view, &QWebEngineView::loadFinished);
    start();
    if (!spy.wait(kWebWaitMs)) return false;
    return spy.last().value(0).toBool();
}

// A page of server text runs no script of its own: look at it from the
// application's world.
inline QVariant RunJs(QWebEngineView& view, const QString& script,
                      quint32 world = QWebEngineScript::MainWorld) {
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, world, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    WaitUntil([&] { return done; });
    return result;
}

// A real click of the user's at the middle of the first element the CSS
// selector finds; false when there is none. A script's click() is not the user's.
inline bool ClickElement(QWebEngineView& view, const QString& selector) {
    const QVariantList box =
        RunJs(view,
              QStringLiteral("(e => e ? (r => [r.x + r.width / 2, r.y + r.height / 2])"
                             "(e.getBoundingClientRect()) : [])(document.querySelector(\"%1\"))")
                  .arg(selector))
            .toList();
    if (box.size() != 2 || view.focusProxy() == nullptr) return false;
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {},
                      QPoint(int(box[0].toDouble()), int(box[1].toDouble())));
    return true;
}

}  // namespace testsupport
