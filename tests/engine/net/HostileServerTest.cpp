// Servers on 127.0.0.1 that answer with more than a caller asked for: bodies
// that inflate from a few kilobytes of gzip, bodies that never end, bodies
// over the limit, and timeouts that would round to "none" or overflow.
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/net/WebRequest.h"
#include "support/LocalHttpServer.h"

using engine::WebRequest;
using engine::WebRequestResult;

namespace {

constexpr size_t kLimit = 1u << 20;

void WaitFor(const std::shared_ptr<WebRequest>& req, double seconds = 5.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!req->isDone() && std::chrono::steady_clock::now() < until) {
        WebRequest::PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class HostileServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        httplib::Server& routes = m_http.routes();
        // Text is compressed by the server whenever the client offers an
        // encoding: 8 MiB of digits travel as a few kilobytes.
        routes.Get("/bomb", [this](const httplib::Request& req, httplib::Response& res) {
            m_offered = req.get_header_value("Accept-Encoding");
            res.set_content(std::string(8u << 20, '0'), "text/plain");
        });
        // Compressed as well, and with no end: 64 KiB more text on every call
        // (up to 64 MiB, so that a client without a limit still finishes).
        routes.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(64u << 10, 'x');
                if (offset >= (64u << 20) || !sink.is_writable()) {
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Not compressible by type: the declared length tells the size.
        routes.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), '\x7f'), "application/octet-stream");
        });
        ASSERT_TRUE(m_http.Start());
    }

    void TearDown() override {
        WebRequest::AbortAll();
        m_http.Stop();
    }

    std::shared_ptr<WebRequest> Fetch(const std::string& path, size_t limit) {
        auto req = WebRequest::Get(m_http.Url(path));
        req->SetMaxBodyBytes(limit);
        req->SetTimeouts(2, 4);
        req->Send();
        WaitFor(req);
        return req;
    }

    std::string m_offered;
    testsupport::LocalHttpServer m_http;
};

void ExpectTooLarge(const WebRequest& req, size_t limit) {
    EXPECT_EQ(req.result(), WebRequestResult::ConnectionError)
        << engine::WebRequestResultName(req.result()) << " " << req.error();
    EXPECT_EQ(req.error(), "Response body larger than " + std::to_string(limit) + " bytes");
    EXPECT_TRUE(req.data().empty());
    // Callers tell a refused body from a network failure by this.
    EXPECT_TRUE(req.bodyTooLarge());
}

TEST_F(HostileServerTest, CompressedBodyCountsWhatItInflatesTo) {
    auto req = Fetch("/bomb", kLimit);
    ExpectTooLarge(*req, kLimit);
    EXPECT_NE(m_offered.find("gzip"), std::string::npos) << m_offered;

    // Within the limit, the decoded text arrives whole.
    auto fits = Fetch("/bomb", 8u << 20);
    ASSERT_EQ(fits->result(), WebRequestResult::Success) << fits->error();
    EXPECT_EQ(fits->data().size(), 8u << 20);
}

TEST_F(HostileServerTest, EndlessBodyStopsAtTheLimit) {
    auto req = Fetch("/endless", kLimit);
    ExpectTooLarge(*req, kLimit);
}

TEST_F(HostileServerTest, BodiesOverTheLimitFailAndAtTheLimitPass) {
    struct Case {
        size_t body;
        size_t limit;
        bool ok;
    };
    for (const Case& c : {Case{2u << 20, kLimit, false}, Case{kLimit, kLimit, true}, Case{kLimit + 1, kLimit, false},
                          Case{0, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.body) + " bytes, limit " + std::to_string(c.limit));
        auto req = Fetch("/bytes/" + std::to_string(c.body), c.limit);
        if (c.ok) {
            EXPECT_EQ(req->result(), WebRequestResult::Success) << req->error();
            EXPECT_EQ(req->data().size(), c.body);
            EXPECT_FALSE(req->bodyTooLarge());
        } else {
            ExpectTooLarge(*req, c.limit);
        }
    }

    // Requests without their own limit take the global one.
    WebRequest::SetDefaultMaxBodyBytes(1000);
    auto byDefault = WebRequest::Get(m_http.Url("/bytes/1001"));
    EXPECT_EQ(byDefault->maxBodyBytes(), 1000u);
    byDefault->Send();
    WaitFor(byDefault);
    WebRequest::SetDefaultMaxBodyBytes(0);
    EXPECT_EQ(WebRequest::defaultMaxBodyBytes(), WebRequest::kDefaultMaxBodyBytes);
    ExpectTooLarge(*byDefault, 1000);
}

TEST(WebRequestTimeouts, EveryValueGivesAFiniteNonZeroTimeout) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double seconds;
        double used;  // 0: the default
        bool valid;
    };
    for (const Case& c :
         {Case{0.0004, WebRequest::kMinTimeoutSeconds, false}, Case{1e-300, WebRequest::kMinTimeoutSeconds, false},
          Case{0.001, 0.001, true}, Case{2.5, 2.5, true}, Case{3600, 3600, true},
          Case{1e17, WebRequest::kMaxTimeoutSeconds, false}, Case{inf, WebRequest::kMaxTimeoutSeconds, false},
          Case{0, 0, false}, Case{-1, 0, false}, Case{nan, 0, false}, Case{-inf, 0, false}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(WebRequest::IsValidTimeout(c.seconds), c.valid);
        auto req = WebRequest::Get("http://127.0.0.1:9/");
        req->SetTimeouts(c.seconds, c.seconds);
        EXPECT_DOUBLE_EQ(req->connectTimeout(), c.used > 0 ? c.used : WebRequest::defaultConnectTimeout());
        EXPECT_DOUBLE_EQ(req->totalTimeout(), c.used > 0 ? c.used : WebRequest::defaultTotalTimeout());
    }
    // The defaults are kept in range the same way; a value meaning "default" leaves them.
    WebRequest::SetDefaultTimeouts(1e17, 0.0001);
    EXPECT_DOUBLE_EQ(WebRequest::defaultConnectTimeout(), WebRequest::kMaxTimeoutSeconds);
    EXPECT_DOUBLE_EQ(WebRequest::defaultTotalTimeout(), WebRequest::kMinTimeoutSeconds);
    WebRequest::SetDefaultTimeouts(nan, -3);
    EXPECT_DOUBLE_EQ(WebRequest::defaultTotalTimeout(), WebRequest::kMinTimeoutSeconds);
    WebRequest::SetDefaultTimeouts(10, 30);
}

// A timeout under half a millisecond used to round to 0 ms, which libcurl
// reads as "no timeout": a silent server held the request for good.
TEST(WebRequestTimeouts, TinyTimeoutStillEndsTheRequest) {
    testsupport::SilentServer silent;
    auto req = WebRequest::Get(silent.Url("/"));
    req->SetTimeouts(0.0004, 0.0004);
    req->Send();
    WaitFor(req, 3.0);
    EXPECT_EQ(req->result(), WebRequestResult::Timeout) << req->error();
    WebRequest::AbortAll();
}

TEST_F(HostileServerTest, HugeTimeoutIsAnOrdinaryLongOne) {
    auto req = WebRequest::Get(m_http.Url("/bytes/5"));
    req->SetTimeouts(1e17, 1e300);
    req->Send();
    WaitFor(req);
    EXPECT_EQ(req->result(), WebRequestResult::Success) << req->error();
    EXPECT_EQ(req->data().size(), 5u);
}

}  // namespace
