// Host time of the configuration reply, a reference page and an offline chart.
// Targets: reply and page well under 1 ms, a chart of 50 items under 5 ms.
#include "ChatProtocol.h"
#include "ConfigService.h"
#include "Engine.h"
#include "Extract.h"
#include "HostServer.h"
#include "Pages.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <thread>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

HostConfig TwoRows() {
    HostConfig c;
    c.servers.append(ServerRow{u"本机离线引擎"_s, u"{self}/v1/chat/completions"_s, {}, {}, {}, {}});
    c.servers.append(ServerRow{u"DeepSeek"_s,
                               u"https://api.deepseek.com/chat/completions"_s,
                               u"sk-0123456789abcdef"_s,
                               u"deepseek-chat"_s,
                               {},
                               {}});
    return c;
}

// A new ask as the program sends it: the bar reference page in the system message,
// 50 items typed one per line.
QByteArray AskBody(int items) {
    const QString words = u"柱形图，不同项目要用不同颜色显示。"_s;
    QString data;
    for (int i = 1; i <= items; ++i) data += u"第%1组 %2\n"_s.arg(i).arg(100 + i * 7 % 53);
    const QJsonArray messages{
        QJsonObject{
            {u"role"_s, u"system"_s},
            {u"content"_s, DefaultHostPrompt + u"请参照以下代码生成"_s + words +
                               u"。【参考代码开始】"_s + ReferencePage(u"bar"_s) +
                               u"【参考代码结束】。还有，现在的时间是2025年3月3日9点5分。"_s}},
        QJsonObject{{u"role"_s, u"user"_s},
                    {u"content"_s, data + u"。请按以上数据生成"_s + words}}};
    const QJsonObject request{{u"model"_s, u"offline"_s},
                              {u"temperature"_s, 0.7},
                              {u"max_tokens"_s, 3000},
                              {u"messages"_s, messages}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

void BM_ConfigurationReply(benchmark::State& state) {
    const HostConfig config = TwoRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigurationReply(config, u"http://127.0.0.1:8930"_s, u"2.0"_s));
}
BENCHMARK(BM_ConfigurationReply);

void BM_OfflineChart(benchmark::State& state) {
    const QByteArray body = AskBody(int(state.range(0)));
    for (auto _ : state) {
        const ChatReply reply = AnswerChatRequest(body);
        if (reply.status != 200) state.SkipWithError("engine refused the request");
        benchmark::DoNotOptimize(reply.body.data());
    }
}
BENCHMARK(BM_OfflineChart)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

// The extraction alone. Targets: 50 items, as a list or as JSON, under 1 ms; a text of
// 1 MB (a long pasted table) under 1 s.
void BM_ExtractList(benchmark::State& state) {
    QString text;
    for (int i = 1; i <= state.range(0); ++i) text += u"第%1组 %2，"_s.arg(i).arg(100 + i * 7 % 53);
    for (auto _ : state) benchmark::DoNotOptimize(ExtractChartData(text).labels.size());
}
BENCHMARK(BM_ExtractList)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_ExtractJson(benchmark::State& state) {
    QString text = u"各地区销售额（万元）：["_s;
    for (int i = 1; i <= state.range(0); ++i)
        text += u"{\"region\":\"地区%1\",\"sales\":%2},"_s.arg(i).arg(100 + i * 7 % 53);
    text.back() = u']';
    for (auto _ : state) benchmark::DoNotOptimize(ExtractChartData(text).labels.size());
}
BENCHMARK(BM_ExtractJson)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_ExtractMegabyte(benchmark::State& state) {
    QString text = u"城市,人口,面积\n"_s;
    for (int i = 0; text.size() < (1 << 20) / 2; ++i)  // 2 bytes a character: about 1 MB
        text += u"城市%1,%2,%3\n"_s.arg(i).arg(1000 + i % 977).arg(50 + i % 31);
    for (auto _ : state) benchmark::DoNotOptimize(ExtractChartData(text).labels.size());
}
BENCHMARK(BM_ExtractMegabyte)->Unit(benchmark::kMillisecond)->Iterations(2);

// About 1 MB of prose with no clause mark: every look back or ahead must stay local.
void BM_ExtractMegabyteProse(benchmark::State& state) {
    QString text;
    while (text.size() < (1 << 20) / 2) text += u"预算50万实际56万"_s;
    for (auto _ : state) benchmark::DoNotOptimize(ExtractChartData(text).labels.size());
}
BENCHMARK(BM_ExtractMegabyteProse)->Unit(benchmark::kMillisecond)->Iterations(1);

// Whole requests over loopback: host time plus the client's.
class Loopback : public benchmark::Fixture {
  public:
    void SetUp(const benchmark::State&) override {
        server_ = std::make_unique<HostServer>(TwoRows());
        port_ = server_->Bind(u"127.0.0.1"_s, 0);
        thread_ = std::thread([this] { server_->Serve(); });
    }
    void TearDown(const benchmark::State&) override {
        server_->Stop();
        thread_.join();
        server_.reset();
    }

  protected:
    void Get(benchmark::State& state, const char* path) {
        httplib::Client client("127.0.0.1", port_);
        client.set_keep_alive(true);
        for (auto _ : state) {
            const auto res = client.Get(path);
            if (!res || res->status != 200) state.SkipWithError("request failed");
        }
    }
    std::unique_ptr<HostServer> server_;
    int port_ = 0;
    std::thread thread_;
};

BENCHMARK_F(Loopback, ConfigurationRequest)(benchmark::State& state) {
    Get(state, "/AI/Agent/?AG=Chart&PC=ABCDEF&UK=&TM=45296.52&V=2.0");
}
BENCHMARK_F(Loopback, ReferencePageRequest)(benchmark::State& state) {
    Get(state, "/ai/chart/demo/chart0.html");
}

}  // namespace
