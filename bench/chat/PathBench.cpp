// The send and the read path as the program runs them, each beside RapidJSON
// doing the same job in the same binary, at 1x, 2x and 4x sizes.
//   send: the history to the bytes handed to HTTP (body, ":.7" mended, UTF-8);
//         RapidJSON writes the same request from the same UTF-16 texts to ASCII.
//   read: a raw UTF-8 answer, as most servers send it, to the answer text
//         (Utf8ToText, DeserializeJson, choices/message/content); RapidJSON
//         parses the same bytes into a UTF-16 document.
// Compare CPU times of one run with interleaved repetitions:
//   bench_chat --benchmark_filter=Path --benchmark_repetitions=10
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include "ChatCompletion.h"
#include "Conversation.h"
#include "chat/ChatRequest.h"
#include "chat/Response.h"
#include "codec/JsonConverter.h"
#include "codec/TextCodec.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using benchdata::FullConversation;

const shb::ChatRequestSettings kSettings{QStringLiteral("deepseek-chat"), 0.7, 3000};

// What SendChatRequest does between the history and request.Send.
QByteArray SentBytes(const shb::SessionState& s) {
    return shb::WithLeadingZeros(shb::BuildRequestBody(s, kSettings));
}

void BM_SendPath(benchmark::State& state) {
    const shb::SessionState s = FullConversation(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = SentBytes(s);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["body_bytes"] = double(size);
}
BENCHMARK(BM_SendPath)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_SendPath_RapidJsonWriter(benchmark::State& state) {
    using Writer =
        rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF16<char16_t>, rapidjson::ASCII<>>;
    const shb::SessionState s = FullConversation(int(state.range(0)));
    const auto str = [](Writer& w, const QString& text) {
        w.String(reinterpret_cast<const char16_t*>(text.utf16()), rapidjson::SizeType(text.size()));
    };
    const auto key = [](Writer& w, const char16_t* name) { w.Key(name); };
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        Writer w(buffer);
        w.StartObject();
        key(w, u"model");
        str(w, kSettings.Model);
        key(w, u"temperature");
        w.Double(kSettings.Temperature);
        key(w, u"max_tokens");
        w.Int(kSettings.MaxTokens);
        key(w, u"messages");
        w.StartArray();
        for (const shb::ChatMessage& m : s.History) {
            w.StartObject();
            key(w, u"role");
            str(w, m.Role);
            key(w, u"content");
            str(w, m.Content);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
        benchmark::DoNotOptimize(buffer.GetString());
    }
}
BENCHMARK(BM_SendPath_RapidJsonWriter)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// A chat-completions answer as most servers send it: the chart page in raw
// UTF-8 with only quotation marks, backslashes, line feeds and other control
// characters escaped; about 31 KB per scale step.
QByteArray RawAnswer(int scale) {
    const QString page = benchdata::HtmlPage(17000 * scale, 3);
    QString content;
    content.reserve(page.size() + page.size() / 8);
    for (const QChar c : page) {
        const char16_t u = c.unicode();
        if (u == u'\r') continue;  // the model's text breaks lines with LF alone
        if (u == u'\n')
            content += QStringLiteral("\\n");
        else if (u == u'"' || u == u'\\')
            content.append(u'\\').append(c);
        else if (u < 0x20)
            content += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            content += c;
    }
    return benchdata::ChatCompletion(content).toUtf8();
}

// What the completion handler does between the body bytes and the answer text.
QString AnswerText(const QByteArray& body) {
    return shb::AnswerText(shb::DeserializeJson(shb::Utf8ToText(body)).AsObject());
}

void BM_ReadPath(benchmark::State& state) {
    const QByteArray body = RawAnswer(int(state.range(0)));
    for (auto _ : state) {
        const QString text = AnswerText(body);
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["body_bytes"] = double(body.size());
}
BENCHMARK(BM_ReadPath)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_ReadPath_RapidJsonIntoUtf16(benchmark::State& state) {
    const QByteArray body = RawAnswer(int(state.range(0)));
    for (auto _ : state) {
        rapidjson::GenericDocument<rapidjson::UTF16<char16_t>> doc;
        rapidjson::GenericStringStream<rapidjson::UTF8<>> in(body.constData());  // zero-terminated
        doc.ParseStream<rapidjson::kParseDefaultFlags, rapidjson::UTF8<>>(in);
        const auto& content = doc[u"choices"][0][u"message"][u"content"];
        benchmark::DoNotOptimize(content.GetString());
    }
    state.counters["body_bytes"] = double(body.size());
}
BENCHMARK(BM_ReadPath_RapidJsonIntoUtf16)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
