#include "Engine.h"

#include "ChartData.h"
#include "Extract.h"
#include "FollowUp.h"
#include "Pages.h"
#include "engine/Lexicon.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

namespace shb::host {

using namespace Qt::StringLiterals;

const QString NoDataAnswer =
    u"没有在您的文字里找到可以画图的数据。请写出每一项的名称和数值，例如：苹果 120，香蕉 80，"
    u"橘子 60；也可以每行写一项，或者直接粘贴一张表格。"_s;

const QString NotUnderstoodAnswer =
    u"抱歉，没有看懂这条修改要求。我可以：换成柱形图、曲线图或饼图；修改标题（如“标题改为2024年销量"
    u"”）；"
    u"改颜色（如“改成蓝色”）；排序（从大到小或从小到大）；显示数值或百分比；修改、增加或删除某一项"
    u"（如“把苹果改成150”）。也可以直接输入新的数据重新绘制。"_s;

const QString CapabilityAnswer =
    u"您好！我是离线制图助手，能把您写下的数据画成柱形图、曲线图或饼图。请写出每一项的名称和数值"
    u"（如：苹果 120，香蕉 80），或者粘贴一张表格、一段 JSON。画好之后，还可以让我换图形、改标题、"
    u"改颜色、排序、显示数值或百分比，或者修改、增加、删除某一项。"_s;

namespace {

const QString kRequestLead = u"。请按以上数据生成"_s;
const QString kCodeStart = u"【参考代码开始】"_s;
const QString kCodeEnd = u"【参考代码结束】"_s;

// Pages that went through the program come back with CR LF; answer with LF only,
// because the program turns every "\n" of an answer into CR LF again.
QString PlainLineBreaks(QString page) {
    page.replace(u"\r\n"_s, u"\n"_s);
    return page;
}

// The reference page that the program put into the system message, if any.
QString ReferenceFromSystem(const QList<ChatMessage>& messages) {
    for (const ChatMessage& m : messages) {
        if (m.role != u"system") continue;
        const qsizetype start = m.content.lastIndexOf(kCodeStart);
        if (start < 0) continue;
        const qsizetype from = start + kCodeStart.size();
        const qsizetype end = m.content.indexOf(kCodeEnd, from);
        return PlainLineBreaks(m.content.mid(from, end < 0 ? -1 : end - from));
    }
    return {};
}

// The template when it holds a chart-data block of the same type, else the host's own page.
QString PageFrom(const QString& templatePage, const ChartData& data) {
    if (const std::optional<ChartData> old = ChartDataFromPage(templatePage);
        old && NormalizedType(old->type) == data.type) {
        if (std::optional<QString> page = ReplaceChartData(templatePage, data)) return *page;
    }
    return OwnPage(data);
}

QString TypeOfStyleWords(const QString& words) {
    const QString type = MentionedType(words);
    return type.isEmpty() ? u"bar"_s : type;
}

QString AnswerNewAsk(const QList<ChatMessage>& messages, const QString& ask, qsizetype leadAt) {
    ChartData data = ExtractChartData(ask.left(leadAt));
    if (data.IsEmpty()) return NoDataAnswer;
    data.type = TypeOfStyleWords(ask.mid(leadAt + kRequestLead.size()));
    return PageFrom(ReferenceFromSystem(messages), data);
}

// Whether a follow-up that nothing could be applied from still reads as a change request
// ("把它弄好看点"), rather than a greeting or a question ("你好").
bool AsksForChange(const QString& request) {
    const engine::Lexicon& lex = engine::Lexicon::Builtin();
    for (const QString& wordClass : {u"change-verb"_s, u"show-verb"_s, u"hide-verb"_s})
        if (!lex.FindIn(wordClass, request).isEmpty()) return true;
    return request.contains(u'把') || request.contains(u'图');
}

QString AnswerFollowUp(const QList<ChatMessage>& messages, qsizetype userIndex) {
    const QString& request = messages[userIndex].content;
    for (qsizetype i = userIndex - 1; i >= 0; --i) {
        if (messages[i].role != u"assistant") continue;
        const QString page = PlainLineBreaks(messages[i].content);
        const std::optional<ChartData> current = ChartDataFromPage(page);
        if (!current) continue;
        ChartData before = *current;
        before.type = NormalizedType(before.type);
        const FollowUp f = ApplyFollowUp(before, request);
        if (f.kind == FollowUp::Kind::NotUnderstood)
            return AsksForChange(request) ? NotUnderstoodAnswer : CapabilityAnswer;
        return PageFrom(page, f.data);
    }
    // No chart in the conversation (it may have been dropped from the history):
    // figures in the request make a new chart, of the type last asked for.
    ChartData data = ExtractChartData(request);
    if (data.IsEmpty()) return NotUnderstoodAnswer;
    QString type = MentionedType(request);
    for (qsizetype i = userIndex - 1; i >= 0 && type.isEmpty(); --i) {
        const qsizetype at = messages[i].content.lastIndexOf(kRequestLead);
        if (messages[i].role == u"user" && at >= 0)
            type = MentionedType(messages[i].content.mid(at + kRequestLead.size()));
    }
    data.type = type.isEmpty() ? u"bar"_s : type;
    return PageFrom(ReferenceFromSystem(messages), data);
}

QString ContentText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isArray()) {
        // The multi-part form: [{"type":"text","text":…}, …]
        QString text;
        for (const QJsonValue& part : v.toArray())
            text += part.toObject().value(u"text"_s).toString();
        return text;
    }
    return v.toVariant().toString();
}

