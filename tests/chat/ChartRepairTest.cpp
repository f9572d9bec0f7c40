/*
 * Tests the automatic repair of a stored chart that does not display. Each stored file is tried by
 * the fake renderer, which returns the next queued trial, and FaultsOf turns that trial into fault
 * lines. With faults and repair switched on, a follow-up request to the same server sends the
 * broken page back with the faults and asks for a self-contained page. The answer is stored under
 * a new name and tried again, and only the last chart is opened and linked, with a note about what
 * happened. Each round repairs at most once.
 */
#include "chat/ChartRepair.h"

#include "chart/ChartTrial.h"
#include "chart/OutputView.h"
#include "chat/Commands.h"
#include "session/History.h"

#include "ChatTestSupport.h"

#include <QDir>

namespace shb::testing {
namespace {

// Stored and sent back as the model's answers. Whether each one draws is set by the queued trials,
// not by this text.
const QString kBrokenChart = QStringLiteral(
    "<html><canvas id=c></canvas><script src=https://cdn.test/chart.js></script></html>");
const QString kGoodChart =
    QStringLiteral("<html><canvas id=c></canvas><script>draw()</script></html>");
const QString kCdn = QStringLiteral("https://cdn.test/chart.js");
const QString kFirstFile = QStringLiteral("20250303090503Bar.html");
// A second chart stored under the same name gets an underscore before the extension.
const QString kSecondFile = QStringLiteral("20250303090503Bar_.html");

// A trial that ran to completion with the given failed scripts and script errors. Leaving drawn
// false also reports an empty canvas as a fault.
ChartTrial Broken(QStringList failedScripts, QStringList errors, bool drawn = false) {
    ChartTrial trial;
    trial.Completed = true;
    trial.Drawn = drawn;
    trial.FailedScripts = std::move(failedScripts);
    trial.ScriptErrors = std::move(errors);
    return trial;
}

class ChartRepairTest : public ChatSession {
  protected:
    void SetUp() override {
        ChatSession::SetUp();
        f.window.chk[0] = 1;  // bar
        ResetHistory(s, p);
    }

    void Ask() {
        Type(QStringLiteral("苹果 120，香蕉 80"));
        cmdSend_Click(s, p);
    }

    // The path in native separators, as the shell and the renderer record it.
    QString File(const QString& name) const { return QDir::toNativeSeparators(ChartPath(name)); }
    QStringList Files() const { return QDir(ChartFolder(s)).entryList(QDir::Files, QDir::Name); }

