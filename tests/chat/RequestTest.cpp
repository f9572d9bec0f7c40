#include "chat/ChatRequest.h"

#include "ChatTestSupport.h"

namespace shb::testing {
namespace {

class ChatRequestTest : public ChatSession {
  protected:
    void SetUp() override {
        ChatSession::SetUp();
        // The content is picked to exercise escaping: a quote, a slash, CR LF, Chinese text, and a
        // ":.75" that only sending will mend.
        s.History = {{QStringLiteral("system"), QStringLiteral("系统\"/")},
                     {QStringLiteral("user"), QStringLiteral("比例 :.75\r\n")}};
        s.ActiveEndpoint = QStringLiteral("http://model.test/v1/chat/completions");
        // The spaces are kept, so they must show up unchanged in the header.
        s.ActiveKey = QStringLiteral(" sk-1 ");
    }
    const ChatRequestSettings settings{QStringLiteral("deepseek-chat"), 0.7, 3000};
};

TEST_F(ChatRequestTest, twoMessageHistory_givesCompactAsciiBody) {
    EXPECT_EQ(BuildRequestBody(s, settings),
              QStringLiteral(R"({"model":"deepseek-chat","temperature":0.7,"max_tokens":3000,)"
                             R"("messages":[{"role":"system","content":"\u7CFB\u7EDF\"/"},)"
                             R"({"role":"user","content":"\u6BD4\u4F8B :.75\r\n"}]})"));
}

TEST_F(ChatRequestTest, contentLookingLikeLongNumber_staysQuoted) {
    s.History[1].Content = QStringLiteral("1234567890123456");
    s.History.push_back({QStringLiteral("user"), QStringLiteral("................")});
    // Digit-only and dot-only content must stay JSON strings and never be written as numbers.
    EXPECT_TRUE(BuildRequestBody(s, settings)
                    .endsWith(QStringLiteral(R"({"role":"user","content":"1234567890123456"},)"
                                             R"({"role":"user","content":"................"}]})")));
}

// What the body used to become before it was sent.
QByteArray ReferenceMended(QString body) {
    // QString::replace scans left to right without overlaps, so ":.77:.7:.7" gives
    // ":0.77:0.7:0.7", while ": .7" and ":..7" stay as they are.
    body.replace(QStringLiteral(":.7"), QStringLiteral(":0.7"));
    return body.toUtf8();
}

TEST(WithLeadingZeros, givesWhatReplacingEveryColonPointSevenGives) {
    QStringList bodies{QString(),
                       QStringLiteral(":.7"),
                       QStringLiteral(":."),
                       QStringLiteral(":.77:.7:.7"),
                       QStringLiteral("::.7.:.7"),
                       QStringLiteral(":..7: .7:,7"),
                       QStringLiteral(R"({"temperature":.7,"a":":.75"})"),
                       QStringLiteral("\u6BD4:.7 non-ASCII: 比:.7")};
    // A ":.7" at every place around the blocks of sixteen, and as the last three.
    for (int at = 0; at <= 40; ++at)
        bodies.append(QString(at, u'x') + QStringLiteral(":.7") + QString(40 - at, u'y'));
    // Many numbers to mend in a large body, and a large body with none.
    QString many;
    QString none;
    // Both bodies grow together until many reaches three million characters. None already has
    // ":0.7" and ":.8", and both must stay unchanged.
    for (int i = 0; many.size() < 3'000'000; ++i) {
        many += QStringLiteral(R"({"role":"user","content":"%1:.7%2:.75"},)").arg(i).arg(i % 10);
        none += QStringLiteral(R"({"role":"user","content":"%1:0.7 :.8"},)").arg(i);
    }
    bodies << many << none;
    // ASSERT stops at the first mismatch, which is labelled with the body's first sixty
    // characters.
    for (const QString& body : bodies)
        ASSERT_EQ(WithLeadingZeros(body), ReferenceMended(body)) << body.left(60).toStdString();
}

