/*
 * Checks the small Qt ports one at a time: QtSettingsStore reads, writes and stores values in an
 * INI file under the generic config location. QtDialogs shows modal message boxes, QtShell::UrlFor
 * tells URLs from local paths, QtClock stays within one day, and the CJK font helpers alias the
 * song font names. The settings store and the dialogs both take a Lifetime; once it has ended,
 * they save and show nothing. Settings land in the temporary configuration folder that the test
 * main sets up.
 */
#include "platform/qt/CjkFonts.h"
#include "platform/qt/Lifetime.h"
#include "platform/qt/QtPorts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace shb::qtport;

namespace {

TEST(QtSettingsStore, savedValue_readsBackAndLandsInTheApplicationsIniFile) {
    QtSettingsStore store;
    // A missing value reads back as the default given last. After SaveSetting the same key reads
    // back, and the INI file is named after the first argument, with the second as its section and
    // the third as its key.
    EXPECT_EQ(store.GetSetting(QStringLiteral("ZirvoAI"), QStringLiteral("CurApi"),
                               QStringLiteral("Srt"), QStringLiteral("1")),
              QStringLiteral("1"));
    store.SaveSetting(QStringLiteral("ZirvoAI"), QStringLiteral("CurApi"), QStringLiteral("Srt"),
                      QStringLiteral("3"));
    EXPECT_EQ(store.GetSetting(QStringLiteral("ZirvoAI"), QStringLiteral("CurApi"),
                               QStringLiteral("Srt"), QStringLiteral("1")),
              QStringLiteral("3"));
    QFile ini(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
              QStringLiteral("/shuhuibao/ZirvoAI.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[CurApi]")) << text.constData();
    EXPECT_TRUE(text.contains("Srt=3")) << text.constData();
}

TEST(QtSettingsStore, textWithSeparatorsAndChinese_survives) {
    QtSettingsStore store;
    // Slash, semicolon, equals sign, comma, quotes and non-ASCII characters all carry meaning in
    // INI syntax; the value must still read back identical.
    const QString value = QStringLiteral("PC-甲/乙;x=1, \"q\"");
    store.SaveSetting(QStringLiteral("PCID"), QStringLiteral("PCID"), QStringLiteral("QMX"), value);
    EXPECT_EQ(
        store.GetSetting(QStringLiteral("PCID"), QStringLiteral("PCID"), QStringLiteral("QMX"), {}),
        value);
}

TEST(QtSettingsStore, endingRun_savesNothing) {
    Lifetime lifetime(false);
    QtSettingsStore store(&lifetime);
    // End is called before SaveSetting, and the read afterwards returns the default "none".
    lifetime.End();
    store.SaveSetting(QStringLiteral("Zirvo"), QStringLiteral("Ukey"), QStringLiteral("Sn"),
                      QStringLiteral("late"));
    EXPECT_EQ(store.GetSetting(QStringLiteral("Zirvo"), QStringLiteral("Ukey"),
                               QStringLiteral("Sn"), QStringLiteral("none")),
              QStringLiteral("none"));
}

// Captures the box's fields while it is open, for the test to check after show returns.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
};

// Reads the modal box that the next call shows and presses its OK button.
SeenBox CloseNextBox(const std::function<void()>& show) {
    SeenBox seen;
    // A zero-delay timer fires once an event loop runs, which the modal box's exec provides, so
    // activeModalWidget then returns the box.
    QTimer::singleShot(0, qApp, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen = {box->windowTitle(), box->text(), box->icon(), box->isModal()};
        box->button(QMessageBox::Ok)->click();
    });
    show();
    return seen;
}

TEST(QtDialogs, msgBox_showsTextTitleAndIconModally) {
    QtDialogs dialogs;
    struct Row {
        shb::MsgIcon icon;
        QString title;
        QMessageBox::Icon shown;
    };
    for (const Row& row :
         {Row{shb::MsgIcon::Information, QStringLiteral("数绘宝AI"), QMessageBox::Information},
          Row{shb::MsgIcon::Critical, QStringLiteral("保存失败"), QMessageBox::Critical},
          Row{shb::MsgIcon::Information, QString(), QMessageBox::Information}}) {
        // The CR LF pairs in the text must reach the box unchanged.
        const QString text = QStringLiteral("第一行\r\n\r\n第二行");
        const SeenBox seen = CloseNextBox([&] { dialogs.MsgBox(text, row.icon, row.title); });
        EXPECT_EQ(seen.title, row.title);
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.icon, row.shown);
        EXPECT_TRUE(seen.modal);
    }
}

TEST(QtDialogs, endingRun_showsNothing) {
    Lifetime lifetime(false);
    QtDialogs dialogs(nullptr, &lifetime);
    lifetime.End();
    // After End, MsgBox opens no box, so the captured text stays empty.
    const SeenBox seen = CloseNextBox([&] {
        dialogs.MsgBox(QStringLiteral("x"), shb::MsgIcon::Information, QStringLiteral("t"));
    });
    EXPECT_TRUE(seen.text.isEmpty());
}

TEST(QtShell, urlFor_tellsUrlsFromPaths) {
    // A string with a scheme stays a URL, and an absolute path, even one containing a space,
    // becomes a file URL.
    EXPECT_EQ(QtShell::UrlFor(QStringLiteral("http://weixin.qq.com/a?b=1")),
              QUrl(QStringLiteral("http://weixin.qq.com/a?b=1")));
    EXPECT_EQ(QtShell::UrlFor(QStringLiteral("/tmp/my charts/20250303090503Bar.html")),
              QUrl::fromLocalFile(QStringLiteral("/tmp/my charts/20250303090503Bar.html")));
    // A drive letter is not a URL scheme.
    EXPECT_TRUE(QtShell::UrlFor(QStringLiteral("c:\\tools\\chart\\a.html")).isLocalFile());
}

TEST(QtClock, secondsSinceMidnight_liesWithinADay) {
    QtClock clock;
    const float seconds = clock.SecondsSinceMidnight();
    EXPECT_GE(seconds, 0.0F);
    // A day has 24 × 3600 = 86400 seconds, so the value lies in [0, 86400).
    EXPECT_LT(seconds, 86400.0F);
}

TEST(CjkFonts, fontconfigText_aliasesSongNamesAndKeepsTheSystemConfiguration) {
    // Returns the config as text. It must alias both the Chinese and the Latin song name to an
    // installed CJK family, and include the given system config with ignore_missing, so that a
    // missing system file is skipped.
    const QString text = FontconfigWithSongAlias(QStringLiteral("/etc/fonts/fonts.conf"));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<alias binding=\"same\"><family>宋体</family><prefer><family>AR PL UMing CN</family>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<family>SimSun</family>")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>")));
}

TEST(CjkFonts, songFont_resolvesToAnInstalledCjkFont) {
    // Relies on the alias and substitutions that the test main installs; either of the two CJK
    // families is accepted.
    QFont font(QStringLiteral("宋体"));
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(family.contains(QStringLiteral("UMing")) ||
                family.contains(QStringLiteral("WenQuanYi")))
        << family.toStdString();
}

}  // namespace
