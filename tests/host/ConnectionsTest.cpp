// How the host reads requests off its sockets: framing, limits, half-closed and slow
// clients. Raw sockets on loopback, because an HTTP client would not misbehave.
#include "Connections.h"
#include "RawSocket.h"
#include "RunningHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace shb::host;
using Kind = shb::host::Framing::Kind;

namespace {

// A whole GET with no body. The tests expect it to be answered 200 with a page that ends in
// </html>.
constexpr char kPage[] = "GET /ai/chart/demo/chart0.html HTTP/1.1\r\nHost: x\r\n\r\n";

// With these limits a declared length of 101 is BodyTooLarge, so the body bound here is 100 bytes.
// The lengths are traced byte by byte: "no body" is 14 bytes of request line plus two CRLFs, 18,
// and the GET after it belongs to the next request. "length" is 18 + 19 + 2 + 3 = 42. Both chunked
// rows reach 65, and the first ignores the extension ;x=y. The header name matches in any case,
// and chunked wins over Content-Length.
TEST(FrameRequest, findsWhereEachRequestEnds) {
    const RequestLimits limits{80, 100};
    struct Row {
        const char* name;
        std::string bytes;
        Kind kind;
        size_t length;
    };
    const std::string head = "POST /x HTTP/1.1\r\n";
    for (const Row& row : {
             Row{"no body", "GET / HTTP/1.1\r\n\r\nGET", Kind::Complete, 18},
             Row{"header unfinished", "GET / HTTP/1.1\r\nHost:", Kind::Incomplete, 0},
             Row{"header section too long", "GET / HTTP/1.1\r\nA: " + std::string(100, 'a'),
                 Kind::HeaderTooLarge, 0},
             Row{"length", head + "content-length: 3\r\n\r\nabcGET", Kind::Complete, 42},
             Row{"length, body unfinished", head + "Content-Length: 3\r\n\r\nab", Kind::Incomplete,
                 0},
             Row{"length over the limit", head + "Content-Length: 101\r\n\r\n", Kind::BodyTooLarge,
                 0},
             Row{"length not a number", head + "Content-Length: 1x\r\n\r\n", Kind::Malformed, 0},
             Row{"chunked", head + "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n0\r\n\r\n!",
                 Kind::Complete, 65},
             Row{"chunked with trailer",
                 head + "Transfer-Encoding: Chunked\r\n\r\n1\r\na\r\n0\r\nT: 1\r\n\r\n",
                 Kind::Complete, 65},
             Row{"chunked before length",
                 head + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
                 Kind::Complete, 72},
             Row{"chunk unfinished", head + "Transfer-Encoding: chunked\r\n\r\nA\r\nabc",
                 Kind::Incomplete, 0},
             Row{"chunks over the limit",
                 head + "Transfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'a') +
                     "\r\n40\r\n",
                 Kind::BodyTooLarge, 0},
             Row{"chunk size not hex", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n",
                 Kind::Malformed, 0},
             Row{"chunk without its line end",
                 head + "Transfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", Kind::Malformed, 0},
         }) {
        const Framing f = FrameRequest(row.bytes, limits);
        // Kinds are compared as ints, and the length is checked only for Complete rows.
        EXPECT_EQ(int(f.kind), int(row.kind)) << row.name;
        if (row.kind == Kind::Complete) {
            EXPECT_EQ(f.length, row.length) << row.name;
        }
    }
}

// The Expect value matches in any case. expectAt is the offset of the Expect line, which is noted
// even though the request is still Incomplete.
TEST(FrameRequest, notesAnExpectContinueLine) {
    const std::string bytes =
        "POST / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 5\r\n\r\n";
    const Framing f = FrameRequest(bytes, {});
    EXPECT_EQ(f.kind, Kind::Incomplete);
    EXPECT_EQ(bytes.substr(f.expectAt, 7), "Expect:");
}

class HostSockets : public testing::Test {
  protected:
    RunningHost host_;
};

// Too large is said at once, with the fitting status and, on the engine's path, as JSON,
// before the body is read.
TEST_F(HostSockets, refusesOversizedRequestsEarly) {
    // Content-Length 8388609 is one byte over 8 MiB, and so is the single chunk 0x800001. The nine
    // 1 MiB chunks add up past that limit only as they arrive. The header row's value alone is
    // kMaxHeaderBytes long, which yields 431.
    struct Row {
        const char* name;
        std::string bytes;
        const char* status;
    };
    const std::string chat = "POST /v1/chat/completions HTTP/1.1\r\nHost: x\r\n";
    for (const Row& row : {
             Row{"header section",
                 "GET / HTTP/1.1\r\n" + std::string(40, 'X') + ": " +
                     std::string(kMaxHeaderBytes, 'a') + "\r\n\r\n",
                 "HTTP/1.1 431 Request Header Fields Too Large"},
             Row{"declared length", chat + "Content-Length: 8388609\r\n\r\n",
                 "HTTP/1.1 413 Payload Too Large"},
             Row{"one chunk", chat + "Transfer-Encoding: chunked\r\n\r\n800001\r\n",
                 "HTTP/1.1 413 Payload Too Large"},
             Row{"many chunks",
                 chat + "Transfer-Encoding: chunked\r\n\r\n" +
                     [] {
                         std::string chunks;
                         for (int i = 0; i < 9; ++i)
                             chunks += "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
                         return chunks;
                     }(),
                 "HTTP/1.1 413 Payload Too Large"},
             Row{"broken chunk", chat + "Transfer-Encoding: chunked\r\n\r\nnope\r\n",
                 "HTTP/1.1 400 Bad Request"},
         }) {
        RawSocket s(host_.Port());
        s.Send(row.bytes);
        // ReadToEnd returns only when the host closes, so each refusal must close the connection
        // as well as say so. Only the POST rows on the chat path must carry a JSON error body.
        const std::string response = s.ReadToEnd();
        EXPECT_EQ(StatusLine(response), row.status) << row.name;
        EXPECT_NE(response.find("Connection: close"), std::string::npos) << row.name;
        if (row.bytes.starts_with("POST")) {
            EXPECT_NE(response.find(R"({"error":{)"), std::string::npos) << row.name;
        }
    }
}

// A client that shuts its sending side after a whole request still gets the answer.
TEST_F(HostSockets, answersHalfClosedRequests) {
    // Fifty rounds, each on a fresh socket. ShutdownWrite closes only the sending side, so the
    // host reaches end of input right after a whole request and must still answer before it
    // closes.
    for (int i = 0; i < 50; ++i) {
        RawSocket s(host_.Port());
        s.Send(kPage);
        s.ShutdownWrite();
        const std::string response = s.ReadToEnd();
        ASSERT_EQ(StatusLine(response), "HTTP/1.1 200 OK") << i;
        ASSERT_NE(response.find("</html>"), std::string::npos) << i;
    }
}

// Three requests go out in one send, with a 404 in the middle. ReadResponse takes one answer at a
// time, so the answers must come back in the order they were asked.
TEST_F(HostSockets, answersPipelinedRequestsInOrder) {
    RawSocket s(host_.Port());
    s.Send(std::string(kPage) + "GET /nothing HTTP/1.1\r\n\r\n" + kPage);
    EXPECT_EQ(StatusLine(s.ReadResponse()), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(s.ReadResponse()), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(StatusLine(s.ReadResponse()), "HTTP/1.1 200 OK");
}

// One "100 Continue" while the body is awaited, then the answer.
TEST_F(HostSockets, tellsAnExpectingClientToGoOnOnce) {
    // MSG_WAITALL reads exactly the 25 bytes of the interim line. The zeroed 64-byte buffer keeps
    // them null-terminated for std::string. The final response must not repeat the 100 Continue.
    RawSocket s(host_.Port());
    const std::string body = R"({"messages":[{"role":"user","content":"a 1, b 2"}]})";
    s.Send("POST /v1/chat/completions HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n");
    char buffer[64] = {};
    const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
    ASSERT_EQ(recv(s.Fd(), buffer, go.size(), MSG_WAITALL), ssize_t(go.size()));
    EXPECT_EQ(std::string(buffer), go);
    s.Send(body);
    const std::string response = s.ReadResponse();
    EXPECT_EQ(StatusLine(response), "HTTP/1.1 200 OK");
    EXPECT_EQ(Count(response, "100 Continue"), 0);
}

// Idle sockets and sockets that send a byte now and then hold no worker: a probe on a
// fresh connection is answered all the while.
TEST(HostSlowClients, leaveOthersServed) {
    // Twenty-four slow clients against two workers. If any slow client held a worker, the probes
    // would have to wait.
    ConnectionSettings settings;
    settings.workers = 2;
    RunningHost host({}, settings);
    const SlowClients slow(host.Port(), 24);
    ASSERT_TRUE(slow.AllConnected());
    for (int i = 0; i < 20; ++i) {
        RawSocket probe(host.Port());
        probe.Send(kPage);
        EXPECT_EQ(StatusLine(probe.ReadResponse()), "HTTP/1.1 200 OK") << i;
    }
}

// A request that does not arrive whole in time is dropped, however steadily it trickles.
TEST(HostSlowClients, areClosedWhenTheRequestTakesTooLong) {
    // The reader thread blocks until the host closes the socket. The main loop sends a byte every
    // 50 ms and stops as soon as closed is set.
    ConnectionSettings settings;
    settings.requestTime = std::chrono::milliseconds(300);
    RunningHost host({}, settings);
    RawSocket s(host.Port());
    std::atomic<bool> closed{false};
    std::thread reader([&] {
        s.ReadToEnd();
        closed = true;
    });
    // At most 10 s of trickling; the host closes after 0.3 s.
    for (int i = 0; i < 200 && !closed; ++i) {
        s.Send("X");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    reader.join();
    EXPECT_TRUE(closed);
}

}  // namespace