TEST_F(ChatRequestTest, send_postsBodyWithLeadingZeroAndBearerKey) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("好")))});
    SendChatRequest(s, p, settings);

    ASSERT_EQ(f.http.requests.size(), 1u);
    const fakes::SentRequest& r = f.http.requests[0];
    EXPECT_EQ(r.method, QStringLiteral("POST"));
    EXPECT_EQ(r.url, s.ActiveEndpoint);
    EXPECT_TRUE(r.async);
    for (int t : r.timeouts) EXPECT_EQ(t, 60000);
    const QList<std::pair<QString, QString>> headers{
        {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
        {QStringLiteral("Authorization"), QStringLiteral("Bearer  sk-1 ")}};
    EXPECT_EQ(r.headers, headers);

    const QByteArray expected(R"({"model":"deepseek-chat","temperature":0.7,"max_tokens":3000,)"
                              R"("messages":[{"role":"system","content":"\u7CFB\u7EDF\"/"},)"
                              R"({"role":"user","content":"\u6BD4\u4F8B :0.75\r\n"}]})");
    EXPECT_EQ(r.body, expected);
    // Every byte is printable ASCII: non-ASCII text and CR LF both went out as escapes.
    for (char c : r.body) EXPECT_TRUE(c >= 32 && c <= 126) << int(c);
    EXPECT_EQ(s.LastRequestBody, QString::fromLatin1(expected));
    EXPECT_EQ(s.History[1].Content, QStringLiteral("比例 :.75\r\n"));  // only the body is mended
    // The completion ran on the object held in s.http.
    EXPECT_EQ(s.History.back().Content, QStringLiteral("好"));
}

TEST_F(ChatRequestTest, emptyKey_givesBearerWithTrailingSpace) {
    s.ActiveKey.clear();
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("好")))});
    SendChatRequest(s, p, settings);
    ASSERT_EQ(f.http.requests[0].headers.size(), 2);
    // The header is still sent, with nothing after "Bearer ".
    EXPECT_EQ(f.http.requests[0].headers[1].second, QStringLiteral("Bearer "));
}

TEST_F(ChatRequestTest, badEndpoint_isReportedAndKeepsPreviousBody) {
    s.LastRequestBody = QStringLiteral("earlier");
    s.ActiveEndpoint = QStringLiteral("model.test");
    // An endpoint without a scheme fails before any body is stored, so LastRequestBody keeps its
    // earlier value.
    SendChatRequest(s, p, settings);

    EXPECT_EQ(s.LastRequestBody, QStringLiteral("earlier"));
    EXPECT_EQ(s.FailureCount, 1);
    EXPECT_TRUE(
        LastPage().contains(QStringLiteral("<br><br>　　发送请求失败: 无效的 URL<br><br>")));
}

TEST_F(ChatRequestTest, transferError_isReportedAfterBodyWasStored) {
    AnswerChats({fakes::FakeAnswer::Fail(QStringLiteral("操作超时"))});
    SendChatRequest(s, p, settings);
    EXPECT_EQ(s.LastRequestBody, QString::fromLatin1(f.http.requests[0].body));
    EXPECT_TRUE(LastPage().contains(QStringLiteral("发送请求失败: 操作超时")));
}

TEST_F(ChatRequestTest, secondRequest_usesNewObjectAndReleasesFirst) {
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("一"))),
                 fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("二")))});
    SendChatRequest(s, p, settings);
    EXPECT_EQ(f.http.destroyed, 0);  // kept in s.http for the completion handler
    SendChatRequest(s, p, settings);
    EXPECT_EQ(f.http.created, 2);
    EXPECT_EQ(f.http.destroyed, 1);
    // The first object is released only when the second replaces it in s.http, which now holds
    // serial 1, the second one created.
    EXPECT_EQ(static_cast<fakes::FakeHttpRequest*>(s.http.get())->Serial(), 1);
}

TEST_F(ChatRequestTest, viewWithoutDocument_doesNotLetErrorOut) {
    // With every view write failing, SendChatRequest must keep the error inside, both when an
    // answer arrives and when the endpoint is rejected.
    f.view.failWrites = true;
    AnswerChats({fakes::FakeAnswer::Ok(ChatAnswer(QStringLiteral("好")))});
    EXPECT_NO_THROW(SendChatRequest(s, p, settings));
    s.ActiveEndpoint = QStringLiteral("bad");
    EXPECT_NO_THROW(SendChatRequest(s, p, settings));
}

}  // namespace
}  // namespace shb::testing
