// The JSON writer on a realistic chat request and the reader on a chat answer,
// each beside RapidJSON doing the same job from and into UTF-16.
#include "ChatCompletion.h"
#include "codec/JsonConverter.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QStringList>

#include <vector>

using namespace shb;

namespace {

// Deterministic chart-page text of about the given length, with the share of
// CJK characters that chart pages and their data have (about 40 %).
QString ChartHtml(qsizetype length, int seed) {
    // Six fixed labels are picked in turn by (i + seed) % 6. A different seed starts each page on
    // a different label, so the pages of a conversation are not identical.
    static const QString labels[] = {
        QStringLiteral("一月销售额"),     QStringLiteral("二月利润率"),
        QStringLiteral("华东地区"),       QStringLiteral("华南地区统计"),
        QStringLiteral("同比增长百分比"), QStringLiteral("数据来源说明"),
    };
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
        "<title>统计图</title></head><body>\n");
    // Rows are appended until the text reaches length, then truncate cuts it to exactly length,
    // possibly in mid-tag. The bar height is 17 * i % 300; for example, i = 20 gives 340 % 300 =
    // 40px.
    for (int i = 0; html.size() < length; ++i) {
        const QString& label = labels[(i + seed) % 6];
        html += QStringLiteral("  <div class=\"bar\" style=\"height:%1px\">").arg(17 * i % 300);
        html += label + label + QStringLiteral("：") + QString::number(i * 37 % 1000) +
                QStringLiteral("</div>\n");
        html += QStringLiteral("  // ") + label + label + label + QStringLiteral("\n");
    }
    html.truncate(length);
    return html;
}

// Each item is a two-character slice starting at (i + seed) % (words.size() - 2), so the slice
// always lies inside words. A number i % 97 follows it, and a full-width comma follows every fifth
// item. The text is then cut to exactly length.
QString UserData(qsizetype length, int seed) {
    static const QString words =
        QStringLiteral("北京上海广州深圳杭州南京成都武汉西安重庆销售额利润");
    QString data;
    for (int i = 0; data.size() < length; ++i)
        data += words.mid((i + seed) % (words.size() - 2), 2) + QString::number(i % 97) +
                (i % 5 == 4 ? QStringLiteral("，") : QString());
    data.truncate(length);
    return data;
}

// A plain role and content pair, so the same data feeds both the shb writer and the RapidJSON
// writer.
struct Message {
    QString role;
    QString content;
};

// 21 messages: a system message with a whole reference page, then data and
// chart answers taking turns.
std::vector<Message> Conversation(int scale) {
    // One system message plus ten user and assistant pairs gives 21 messages. At scale 1 that is
    // about 15000 + 10 × (200 + 20000) = 217000 content characters.
    std::vector<Message> messages;
    messages.push_back({QStringLiteral("system"), QStringLiteral("你是统计图助手。参考代码：\n") +
                                                      ChartHtml(15000 * scale, 0)});
    for (int i = 0; i < 10; ++i) {
        messages.push_back({QStringLiteral("user"), UserData(200 * scale, i)});
        messages.push_back({QStringLiteral("assistant"), ChartHtml(20000 * scale, i)});
    }
    return messages;
}

// The keys are added in the same order, with the same values, as the RapidJSON benchmark writes
// them, so both produce the same request structure.
JsonObject Request(const std::vector<Message>& conversation) {
    JsonArray messages;
    for (const Message& m : conversation) {
        JsonObject message;
        message.Add(QStringLiteral("role"), m.role);
        message.Add(QStringLiteral("content"), m.content);
        messages.Append(message);
    }
    JsonObject request;
    request.Add(QStringLiteral("model"), QStringLiteral("deepseek-chat"));
    request.Add(QStringLiteral("temperature"), 0.7);
    request.Add(QStringLiteral("max_tokens"), 3000);
    request.Add(QStringLiteral("messages"), messages);
    return request;
}

// Only content lengths are counted, not roles or keys. Multiplying by 2 gives the UTF-16 bytes of
// the input text, the same measure for both writers.
qsizetype TotalChars(const std::vector<Message>& conversation) {
    qsizetype n = 0;
    for (const Message& m : conversation) n += m.content.size();
    return n;
}

