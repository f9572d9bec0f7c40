/*
 * Tests of the main window: its fixed frame and control layout, tab order, menus, the grey input
 * hint, the exclusive style boxes, the busy banner, the chart result page, closing while work is
 * pending, and start-up. Most tests use FormFixture, which builds the window on fakes for dialogs,
 * shell, settings and program folder but keeps a real web view. ShownForm adds a shown, active
 * window reset to the hint, and StartedForm runs the program's own start-up against one scripted
 * configuration answer. Tests that need other services, a fake HTTP client or a real loopback
 * server, build FormMain themselves. Every wait is bounded by WaitUntil or a signal spy, so a hang
 * fails the test instead of blocking it.
 */
#include "FormFixture.h"
#include "LoopbackServer.h"
#include "WebViewTestSupport.h"

#include "chart/OutputView.h"
#include "codec/Mybas.h"
#include "platform/qt/QtWebView.h"
#include "window/InputPlaceholder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineLoadingInfo>

#include <future>

using namespace shb;
using namespace testsupport;

namespace {

// Looks the widget up by object name anywhere below the form, since Qt's findChild searches
// recursively; nullptr when absent, which callers assert on before use.
QWidget* Control(FormMain& form, const char* name) {
    return form.findChild<QWidget*>(QLatin1String(name));
}

// The client area is a fixed 404 by 631 placed just under the menu bar, so the window's height is
// 631 plus the menu bar's, e.g. 653 with a 22-pixel menu bar.
TEST_F(FormFixture, window_hasItsCaptionFixedFrameAndClientArea) {
    FormMain& form = *form_;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("数绘宝统计图智能助手 2.0"));
    EXPECT_EQ(form.ClientArea()->size(), QSize(404, 631));
    EXPECT_EQ(form.ClientArea()->y(), form.menuBar()->height());
    // Equal minimum and maximum sizes are what keep the frame from being resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.height(), 631 + form.menuBar()->height());
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(form.windowIcon().isNull());
    // Timer1 is a one-second precise timer that stays idle until something starts it.
    EXPECT_EQ(form.Timer1()->interval(), 1000);
    EXPECT_EQ(form.Timer1()->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(form.Timer1()->isActive());
}

// One table row per control, so a single loop checks parent, geometry, caption, font, enabled
// state and visibility for all of them.
TEST_F(FormFixture, controls_sitAtTheirPlacesWithTheirCaptionsFontsAndStates) {
    struct Row {
        const char* name;
        // For example, a left edge of 510 twips becomes 34 pixels.
        QRect place;  // twips / 15, rounded
        QString caption;
        double songPoints;  // 0: the window's default font
        bool enabled;
        bool hidden;
    };
    const Row rows[] = {
        {"cmdSend", {34, 247, 153, 30}, QStringLiteral("请 AI 绘制统计图"), 10.5, true, false},
        {"TxtInput", {8, 8, 385, 201}, QString(), 10.5, true, false},
        {"cmdNext", {218, 247, 153, 30}, QStringLiteral("提交修改要求"), 10.5, false, false},
        {"CmdG",
         {440, 96, 729, 401},
         QStringLiteral("数绘宝统计图智能助手 努力工作中\u3000\u2026"),
         14.25,
         true,
         true},
        {"WebOutput", {8, 288, 385, 329}, QString(), 0, true, false},
        {"Chk0", {42, 220, 81, 17}, QStringLiteral(" 柱 形 图"), 0, true, false},
        {"Chk1", {174, 220, 81, 17}, QStringLiteral(" 曲 线 图"), 0, true, false},
        {"Chk2", {306, 220, 65, 17}, QStringLiteral(" 饼 图"), 0, true, false},
    };
    for (const Row& row : rows) {
        // Names the row in any failure message, since every row runs the same checks.
        SCOPED_TRACE(row.name);
        QWidget* control = Control(*form_, row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget(), form_->ClientArea());
        EXPECT_EQ(control->geometry(), row.place);
        // Captions are compared only for controls that are QAbstractButton subclasses; for the
        // others the row's caption is never read.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), row.caption);
        }
        if (row.songPoints > 0) {
            EXPECT_EQ(control->font().family(), QStringLiteral("宋体"));
            EXPECT_DOUBLE_EQ(control->font().pointSizeF(), row.songPoints);
            EXPECT_EQ(control->font().weight(), QFont::Normal);
        } else {
            EXPECT_EQ(control->font(), QApplication::font(control));
        }
        EXPECT_EQ(control->isEnabled(), row.enabled);
        EXPECT_EQ(control->isHidden(), row.hidden);
    }
    // At rest no style box is ticked and the box is empty yet coloured as the hint, in light grey.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(form_->Chk(i)->isChecked());
    EXPECT_TRUE(form_->TxtInput()->toPlainText().isEmpty());
    EXPECT_EQ(form_->InputColor(), kHintColor);
    EXPECT_EQ(form_->TxtInput()->palette().color(QPalette::Text), QColor(192, 192, 192));
}

