// Waiting on a QWebEngineView in tests: bounded, event-driven waits.
#pragma once

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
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

inline QVariant RunJs(QWebEngineView& view, const QString& script) {
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    WaitUntil([&] { return done; });
    return result;
}

}  // namespace testsupport