void BM_SerializeJson_Request(benchmark::State& state) {
    const auto conversation = Conversation(int(state.range(0)));
    const JsonObject request = Request(conversation);
    for (auto _ : state) benchmark::DoNotOptimize(SerializeJson(request));
    state.SetBytesProcessed(state.iterations() * TotalChars(conversation) * 2);
}
BENCHMARK(BM_SerializeJson_Request)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_RapidJson_WriteRequest(benchmark::State& state) {
    using Writer =
        rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF16<char16_t>, rapidjson::ASCII<>>;
    const auto conversation = Conversation(int(state.range(0)));
    // A QString's UTF-16 data has the same 16-bit units as char16_t. The length is passed
    // explicitly, so no terminator is needed.
    const auto str = [](Writer& w, const QString& s) {
        w.String(reinterpret_cast<const char16_t*>(s.utf16()), rapidjson::SizeType(s.size()));
    };
    const QString model = QStringLiteral("deepseek-chat");
    const QString keys[] = {QStringLiteral("model"),      QStringLiteral("temperature"),
                            QStringLiteral("max_tokens"), QStringLiteral("messages"),
                            QStringLiteral("role"),       QStringLiteral("content")};
    const auto key = [](Writer& w, const QString& s) {
        w.Key(reinterpret_cast<const char16_t*>(s.utf16()), rapidjson::SizeType(s.size()));
    };
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        Writer w(buffer);
        w.StartObject();
        key(w, keys[0]);
        str(w, model);
        key(w, keys[1]);
        // These literal values match what Request adds, keeping the two outputs comparable.
        w.Double(0.7);
        key(w, keys[2]);
        w.Int(3000);
        key(w, keys[3]);
        w.StartArray();
        for (const Message& m : conversation) {
            w.StartObject();
            key(w, keys[4]);
            str(w, m.role);
            key(w, keys[5]);
            str(w, m.content);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(state.iterations() * TotalChars(conversation) * 2);
}
// Only scale 1 is registered, so compare this row with the Arg(1) row of BM_SerializeJson_Request.
BENCHMARK(BM_RapidJson_WriteRequest)->Arg(1)->Unit(benchmark::kMicrosecond);

// A chat-completions answer whose content, a chart page of about 30000
// characters per scale step, is written with \u escapes for everything but
// letters, digits and spaces, and "\n" for line breaks, as some servers do.
QString ChatAnswer(int scale) {
    const QString page = ChartHtml(30000 * scale, 3);
    QString content;
    for (const QChar c : page) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            content += QStringLiteral("\\n");
        else if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                 u == u' ')
            content += c;
        else
            content += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
    }
    // ChatCompletion inserts content as-is, which is why it was escaped above.
    return benchdata::ChatCompletion(content);
}

void BM_DeserializeJson_Answer(benchmark::State& state) {
    const QString answer = ChatAnswer(int(state.range(0)));
    // Throughput counts the answer's UTF-16 bytes, the same measure that the RapidJSON row uses.
    for (auto _ : state) benchmark::DoNotOptimize(DeserializeJson(answer));
    state.SetBytesProcessed(state.iterations() * answer.size() * 2);
}
BENCHMARK(BM_DeserializeJson_Answer)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// Our input is UTF-16 text, so RapidJSON parses UTF-16 into UTF-16.
void BM_RapidJson_ParseAnswer(benchmark::State& state) {
    const QString answer = ChatAnswer(int(state.range(0)));
    for (auto _ : state) {
        rapidjson::GenericDocument<rapidjson::UTF16<char16_t>> doc;
        doc.Parse(reinterpret_cast<const char16_t*>(answer.utf16()));  // zero-terminated
        // The parse result is only kept alive here, not checked, so the parse cannot be optimized
        // away.
        benchmark::DoNotOptimize(doc.HasParseError());
        benchmark::DoNotOptimize(&doc);
    }
    state.SetBytesProcessed(state.iterations() * answer.size() * 2);
}
// Compare this row with the Arg(1) row of BM_DeserializeJson_Answer.
BENCHMARK(BM_RapidJson_ParseAnswer)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