// Walks Qt's focus chain from cmdSend and expects each listed control to come next.
TEST_F(FormFixture, tabOrder_followsTheTabIndexes) {
    const char* order[] = {"cmdSend",   "TxtInput", "cmdNext", "CmdG",
                           "WebOutput", "Chk0",     "Chk1",    "Chk2"};
    QWidget* widget = Control(*form_, order[0]);
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget* expected = Control(*form_, order[i]);
        // Skip the web view's inner widgets, which follow it in the chain.
        do {
            widget = widget->nextInFocusChain();
        } while (widget != expected && widget->parentWidget() != form_->ClientArea());
        EXPECT_EQ(widget, expected) << order[i];
    }
}

// Separators become "-" so a whole menu compares as one string list.
QStringList Captions(const QList<QAction*>& actions) {
    QStringList captions;
    for (QAction* action : actions)
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

TEST_F(FormFixture, menus_standInOrderAndServerItemsGrowBeforeTheSeparator) {
    EXPECT_EQ(Captions(form_->menuBar()->actions()),
              (QStringList{QStringLiteral("【 切换大模型 】"), QStringLiteral("【 版权说明 】"),
                           QStringLiteral("【 使用期限 】"), QStringLiteral("【 定制开发 】")}));
    EXPECT_EQ(form_->Menu_Dmx()->menuAction(), form_->TopMenuAction(TopMenu::Dmx));
    // One server item exists before any is added; SetServerMenuCaption renames it rather than
    // adding a second.
    EXPECT_EQ(form_->ServerMenuCount(), 1);
    form_->SetServerMenuCaption(0, QStringLiteral("DeepSeek"));
    form_->AddServerMenuItem(QStringLiteral("豆包"));
    form_->AddServerMenuItem(QStringLiteral("本地"));
    const QList<QAction*> items = form_->Menu_Dmx()->actions();
    EXPECT_EQ(Captions(items), (QStringList{QStringLiteral("DeepSeek"), QStringLiteral("豆包"),
                                            QStringLiteral("本地"), QStringLiteral("-"),
                                            QStringLiteral("大模型接口设置")}));
    // The settings item after the separator stays disabled however many servers are added.
    EXPECT_FALSE(items.last()->isEnabled());
    EXPECT_EQ(form_->ServerMenuCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(form_->Menu_AI(i)->isCheckable());
        EXPECT_FALSE(form_->ServerMenuChecked(i));
    }
    form_->SetServerMenuChecked(2, true);
    EXPECT_TRUE(form_->ServerMenuChecked(2));
    EXPECT_TRUE(form_->Menu_AI(2)->isChecked());

    form_->SetTopMenuVisible(TopMenu::Limit, false);
    EXPECT_FALSE(form_->TopMenuAction(TopMenu::Limit)->isVisible());
    EXPECT_TRUE(form_->TopMenuAction(TopMenu::KaFa)->isVisible());
}

// The menu index is zero-based and ActiveServer one-based: triggering Menu_AI(2) selects the third
// server, C, so ActiveServer becomes 3 and the endpoint is C's.
TEST_F(FormFixture, serverItemClick_ticksThatServerOnlyAndATickedItemStays) {
    SessionState& s = form_->State();
    for (const char* name : {"A", "B", "C"}) {
        s.Servers.push_back({QLatin1String(name),
                             QStringLiteral("http://%1/v1").arg(QLatin1String(name)),
                             QStringLiteral("k"),
                             QStringLiteral("m"),
                             {},
                             {}});
    }
    // The count is set by hand to match the three entries pushed above.
    s.ServerCount = 3;
    form_->AddServerMenuItem(QStringLiteral("B"));
    form_->AddServerMenuItem(QStringLiteral("C"));
    form_->Menu_AI(2)->trigger();
    EXPECT_EQ(s.ActiveServer, 3);
    EXPECT_EQ(s.ActiveEndpoint, QStringLiteral("http://C/v1"));
    EXPECT_EQ((std::vector<bool>{form_->ServerMenuChecked(0), form_->ServerMenuChecked(1),
                                 form_->ServerMenuChecked(2)}),
              (std::vector<bool>{false, false, true}));
    // Counting settings writes before the second trigger shows that clicking the ticked item again
    // writes nothing.
    const int writes = settings_->writes;
    form_->Menu_AI(2)->trigger();  // already ticked: nothing changes, the tick stays
    EXPECT_TRUE(form_->ServerMenuChecked(2));
    EXPECT_EQ(settings_->writes, writes);
}

// Every test here starts from the same shown, active window with the grey hint in the box,
// whatever activation did to it.
class ShownForm : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        form_->show();
        form_->activateWindow();
        // Focus events only reach an active window, and the hint tests depend on them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        form_->SetInputColor(kHintColor);
        form_->SetInputText(PlaceholderText());
    }
    // The focus reason matters: a mouse reason enters the hint, while the activation reason alone
    // does not, as the click test shows.
    void FocusInput() { form_->TxtInput()->setFocus(Qt::MouseFocusReason); }
    void FocusElsewhere() { form_->cmdSend()->setFocus(Qt::TabFocusReason); }
};

