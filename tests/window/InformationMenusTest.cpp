/*
 * Checks that the information items of the top menu each open a modal window with the expected
 * title and text, and that a message box can still be answered while the form is disabled.
 * OpenAndClose queues a zero-delay timer before it runs the opener. The timer fires inside the
 * modal window's own event loop, records what it sees and clicks the window's confirming button so
 * that the opener returns. The fixture builds the form before each test. The last test checks the
 * WX layout on its own, without any form.
 */
#include "FormFixture.h"

#include "platform/qt/QtPorts.h"
#include "window/InformationMenus.h"
#include "window/WX.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace shb;

namespace {

struct SeenWindow {
    QString title;
    QString text;
    bool modal = false;
    bool enabled = false;
};

// Reads the modal window that opens and closes it with its button.
SeenWindow OpenAndClose(const std::function<void()>& open) {
    SeenWindow seen;
    // Queued before open() runs, so it fires inside the modal window's event loop; if it were
    // queued after open(), it would run only once that window had already closed.
    QTimer::singleShot(0, qApp, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        // With no modal window open, seen keeps its defaults (empty strings and false), and the
        // test's expectations then fail.
        if (modal == nullptr) return;
        seen.title = modal->windowTitle();
        seen.modal = modal->isModal();
        seen.enabled = modal->isEnabled();
        // Only QMessageBox and WX have their text read and a button clicked; any other modal type
        // gets only its title, modal and enabled flags recorded.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.text = box->text();
            box->button(QMessageBox::Ok)->click();
        } else if (auto* wx = qobject_cast<WX*>(modal)) {
            seen.text = wx->Lab()->text();
            wx->Command1()->click();
        }
    });
    open();
    return seen;
}

SeenWindow OpenAndClose(QAction* action) {
    return OpenAndClose([action] { action->trigger(); });
}

class InformationMenus : public FormFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Set before MakeForm so that the value is already in place when the form is built.
        windowDialogs_ = true;
        MakeForm(FormMainServices{});
    }
};

TEST_F(InformationMenus, copyRight_showsTheAboutBoxWithFourLines) {
    // Seeds the hotline setting under Shuhuibao/About/Hotline; the expected about text shows this
    // value placed after the hotline label.
    settings_->values[fakes::FakeSettings::Key(QStringLiteral("Shuhuibao"), QStringLiteral("About"),
                                               QStringLiteral("Hotline"))] =
        QStringLiteral("热线号码");
    const SeenWindow seen = OpenAndClose(form_->TopMenuAction(TopMenu::CopyRight));
    EXPECT_EQ(seen.title, QStringLiteral("关于"));
    EXPECT_EQ(seen.text,
              QStringLiteral("本工具由数绘宝软件有限公司开发\r\n\r\n公司网站：127.0.0.1:9\r\n\r\n"
                             "客服热线：热线号码\r\n\r\n客服微信：见公司网站"));
    EXPECT_TRUE(seen.modal);
}

TEST_F(InformationMenus, limit_showsTheFreeUseNote) {
    const SeenWindow seen = OpenAndClose(form_->TopMenuAction(TopMenu::Limit));
    EXPECT_EQ(seen.title, QStringLiteral("关于免费的说明"));
    EXPECT_EQ(seen.text,
              QStringLiteral("本工具服务端是通过API接入DeepSeek、豆包等国内主流大模型。\r\n\r\n"
                             "目前您可以免费使用，但是未来不排除停用免费版的可能。"));
}

TEST_F(InformationMenus, kaFa_showsTheContactWindowAfreshEachTime) {
    // Two rounds confirm that the window opens each time the action fires, not only the first
    // time.
    for (int round = 0; round < 2; ++round) {
        const SeenWindow seen = OpenAndClose(form_->TopMenuAction(TopMenu::KaFa));
        EXPECT_EQ(seen.title, QStringLiteral("人工智能 AI 工具软件定制开发"));
        EXPECT_EQ(seen.text, QStringLiteral("您需要什么样的 AI 功能？欢迎垂询！"));
        EXPECT_TRUE(seen.modal);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // No WX child is left on the form, so each contact window is gone once it has been closed.
    EXPECT_TRUE(form_->findChildren<WX*>().isEmpty());
}

TEST_F(InformationMenus, boxWhileTheWindowIsBusy_canStillBeAnswered) {
    form_->show();
    form_->SetWindowEnabled(false);  // an ask's busy state
    const SeenWindow seen = OpenAndClose([&] {
        form_->PortsOfRun().dialogs->MsgBox(QStringLiteral("保存失败了"), MsgIcon::Critical,
                                            QStringLiteral("保存失败"));
    });
    EXPECT_EQ(seen.text, QStringLiteral("保存失败了"));
    // The box is enabled even though the form behind it was disabled, so its OK button can still
    // be clicked.
    EXPECT_TRUE(seen.enabled);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The sizes are fixed because the minimum equals the maximum. The picture must load and be taller
// than it is wide, and the label and picture refuse focus, leaving Command1 as the only widget
// that can take it.
TEST(WX, layout_hasTheLabelPictureAndOnlyFocusableButton) {
    WX wx;
    EXPECT_EQ(wx.size(), QSize(402, 618));
    EXPECT_EQ(wx.minimumSize(), wx.maximumSize());
    EXPECT_TRUE(wx.Lab()->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_EQ(wx.Image1()->geometry(), QRect(25, 50, 353, 489));
    EXPECT_TRUE(wx.Image1()->hasScaledContents());
    ASSERT_FALSE(wx.Image1()->pixmap().isNull());
    EXPECT_GT(wx.Image1()->pixmap().height(), wx.Image1()->pixmap().width());
    EXPECT_EQ(wx.Command1()->text(), QStringLiteral("确  定"));
    EXPECT_EQ(wx.Command1()->geometry(), QRect(125, 560, 153, 41));
    EXPECT_EQ(wx.Lab()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(wx.Image1()->focusPolicy(), Qt::NoFocus);
}

}  // namespace
