// The chat protocol around the engine: whole and streamed answers, the model list, errors.
#include "ChartData.h"
#include "ChatProtocol.h"
#include "HostTestPrint.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

// Qt gives an empty object for text that is not a JSON object, so a malformed reply fails the key
// checks below rather than crashing.
QJsonObject ObjectOf(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

// As the program writes it: ASCII only, escapes, temperature 0.7.
QByteArray AskBody(const QByteArray& extra = {}) {
    return R"({"model":"offline","temperature":0.7,"max_tokens":3000,)" + extra +
           R"("messages":[{"role":"system","content":"\u6BD4\u4F8B:0.75"},)"
           R"({"role":"user","content":"\u82F9\u679C 120\r\n\u9999\u8549 80\u3002\u8BF7\u6309)"
           R"(\u4EE5\u4E0A\u6570\u636E\u751F\u6210\u66F2\u7EBF\u56FE"}]})";
}

TEST(ChatRequest, answersInTheChatCompletionShape) {
    // There is no "stream" field, so the reply is one whole body.
    const ChatReply r = AnswerChatRequest(AskBody());
    ASSERT_EQ(r.status, 200);
    EXPECT_FALSE(r.Streamed());
    const QJsonObject o = ObjectOf(r.body);
    EXPECT_EQ(o[u"object"_s].toString(), u"chat.completion"_s);
    EXPECT_EQ(o[u"model"_s].toString(), u"offline"_s);
    EXPECT_TRUE(o[u"id"_s].toString().startsWith(u"chatcmpl-"_s));
    // created must be a Unix time in seconds; the bound rules out a zero or missing value.
    EXPECT_GT(o[u"created"_s].toInteger(), 1'600'000'000);
    const QJsonObject choice = o[u"choices"_s].toArray().first().toObject();
    EXPECT_EQ(choice[u"index"_s].toInt(-1), 0);
    EXPECT_EQ(choice[u"finish_reason"_s].toString(), u"stop"_s);
    EXPECT_EQ(choice[u"message"_s][u"role"_s].toString(), u"assistant"_s);
    // The content is a chart page, and reading its data block back proves that it holds what was
    // extracted from the user's text.
    const std::optional<ChartData> d =
        ChartDataFromPage(choice[u"message"_s][u"content"_s].toString());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->labels, (QStringList{u"苹果"_s, u"香蕉"_s}));
    const QJsonObject usage = o[u"usage"_s].toObject();
    EXPECT_GT(usage[u"prompt_tokens"_s].toInt(), 0);
    EXPECT_EQ(usage[u"total_tokens"_s].toInt(),
              usage[u"prompt_tokens"_s].toInt() + usage[u"completion_tokens"_s].toInt());
}

// Chunks as OpenAI sends them: the role first, the content in pieces, then an empty
// delta with the finish reason, the usage when asked for, and [DONE].
TEST(ChatRequest, streamedAnswerIsTheSameTextInChunks) {
    // The whole answer to the same body, unstreamed, is the reference; the comparison below relies
    // on the same body always giving the same answer.
    const QString whole =
        ObjectOf(AnswerChatRequest(AskBody()).body)[u"choices"_s][0][u"message"_s][u"content"_s]
            .toString();
    const ChatReply r =
        AnswerChatRequest(AskBody(R"("stream":true,"stream_options":{"include_usage":true},)"));
    ASSERT_EQ(r.status, 200);
    ASSERT_TRUE(r.Streamed());
    ASSERT_GT(r.events.size(), 10);
    EXPECT_EQ(r.events.last(), "data: [DONE]\n\n");
    QString text;
    QStringList finishReasons;
    QString firstRole;
    QJsonObject usage;
    // The loop stops before the last event, which is the bare [DONE] marker and not JSON.
    for (qsizetype i = 0; i + 1 < r.events.size(); ++i) {
        const QByteArray& e = r.events[i];
        ASSERT_TRUE(e.startsWith("data: {") && e.endsWith("}\n\n")) << e.constData();
        // mid(6) drops the "data: " prefix, leaving the JSON object.
        const QJsonObject o = ObjectOf(e.mid(6));
        EXPECT_EQ(o[u"object"_s].toString(), u"chat.completion.chunk"_s);
        EXPECT_EQ(o[u"model"_s].toString(), u"offline"_s);
        if (o[u"usage"_s].isObject()) usage = o[u"usage"_s].toObject();
        const QJsonArray choices = o[u"choices"_s].toArray();
        // The usage chunk has an empty choices array, so it adds no text and no finish reason.
        if (choices.isEmpty()) continue;
        const QJsonObject delta = choices[0][u"delta"_s].toObject();
        // Only the first chunk is required to carry the role.
        if (i == 0) firstRole = delta[u"role"_s].toString();
        text += delta[u"content"_s].toString();
        if (choices[0][u"finish_reason"_s].isString())
            finishReasons.append(choices[0][u"finish_reason"_s].toString());
    }
    EXPECT_EQ(firstRole, u"assistant"_s);
    EXPECT_EQ(text, whole);
    // The finish reason must appear in exactly one chunk.
    EXPECT_EQ(finishReasons, QStringList{u"stop"_s});
    EXPECT_GT(usage[u"total_tokens"_s].toInt(), 0);
}

TEST(ChatRequest, streamedPiecesKeepSurrogatePairsWhole) {
    // A figure label with characters outside the BMP, cut at every possible place.
    const ChatReply r = AnswerChatRequest(
        R"({"stream":true,"messages":[{"role":"user","content":"\uD83C\uDF4E 1\uFF0C\uD83C\uDF50 2\u3002\u8BF7\u6309\u4EE5\u4E0A\u6570\u636E\u751F\u6210\u997C\u56FE"}]})");
    ASSERT_TRUE(r.Streamed());
    for (const QByteArray& e : r.events) EXPECT_FALSE(e.contains("\\ud")) << e.constData();
}

TEST(ChatRequest, bodiesThatAreNotChatRequestsGet400) {
    // Each body breaks a different rule: not JSON, an array, no messages, an empty list, a message
    // that is no object, a message without a role, and a stream flag that is not a boolean.
    for (const QByteArray& body :
         {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("{}"),
          QByteArray(R"({"messages":[]})"), QByteArray(R"({"messages":[1]})"),
          QByteArray(R"({"messages":[{"content":"x"}]})"),
          QByteArray(R"({"stream":"yes","messages":[{"role":"user","content":"x"}]})")}) {
        const ChatReply r = AnswerChatRequest(body);
        EXPECT_EQ(r.status, 400) << body.constData();
        EXPECT_FALSE(r.Streamed());
        const QJsonObject error = ObjectOf(r.body)[u"error"_s].toObject();
        EXPECT_EQ(error[u"type"_s].toString(), u"invalid_request_error"_s);
        EXPECT_FALSE(error[u"message"_s].toString().isEmpty());
        // The param key must be there even when it has no value.
        EXPECT_TRUE(error.contains(u"param"_s));
    }
}

TEST(ModelList, listsEveryModelAsAModelObject) {
    // The ids are listed in the order given, and data[1] checks that this order is kept.
    const QJsonObject o = ObjectOf(ModelList({u"a"_s, u"b"_s}));
    EXPECT_EQ(o[u"object"_s].toString(), u"list"_s);
    const QJsonArray data = o[u"data"_s].toArray();
    ASSERT_EQ(data.size(), 2);
    EXPECT_EQ(data[1][u"id"_s].toString(), u"b"_s);
    EXPECT_EQ(data[1][u"object"_s].toString(), u"model"_s);
    EXPECT_TRUE(data[1][u"owned_by"_s].isString());
}

}  // namespace