// Activation gives focus to the web view or to its focus proxy, the inner widget that takes input,
// and leaves the hint untouched.
TEST_F(ShownForm, activation_movesTheFocusToTheView) {
    EXPECT_TRUE(WaitUntil([&] {
        return form_->WebOutput()->hasFocus() || form_->WebOutput()->focusProxy()->hasFocus();
    }));
    EXPECT_EQ(form_->InputText(), PlaceholderText());
}

// Entering the hint replaces it with a line break and two ideographic spaces in black, with the
// cursor after them so typing starts on the indented second line.
TEST_F(ShownForm, enteringTheHint_leavesAnEmptyFirstLineAndBlackIdeographicIndent) {
    FocusInput();
    EXPECT_EQ(form_->InputText(), QStringLiteral("\r\n　　"));
    EXPECT_EQ(form_->InputColor(), kTypingColor);
    EXPECT_EQ(form_->TxtInput()->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_TRUE(form_->TxtInput()->textCursor().atEnd());

    FocusElsewhere();  // left without typing: the hint comes back
    EXPECT_EQ(form_->InputText(), PlaceholderText());
    EXPECT_EQ(form_->InputColor(), kHintColor);
}

TEST_F(ShownForm, clickIntoTheBox_clearsTheHintAlsoWhenTheFocusCameWithTheWindow) {
    // The window's activation (a message box just closed) gave the box the focus.
    form_->TxtInput()->setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(form_->TxtInput()->hasFocus());
    EXPECT_EQ(form_->InputText(), PlaceholderText());

    // A click while the box already has focus still clears the hint, covering the case where focus
    // arrived with the window.
    QTest::mouseClick(form_->TxtInput()->viewport(), Qt::LeftButton);
    EXPECT_EQ(form_->InputText(), EnteredEmptyText());
    EXPECT_EQ(form_->InputColor(), kTypingColor);
    EXPECT_TRUE(form_->TxtInput()->textCursor().atEnd());

    // Text other than the hint is the user's and a click leaves it as it is.
    form_->SetInputText(QStringLiteral("\r\n　　甲 3"));
    QTest::mouseClick(form_->TxtInput()->viewport(), Qt::LeftButton);  // user text stays
    EXPECT_EQ(form_->InputText(), QStringLiteral("\r\n　　甲 3"));
}

TEST_F(ShownForm, leavingTheBox_keepsTextWithATabOrAVisibleCharacter) {
    for (const QString& typed : {QStringLiteral("\r\n　　\t"), QStringLiteral("\r\n　　甲 3")}) {
        FocusInput();
        form_->SetInputText(typed);
        FocusElsewhere();
        EXPECT_EQ(form_->InputText(), typed);
        EXPECT_EQ(form_->InputColor(), kTypingColor);
        FocusInput();  // user text, also starting with a line break, is left alone
        EXPECT_EQ(form_->InputText(), typed);
        // Emptying the box before leaving brings the hint back, which the check after the loop
        // confirms.
        form_->SetInputText(QString());
        FocusElsewhere();
    }
    EXPECT_EQ(form_->InputText(), PlaceholderText());
}

// The grey colour, not the text, decides emptiness: grey text is reported as empty input, and the
// fake dialogs record the box's text and title.
TEST_F(ShownForm, greyHint_makesTheAskReportEmptyInput) {
    form_->SetInputText(QStringLiteral("一月 5，二月 7"));  // text, but still grey
    form_->cmdSend()->click();
    ASSERT_EQ(dialogs_->boxes.size(), 1U);
    EXPECT_EQ(dialogs_->boxes[0].text, QStringLiteral("请输入您的问题 ！"));
    EXPECT_EQ(dialogs_->boxes[0].title, QStringLiteral("数绘宝AI"));
}

// The three boxes act like radio buttons that may also all be unticked; clicking the ticked one
// clears it.
TEST_F(ShownForm, styleBoxes_stayExclusiveUnderClicks) {
    auto values = [&] {
        return std::vector<int>{form_->ChkValue(0), form_->ChkValue(1), form_->ChkValue(2)};
    };
    QTest::mouseClick(form_->Chk(1), Qt::LeftButton);
    EXPECT_EQ(values(), (std::vector<int>{0, 1, 0}));
    QTest::mouseClick(form_->Chk(2), Qt::LeftButton);
    EXPECT_EQ(values(), (std::vector<int>{0, 0, 1}));
    QTest::mouseClick(form_->Chk(2), Qt::LeftButton);  // the ticked box again: none ticked
    EXPECT_EQ(values(), (std::vector<int>{0, 0, 0}));
    QTest::mouseClick(form_->Chk(0), Qt::LeftButton);
    // Setting a value from code raises the click too, so ticking box 2 unticks box 0.
    form_->SetChkValue(2, 1);  // code setting a value raises the click too
    EXPECT_EQ(values(), (std::vector<int>{0, 0, 1}));
}

// Builds the window on its own fake HTTP client, whose responder runs inside the request, so it
// can look at the window in the middle of the ask.
TEST(FormMainBusy, banner_coversTheWindowWhileTheAskWaitsAndHidesAfter) {
    auto http = std::make_unique<fakes::FakeHttpClient>();
    auto* fakeHttp = http.get();
    auto dialogs = std::make_unique<fakes::FakeDialogs>();
    auto* fakeDialogs = dialogs.get();
    QTemporaryDir folder;
    FormMainServices services;
    services.http = std::move(http);
    services.dialogs = std::move(dialogs);
    services.settings = std::make_unique<fakes::FakeSettings>();
    services.quitApplicationOnEnd = false;
    FormMain form(ProgramSettings{.MakerHost = QStringLiteral("127.0.0.1:9"), .WeChatDomain = {}},
                  std::move(services));
    form.State().AppFolder = folder.path() + u'/';
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    bool bannerCovered = false;
    bool windowDisabled = false;
    // The responder records the banner and the window state at the moment the request is being
    // answered.
    fakeHttp->responder = [&](const fakes::SentRequest&) {
        const QRect banner = form.CmdG()->geometry();
        // Covered means visible, anchored at the client area's origin and containing the whole
        // client rectangle.
        bannerCovered = form.CmdG()->isVisible() && banner.topLeft() == QPoint(0, 0) &&
                        banner.contains(form.ClientArea()->rect());
        windowDisabled = !form.isEnabled();
        return fakes::FakeAnswer::Ok({}, 500);  // the reference page is missing
    };
    // Typing colour and real text get past the empty-input check, and a style box is ticked as
    // well.
    form.Chk(0)->setChecked(true);
    form.SetInputColor(kTypingColor);
    form.SetInputText(QStringLiteral("一月 5"));
    form.cmdSend()->click();

    // After click() returns the banner has been shown and hidden again and the window re-enabled,
    // with the failed request's message as the only box.
    EXPECT_TRUE(bannerCovered);
    EXPECT_TRUE(windowDisabled);
    EXPECT_TRUE(form.CmdG()->isHidden());
    EXPECT_TRUE(form.isEnabled());
    ASSERT_EQ(fakeDialogs->boxes.size(), 1U);
    EXPECT_EQ(fakeDialogs->boxes[0].text,
              QStringLiteral("请检查您的电脑是否能正常打开数绘宝软件官网！"));
}

// ShowAnswer already opened the stored chart once through the shell; clicking the page's link must
// open that same file again.
TEST_F(FormFixture, chartAnswer_showsTheResultPageWhoseLinkReachesTheShell) {
    ASSERT_TRUE(ShowAnswer(QStringLiteral("<html><canvas id=c></canvas></html>")));
    ASSERT_EQ(shell_->opened.size(), 1);
    const QString stored = shell_->opened[0];
    // The shell gets an operating-system path, so the folder is compared with native separators.
    EXPECT_TRUE(stored.startsWith(QDir::toNativeSeparators(folder_.path())));

    ASSERT_TRUE(ClickElement(*form_->WebOutput(), QStringLiteral("a")));
    ASSERT_TRUE(WaitUntil([&] { return shell_->opened.size() == 2; }));
    EXPECT_EQ(shell_->opened[1], stored);
    // The empty canvas adds the check's line below the link.
    EXPECT_TRUE(RunJs(*form_->WebOutput(), QStringLiteral("document.body.innerText"))
                    .toString()
                    .trimmed()
                    .startsWith(QStringLiteral("已经为您生成了统计图，点击这里查看")));
}

// The real hidden page takes the picture, the real clipboard gets it.
TEST_F(FormFixture, chartPicture_isSavedAndItsLinksReachTheClipboardAndTheFolder) {
    // Clearing first stops a leftover clipboard image from satisfying the wait below.
    QGuiApplication::clipboard()->clear();
    // The script scales the canvas backing store by devicePixelRatio; the test expects the saved
    // picture and the copied image both to be 600 by 400.
    ASSERT_TRUE(ShowAnswer(
        QStringLiteral("<html><body><canvas id=c style=\"width:300px;height:200px\"></canvas>"
                       "<script>const c = document.getElementById('c'), r = devicePixelRatio;"
                       "c.width = 300 * r; c.height = 200 * r; const g = c.getContext('2d');"
                       "g.scale(r, r); g.fillStyle = '#4e79a7'; g.fillRect(20, 20, 80, 160);"
                       "</script></body></html>")));
    qtport::QtWebView& view = *form_->WebOutput();
    ASSERT_EQ(shell_->opened.size(), 1);
    const QString chart = shell_->opened[0];
    // Assumes the chart file's extension has five characters, such as ".html": "x.html" gives
    // "x.png" beside it.
    const QString png = chart.chopped(5) + QStringLiteral(".png");
    EXPECT_EQ(QImage(png).size(), QSize(600, 400));
    EXPECT_EQ(RunJs(view, QStringLiteral("document.body.innerText")).toString().simplified(),
              QStringLiteral("已经为您生成了统计图，点击这里查看 复制图片 打开图表文件夹"));
    // The screenshot is only saved for people to look at; nothing checks it.
    form_->grab().save(QStringLiteral(SHB_ARTIFACT_DIR "/result-page-picture-links.png"));

    // Links are found by a substring of their href, and ClickElement sends a real mouse click,
    // which a script's click() would not.
    ASSERT_TRUE(ClickElement(view, QStringLiteral("a[href*='picture.copy']")));
    ASSERT_TRUE(WaitUntil([] { return !QGuiApplication::clipboard()->image().isNull(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(600, 400));
    ASSERT_TRUE(ClickElement(view, QStringLiteral("a[href*='folder.open']")));
    ASSERT_TRUE(WaitUntil([&] { return !shell_->foldersOpened.isEmpty(); }));
    // The folder opened is the one holding the chart file.
    EXPECT_EQ(shell_->foldersOpened, QStringList{QFileInfo(chart).absolutePath()});
    EXPECT_EQ(shell_->opened.size(), 1) << "the links open nothing else";
}

// The server's handler closes the window while the request is still pending, and the test checks
// that the wait fails, no completion callback runs, and ports used afterwards do nothing.
TEST(FormMainUnload, closingWhileARequestWaits_abortsItAndSilencesThePorts) {
    LoopbackServer server;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::unique_ptr<FormMain> form;
    server.Routes().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        // The handler runs on the server's thread; a queued invocation runs close() on the form's
        // thread, which can only happen while that thread processes events, here inside
        // WaitForResponse.
        QMetaObject::invokeMethod(
            form.get(), [&form] { form->close(); }, Qt::QueuedConnection);
        // Holding the response until released makes sure the close lands while the request is
        // still outstanding.
        released.wait();
        res.set_content("late", "text/plain");
    });
    server.Start();
    FormMainServices services;
    services.quitApplicationOnEnd = false;
    auto dialogs = std::make_unique<fakes::FakeDialogs>();
    services.settings = std::make_unique<fakes::FakeSettings>();
    form = std::make_unique<FormMain>(ProgramSettings{}, std::move(services));
    form->show();
    const Ports& p = form->PortsOfRun();
    auto request = p.http->CreateRequest();
    request->Open(QStringLiteral("GET"), server.Url("/slow"), true);
    bool finished = false;
    request->OnResponseFinished = [&] { finished = true; };
    request->Send();
    EXPECT_THROW(request->WaitForResponse(), Error);
    // Released only after the throw, so the handler can finish and Stop can join the server.
    release.set_value();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(form->RunLifetime().Ending());
    EXPECT_FALSE(form->isVisible());
    // Whatever the logic still does on its way out reaches nothing.
    p.dialogs->MsgBox(QStringLiteral("不应出现"), MsgIcon::Information, QString());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    form->SetTimerEnabled(true);
    EXPECT_FALSE(form->Timer1()->isActive());
    server.Stop();
}

// The chart's trial waits for a script host that never answers; closing the
// window ends the trial and the turn at once, and no repair is sent.
TEST(FormMainUnload, closingWhileAChartIsTried_endsTheTurnWithoutARepair) {
    LoopbackServer server;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::unique_ptr<FormMain> form;
    // The chart page loads its script from this route, so the chart trial stalls here until the
    // window has closed.
    server.Routes().Get("/chart.js", [&](const httplib::Request&, httplib::Response& res) {
        QMetaObject::invokeMethod(
            form.get(), [&form] { form->close(); }, Qt::QueuedConnection);
        released.wait();
        res.set_content("", "text/javascript");
    });
    server.Start();
    const QString chart =
        QStringLiteral("<html><canvas id=c></canvas><script src=%1></script></html>")
            .arg(server.Url("/chart.js"));
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), chart}};
    // The answer has the chat-completions shape, choices[0].message.content, carrying the chart
    // page as its content.
    const QByteArray answer =
        QJsonDocument(QJsonObject{{QStringLiteral("choices"),
                                   QJsonArray{QJsonObject{{QStringLiteral("message"), message}}}}})
            .toJson();
    auto http = std::make_unique<fakes::FakeHttpClient>();
    fakes::FakeHttpClient* sent = http.get();
    http->responder = [&](const fakes::SentRequest& r) {
        // GET requests receive a small canvas page as the reference page; the POST is the model
        // call and receives the chart answer.
        return fakes::FakeAnswer::Ok(r.method == QStringLiteral("GET")
                                         ? QByteArray("<html><canvas></canvas></html>")
                                         : answer);
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FormMainServices services;
    services.http = std::move(http);
    services.settings = std::make_unique<fakes::FakeSettings>();
    services.dialogs = std::make_unique<fakes::FakeDialogs>();
    services.shell = std::make_unique<fakes::FakeShell>();
    services.quitApplicationOnEnd = false;
    form = std::make_unique<FormMain>(ProgramSettings{}, std::move(services));
    form->State().AppFolder = folder.path() + u'/';
    form->State().ActiveEndpoint = QStringLiteral("http://model.test/v1/chat/completions");
    form->show();
    form->SetChkValue(0, 1);
    form->SetInputColor(0);
    form->SetInputText(QStringLiteral("苹果 120，香蕉 80"));

    form->cmdSend()->click();  // the whole turn runs inside the click
    // Released only after the click returns, so the blocked handler can finish and Stop can join.
    release.set_value();

    EXPECT_TRUE(form->RunLifetime().Ending());
    int posts = 0;
    // Exactly one POST means the first ask went out and no repair followed it.
    for (const fakes::SentRequest& r : sent->requests) posts += r.method == QStringLiteral("POST");
    EXPECT_EQ(posts, 1);
    server.Stop();
}

}  // namespace

