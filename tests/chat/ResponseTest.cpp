/*
 * Checks what happens once a chat response has arrived. Http_OnResponseFinished appends a good
 * answer to the history and shows it indented under kHead. When the answer holds a lowercase
 * canvas page, the handler also saves it under Chart, opens it and links it. Broken or non-200
 * responses go to ReportRequestFailure instead, which shows a failure page, counts the failure
 * and, with several servers, switches server on every second failure. Finish drives the handler
 * the way a completion would, and IndentForDisplay is checked against a plain replace.
 */
#include "chat/Response.h"

#include "chart/AnswerCheck.h"
#include "codec/JsonConverter.h"
#include "session/History.h"

#include "ChatTestSupport.h"

#include <QDir>
#include <QFile>

namespace shb::testing {
namespace {

const QString kHead = QStringLiteral("<html><body><br><center>");
// kRetry ends a page whose failure left the count at 1; kSwitch ends the others, as the failover
// tests show.
const QString kRetry = QStringLiteral(
    "<br><br>　　请点击右上方按钮重试。<br><br>"
    "　　如果重试后还是提交失败，系统将自动为你切换服务器。");
const QString kSwitch =
    QStringLiteral("<br><br>　　系统已自动为你切换服务器，<br><br>　　请点击右上方按钮重试。");

class ResponseTest : public ChatSession {
  protected:
    void SetUp() override {
        ChatSession::SetUp();
        // Each test starts from a reset history ending with a user question, a Bar chart kind that
        // names saved files, and an existing Chart folder to save them in.
        ResetHistory(s, p);
        AppendMessage(s, QStringLiteral("user"), QStringLiteral("问"));
        s.ChartKind = QStringLiteral("Bar");
        QDir(s.AppFolder).mkdir(QStringLiteral("Chart"));
    }

    // Lets the completion handler see the given answer on s.http.
    void Finish(int status, const QByteArray& body) {
        // The answer is queued before the request is created, so the request's wait receives it
        // and the handler then reads it from s.http.
        f.http.Queue(fakes::FakeAnswer::Ok(body, status));
        s.http = f.http.CreateRequest();
        s.http->WaitForResponse();
        Http_OnResponseFinished(s, p);
    }

    QString FailurePage(const QString& message) const {
        // The page for a failure that leaves a count of 1: the message, then the retry text, all
        // inside one indent.
        return kHead + IndentForDisplay(QStringLiteral("<br><br>　　") + message + kRetry);
    }
};

TEST_F(ResponseTest, plainAnswer_isAppendedAsReceivedAndShownIndented) {
    Finish(200, ChatAnswer(QStringLiteral("第一行\n第二行")));
    // The reader gives every escaped line feed back as CR LF.
    const QString received = s.History.back().Content;
    EXPECT_EQ(s.History.back().Role, QStringLiteral("assistant"));
    // The answer is stored as received, without the leading CR LF that only the display adds.
    EXPECT_FALSE(received.startsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(LastPage(), kHead + IndentForDisplay(received));
    // The view was only navigated to a blank page before being written, and no chart file was
    // opened.
    EXPECT_EQ(f.view.navigations, QStringList{QStringLiteral("about:blank")});
    EXPECT_TRUE(f.shell.opened.isEmpty());
    EXPECT_EQ(s.FailureCount, 0);
}

TEST_F(ResponseTest, answerCutAtTheLengthLimit_isStoredAndSaidSo) {
    const QString notice = QStringLiteral("回答达到了模型的长度上限，统计图可能不完整。");
    const auto answer = [](const char* reason) {
        QJsonObject choice{{QStringLiteral("message"),
                            QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                        {QStringLiteral("content"),
                                         QStringLiteral("<html><canvas></canvas><script>dr")}}}};
        if (reason) choice.insert(QStringLiteral("finish_reason"), QString::fromLatin1(reason));
        return QJsonDocument(QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}}).toJson();
    };
    // A finish_reason of "length" adds the notice beside the link, even though the cut page is
    // still saved and opened; "stop" or no reason adds none.
    Finish(200, answer("length"));
    EXPECT_EQ(f.shell.opened.size(), 1);
    EXPECT_TRUE(LastPage().contains(QStringLiteral("点击这里查看")));
    EXPECT_TRUE(LastPage().contains(notice)) << LastPage().toStdString();
    EXPECT_TRUE(LastPage().contains(QStringLiteral("提交修改要求")));
    for (const char* reason : {"stop", static_cast<const char*>(nullptr)}) {
        Finish(200, answer(reason));
        EXPECT_TRUE(LastPage().contains(QStringLiteral("点击这里查看")));
        EXPECT_FALSE(LastPage().contains(notice)) << (reason ? reason : "none");
    }
    EXPECT_EQ(s.FailureCount, 0);
}