    // Writes the Shuhuibao/Chart/AutoRepair value into the fake settings store that AutoRepairOn
    // reads.
    void TurnRepairOff(const QString& value) {
        f.settings.values[fakes::FakeSettings::Key(
            QStringLiteral("Shuhuibao"), QStringLiteral("Chart"), QStringLiteral("AutoRepair"))] =
            value;
    }
};

TEST_F(ChartRepairTest, brokenChart_isRepairedOnceStoredAnewAndTheRepairedOneOpened) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(kBrokenChart)),
                 fakes::FakeAnswer::Ok(ChatAnswer(kGoodChart))});
    f.renderer.trials = {
        Broken({kCdn}, {QStringLiteral("Uncaught ReferenceError: Chart is not defined")})};

    Ask();

    // Two posts, the ask and the repair, both to the same server URL.
    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 2u);
    // The repair request ends with the broken page as the assistant's turn and the fault text as
    // the user's. The fault text lists failed scripts, then script errors, then the empty canvas,
    // joined by "；".
    const auto sent = SentMessages(*posts[1]);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].Role, QStringLiteral("assistant"));
    EXPECT_EQ(sent[2].Content, kBrokenChart);
    EXPECT_EQ(sent[3].Role, QStringLiteral("user"));
    EXPECT_EQ(sent[3].Content,
              QStringLiteral("刚才的统计图在浏览器中没有正常显示：引用的外部脚本无法加载：https://"
                             "cdn.test/chart.js；"
                             "脚本错误：Uncaught ReferenceError: Chart is not defined；画布是空的。"
                             "请重新输出一个完整的、独立的 HTML 页面，保持同样的图表样式和数据，"
                             "所有绘图代码直接写在页面里，不要引用任何外部脚本。"));
    EXPECT_EQ(posts[1]->url, posts[0]->url);

    // Both files are stored and tried, but only the repaired one is opened and linked. Only one
    // page is ever shown, so the broken chart never reaches the view.
    EXPECT_EQ(Files(), (QStringList{kFirstFile, kSecondFile}));
    EXPECT_EQ(f.renderer.tried, (QStringList{File(kFirstFile), File(kSecondFile)}));
    EXPECT_EQ(f.shell.opened, QStringList{File(kSecondFile)});
    ASSERT_EQ(f.view.pages.size(), 1);  // the broken chart was never shown
    EXPECT_TRUE(LastPage().contains(LinkTargetForPath(File(kSecondFile))));
    EXPECT_TRUE(LastPage().contains(QStringLiteral(
        "第一次生成的统计图未能正常显示（引用的外部脚本无法加载：https://cdn.test/chart.js；"
        "脚本错误：Uncaught ReferenceError: Chart is not defined等），已自动修复。")))
        << LastPage().toStdString();

    // The repair exchange stays in the history. The round counts as a success, so the failure
    // count is zero, the follow-up button and the window are enabled again, and the banner is
    // hidden.
    ASSERT_EQ(s.History.size(), 5u);
    EXPECT_EQ(s.History[4].Role, QStringLiteral("assistant"));
    EXPECT_EQ(s.FailureCount, 0);
    EXPECT_TRUE(f.window.nextEnabled);
    EXPECT_TRUE(f.window.windowEnabled);
    EXPECT_FALSE(f.window.bannerVisible);
    // The banner says what goes on, and is back to its own words for the next command.
    const QStringList captions = f.window.events.filter(QStringLiteral("caption="));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("caption=") + kCheckingCaption,
                                     QStringLiteral("caption=") + kBusyCaption,
                                     QStringLiteral("caption=") + kRepairingCaption,
                                     QStringLiteral("caption=") + kCheckingCaption,
                                     QStringLiteral("caption=") + kRepairingCaption,
                                     QStringLiteral("caption=") + kBusyCaption}));
}

// When the repaired chart fails its trial too, no third request is sent. The second file is still
// opened, and the notice gives the second trial's faults. That trial was drawn, so only its script
// error is listed.
TEST_F(ChartRepairTest, repairThatFailsToo_saysTheChartMayNotDisplayAndWhyAndSendsNoThirdRequest) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(kBrokenChart)),
                 fakes::FakeAnswer::Ok(ChatAnswer(kBrokenChart)),
                 fakes::FakeAnswer::Ok(ChatAnswer(kGoodChart))});
    f.renderer.trials = {Broken({}, {}),
                         Broken({}, {QStringLiteral("Uncaught TypeError: x is null")}, true)};

    Ask();

    EXPECT_EQ(Posts().size(), 2u);
    EXPECT_EQ(Files(), (QStringList{kFirstFile, kSecondFile}));
    EXPECT_EQ(f.shell.opened, QStringList{File(kSecondFile)});
    EXPECT_TRUE(LastPage().contains(LinkTargetForPath(File(kSecondFile))));
    EXPECT_TRUE(
        LastPage().contains(QStringLiteral("这张统计图可能无法正常显示：脚本错误：Uncaught "
                                           "TypeError: x is null。自动修复了一次，仍未成功。"
                                           "可以点击“提交修改要求”，请 AI 修改。")))
        << LastPage().toStdString();
}

// A first chart that draws adds no note, so the page ends with the link. The follow-up's broken
// chart gets a repair in the follow-up's own round, which makes three trials, and its notice names
// only the empty canvas.
TEST_F(ChartRepairTest, followUp_hasItsOwnRoundAndAChartThatDrawsAddsNothing) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(kGoodChart)),
                 fakes::FakeAnswer::Ok(ChatAnswer(kBrokenChart)),
                 fakes::FakeAnswer::Ok(ChatAnswer(kGoodChart))});
    f.renderer.trials = {fakes::FakeChartRenderer::Drawn(), Broken({}, {})};
    Ask();
    EXPECT_FALSE(LastPage().contains(QStringLiteral("显示")));
    EXPECT_TRUE(LastPage().endsWith(QStringLiteral("点击这里查看</font></a>")));

    Type(QStringLiteral("改成红色"));
    cmdNext_Click(s, p);

    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(SentMessages(*posts[2]).back().Content.left(18),
              QStringLiteral("刚才的统计图在浏览器中没有正常显示："));
    EXPECT_EQ(f.renderer.tried.size(), 3);
    EXPECT_TRUE(LastPage().contains(QStringLiteral("（画布是空的），已自动修复。")));
}

