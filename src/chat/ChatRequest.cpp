#include "chat/ChatRequest.h"

#include "chat/Response.h"
#include "codec/JsonConverter.h"
#include "codec/TextReplace.h"

#include <exception>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace shb {

namespace {

// For a body that is not all ASCII (the writer never makes one).
QByteArray MendedUtf8(const QString& body) {
    QString mended;
    AppendReplacing(mended, body, u":.7", u":0.7");
    return mended.toUtf8();
}

}  // namespace

// One pass from the text to the bytes: the body can be megabytes, and a
// search pass, a replace pass and an encoding pass each read all of it.
QByteArray WithLeadingZeros(const QString& body) {
    const auto* s = reinterpret_cast<const char16_t*>(body.utf16());
    const qsizetype n = body.size();
    // Room for the text, some mended numbers and one block written past the end.
    constexpr qsizetype kBlock = 16;
    qsizetype slack = 16;
    QByteArray out(n + slack + kBlock, Qt::Uninitialized);
    char* base = out.data();
    qsizetype i = 0;
    qsizetype o = 0;
    qsizetype zeros = 0;
    const auto addZero = [&] {
        if (zeros++ == slack) {  // every mended number takes one more byte
            slack = 2 * slack;
            out.resize(n + slack + kBlock);
            base = out.data();
        }
        base[o++] = '0';
    };
#ifdef __SSE2__
    const __m128i colon = _mm_set1_epi16(':'), point = _mm_set1_epi16('.'),
                  seven = _mm_set1_epi16('7'), high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const auto load = [s](qsizetype at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    };
    const auto startsAt = [&](qsizetype at) {
        return _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi16(load(at), colon), _mm_cmpeq_epi16(load(at + 1), point)),
            _mm_cmpeq_epi16(load(at + 2), seven));
    };
    // Sixteen units at a time, with the two after them to see a ":.7" that
    // starts in the block.
    while (i + kBlock + 2 <= n) {
        const __m128i a = load(i), b = load(i + 8);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), high),
                                              _mm_setzero_si128())) != 0xFFFF)
            return MendedUtf8(body);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(base + o), _mm_packus_epi16(a, b));
        const int hits = _mm_movemask_epi8(_mm_packs_epi16(startsAt(i), startsAt(i + 8)));
        if (hits == 0) {
            i += kBlock;
            o += kBlock;
            continue;
        }
        // Keep the block up to the colon, add the zero, go on from the point.
        const int colonAt = __builtin_ctz(unsigned(hits));
        i += colonAt + 1;
        o += colonAt + 1;
        addZero();
    }
#endif
    for (; i < n; ++i) {
        if (s[i] > 0x7F) return MendedUtf8(body);
        base[o++] = char(s[i]);
        if (s[i] == u':' && i + 2 < n && s[i + 1] == u'.' && s[i + 2] == u'7') addZero();
    }
    out.truncate(o);
    return out;
}

namespace {

// Runs as the request object's completion event. Nothing may leave it: it is
// called from inside the platform's wait.
void OnFinished(SessionState& s, const Ports& p) noexcept {
    try {
        Http_OnResponseFinished(s, p);
    } catch (const std::exception&) {
        // Only the view can fail here, and it is where a notice would go.
    }
}

// No error may reach the command that sent the request; when even the notice
// cannot be shown (the view has no document) there is nowhere left to tell.
void ReportSendFailure(SessionState& s, const Ports& p, const QString& description) noexcept {
    try {
        ReportRequestFailure(s, p, QStringLiteral("发送请求失败: ") + description);
    } catch (const std::exception&) {
    }
}

}  // namespace

QString BuildRequestBody(const SessionState& s, const ChatRequestSettings& settings) {
    JsonObject request;
    request.Add(QStringLiteral("model"), JsonValue(settings.Model));
    request.Add(QStringLiteral("temperature"), JsonValue(settings.Temperature));
    request.Add(QStringLiteral("max_tokens"), JsonValue(int(settings.MaxTokens)));

    // The contents are shared with the history, not copied. They are always
    // quoted: a follow-up typed as 16 digits or dots must stay a string, or the
    // body would carry a number or broken JSON in place of the user's text.
    JsonArray messages;
    const QString role = QStringLiteral("role");
    const QString content = QStringLiteral("content");
    for (const ChatMessage& entry : s.History) {
        JsonObject message;
        message.Add(role, JsonValue::QuotedText(entry.Role));
        message.Add(content, JsonValue::QuotedText(entry.Content));
        messages.Append(JsonValue(std::move(message)));
    }
    request.Add(QStringLiteral("messages"), JsonValue(std::move(messages)));
    return SerializeJson(JsonValue(std::move(request)));
}

void SendChatRequest(SessionState& s, const Ports& p, const ChatRequestSettings& settings) {
    try {
        const QString body = BuildRequestBody(s, settings);
        s.http = p.http->CreateRequest();  // releases the previous request object
        s.http->OnResponseFinished = [&s, ports = p] { OnFinished(s, ports); };
        HttpRequest& request = *s.http;
        request.SetTimeouts(kTransferTimeoutMs, kTransferTimeoutMs, kTransferTimeoutMs,
                            kTransferTimeoutMs);
        request.Open(QStringLiteral("POST"), s.ActiveEndpoint, true);
        request.SetRequestHeader(QStringLiteral("Content-Type"),
                                 QStringLiteral("application/json"));
        request.SetRequestHeader(QStringLiteral("Authorization"),
                                 QStringLiteral("Bearer ") + s.ActiveKey);
        const QByteArray sent = WithLeadingZeros(body);
        request.Send(sent);
        // The writer escapes all but printable ASCII: text and bytes have the
        // same length unless a number was mended.
        s.LastRequestBody = sent.size() == body.size() ? body : QString::fromUtf8(sent);
        request.WaitForResponse();
    } catch (const Error& e) {
        ReportSendFailure(s, p, e.Description());
    } catch (const std::exception& e) {
        ReportSendFailure(s, p, QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace shb