TEST_F(ResponseTest, canvasAnswer_isStoredOpenedAndLinked) {
    // A success sets a pending failure count back to 0.
    s.FailureCount = 1;
    Finish(200, ChatAnswer(QStringLiteral("<html><canvas id=a></canvas></html>")));
    const QString path = s.AppFolder + QStringLiteral("Chart/20250303090503Bar.html");
    EXPECT_EQ(f.shell.opened, QStringList{path});
    EXPECT_TRUE(LastPage().contains(QStringLiteral("点击这里查看")));
    EXPECT_EQ(s.History.back().Content, QStringLiteral("<html><canvas id=a></canvas></html>"));
    EXPECT_EQ(s.FailureCount, 0);
}

TEST_F(ResponseTest, upperCaseCanvasOnly_isNotAChart) {
    // Matching is case-sensitive, so an upper-case CANVAS is shown as text and nothing is saved.
    Finish(200, ChatAnswer(QStringLiteral("<CANVAS></CANVAS>")));
    EXPECT_TRUE(f.shell.opened.isEmpty());
    EXPECT_EQ(LastPage(), kHead + IndentForDisplay(QStringLiteral("<CANVAS></CANVAS>")));
}

TEST_F(ResponseTest, messageWithoutContent_isAnEmptyAnswer) {
    Finish(200, ChatAnswer(QJsonValue(QJsonValue::Undefined)));
    EXPECT_EQ(s.History.back().Role, QStringLiteral("assistant"));
    EXPECT_EQ(s.History.back().Content, QString());
    // An empty answer still gets the indent prefix, so the page is kHead plus CR LF and two
    // ideographic spaces.
    EXPECT_EQ(LastPage(), kHead + QStringLiteral("\r\n　　"));
}

TEST_F(ResponseTest, brokenAnswers_areReportedWithTheirDescription) {
    QString notJson;
    try {
        // The converter's own description for this body is captured so the notJson row can expect
        // the exact text.
        DeserializeJson(QStringLiteral("<html>502</html>"));
    } catch (const Error& e) {
        notJson = e.Description();
    }
    ASSERT_FALSE(notJson.isEmpty());

    struct Row {
        const char* name;
        int status;
        QByteArray body;
        QString message;
    };
    // As these rows show, 201 and 401 become HTTP errors quoting the body. A 200 body without
    // choices, with empty choices, with null content or that is not JSON at all becomes a
    // processing failure.
    const Row rows[] = {
        {"noChoices", 200, R"({"error":{"message":"bad key"}})",
         QStringLiteral("无效的API响应格式")},
        {"emptyChoices", 200, R"({"choices":[]})", QStringLiteral("处理响应失败: 下标越界")},
        {"nullContent", 200, ChatAnswer(QJsonValue(QJsonValue::Null)),
         QStringLiteral("处理响应失败: 无效使用 Null")},
        {"notJson", 200, "<html>502</html>", QStringLiteral("处理响应失败: ") + notJson},
        {"created", 201, "{}", QStringLiteral("HTTP错误 201: {}")},
        {"unauthorized", 401, "no key", QStringLiteral("HTTP错误 401: no key")},
    };
    for (const Row& row : rows) {
        // The count is reset on every row so each failure is the first one and the page ends with
        // kRetry.
        s.FailureCount = 0;
        const size_t entries = s.History.size();
        Finish(row.status, row.body);
        EXPECT_EQ(LastPage(), FailurePage(row.message)) << row.name;
        EXPECT_EQ(s.History.size(), entries) << row.name;
        EXPECT_EQ(s.FailureCount, 1) << row.name;
    }
}

