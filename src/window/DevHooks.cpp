#include "window/DevScreenshot.h"

#include "window/FormMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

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

}  // namespace

void ArmDevScreenshot(FormMain& form) {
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

}  // namespace shb
