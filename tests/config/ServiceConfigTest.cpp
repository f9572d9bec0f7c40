/*
 * Checks the configuration fetch. LoadServiceConfiguration sends one GET through HttpGetText and
 * decodes the prefixed payload into rows of six fields and an optional system prompt. It then
 * rebuilds the server table and the menu. HttpGetText keeps only accepted bodies, removes a
 * leading page wrapper and frees its request on each call.
 */
#include "ConfigTestSupport.h"

#include "config/ServiceConfig.h"

#include <array>

using namespace shb;
using shb::fakes::FakeAnswer;
using shb::testing::ConfigReply;
using shb::testing::ConfigTest;
using shb::testing::TableText;

TEST_F(ConfigTest, twoRowsAndPrompt_fillTableMenuAndPrompt) {
    s.ClientId = QStringLiteral("PC-5738-1700-8738-1065");
    s.ActiveServer = 2;
    f.http.Queue(
        FakeAnswer::Ok(ConfigReply(TableText(2) + QStringLiteral("[SystemPrompt]只画表。"))));

    // The payload holds two rows, followed by the marker and the prompt text.
    ASSERT_TRUE(LoadServiceConfiguration(s, p));

    ASSERT_EQ(f.http.requests.size(), 1u);
    const fakes::SentRequest& sent = f.http.requests[0];
    // TM is the fixture clock, 12:34:56.52, in seconds since midnight: 12 * 3600 + 34 * 60 + 56.52
    // = 45296.52.
    EXPECT_EQ(sent.url, QStringLiteral("http://cfg.test:8930/AI/Agent/?AG=Chart"
                                       "&PC=PC-5738-1700-8738-1065&UK=&TM=45296.52&V=2.0"));
    EXPECT_EQ(sent.method, QStringLiteral("GET"));
    EXPECT_TRUE(sent.async);
    EXPECT_TRUE(sent.headers.isEmpty());
    // The request object is freed once the reply is read.
    EXPECT_EQ(f.http.destroyed, 1);

    EXPECT_EQ(s.ServerCount, 2);
    ASSERT_EQ(s.Servers.size(), 2u);
    EXPECT_EQ(s.Servers[1].DisplayName, QStringLiteral("S2"));
    EXPECT_EQ(s.Servers[1].Endpoint, QStringLiteral("e2"));
    EXPECT_EQ(s.Servers[1].Key, QStringLiteral("k2"));
    EXPECT_EQ(s.Servers[1].Model, QStringLiteral("m2"));
    EXPECT_EQ(s.Servers[1].Column5, QStringLiteral("x2"));
    EXPECT_EQ(s.Servers[1].Column6, QStringLiteral("y2"));
    EXPECT_EQ(s.SystemPrompt, QStringLiteral("只画表。"));
    ASSERT_EQ(f.window.menu.size(), 2u);
    EXPECT_EQ(f.window.menu[0].caption, QStringLiteral("S1"));
    EXPECT_EQ(f.window.menu[1].caption, QStringLiteral("S2"));
    // The load leaves every item unticked, even the active row 2.
    EXPECT_FALSE(f.window.menu[1].checked);
    EXPECT_EQ(s.ActiveServer, 2);
    EXPECT_TRUE(f.dialogs.boxes.empty());
    EXPECT_FALSE(f.window.ended);
}

TEST_F(ConfigTest, tableGrammar_rowsFieldsAndMarker) {
    // The fallback prompt is expected wherever the text carries no usable marker.
    const QString fallback = DefaultSystemPrompt;
    const struct {
        const char* name;
        QString decoded;
        qint16 rows;
        QString prompt;
        std::array<const char*, 6> firstRow;  // the six columns of row 1
    } cases[] = {
        {"sixFields", QStringLiteral("A|u|k|m|5|6||"), 1, fallback, {"A", "u", "k", "m", "5", "6"}},
        {"missingTerminator_dropsLastRow",
         QStringLiteral("A|u||B|v"),
         1,
         fallback,
         {"A", "u", "", "", "", ""}},
        {"fieldsAfterSixth_ignored",
         QStringLiteral("A|u|k|m|5|6|7|8||"),
         1,
         fallback,
         {"A", "u", "k", "m", "5", "6"}},
        {"textAfterLastTerminator_ignored",
         QStringLiteral("A||B|C||rest"),
         2,
         fallback,
         {"A", "", "", "", "", ""}},
        {"markerAtPositionOne_countsAsNone",
         QStringLiteral("[SystemPrompt]A|u||"),
         1,
         fallback,
         {"[SystemPrompt]A", "u", "", "", "", ""}},
        {"markerAtEnd_givesEmptyPrompt",
         QStringLiteral("A|u||[SystemPrompt]"),
         1,
         QString(),
         {"A", "u", "", "", "", ""}},
        {"tripleBar_pairsFromLeft",
         QStringLiteral("A|||B||"),
         2,
         fallback,
         {"A", "", "", "", "", ""}},
    };
    // Per the cases, a row ends at "||" and its fields split at "|". A row without the ending is
    // dropped, and fields past six and text after the last ending are ignored. A marker at the
    // very start is kept as text, a marker at the end gives an empty prompt, and of three bars the
    // first two end the row.
    for (const auto& c : cases) {
        fakes::FakePlatform platform;
        platform.http.Queue(FakeAnswer::Ok(ConfigReply(c.decoded)));
        SessionState state;
        // Row 1 is within every table here, so the active row is not lowered.
        state.ActiveServer = 1;
        ASSERT_TRUE(LoadServiceConfiguration(state, platform.ports())) << c.name;
        EXPECT_EQ(state.ServerCount, c.rows) << c.name;
        EXPECT_EQ(qsizetype(platform.window.menu.size()), c.rows) << c.name;
        EXPECT_EQ(state.SystemPrompt, c.prompt) << c.name;
        const ServerEntry& e = state.Servers.front();
        const QString columns[] = {e.DisplayName, e.Endpoint, e.Key, e.Model, e.Column5, e.Column6};
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(columns[i], QLatin1String(c.firstRow[i])) << c.name << " column " << i + 1;
    }
}