// Notices quote what the server sent, and the request with its reference
// page: whatever "<canvas" they hold, they are shown and never taken for a chart.
TEST_F(ResponseTest, failureNoticesQuotingACanvas_areNeverStoredOrOpened) {
    struct Row {
        const char* name;
        int status;
        QByteArray body;
    };
    // The last two bodies are cut off, and the backslash leaves an escape unfinished, so neither
    // is JSON that can be read.
    const Row rows[] = {
        {"badRequestEchoingTheRequest", 400,
         R"({"error":{"message":"bad: <!DOCTYPE html><html><canvas id=c>"}})"},
        {"serverPageWithACanvas", 500, "<html><body><canvas></canvas>内部错误</body></html>"},
        {"cutRightAfterTheCanvas", 200, R"({"choices":[{"message":{"content":"<html><canvas)"},
        {"backslashAfterTheCanvas", 200, R"({"choices":[{"message":{"content":"<canvas\)"},
    };
    for (const Row& row : rows) {
        s.FailureCount = 0;
        Finish(row.status, row.body);
        EXPECT_FALSE(LastPage().contains(QStringLiteral("点击这里查看"))) << row.name;
        EXPECT_TRUE(f.shell.opened.isEmpty()) << row.name;
        // Every one of these pages is marked as coming from the server, never from the program.
        EXPECT_EQ(f.view.origins.back(), PageOrigin::Server) << row.name;
    }
    // The debug text always carries the reference page's canvas.
    QFile sw(s.AppFolder + QStringLiteral("debug.set"));
    ASSERT_TRUE(sw.open(QIODevice::WriteOnly));
    sw.close();
    s.LastRequestBody = kReferencePage;
    ReportRequestFailure(s, p, QStringLiteral("发送请求失败: 连接中断"));
    // The quoted request body opens the page, canvas included, yet nothing is saved or opened.
    EXPECT_TRUE(LastPage().startsWith(kHead + QStringLiteral("\r\n　　") + kReferencePage));
    EXPECT_TRUE(f.shell.opened.isEmpty());
    EXPECT_TRUE(QDir(s.AppFolder + QStringLiteral("Chart")).isEmpty());
}

TEST_F(ResponseTest, textAnswerCutAtTheLengthLimit_saysSoAboveIt) {
    const QJsonObject choice{
        {QStringLiteral("message"),
         QJsonObject{{QStringLiteral("content"), QStringLiteral("<!DOCTYPE html><html><head>")}}},
        {QStringLiteral("finish_reason"), QStringLiteral("length")}};
    Finish(200,
           QJsonDocument(QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}}).toJson());
    // A cut answer without a canvas puts the length note above its indented text instead of saving
    // a chart.
    EXPECT_EQ(LastPage(), kHead + LengthLimitNote() + QStringLiteral("<br><br>") +
                              IndentForDisplay(QStringLiteral("<!DOCTYPE html><html><head>")));
    EXPECT_TRUE(LastPage().contains(QStringLiteral("回答达到了模型的长度上限")));
    EXPECT_EQ(f.view.origins.back(), PageOrigin::Server);
    EXPECT_TRUE(f.shell.opened.isEmpty());
}

TEST_F(ResponseTest, reasoningBeforeThePage_isNoPartOfTheChart) {
    const QString page = QStringLiteral("<!DOCTYPE html><html><canvas id=a></canvas></html>");
    struct Row {
        const char* name;
        QString content;
        bool stored;
    };
    // A think block is dropped before the canvas check. Its own canvas never makes a chart, and
    // the saved file holds only the page that follows it, whether the block was closed or not.
    const Row rows[] = {
        {"closed", QStringLiteral("<think>先看数据，再画 <canvas> 柱形图。</think>\n\n") + page,
         true},
        {"closedWithoutPage", QStringLiteral("<think>画 <canvas></think>\n好的。"), false},
        {"unclosedThenPage", QStringLiteral("<think>想一想\n") + page, true},
        {"unclosed", QStringLiteral("<think>用 <canvas> 画，先算总数"), false},
    };
    for (const Row& row : rows) {
        f.shell.opened.clear();
        Finish(200, ChatAnswer(row.content));
        ASSERT_EQ(f.shell.opened.size(), row.stored ? 1 : 0) << row.name;
        if (!row.stored) {
            EXPECT_EQ(f.view.origins.back(), PageOrigin::Server) << row.name;
            continue;
        }
        QFile file(f.shell.opened.back());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row.name;
        // The saved file is the UTF-8 byte-order mark followed by the page alone.
        EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF") + page.toUtf8()) << row.name;
        EXPECT_EQ(f.view.origins.back(), PageOrigin::Program) << row.name;
    }
}

TEST_F(ResponseTest, failedPresentation_keepsAnswerAndCountsFailure) {
    f.view.failWrites = true;
    // The answer is appended and the failure counted before the presentation throws, so a
    // follow-up still has the answer.
    EXPECT_THROW(Finish(200, ChatAnswer(QStringLiteral("答"))), Error);
    EXPECT_EQ(s.History.back().Content, QStringLiteral("答"));
    EXPECT_EQ(s.FailureCount, 1);
}