int TokenEstimate(qsizetype characters) {
    return int(std::min<qsizetype>((characters + 1) / 2, 1 << 30));
}

}  // namespace

QString AnswerConversation(const QList<ChatMessage>& messages) {
    qsizetype user = messages.size() - 1;
    while (user >= 0 && messages[user].role != u"user") --user;
    if (user < 0) return NoDataAnswer;
    const QString& ask = messages[user].content;
    const qsizetype leadAt = ask.lastIndexOf(kRequestLead);
    if (leadAt >= 0) return AnswerNewAsk(messages, ask, leadAt);
    return AnswerFollowUp(messages, user);
}

QByteArray ErrorBody(const QString& message, const QString& type, const QString& code) {
    const QJsonObject error{{u"message"_s, message}, {u"type"_s, type}, {u"code"_s, code}};
    return QJsonDocument(QJsonObject{{u"error"_s, error}}).toJson(QJsonDocument::Compact);
}

EngineReply AnswerChatRequest(const QByteArray& body) {
    const auto invalid = [](const QString& message) {
        return EngineReply{400,
                           ErrorBody(message, u"invalid_request_error"_s, u"invalid_request"_s)};
    };
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return invalid(u"The body is not valid JSON: "_s + parseError.errorString());
    if (!doc.isObject()) return invalid(u"The body must be a JSON object."_s);
    const QJsonObject request = doc.object();
    const QJsonValue list = request.value(u"messages"_s);
    if (!list.isArray() || list.toArray().isEmpty())
        return invalid(u"'messages' must be a non-empty array."_s);
    QList<ChatMessage> messages;
    qsizetype promptCharacters = 0;
    for (const QJsonValue& item : list.toArray()) {
        const QJsonObject m = item.toObject();
        if (!item.isObject() || !m.value(u"role"_s).isString())
            return invalid(u"Each message must be an object with a 'role' string."_s);
        messages.append({m.value(u"role"_s).toString(), ContentText(m.value(u"content"_s))});
        promptCharacters += messages.last().content.size();
    }
    const QString answer = AnswerConversation(messages);

    static std::atomic<quint64> counter{0};
    const QString model = request.value(u"model"_s).toString();
    const QJsonObject message{{u"role"_s, u"assistant"_s}, {u"content"_s, answer}};
    const QJsonObject choice{
        {u"index"_s, 0}, {u"message"_s, message}, {u"finish_reason"_s, u"stop"_s}};
    const int prompt = TokenEstimate(promptCharacters);
    const int completion = TokenEstimate(answer.size());
    const QJsonObject usage{{u"prompt_tokens"_s, prompt},
                            {u"completion_tokens"_s, completion},
                            {u"total_tokens"_s, prompt + completion}};
    const QJsonObject reply{
        {u"id"_s, u"chatcmpl-shb%1"_s.arg(++counter)},
        {u"object"_s, u"chat.completion"_s},
        {u"created"_s, QDateTime::currentSecsSinceEpoch()},
        {u"model"_s, model.isEmpty() ? u"shuhuibao-offline"_s : model},
        {u"choices"_s, QJsonArray{choice}},
        {u"usage"_s, usage},
    };
    return {200, QJsonDocument(reply).toJson(QJsonDocument::Compact)};
}

}  // namespace shb::host
