// Building the request body of a full conversation must cost little more
// than serializing the same content.
#include "chat/ChatRequest.h"
#include "codec/JsonConverter.h"

#include <benchmark/benchmark.h>

namespace {

using shb::ChatMessage;

// About `chars` characters of an HTML page, some 40 % of them Chinese.
QString HtmlPage(int chars, int seed) {
    QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>统计图</title>"
                                  "<script src=\"https://cdn.example/chart.js\"></script></head><body>"
                                  "<canvas id=\"c\" width=\"800\" height=\"400\"></canvas><script>\n");
    int row = 0;
    while (page.size() < chars) {
        page += QStringLiteral("  data.push({label:\"第%1季度销售额（万元）\",value:%2,"
                               "color:\"#%3\"});// 不同项目用不同颜色显示，数据来自用户输入的对比表格\r\n")
                    .arg(row)
                    .arg((row * 37 + seed) % 1000)
                    .arg((row * 2654435761u + unsigned(seed)) % 0xFFFFFF, 6, 16, QLatin1Char('0'));
        ++row;
    }
    return page + QStringLiteral("</script></body></html>");
}

QString ChineseData(int chars, int seed) {
    static const QString words = QStringLiteral("北京上海广州深圳一月二月三月销售额增长比例对比数据");
    QString text;
    for (int i = 0; text.size() < chars; ++i) text += words[(i * 7 + seed) % words.size()];
    return text;
}

shb::SessionState FullConversation() {
    shb::SessionState s;
    s.History.push_back({QStringLiteral("system"),
                         QStringLiteral("你是统计图助手。请参照以下代码生成柱形图。【参考代码开始】") +
                             HtmlPage(15000, 1) + QStringLiteral("【参考代码结束】")});
    for (int i = 0; i < 20; ++i) {
        if (i % 2 == 0)
            s.History.push_back({QStringLiteral("user"), ChineseData(200, i)});
        else
            s.History.push_back({QStringLiteral("assistant"), HtmlPage(20000, i)});
    }
    return s;
}

const shb::ChatRequestSettings kSettings{QStringLiteral("deepseek-chat"), 0.7, 3000};

void BM_BuildRequestBody(benchmark::State& state) {
    const shb::SessionState s = FullConversation();
    qsizetype size = 0;
    for (auto _ : state) {
        const QString body = shb::BuildRequestBody(s, kSettings);
        size = body.size();
        benchmark::DoNotOptimize(body.constData());
    }
    state.counters["body_chars"] = double(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_BuildRequestBody)->Unit(benchmark::kMillisecond);

// The same tree built once: what SerializeJson alone costs.
void BM_SerializeJsonAlone(benchmark::State& state) {
    const shb::SessionState s = FullConversation();
    shb::JsonObject request;
    request.Add(QStringLiteral("model"), shb::JsonValue(kSettings.Model));
    request.Add(QStringLiteral("temperature"), shb::JsonValue(kSettings.Temperature));
    request.Add(QStringLiteral("max_tokens"), shb::JsonValue(int(kSettings.MaxTokens)));
    shb::JsonArray messages;
    for (const ChatMessage& m : s.History) {
        shb::JsonObject message;
        message.Add(QStringLiteral("role"), shb::JsonValue(m.Role));
        message.Add(QStringLiteral("content"), shb::JsonValue(m.Content));
        messages.Append(shb::JsonValue(std::move(message)));
    }
    request.Add(QStringLiteral("messages"), shb::JsonValue(std::move(messages)));
    const shb::JsonValue tree(std::move(request));
    qsizetype size = 0;
    for (auto _ : state) {
        const QString body = shb::SerializeJson(tree);
        size = body.size();
        benchmark::DoNotOptimize(body.constData());
    }
    state.counters["body_chars"] = double(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_SerializeJsonAlone)->Unit(benchmark::kMillisecond);

}  // namespace
