#include "window/DevHooks.h"

#include "window/FormMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace shb {
namespace {

QString BoxPath(const QString& path) {
    const QFileInfo info(path);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("-box.png");
}

void Grab(FormMain& form, const QString& path) {
    form.grab().save(path);
    if (QWidget* box = QApplication::activeModalWidget()) box->grab().save(BoxPath(path));
    form.close();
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
            if (QWindow* window = static_cast<QWidget*>(watched)->windowHandle()) window->installEventFilter(this);
        } else if (!shown_ && event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            shown_ = true;
            Stamp("shown");
        }
        return false;
    }

private:
    bool shown_ = false;
};

void ArmScreenshot(FormMain& form) {
    const QString path = qEnvironmentVariable("SHB_SCREENSHOT");
    if (path.isEmpty()) return;
    bool ok = false;
    int ms = qEnvironmentVariableIntValue("SHB_SCREENSHOT_MS", &ok);
    if (!ok) ms = 3000;
    QTimer::singleShot(ms, &form, [&form, path] { Grab(form, path); });

    const QString menu = qEnvironmentVariable("SHB_SCREENSHOT_MENU");
    const std::pair<const char*, TopMenu> menus[] = {
        {"CopyRight", TopMenu::CopyRight}, {"Limit", TopMenu::Limit}, {"KaFa", TopMenu::KaFa}};
    for (const auto& [name, which] : menus) {
        if (menu == QLatin1String(name)) {
            QTimer::singleShot(ms / 2, &form, [&form, which] { form.TopMenuAction(which)->trigger(); });
        }
    }

    const QString ask = qEnvironmentVariable("SHB_SCREENSHOT_ASK");
    if (ask.size() >= 2 && ask[1] == u':') {
        const int style = ask[0].digitValue();
        QTimer::singleShot(ms / 2, &form, [&form, style, text = ask.mid(2)] {
            if (style >= 0 && style < 3) form.Chk(style)->setChecked(true);
            form.SetInputColor(0);
            form.SetInputText(text);
            form.cmdSend()->click();
        });
    }
}

}  // namespace

void ArmDevHooks(FormMain& form) {
    if (qEnvironmentVariableIntValue("SHB_TIMING") == 1) new TimingProbe(form);
    ArmScreenshot(form);
}

}  // namespace shb
