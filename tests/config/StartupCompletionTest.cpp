/*
 * Checks what the start-up timer does with the maker's configuration reply once Form_Load has run.
 * A good table fills the server menu, selects the stored row after bringing it into range, resets
 * the history and enables sending. Any unusable reply ends the program after an information box.
 * Each case runs Form_Load and then Timer1_Timer through fake platform ports with one queued HTTP
 * answer, then compares the window's recorded events, the session state and the boxes shown.
 */
#include "ConfigTestSupport.h"

#include "config/ServiceConfig.h"
#include "config/Startup.h"
#include "config/StartupCompletion.h"

using namespace shb;
using shb::fakes::FakeAnswer;
using shb::testing::ConfigReply;
using shb::testing::ConfigTest;
using shb::testing::TableText;

namespace {

class StartupCompletion : public ConfigTest {};

// Writes the stored server row as text under the same application, section and key that Form_Load
// reads, so rows that are not numbers can be stored too.
void StoreRow(fakes::FakeSettings& settings, const char* row) {
    settings.values[fakes::FakeSettings::Key(QStringLiteral("ZirvoAI"), QStringLiteral("CurApi"),
                                             QStringLiteral("Srt"))] = QLatin1String(row);
}

// Form_Load, then the timer with the given answer; the events are the timer's only,
// with "box" where a message box was shown.
void Start(fakes::FakePlatform& platform, SessionState& state, FakeAnswer answer) {
    const Ports ports = platform.ports();
    Form_Load(state, ports);
    // Clearing after Form_Load drops its doevents, disabling and timer-start events, so each
    // expected list begins with the timer stopping itself.
    platform.window.events.clear();
    // Set before the tick so each box lands in the event list in order among the timer, menu and
    // end events.
    platform.dialogs.onBox = [&platform] { platform.window.Log(QStringLiteral("box")); };
    // The timer's one request takes this queued answer.
    platform.http.Queue(std::move(answer));
    Timer1_Timer(state, ports);
}

}  // namespace

// With three rows and stored row 2, the second menu entry is checked and the model comes from that
// row. Send and the four top menus are enabled. The history holds one system message: the default
// prompt followed by the appended date sentence.
TEST_F(StartupCompletion, normalStart_selectsStoredRowResetsHistoryAndOpensMenus) {
    StoreRow(f.settings, "2");
    Start(f, s, FakeAnswer::Ok(ConfigReply(TableText(3))));
    EXPECT_EQ(f.window.events, (QStringList{QStringLiteral("timer=0"), QStringLiteral("send=1"),
                                            QStringLiteral("menu0=1"), QStringLiteral("menu1=1"),
                                            QStringLiteral("menu2=1"), QStringLiteral("menu3=1")}));
    EXPECT_EQ(s.ActiveServer, 2);
    EXPECT_EQ(s.ActiveModel, QStringLiteral("m2"));
    ASSERT_EQ(f.window.menu.size(), 3u);
    EXPECT_FALSE(f.window.menu[0].checked);
    EXPECT_TRUE(f.window.menu[1].checked);
    EXPECT_FALSE(f.window.menu[2].checked);
    ASSERT_EQ(s.History.size(), 1u);
    EXPECT_TRUE(s.History[0].Content.startsWith(
        DefaultSystemPrompt + QStringLiteral("。还有，现在的时间是2025年3月7日")));
    // A good reply must not end the program.
    EXPECT_FALSE(f.window.ended);
}

// With five rows, a stored row outside 1..5 is brought into range: 7 becomes 5, while 0, -1 and a
// non-number become 1. The menu entry at that row is the checked one.
TEST_F(StartupCompletion, storedRowOutsideTable_isBroughtIntoRange) {
    const struct {
        const char* stored;
        qint16 active;
    } rows[] = {{"7", 5}, {"0", 1}, {"-1", 1}, {"x", 1}};
    for (const auto& row : rows) {
        // A fresh platform and state for each row keep one row's settings and menu out of the
        // next; only the fixture's Settings are copied, so the host stays the same.
        fakes::FakePlatform platform;
        StoreRow(platform.settings, row.stored);
        SessionState state;
        state.Settings = s.Settings;
        Start(platform, state, FakeAnswer::Ok(ConfigReply(TableText(5))));
        EXPECT_EQ(state.ActiveServer, row.active) << row.stored;
        // at() rather than [] so a wrong row fails the test instead of reading past the menu.
        EXPECT_TRUE(platform.window.menu.at(size_t(row.active - 1)).checked) << row.stored;
    }
}

TEST_F(StartupCompletion, failedConfiguration_endsAfterMessageAndNeverEnablesSend) {
    const QString unreachable = QStringLiteral("无法连接到服务器！");
    const QString contact = QStringLiteral("\r\n\r\n请联系数绘宝客服！");
    const QStringList boxEnd = {QStringLiteral("timer=0"), QStringLiteral("box"),
                                QStringLiteral("end")};
    const QStringList boxAboutEnd = {QStringLiteral("timer=0"), QStringLiteral("box"),
                                     QStringLiteral("about"), QStringLiteral("end")};
    // A well-formed table with status 500 still fails, so the status is checked as well as the
    // body. A reply with text before the marker fails too, as bodyAtStart shows. A table with zero
    // rows fails either way.
    const struct {
        const char* name;
        FakeAnswer answer;
        QString lastBox;
        QStringList events;
    } cases[] = {
        {"unreachable", FakeAnswer::Fail(QStringLiteral("no route")), unreachable, boxEnd},
        {"status500", FakeAnswer::Ok(ConfigReply(TableText(1)), 500), unreachable, boxEnd},
        {"emptyBody", FakeAnswer::Ok(""), unreachable, boxEnd},
        {"otherText", FakeAnswer::Ok("zirvoai:abc"), unreachable, boxEnd},
        {"bodyAtStart", FakeAnswer::Ok("<body>" + ConfigReply(TableText(1))), unreachable, boxEnd},
        {"zeroRows_noTerminator", FakeAnswer::Ok(ConfigReply(QStringLiteral("A|u|k|m"))),
         unreachable, boxEnd},
        {"zeroRows_emptyPayload", FakeAnswer::Ok("ZirvoAI:"), unreachable, boxEnd},
        {"newVersion", FakeAnswer::Ok("NewVer:2.1 \xe5\xb7\xb2\xe5\x8f\x91\xe5\xb8\x83"),
         QStringLiteral("2.1 已发布") + contact, boxAboutEnd},
        {"newVersionEmpty", FakeAnswer::Ok("NewVer:"), contact, boxAboutEnd},
    };
    for (const auto& c : cases) {
        fakes::FakePlatform platform;
        SessionState state;
        state.Settings = s.Settings;
        Start(platform, state, c.answer);

        EXPECT_EQ(platform.window.events, c.events) << c.name;
        // ASSERT, because back() on an empty list would be undefined.
        ASSERT_FALSE(platform.dialogs.boxes.empty()) << c.name;
        const fakes::ShownBox& box = platform.dialogs.boxes.back();
        // Only the last box is compared. For a new version it holds the version text followed by
        // the contact suffix, or the suffix alone when the version text is empty.
        EXPECT_EQ(box.text, c.lastBox) << c.name;
        EXPECT_EQ(box.icon, MsgIcon::Information) << c.name;
        EXPECT_EQ(box.title, QString()) << c.name;
        EXPECT_FALSE(platform.window.sendEnabled) << c.name;
        EXPECT_TRUE(state.History.empty()) << c.name;
        EXPECT_EQ(platform.window.menu.size(), 1u) << c.name;
    }
}