TEST_F(ConfigTest, storedRowBeyondMenu_isLoweredToItemCount) {
    // A stored row above the item count is lowered to it, so 5 becomes 3 over three rows, while 0
    // and negative rows are left as they are.
    const struct {
        qint16 stored;
        qint16 after;
    } rows[] = {{5, 3}, {3, 3}, {0, 0}, {-2, -2}};
    for (const auto& row : rows) {
        fakes::FakePlatform platform;
        platform.http.Queue(FakeAnswer::Ok(ConfigReply(TableText(3))));
        SessionState state;
        state.ActiveServer = row.stored;
        ASSERT_TRUE(LoadServiceConfiguration(state, platform.ports()));
        EXPECT_EQ(state.ActiveServer, row.after) << row.stored;
    }
}

TEST_F(ConfigTest, wrappedReplyWithStatus201_isUnwrappedAndAccepted) {
    // Everything up to the body tag, and the CRLFs after it, is removed before the prefix is read,
    // and a 201 status is accepted.
    f.http.Queue(
        FakeAnswer::Ok("<html><head></head><body>\r\n\r\n" + ConfigReply(TableText(1)), 201));
    ASSERT_TRUE(LoadServiceConfiguration(s, p));
    EXPECT_EQ(s.ServerCount, 1);
}

TEST_F(ConfigTest, httpGetText_statusBodyAndUnwrapping) {
    const struct {
        const char* name;
        FakeAnswer answer;
        QString text;
    } cases[] = {
        {"status200", FakeAnswer::Ok("ZirvoAI:x"), QStringLiteral("ZirvoAI:x")},
        {"status201", FakeAnswer::Ok("ok", 201), QStringLiteral("ok")},
        {"status204_empty", FakeAnswer::Ok("ok", 204), QString()},
        {"status500_empty", FakeAnswer::Ok("ZirvoAI:x", 500), QString()},
        {"emptyBody_empty", FakeAnswer::Ok(""), QString()},
        {"utf8", FakeAnswer::Ok("NewVer:\xe6\x96\xb0\xe7\x89\x88"), QStringLiteral("NewVer:新版")},
        {"bodyAtPositionOne_unchanged", FakeAnswer::Ok("<body>ZirvoAI:x"),
         QStringLiteral("<body>ZirvoAI:x")},
        {"bodyLater_stripsCrLfKeepsTail", FakeAnswer::Ok("<p><body>\r\n\r\nZirvoAI:x</body>"),
         QStringLiteral("ZirvoAI:x</body>")},
        {"bodyLater_stripsOnlyCrLf", FakeAnswer::Ok("x<body>\n\r \nA"), QStringLiteral(" \nA")},
        {"bodyTagCaseSensitive", FakeAnswer::Ok("x<BODY>A"), QStringLiteral("x<BODY>A")},
        {"transferError_empty", FakeAnswer::Fail(QStringLiteral("time-out")), QString()},
    };
    // Per the cases, only 200 and 201 give the body, decoded as UTF-8. A body tag at the very
    // start leaves the text as it is, while a later one removes everything through it plus the CR
    // and LF characters right after it. The tag must be lower case, and a failed transfer gives
    // empty text.
    for (const auto& c : cases) {
        fakes::FakePlatform platform;
        platform.http.Queue(c.answer);
        EXPECT_EQ(HttpGetText(QStringLiteral("http://h/x"), platform.ports()), c.text) << c.name;
        const fakes::SentRequest& sent = platform.http.requests.at(0);
        // Every timeout the request was given is 60000 ms, and each case sends and frees exactly
        // one request.
        for (const int t : sent.timeouts) EXPECT_EQ(t, 60000) << c.name;
        EXPECT_TRUE(sent.sent) << c.name;
        EXPECT_EQ(platform.http.destroyed, 1) << c.name;
    }
}

TEST_F(ConfigTest, httpGetText_badUrlGivesEmptyAndEachCallHasItsOwnRequest) {
    // An ftp address gives empty text with no queued answer; the counts after the second call show
    // that it still created and freed its own request.
    EXPECT_EQ(HttpGetText(QStringLiteral("ftp://h/x"), p), QString());
    f.http.Queue(FakeAnswer::Ok("a"));
    EXPECT_EQ(HttpGetText(QStringLiteral("http://h/x"), p), QStringLiteral("a"));
    EXPECT_EQ(f.http.created, 2);
    EXPECT_EQ(f.http.destroyed, 2);
}