TEST_F(ResponseTest, failover_switchesOnEverySecondFailureWithThreeServers) {
    UseServers(3, 3);
    const struct {
        int count;
        int active;
    } expected[] = {{1, 3}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}};
    for (const auto& e : expected) {
        ReportRequestFailure(s, p, QStringLiteral("x"));
        EXPECT_EQ(s.FailureCount, e.count);
        EXPECT_EQ(s.ActiveServer, e.active);
        EXPECT_EQ(LastPage(), kHead + IndentForDisplay(QStringLiteral("<br><br>　　x") +
                                                       (e.count == 1 ? kRetry : kSwitch)));
    }
    EXPECT_EQ(s.ActiveEndpoint, QStringLiteral("http://model3.test/v1/chat/completions"));
    // The switch is saved to the settings as the row number.
    EXPECT_EQ(f.settings.values.value(QStringLiteral("ZirvoAI/CurApi/Srt")), QStringLiteral("3"));
}

TEST_F(ResponseTest, failover_singleServerCountsOnAndHoldsAtTop) {
    UseServers(1, 1);
    // With one server there is nothing to switch to, so the count keeps rising, the server stays
    // and no setting is written.
    for (int i = 1; i <= 3; ++i) {
        ReportRequestFailure(s, p, QStringLiteral("x"));
        EXPECT_EQ(s.FailureCount, i);
        EXPECT_EQ(s.ActiveServer, 1);
    }
    EXPECT_TRUE(LastPage().endsWith(kSwitch));
    EXPECT_EQ(f.settings.writes, 0);

    // At 32767, the largest 16-bit signed value, a failure leaves the count unchanged instead of
    // wrapping.
    s.FailureCount = 32767;
    ReportRequestFailure(s, p, QStringLiteral("x"));
    EXPECT_EQ(s.FailureCount, 32767);
    EXPECT_TRUE(LastPage().endsWith(kSwitch));
}

TEST_F(ResponseTest, debugSwitchFile_addsLastRequestBody) {
    s.LastRequestBody = QStringLiteral(R"({"model":"m"})");
    ReportRequestFailure(s, p, QStringLiteral("x"));
    EXPECT_EQ(LastPage(), FailurePage(QStringLiteral("x")));  // absent

    ASSERT_TRUE(QDir(s.AppFolder).mkdir(QStringLiteral("debug.set")));
    s.FailureCount = 0;
    ReportRequestFailure(s, p, QStringLiteral("x"));
    EXPECT_EQ(LastPage(), FailurePage(QStringLiteral("x")));  // a folder does not count
    ASSERT_TRUE(QDir(s.AppFolder).rmdir(QStringLiteral("debug.set")));

    QFile sw(s.AppFolder + QStringLiteral("debug.set"));
    ASSERT_TRUE(sw.open(QIODevice::WriteOnly));
    sw.close();
    s.FailureCount = 0;
    ReportRequestFailure(s, p, QStringLiteral("x"));
    // With the file present, the last request body and a blank line come before the usual failure
    // text, all inside one indent.
    EXPECT_EQ(LastPage(),
              kHead + IndentForDisplay(s.LastRequestBody + QStringLiteral("\r\n\r\n<br><br>　　x") +
                                       kRetry));
}

TEST_F(ResponseTest, indentForDisplay_indentsAfterEveryCrLfOnly) {
    EXPECT_EQ(IndentForDisplay(QString()), QStringLiteral("\r\n　　"));
    EXPECT_EQ(IndentForDisplay(QStringLiteral("a\r\nb")), QStringLiteral("\r\n　　a\r\n　　b"));
    // Only the pair CR LF is indented; a lone CR or a lone LF stays as it is.
    EXPECT_EQ(IndentForDisplay(QStringLiteral("a\rb\nc")), QStringLiteral("\r\n　　a\rb\nc"));
}

// IndentForDisplay as it was first written.
QString ReferenceIndent(const QString& text) {
    QString indented = text;
    indented.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n　　"));
    return QStringLiteral("\r\n　　") + indented;
}

TEST_F(ResponseTest, indentForDisplay_givesWhatReplacingGives) {
    QString page;  // a 3 MB answer
    // Every seventh line, where i % 7 is 0, ends with a bare LF, which mixes breaks that must be
    // indented with breaks that must not.
    for (int i = 0; page.size() < 1'500'000; ++i)
        page += QStringLiteral("<div>第%1行</div>").arg(i) +
                (i % 7 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    for (const QString& text :
         {QStringLiteral("\r\n"), QStringLiteral("\r\r\n\n"), QStringLiteral("\r\n\r\n"),
          QStringLiteral("ends with a break\r\n"), QStringLiteral("ends alone\r"), page})
        ASSERT_EQ(IndentForDisplay(text), ReferenceIndent(text)) << text.size();
}

}  // namespace
}  // namespace shb::testing
