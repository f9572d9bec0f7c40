// A chart session with a few servers and a conversation to hold.
#pragma once

#include "chart/ChartTestSupport.h"
#include "config/ServerSelection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shb::testing {

// Served for every GET request the fake HTTP layer sees. It holds a canvas, so tests can check
// that a canvas quoted back from a request is never taken for a chart.
inline const QString kReferencePage =
    QStringLiteral("<!DOCTYPE html><html><canvas id=c></canvas>参考</html>");

// A chat-completions answer whose first choice carries the given content.
inline QByteArray ChatAnswer(const QJsonValue& content) {
    // The content key is left out only when content is undefined, so a test can build a message
    // with no content at all; a null value is still inserted and stays null.
    QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")}};
    if (!content.isUndefined()) message.insert(QStringLiteral("content"), content);
    const QJsonObject choice{{QStringLiteral("message"), message}};
    const QJsonObject answer{{QStringLiteral("choices"), QJsonArray{choice}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// The messages of a sent request body, as (role, content) pairs.
inline std::vector<ChatMessage> SentMessages(const fakes::SentRequest& r) {
    // A body that is not JSON, or has no messages array, gives an empty vector; a role or content
    // that is not a string reads as an empty QString.
    std::vector<ChatMessage> out;
    const QJsonArray messages =
        QJsonDocument::fromJson(r.body).object().value(QStringLiteral("messages")).toArray();
    for (const QJsonValue& m : messages) {
        out.push_back(
            {m[QStringLiteral("role")].toString(), m[QStringLiteral("content")].toString()});
    }
    return out;
}

class ChatSession : public ChartSession {
  protected:
    void SetUp() override {
        ChartSession::SetUp();
        s.SystemPrompt = QStringLiteral("你是统计图助手。");
        UseServers(3, 1);
    }

    // Rows "Server 1".."Server n" with the menu to match; row `active` selected.
    void UseServers(int n, int active) {
        s.Servers.clear();
        f.window.menu.clear();
        for (int i = 1; i <= n; ++i) {
            const QString k = QString::number(i);
            s.Servers.push_back({QStringLiteral("Server ") + k,
                                 QStringLiteral("http://model%1.test/v1/chat/completions").arg(k),
                                 QStringLiteral("key") + k,
                                 QStringLiteral("model") + k,
                                 {},
                                 {}});
            f.window.menu.push_back({QStringLiteral("Server ") + k, false});
        }
        s.ServerCount = qint16(n);
        qint16 row = qint16(active);
        SelectServer(s, p, row);
    }

    // GET requests get the reference page, POST requests the next queued answer.
    void AnswerChats(std::vector<fakes::FakeAnswer> answers) {
        // The answers are copied into chatAnswers, which the responder reads through this, so each
        // POST across several commands takes the next one. Once the queue is empty, a POST gets a
        // connection failure instead of an answer.
        chatAnswers = std::deque<fakes::FakeAnswer>(answers.begin(), answers.end());
        f.http.responder = [this](const fakes::SentRequest& r) {
            if (r.method == QStringLiteral("GET"))
                return fakes::FakeAnswer::Ok(kReferencePage.toUtf8());
            if (chatAnswers.empty())
                return fakes::FakeAnswer::Fail(QStringLiteral("无法与服务器建立连接"));
            fakes::FakeAnswer a = chatAnswers.front();
            chatAnswers.pop_front();
            return a;
        };
    }

    std::vector<const fakes::SentRequest*> Posts() const {
        std::vector<const fakes::SentRequest*> out;
        // GET requests, which only fetch the reference page, are left out, so the indices count
        // chat requests alone.
        for (const auto& r : f.http.requests)
            if (r.method == QStringLiteral("POST")) out.push_back(&r);
        return out;
    }

    void Type(const QString& text) {
        // Colour 0 keeps the text from being read as the placeholder, which ReadInput treats as
        // empty input when it has the hint colour.
        f.window.inputText = text;
        f.window.inputColor = 0;
    }

    QString LastPage() const { return f.view.pages.isEmpty() ? QString() : f.view.pages.last(); }

    std::deque<fakes::FakeAnswer> chatAnswers;
};

}  // namespace shb::testing
