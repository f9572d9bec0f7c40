/*
 * Turns an OpenAI-style chat-completions body into a reply. AnswerChatRequest checks "messages"
 * and "stream", flattens each message's content to text and passes the list to AnswerConversation.
 * The answer then goes out either as one chat.completion object or as a list of server-sent chunk
 * events. Token counts are estimated from character counts. ModelList, ModelObject and ErrorBody
 * build the other bodies in the same compact JSON.
 */
#include "ChatProtocol.h"

#include "Engine.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace {

// Streamed answers go out in pieces of about this many characters, as a model's
// tokens would; a line break ends a piece early.
constexpr qsizetype kPieceCharacters = 24;

QString ContentText(const QJsonValue& v) {
    // A plain string is used as it is.
    if (v.isString()) return v.toString();
    if (v.isArray()) {
        // The multi-part form: [{"type":"text","text":…}, …]
        QString text;
        for (const QJsonValue& part : v.toArray())
            text += part.toObject().value(u"text"_s).toString();
        return text;
    }
    // Anything else goes through QVariant's string conversion, e.g. the number 5 becomes "5" and
    // null becomes empty.
    return v.toVariant().toString();
}

int TokenEstimate(qsizetype characters) {
    // About two characters per token, rounded up: 5 characters give 3 tokens. The cap at 2^30
    // keeps the value within int.
    return int(std::min<qsizetype>((characters + 1) / 2, 1 << 30));
}

QByteArray Compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray Event(const QJsonObject& o) {
    return "data: " + Compact(o) + "\n\n";
}

// The answer cut where a streaming server would cut it, never inside a surrogate pair.
QStringList Pieces(const QString& text) {
    QStringList pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = std::min(at + kPieceCharacters, text.size());
        const qsizetype lineEnd = text.indexOf(u'\n', at);
        // A line break ends the piece just after itself, e.g. "Hi\nthere" gives "Hi\n" and
        // "there".
        if (lineEnd >= 0 && lineEnd < end) end = lineEnd + 1;
        // When the cut would split a surrogate pair, the low half is taken along, so a piece can
        // be 25 units long.
        if (end < text.size() && text[end].isLowSurrogate()) ++end;
        pieces.append(text.mid(at, end - at));
        at = end;
    }
    return pieces;
}

struct Completion {
    QString id;
    qint64 created = 0;
    QString model;

    // The fields each reply object shares. Every event of one stream therefore carries the same
    // id, created time and model.
    QJsonObject Head(const QString& object) const {
        return {{u"id"_s, id}, {u"object"_s, object}, {u"created"_s, created}, {u"model"_s, model}};
    }
};

QList<QByteArray> StreamEvents(const Completion& c, const QString& answer, const QJsonObject& usage,
                               bool includeUsage) {
    const auto chunk = [&](const QJsonObject& delta, const QJsonValue& finish) {
        QJsonObject o = c.Head(u"chat.completion.chunk"_s);
        o[u"choices"_s] = QJsonArray{QJsonObject{{u"index"_s, 0},
                                                 {u"delta"_s, delta},
                                                 {u"logprobs"_s, QJsonValue::Null},
                                                 {u"finish_reason"_s, finish}}};
        // When usage is asked for, every content chunk carries "usage": null and only the final
        // extra chunk carries the counts.
        if (includeUsage) o[u"usage"_s] = QJsonValue::Null;
        return Event(o);
    };
    QList<QByteArray> events{
        chunk({{u"role"_s, u"assistant"_s}, {u"content"_s, u""_s}}, QJsonValue::Null)};
    for (const QString& piece : Pieces(answer))
        events.append(chunk({{u"content"_s, piece}}, QJsonValue::Null));
    events.append(chunk({}, u"stop"_s));
    if (includeUsage) {
        QJsonObject o = c.Head(u"chat.completion.chunk"_s);
        o[u"choices"_s] = QJsonArray{};
        o[u"usage"_s] = usage;
        events.append(Event(o));
    }
    events.append(QByteArrayLiteral("data: [DONE]\n\n"));
    return events;
}

}  // namespace

QByteArray ErrorBody(const QString& message, const QString& type, const QString& code) {
    const QJsonObject error{{u"message"_s, message},
                            {u"type"_s, type},
                            {u"param"_s, QJsonValue::Null},
                            {u"code"_s, code.isEmpty() ? QJsonValue() : QJsonValue(code)}};
    return Compact({{u"error"_s, error}});
}

QByteArray ModelObject(const QString& model) {
    return Compact({{u"id"_s, model},
                    {u"object"_s, u"model"_s},
                    {u"created"_s, 0},
                    {u"owned_by"_s, u"shuhuibao"_s}});
}

QByteArray ModelList(const QStringList& models) {
    QJsonArray data;
    // Parses each ModelObject back so that the list and the single-model answer share one shape.
    for (const QString& m : models) data.append(QJsonDocument::fromJson(ModelObject(m)).object());
    return Compact({{u"object"_s, u"list"_s}, {u"data"_s, data}});
}

ChatReply AnswerChatRequest(const QByteArray& body) {
    const auto invalid = [](const QString& message) {
        return ChatReply{
            400, ErrorBody(message, u"invalid_request_error"_s, u"invalid_request"_s), {}};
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
        // The object check comes after toObject, which gives an empty object for a non-object
        // item; that object then fails the check here.
        if (!item.isObject() || !m.value(u"role"_s).isString())
            return invalid(u"Each message must be an object with a 'role' string."_s);
        messages.append({m.value(u"role"_s).toString(), ContentText(m.value(u"content"_s))});
        promptCharacters += messages.last().content.size();
    }
    const QJsonValue stream = request.value(u"stream"_s);
    // Absent and null both mean a whole, unstreamed reply.
    if (!stream.isUndefined() && !stream.isNull() && !stream.isBool())
        return invalid(u"'stream' must be a boolean."_s);
    const QString answer = AnswerConversation(messages);

    // Shared by all requests of the process; the atomic increment gives each reply its own id,
    // e.g. "chatcmpl-shb1", then "chatcmpl-shb2".
    static std::atomic<quint64> counter{0};
    const QString model = request.value(u"model"_s).toString();
    const Completion c{u"chatcmpl-shb%1"_s.arg(++counter), QDateTime::currentSecsSinceEpoch(),
                       model.isEmpty() ? QString::fromLatin1(kOfflineModel) : model};
    const int prompt = TokenEstimate(promptCharacters);
    const int completion = TokenEstimate(answer.size());
    const QJsonObject usage{{u"prompt_tokens"_s, prompt},
                            {u"completion_tokens"_s, completion},
                            {u"total_tokens"_s, prompt + completion}};
    if (stream.toBool()) {
        // A missing or non-object stream_options gives an undefined value here, which reads as
        // false.
        const bool includeUsage = request.value(u"stream_options"_s)[u"include_usage"_s].toBool();
        return {200, {}, StreamEvents(c, answer, usage, includeUsage)};
    }
    const QJsonObject message{{u"role"_s, u"assistant"_s}, {u"content"_s, answer}};
    const QJsonObject choice{{u"index"_s, 0},
                             {u"message"_s, message},
                             {u"logprobs"_s, QJsonValue::Null},
                             {u"finish_reason"_s, u"stop"_s}};
    QJsonObject reply = c.Head(u"chat.completion"_s);
    reply[u"choices"_s] = QJsonArray{choice};
    reply[u"usage"_s] = usage;
    return {200, Compact(reply), {}};
}

}  // namespace shb::host
