/*
 * Checks how the chat history is rebuilt and trimmed. ResetHistory replaces it with one system
 * message built from the prompts and the fake clock. AppendMessage keeps the system message and
 * the latest twenty others. DropOldestMessage never removes the system message.
 */
#include "ConfigTestSupport.h"

#include "session/History.h"

using namespace shb;
using shb::testing::ConfigTest;

namespace {

const QString kNote = QStringLiteral("。还有，现在的时间是");

}  // namespace

TEST_F(ConfigTest, resetHistory_systemPromptComposedPromptThenTime) {
    const struct {
        QTime time;
        const char* systemPrompt;
        const char* composed;
        QString content;
    } rows[] = {
        {QTime(9, 5, 3), "系统。", "",
         QStringLiteral("系统。") + kNote + QStringLiteral("2025年3月3日9点5分。")},
        {QTime(0, 0), "", "参考",
         QStringLiteral("参考") + kNote + QStringLiteral("2025年3月3日0点0分。")},
        {QTime(23, 59, 59), "S", "C",
         QStringLiteral("SC") + kNote + QStringLiteral("2025年3月3日23点59分。")},
    };
    for (const auto& row : rows) {
        // Each row sets its own clock time. The expected content shows hours and minutes without
        // zero padding and drops the seconds, so 23:59:59 gives 23 and 59.
        f.clock.now = QDateTime(QDate(2025, 3, 3), row.time);
        s.SystemPrompt = QString::fromUtf8(row.systemPrompt);
        s.ComposedPrompt = QString::fromUtf8(row.composed);
        // Earlier messages are put in first to show that the reset discards them rather than
        // adding to them.
        s.History = {{QStringLiteral("user"), QStringLiteral("old")},
                     {QStringLiteral("assistant"), QStringLiteral("older")}};
        ResetHistory(s, p);
        ASSERT_EQ(s.History.size(), 1u);
        EXPECT_EQ(s.History[0].Role, QStringLiteral("system"));
        EXPECT_EQ(s.History[0].Content, row.content);
    }
}

TEST_F(ConfigTest, appendMessage_keepsSystemAndLatestTwenty) {
    ResetHistory(s, p);
    const ChatMessage system = s.History[0];
    for (int i = 1; i <= 19; ++i) AppendMessage(s, QStringLiteral("user"), QString::number(i));
    ASSERT_EQ(s.History.size(), 20u);

    // Reset leaves one system message and 19 appends make 20; the twentieth append makes 21, which
    // is still within the system message plus twenty.
    AppendMessage(s, QStringLiteral("assistant"), QStringLiteral("20"));  // 20 -> 21, no drop
    ASSERT_EQ(s.History.size(), 21u);
    EXPECT_EQ(s.History[1].Content, QStringLiteral("1"));

    // The next append would make 22, so the oldest non-system message, "1", is dropped, leaving
    // "2" to "21" behind the system message.
    AppendMessage(s, QStringLiteral("user"), QStringLiteral("21"));  // 21 stays 21, "1" goes
    ASSERT_EQ(s.History.size(), 21u);
    EXPECT_EQ(s.History[0].Content, system.Content);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(s.History[size_t(i)].Content, QString::number(i + 1));
    EXPECT_EQ(s.History[20].Role, QStringLiteral("user"));
    EXPECT_EQ(s.History[19].Role, QStringLiteral("assistant"));
}

TEST_F(ConfigTest, dropOldestMessage_neverRemovesSystemMessage) {
    // On an empty history the call does nothing and must not fail.
    DropOldestMessage(s);  // no history yet
    EXPECT_TRUE(s.History.empty());
    ResetHistory(s, p);
    DropOldestMessage(s);
    ASSERT_EQ(s.History.size(), 1u);
    EXPECT_EQ(s.History[0].Role, QStringLiteral("system"));
}
