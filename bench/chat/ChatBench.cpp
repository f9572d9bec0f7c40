// Building the request body of a full conversation must cost little more
// than serializing the same content.
#include "chat/ChatRequest.h"
#include "codec/JsonConverter.h"

#include "Conversation.h"

#include <benchmark/benchmark.h>

namespace {

using benchdata::FullConversation;
using shb::ChatMessage;

// Both benchmarks take model, temperature and max_tokens from this one value, so they send the
// same settings and differ only in how the body is produced.
const shb::ChatRequestSettings kSettings{QStringLiteral("deepseek-chat"), 0.7, 3000};

// Times the whole of BuildRequestBody on the 21-message conversation at scale 1. body_chars is the
// length of the last body in UTF-16 units, and the bytes-processed figure multiplies that
// character count by the iteration count.
void BM_BuildRequestBody(benchmark::State& state) {
    const shb::SessionState s = FullConversation(1);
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
    // The conversation and the request tree are built once, outside the timed loop, so only
    // serialization is measured.
    const shb::SessionState s = FullConversation(1);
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
        // Only SerializeJson runs per iteration. The difference between this row and
        // BM_BuildRequestBody is what building the tree on each call adds.
        const QString body = shb::SerializeJson(tree);
        size = body.size();
        benchmark::DoNotOptimize(body.constData());
    }
    // These are the same counters as in BM_BuildRequestBody, so the two rows compare directly.
    state.counters["body_chars"] = double(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_SerializeJsonAlone)->Unit(benchmark::kMillisecond);

}  // namespace