TEST_F(ChartRepairTest, repairTurnedOff_keepsTheCheckAndItsLine) {
    // Values such as "0", " OFF " with blanks and "false" all switch the repair off, and "1"
    // switches it on.
    for (const QString& off :
         {QStringLiteral("0"), QStringLiteral(" OFF "), QStringLiteral("false")}) {
        TurnRepairOff(off);
        EXPECT_FALSE(AutoRepairOn(p)) << off.toStdString();
    }
    TurnRepairOff(QStringLiteral("1"));
    EXPECT_TRUE(AutoRepairOn(p));
    TurnRepairOff(QStringLiteral("0"));
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(kBrokenChart)),
                 fakes::FakeAnswer::Ok(ChatAnswer(kGoodChart))});
    f.renderer.trials = {Broken({}, {})};

    Ask();

    // With the repair off there is a single post and a single trial. The first file is opened, and
    // the notice lists the faults without any mention of a repair.
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_EQ(f.renderer.tried, QStringList{File(kFirstFile)});
    EXPECT_EQ(f.shell.opened, QStringList{File(kFirstFile)});
    EXPECT_TRUE(LastPage().contains(QStringLiteral(
        "这张统计图可能无法正常显示：画布是空的。可以点击“提交修改要求”，请 AI 修改。")));
    EXPECT_FALSE(LastPage().contains(QStringLiteral("自动修复")));
}

// The repair is a follow-up like any: a failure is counted, noticed and may
// switch the server; the first chart stays reachable from the notice.
TEST_F(ChartRepairTest, failedRepairRequest_isReportedAsAnyFailureWithALinkToTheFirstChart) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(kBrokenChart)),
                 fakes::FakeAnswer::Ok("busy", 503), fakes::FakeAnswer::Ok("busy", 503)});
    f.renderer.trials = {Broken({}, {}), Broken({}, {})};

    Ask();

    // The failed repair request counts as one failure. It opens nothing, shows the HTTP error with
    // the retry hint and the repair note, and links the first file. The history ends with the
    // repair request as the user's turn.
    EXPECT_EQ(Posts().size(), 2u);
    EXPECT_EQ(s.FailureCount, 1);
    EXPECT_TRUE(f.shell.opened.isEmpty());
    EXPECT_TRUE(LastPage().contains(QStringLiteral("HTTP错误 503: busy")));
    EXPECT_TRUE(LastPage().contains(QStringLiteral("请点击右上方按钮重试。")));
    EXPECT_TRUE(LastPage().contains(QStringLiteral(
        "第一次生成的统计图未能正常显示（画布是空的），自动修复没有得到新的统计图。")));
    EXPECT_TRUE(LastPage().contains(LinkTargetForPath(File(kFirstFile))));
    EXPECT_EQ(s.History.back().Role,
              QStringLiteral("user"));  // the repair request, as after any failure

    // The next failure of the user's own follow-up switches the server as usual.
    Type(QStringLiteral("再试"));
    cmdNext_Click(s, p);
    EXPECT_EQ(s.ActiveServer, 2);
    EXPECT_EQ(Posts().size(), 3u);
    // The repair note belongs to the repair round only and is not repeated on the next failure.
    EXPECT_FALSE(LastPage().contains(QStringLiteral("第一次生成的统计图")));
}

// A text answer to the repair is shown together with the link to the first file. No second file is
// stored, and it is not counted as a failure.
TEST_F(ChartRepairTest, repairAnsweredWithText_showsTheTextAndTheFirstChartsLink) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(kBrokenChart)),
                 fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("抱歉，我无法生成。")))});
    f.renderer.trials = {Broken({}, {})};

    Ask();

    EXPECT_TRUE(LastPage().contains(QStringLiteral("抱歉，我无法生成。")));
    EXPECT_TRUE(LastPage().contains(LinkTargetForPath(File(kFirstFile))));
    EXPECT_EQ(Files(), QStringList{kFirstFile});
    EXPECT_EQ(s.FailureCount, 0);
}

