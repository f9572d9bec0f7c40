#include "window/DevHooks.h"

#include "platform/qt/QtWebView.h"
#include "window/FormMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QWindow>

#include <functional>
#include <memory>

namespace shb {
namespace {

QString BesidePath(const QString& path, const char* suffix) {
    const QFileInfo info(path);
    return info.path() + u'/' + info.completeBaseName() + QLatin1String(suffix);
}

// The window, an open box, and on a real display the whole screen as the user
// sees it (with menus that open over the window).
void GrabNow(FormMain& form, const QString& path) {
    form.grab().save(path);
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->grab().save(BesidePath(path, "-box.png"));
        if (const auto* message = qobject_cast<QMessageBox*>(box))
            fprintf(stderr, "SHB_BOX %s\n", qPrintable(message->text()));
    }
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        if (QScreen* screen = form.screen())
            screen->grabWindow(0).save(BesidePath(path, "-screen.png"));
    }
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    form.close();
}

// The view's text goes to stderr first (scripts check what the user read); a view
// that does not give it within 2 s leaves the shot as it is.
void Grab(FormMain& form, const QString& path) {
    auto done = std::make_shared<bool>(false);
    const auto once = [&form, path, done] {
        if (*done) return;
        *done = true;
        GrabNow(form, path);
    };
    form.WebOutput()->page()->toPlainText([once](const QString& text) {
        fprintf(stderr, "SHB_VIEW %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
        once();
    });
    QTimer::singleShot(2000, &form, once);
}

void Stamp(const char* moment) {
    fprintf(stderr, "SHB_TIMING %s %lld\n", moment,
            static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
}

// Shown: the first expose of the window. Ready: the server menu is back after
// the start-up fetch.
class TimingProbe : public QObject {
  public:
    explicit TimingProbe(FormMain& form) : QObject(&form) {
        form.installEventFilter(this);
        QAction* menu = form.TopMenuAction(TopMenu::Dmx);
        connect(menu, &QAction::visibleChanged, this, [this, menu] {
            if (shown_ && menu->isVisible()) Stamp("ready");
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The native window exists from the first show on.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            if (QWindow* window = static_cast<QWidget*>(watched)->windowHandle())
                window->installEventFilter(this);
        } else if (!shown_ && event->type() == QEvent::Expose &&
                   static_cast<QWindow*>(watched)->isExposed()) {
            shown_ = true;
            Stamp("shown");
        }
        return false;
    }

  private:
    bool shown_ = false;
};

// Runs once the start-up is complete (the server menu is back), outside the
// start-up's own handler.
void WhenReady(FormMain& form, const std::function<void()>& then) {
    QAction* menu = form.TopMenuAction(TopMenu::Dmx);
    if (menu->isVisible()) {
        then();
        return;
    }
    auto* waiting = new QObject(&form);
    QObject::connect(menu, &QAction::visibleChanged, waiting, [&form, menu, waiting, then] {
        if (!menu->isVisible()) return;
        waiting->deleteLater();
        QTimer::singleShot(0, &form, then);
    });
}

void ArmScreenshot(FormMain& form) {
    const QString path = qEnvironmentVariable("SHB_SCREENSHOT");
    if (path.isEmpty()) return;
    bool ok = false;
    int ms = qEnvironmentVariableIntValue("SHB_SCREENSHOT_MS", &ok);
    if (!ok) ms = 3000;

    const QString menu = qEnvironmentVariable("SHB_SCREENSHOT_MENU");
    const std::pair<const char*, TopMenu> menus[] = {
        {"CopyRight", TopMenu::CopyRight}, {"Limit", TopMenu::Limit}, {"KaFa", TopMenu::KaFa}};
    for (const auto& [name, which] : menus) {
        if (menu == QLatin1String(name)) {
            QTimer::singleShot(ms / 2, &form,
                               [&form, which] { form.TopMenuAction(which)->trigger(); });
        }
    }
    if (qEnvironmentVariable("SHB_SCREENSHOT_CONTEXT") == QLatin1String("input")) {
        QTimer::singleShot(ms / 2, &form, [&form] {
            QWidget* box = form.TxtInput()->viewport();
            const QPoint at(box->width() / 3, box->height() / 3);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
            QCoreApplication::sendEvent(box, &event);
        });
    }

    const QString ask = qEnvironmentVariable("SHB_SCREENSHOT_ASK");
    if (ask.size() < 2 || ask[1] != u':') {
        QTimer::singleShot(ms, &form, [&form, path] { Grab(form, path); });
        return;
    }
    // The ask waits for the start-up; the shot follows the answer.
    const int style = ask[0].digitValue();
    const auto askThenGrab = [&form, style, text = ask.mid(2), path, ms] {
        if (style >= 0 && style < 3) form.Chk(style)->setChecked(true);
        form.SetInputColor(0);
        form.SetInputText(text);
        form.cmdSend()->click();  // returns once the answer is shown
        QTimer::singleShot(ms / 2, &form, [&form, path] { Grab(form, path); });
    };
    QTimer::singleShot(ms / 2, &form, [&form, askThenGrab] { WhenReady(form, askThenGrab); });
}

}  // namespace

void ArmDevHooks(FormMain& form) {
    if (qEnvironmentVariableIntValue("SHB_TIMING") == 1) new TimingProbe(form);
    ArmScreenshot(form);
}

}  // namespace shb