namespace {

// A window started as the program starts it, on a scripted configuration service.
class StartedForm : public FormFixture {
  protected:
    // The configuration answer is the only one queued on the fake client; Load then show mirror
    // the program's own start order.
    void Start(fakes::FakeAnswer configuration) {
        auto http = std::make_unique<fakes::FakeHttpClient>();
        http->Queue(std::move(configuration));
        FormMainServices services;
        services.http = std::move(http);
        MakeForm(std::move(services));
        form_->Load();
        form_->show();
        // An interval of zero lets the start-up timer fire on the next pass of the event loop
        // instead of after a second.
        form_->Timer1()->setInterval(0);  // the start-up timer, without its second
    }
};

TEST_F(StartedForm, startUp_fillsTheServerMenuAndShowsTheMenusAgain) {
    // The table's two entries, 甲 and 乙, are expected to become the two server items, with the
    // first one ticked.
    const QString table =
        QStringLiteral("甲|http://a/v1|k1|m1||乙|http://b/v1|k2|m2||[SystemPrompt]你好");
    Start(
        fakes::FakeAnswer::Ok((QStringLiteral("ZirvoAI:") + EncodeServicePayload(table)).toUtf8()));
    // Right after Start, before the timer has run, the menus are hidden, the ask is disabled and
    // the box shows the hint.
    EXPECT_FALSE(form_->TopMenuAction(TopMenu::Dmx)->isVisible());
    EXPECT_FALSE(form_->cmdSend()->isEnabled());
    EXPECT_EQ(form_->InputText(), PlaceholderText());
    // While every menu is hidden a note fills the menu bar (no empty strip); the window
    // and its client area keep their sizes and places when the menus return.
    const QSize client = form_->ClientArea()->size();
    const QRect window = form_->geometry();
    EXPECT_GT(form_->menuBar()->height(), 0);
    EXPECT_TRUE(form_->StartupNote()->isVisible());
    EXPECT_EQ(form_->height(), client.height() + form_->menuBar()->height());
    // The ask becoming enabled marks the end of the timer's start-up work.
    ASSERT_TRUE(WaitUntil([&] { return form_->cmdSend()->isEnabled(); }));
    EXPECT_FALSE(form_->StartupNote()->isVisible());
    EXPECT_EQ(form_->geometry(), window);
    EXPECT_EQ(form_->ClientArea()->size(), client);
    EXPECT_EQ(form_->ClientArea()->y(), form_->menuBar()->height());
    for (TopMenu menu : {TopMenu::CopyRight, TopMenu::Limit, TopMenu::KaFa, TopMenu::Dmx}) {
        EXPECT_TRUE(form_->TopMenuAction(menu)->isVisible());
    }
    EXPECT_EQ(Captions(form_->Menu_Dmx()->actions()),
              (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("-"),
                           QStringLiteral("大模型接口设置")}));
    EXPECT_TRUE(form_->ServerMenuChecked(0));
    EXPECT_FALSE(form_->ServerMenuChecked(1));
    // After start-up the timer is stopped again.
    EXPECT_FALSE(form_->Timer1()->isActive());
}

// A failed configuration request ends the run with one message box, hides the window and leaves
// both the ask and the timer off.
TEST_F(StartedForm, unreachableService_endsTheRunWithoutEnablingTheAsk) {
    Start(fakes::FakeAnswer::Fail(QStringLiteral("无法与服务器建立连接")));
    ASSERT_TRUE(WaitUntil([&] { return form_->RunLifetime().Ending(); }));
    ASSERT_EQ(dialogs_->boxes.size(), 1U);
    EXPECT_EQ(dialogs_->boxes[0].text, QStringLiteral("无法连接到服务器！"));
    EXPECT_FALSE(form_->isVisible());
    EXPECT_FALSE(form_->cmdSend()->isEnabled());
    EXPECT_FALSE(form_->Timer1()->isActive());
}

}  // namespace
