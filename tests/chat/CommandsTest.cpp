/*
 * Checks the command handlers cmdSend_Click and cmdNext_Click, and the ReadInput call behind them,
 * against the fakes that ChatSession sets up. Each test types text with Type, queues answers with
 * AnswerChats and clicks. It then reads the recorded posts, message boxes, window events and chart
 * files. The checks cover which input is accepted, which messages each command posts, the order in
 * which the window goes busy and back, and what a failed send or a refused composition leaves for
 * a follow-up. SetUp ticks the first style and resets the history, so every new ask starts from
 * the same state.
 */
#include "chat/Commands.h"

#include "session/History.h"

#include "ChatTestSupport.h"

#include <QDir>
#include <QFile>

namespace shb::testing {
namespace {

const QString kTitle = QStringLiteral("数绘宝AI");

class CommandsTest : public ChatSession {
  protected:
    void SetUp() override {
        ChatSession::SetUp();
        // With no style ticked, cmdSend refuses to compose a prompt, as compositionFailure shows.
        f.window.chk[0] = 1;  // bar
        ResetHistory(s, p);   // as the start-up completion leaves it
    }
};

// Only ASCII spaces are trimmed, before ideographic spaces become ASCII ones, and nothing is
// trimmed again. Two spaces, an ideographic space, "a b", a tab and a space give a space, "a b"
// and the tab. Text in the hint colour counts as empty.
TEST_F(CommandsTest, readInput_trimsSpacesOnlyAndTurnsIdeographicSpaces) {
    struct Row {
        const char* name;
        QString typed;
        quint32 color;
        std::optional<QString> read;
    };
    const Row rows[] = {
        {"spacesOnly", QStringLiteral("   "), 0, std::nullopt},
        {"empty", QString(), 0, std::nullopt},
        {"placeholderColour", QStringLiteral("请在此输入"), kHintColor, std::nullopt},
        {"ideographicOnly", QStringLiteral("　　"), 0, QStringLiteral("  ")},
        {"lineBreaksOnly", QStringLiteral("\r\n"), 0, QStringLiteral("\r\n")},
        {"trimmedNotRetrimmed", QStringLiteral("  　a b\t "), 0, QStringLiteral(" a b\t")},
    };
    for (const Row& row : rows) {
        // Cleared on every row so the count of boxes belongs to that row alone.
        f.dialogs.boxes.clear();
        f.window.inputText = row.typed;
        f.window.inputColor = row.color;
        EXPECT_EQ(ReadInput(p, QStringLiteral("提示")), row.read) << row.name;
        if (row.read) {
            EXPECT_TRUE(f.dialogs.boxes.empty()) << row.name;
        } else {
            ASSERT_EQ(f.dialogs.boxes.size(), 1u) << row.name;
            EXPECT_EQ(f.dialogs.boxes[0].text, QStringLiteral("提示"));
            EXPECT_EQ(f.dialogs.boxes[0].icon, MsgIcon::Information);
            EXPECT_EQ(f.dialogs.boxes[0].title, kTitle);
        }
    }
}

TEST_F(CommandsTest, emptyInput_showsEachCommandsMessageAndSendsNothing) {
    Type(QStringLiteral(" "));
    cmdSend_Click(s, p);
    cmdNext_Click(s, p);
    ASSERT_EQ(f.dialogs.boxes.size(), 2u);
    EXPECT_EQ(f.dialogs.boxes[0].text, QStringLiteral("请输入您的问题 ！"));
    EXPECT_EQ(f.dialogs.boxes[1].text, QStringLiteral("请输入要追问的问题！"));
    // No request object is created and no window event is recorded, so the empty check runs before
    // the window goes busy.
    EXPECT_EQ(f.http.created, 0);
    EXPECT_TRUE(f.window.events.isEmpty());
}

TEST_F(CommandsTest, newAsk_sendsSystemAndUserMessageInBusyState) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("答")))});
    Type(QStringLiteral("  甲 3，乙　5  "));
    cmdSend_Click(s, p);

    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    const auto sent = SentMessages(*posts[0]);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Role, QStringLiteral("system"));
    // The user message is the read text with "。" and the bar-chart request appended, because
    // chk[0] is ticked.
    EXPECT_TRUE(sent[0].Content.startsWith(s.SystemPrompt + QStringLiteral("请参照以下代码生成")));
    EXPECT_EQ(sent[1].Role, QStringLiteral("user"));
    EXPECT_EQ(sent[1].Content,
              QStringLiteral("甲 3，乙 5。请按以上数据生成柱形图，不同项目要用不同颜色显示。"));
    EXPECT_EQ(posts[0]->url, QStringLiteral("http://model1.test/v1/chat/completions"));
    EXPECT_EQ(QJsonDocument::fromJson(posts[0]->body)[QStringLiteral("model")].toString(),
              QStringLiteral("model1"));
    // System, user and assistant entries: the answer is appended once the request completes.
    EXPECT_EQ(s.History.size(), 3u);

    // After the request, the window, pointer and banner are restored in that order, and only a new
    // ask ends by enabling next.
    const QStringList expected{QStringLiteral("window=0"), QStringLiteral("pointer=11"),
                               QStringLiteral("banner=1"), QStringLiteral("doevents"),
                               // the answer's page: six passes after the blank page
                               QStringLiteral("doevents"), QStringLiteral("doevents"),
                               QStringLiteral("doevents"), QStringLiteral("doevents"),
                               QStringLiteral("doevents"), QStringLiteral("doevents"),
                               QStringLiteral("doevents"),  // after the request
                               QStringLiteral("window=1"), QStringLiteral("pointer=0"),
                               QStringLiteral("banner=0"), QStringLiteral("next=1")};
    EXPECT_EQ(f.window.events, expected);
}