// A default trial was never completed, so it yields no faults. The first file is opened with no
// note and no repair request.
TEST_F(ChartRepairTest, trialNotJudged_asWhenTheWindowCloses_repairsNothingAndSaysNothing) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(kBrokenChart))});
    f.renderer.trials = {ChartTrial{}};
    Ask();
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_EQ(f.shell.opened, QStringList{File(kFirstFile)});
    EXPECT_TRUE(LastPage().endsWith(QStringLiteral("点击这里查看</font></a>")));
}

// A notice whose text holds "<canvas" is shown as a notice only. It is not stored, not tried, and
// no repair is marked as due.
TEST_F(ChartRepairTest, noticeHoldingACanvas_isNeitherStoredNorTried) {
    ASSERT_TRUE(EnsureChartFolder(s, p));
    BeginChartRound(s, p);
    PresentNotice(s, p, QStringLiteral("{\"messages\":\"<canvas\"}"));
    EXPECT_TRUE(f.renderer.tried.isEmpty());
    EXPECT_FALSE(s.Round.RepairDue);
    EXPECT_TRUE(f.shell.opened.isEmpty());
    EXPECT_TRUE(QDir(ChartFolder(s)).isEmpty());
}

// FaultsOf lists failed scripts first, then at most three script errors, then the empty canvas if
// nothing was drawn. A trial never judged gives no faults.
TEST_F(ChartRepairTest, faults_nameScriptsThenTheFirstErrorsThenTheEmptyCanvas) {
    struct Row {
        const char* name;
        ChartTrial trial;
        QStringList faults;
    };
    // 16 characters of prefix plus 300 of filler make 316, so the error is cut to its first 200
    // characters and an ellipsis is added.
    const QString longError = QStringLiteral("Uncaught Error: ") + QString(300, u'x');
    const Row rows[] = {
        {"drawsCleanly", fakes::FakeChartRenderer::Drawn(), {}},
        {"notJudged", ChartTrial{}, {}},
        {"emptyCanvas", Broken({}, {}), {QStringLiteral("画布是空的")}},
        {"errorAfterDrawing",
         Broken({}, {QStringLiteral("e1")}, true),
         {QStringLiteral("脚本错误：e1")}},
        {"firstThreeErrors",
         Broken({QStringLiteral("http://a.test/x.js")},
                {QStringLiteral("e1"), QStringLiteral("e2\n  at f"), QStringLiteral("e3"),
                 QStringLiteral("e4")},
                true),
         {QStringLiteral("引用的外部脚本无法加载：http://a.test/x.js"),
          QStringLiteral("脚本错误：e1"), QStringLiteral("脚本错误：e2 at f"),
          QStringLiteral("脚本错误：e3")}},
        {"longErrorShortened",
         Broken({}, {longError}, true),
         {QStringLiteral("脚本错误：") + longError.left(200) + u'…'}},
    };
    for (const Row& row : rows) EXPECT_EQ(FaultsOf(row.trial), row.faults) << row.name;
}

// A page too big to load in the time of the check is not an empty canvas.
TEST_F(ChartRepairTest, checkThatRanOutOfTime_saysSoAndAsksNoRepair) {
    // A check that gave up gives no faults even though nothing was drawn. The page then says the
    // check ran out of time instead of reporting an empty canvas, and no repair is asked for.
    ChartTrial late = Broken({}, {});
    late.GaveUp = true;
    EXPECT_TRUE(FaultsOf(late).isEmpty());
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(kBrokenChart))});
    f.renderer.trials = {late};
    Ask();
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_EQ(f.shell.opened.size(), 1);
    EXPECT_TRUE(LastPage().contains(QStringLiteral("没能在规定时间内检查完")))
        << LastPage().toStdString();
    EXPECT_FALSE(LastPage().contains(QStringLiteral("画布是空的")));
}

TEST_F(ChartRepairTest, faultsOnThePage_areEscaped) {
    // With the repair off, the fault goes onto the page. The error text must appear HTML-escaped,
    // with < and > as &lt; and &gt;, and never as a live tag.
    TurnRepairOff(QStringLiteral("0"));
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(kBrokenChart))});
    f.renderer.trials = {Broken({}, {QStringLiteral("<img src=x onerror=alert(1)>")}, true)};
    Ask();
    EXPECT_FALSE(LastPage().contains(QStringLiteral("<img src=x")));
    EXPECT_TRUE(LastPage().contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;")));
}

}  // namespace
}  // namespace shb::testing