TEST_F(CommandsTest, followUp_sendsWholeConversationAndItsTextAlone) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("答一"))),
                 fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("答二")))});
    Type(QStringLiteral("数据"));
    cmdSend_Click(s, p);
    f.window.events.clear();
    Type(QStringLiteral(" 改成红色 "));
    cmdNext_Click(s, p);

    // The second post repeats the whole conversation, including the first answer, and adds the
    // trimmed follow-up without the chart request that a new ask appends.
    const auto sent = SentMessages(*Posts().at(1));
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].Content, QStringLiteral("答一"));
    EXPECT_EQ(sent[3].Role, QStringLiteral("user"));
    EXPECT_EQ(sent[3].Content, QStringLiteral("改成红色"));
    EXPECT_EQ(f.window.events.first(), QStringLiteral("window=0"));
    EXPECT_EQ(f.window.events.last(), QStringLiteral("banner=0"));  // cmdNext leaves it enabled
    EXPECT_FALSE(f.window.events.contains(QStringLiteral("next=1")));
}

TEST_F(CommandsTest, failedSend_stillEnablesNextAndFollowUpResendsBothQuestions) {
    AnswerChats({fakes::FakeAnswer::Ok("busy", 503),
                 fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("答")))});
    Type(QStringLiteral("数据"));
    cmdSend_Click(s, p);
    // Even after a failed send, next is enabled and the window is usable again, so the user can
    // follow up.
    EXPECT_TRUE(f.window.nextEnabled);
    EXPECT_TRUE(f.window.windowEnabled);
    EXPECT_TRUE(LastPage().contains(QStringLiteral("HTTP错误 503: busy")));

    Type(QStringLiteral("再试"));
    cmdNext_Click(s, p);
    const auto sent = SentMessages(*Posts().at(1));
    // The messages are the system message, the failed question and the follow-up: the question
    // stays in the history, while the failure adds no assistant entry.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].Role, QStringLiteral("user"));
    EXPECT_EQ(sent[2].Content, QStringLiteral("再试"));
}

TEST_F(CommandsTest, compositionFailure_keepsConversationForFollowUp) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("答一"))),
                 fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("答二")))});
    Type(QStringLiteral("数据"));
    cmdSend_Click(s, p);
    const ChatHistory before = s.History;

    f.window.chk[0] = 0;  // nothing ticked: composition refuses
    // Next is switched off here so the check below shows that a refused composition does not
    // enable it.
    f.window.nextEnabled = false;
    f.window.events.clear();
    cmdSend_Click(s, p);
    EXPECT_EQ(f.dialogs.boxes.back().text, QStringLiteral("请勾选要生成统计图的样式！"));
    EXPECT_TRUE(s.ComposedPrompt.isEmpty());
    ASSERT_EQ(s.History.size(), before.size());
    EXPECT_EQ(s.History.back().Content, before.back().Content);
    EXPECT_FALSE(f.window.nextEnabled);
    const QStringList busyAndBack{QStringLiteral("window=0"), QStringLiteral("pointer=11"),
                                  QStringLiteral("banner=1"), QStringLiteral("doevents"),
                                  QStringLiteral("window=1"), QStringLiteral("pointer=0"),
                                  QStringLiteral("banner=0")};
    // A single doevents and no next=1: the window goes busy and straight back without any request.
    EXPECT_EQ(f.window.events, busyAndBack);

    Type(QStringLiteral("追问"));
    cmdNext_Click(s, p);
    const auto sent = SentMessages(*Posts().back());
    ASSERT_EQ(sent.size(), 4u);
    // The follow-up still carries the first answer, so the refused ask left the conversation
    // untouched.
    EXPECT_EQ(sent[2].Content, QStringLiteral("答一"));
}

TEST_F(CommandsTest, chartFolderBlocked_showsMessageWithEmptyTitle) {
    // A plain file named Chart keeps the folder from being created.
    QFile blocker(s.AppFolder + QStringLiteral("Chart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Type(QStringLiteral("数据"));
    cmdSend_Click(s, p);
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].text, QStringLiteral("自动建立Chart文件夹失败！"));
    EXPECT_EQ(f.dialogs.boxes[0].title, QString());
    EXPECT_EQ(f.http.created, 0);
    // Nothing is sent and the window never goes busy, so the folder check comes first.
    EXPECT_TRUE(f.window.events.isEmpty());
}

TEST_F(CommandsTest, followUpChart_keepsLastAsksKindAfterTickChange) {
    const QString chart = QStringLiteral("好的\r\n<html><canvas></canvas></html>");
    AnswerChats(
        {fakes::FakeAnswer::Ok(ChatAnswer(chart)), fakes::FakeAnswer::Ok(ChatAnswer(chart))});
    f.window.chk[0] = 0;
    f.window.chk[2] = 1;  // pie
    Type(QStringLiteral("数据"));
    cmdSend_Click(s, p);
    f.window.chk[2] = 0;
    f.window.chk[1] = 1;  // line, ticked after the ask
    Type(QStringLiteral("改"));
    cmdNext_Click(s, p);

    // Both files take the Pie kind of the ask. The follow-up's chart shares the timestamp and gets
    // a trailing underscore instead of overwriting the first file.
    const QStringList files = QDir(s.AppFolder + QStringLiteral("Chart")).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList({QStringLiteral("20250303090503Pie.html"),
                                  QStringLiteral("20250303090503Pie_.html")}));
}

}  // namespace
}  // namespace shb::testing
