// Web requests against servers started by the test on 127.0.0.1: success,
// form posts, headers, HTTP errors, redirects, timeouts, refused connections,
// and waiting for a request from a routine.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/Reachability.h"
#include "engine/net/WebRequest.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

using engine::WebRequest;
using engine::WebRequestResult;

namespace {

// Drives the transfers until the request ends (bounded, so a fault fails the
// test instead of hanging it).
void WaitFor(const std::shared_ptr<WebRequest>& req, double seconds = 5.0) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The loop also ends when the time is up, without reporting it, so callers have to check the
    // request's result afterwards.
    while (!req->isDone() && std::chrono::steady_clock::now() < until) {
        WebRequest::PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

using testsupport::SilentServer;

// Each test gets its own server and its own flags. The route handlers run on the server's threads
// while the test thread polls the client side, so what both touch is atomic.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        httplib::Server& routes = m_http.routes();
        // The reply echoes X-Token, so a test can see which header value reached the server.
        // Without that header the text is "hello " with its trailing space.
        routes.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Served-By", "test");
            res.set_content("hello " + req.get_header_value("X-Token"), "text/plain");
        });
        routes.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            // The length is given because a string built from the bare literal would end at its
            // leading zero byte.
            res.set_content(std::string("\0\x01\xff", 3), "application/octet-stream");
        });
        // The reply joins the content type, the two decoded fields and the raw body, so one
        // comparison covers both what was sent and how a server reads it.
        routes.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.get_param_value("gameId") + "|" +
                                req.get_param_value("name") + "|" + req.body,
                            "text/plain");
        });
        routes.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // This route redirects to itself, so only the client's redirect limit ends the request.
        routes.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // /hop/n takes exactly n redirects to arrive: /hop/3 goes through /hop/2 and /hop/1 to
        // /hop/0, which answers with content.
        routes.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            if (n == 0) {
                res.set_header("Last-Modified", "Tue, 10 Dec 2024 08:00:00 GMT");
                res.set_content("arrived", "text/plain");
            } else {
                res.set_redirect("/hop/" + std::to_string(n - 1));
            }
        });
        routes.Get("/count", [this](const httplib::Request&, httplib::Response& res) {
            ++m_hits;
            res.set_content("ok", "text/plain");
        });
        // 1000 bytes in ten steps 60 ms apart; or 500 bytes and then nothing.
        routes.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            // Ten steps of 60 ms take about 600 ms in all, longer than the 250 ms idle timeout
            // used on this route, while each single gap stays well below it. Returning false once
            // the test is stopping ends the response early.
            res.set_content_provider(1000, "application/octet-stream", [this](size_t, size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                sink.write(std::string(100, 't').data(), 100);
                return !m_stopping;
            });
        });
        routes.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // The response announces 1000 bytes but delivers 500 on the first call. On the next
            // call the offset is 500, and the handler waits there without sending, which keeps the
            // connection open but silent.
            res.set_content_provider(1000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                             sink.write(std::string(500, 's').data(), 500);
                                             return true;
                                         }
                                         while (!m_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         // Returning false cancels the response, as its remaining
                                         // 500 bytes are not going to be sent.
                                         return false;
                                     });
        });
        // A fatal failure in SetUp keeps the test body from running, so no test talks to a server
        // that did not start.
        ASSERT_TRUE(m_http.Start());
    }

    void TearDown() override {
        // The order matters: client transfers end first, then m_stopping releases a handler that
        // is still waiting in /stall, and only then is the server stopped. Stopping first could
        // wait on a handler that has no reason to return.
        WebRequest::AbortAll();
        m_stopping = true;
        m_http.Stop();
    }

    std::string Url(const std::string& path) const { return m_http.Url(path); }

    // Both atomics are declared before m_http and are therefore destroyed after it, so they
    // outlast the server whose handlers use them.
    std::atomic<int> m_hits{0};
    std::atomic<bool> m_stopping{false};
    testsupport::LocalHttpServer m_http;
};

TEST_F(WebRequestTest, GetReturnsStatusHeadersTextAndBytes) {
    auto req = WebRequest::Get(Url("/hello"));
    EXPECT_TRUE(req->SetRequestHeader("X-Token", "abc"));
    req->Send();
    WaitFor(req);
    EXPECT_EQ(req->result(), WebRequestResult::Success);
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_EQ(req->text(), "hello abc");
    // The server sends "X-Served-By"; the lower-case lookup shows that header names are compared
    // without regard to case.
    EXPECT_EQ(req->GetResponseHeader("x-served-by"), "test");
    // An absent header gives nullopt, which callers can tell apart from a header with an empty
    // value.
    EXPECT_FALSE(req->GetResponseHeader("X-Absent").has_value());
    EXPECT_TRUE(req->error().empty());

    auto bin = WebRequest::Get(Url("/bytes"));
    bin->Send();
    WaitFor(bin);
    // The zero byte and 0xff must come through unchanged, so data() is checked here rather than
    // text().
    EXPECT_EQ(bin->data(), (std::vector<uint8_t>{0x00, 0x01, 0xff}));
}

TEST_F(WebRequestTest, PostFormEscapesFields) {
    // The fields hold characters with a meaning in form data. "&" and "=" become %26 and %3D, so
    // they cannot split the first field; the space becomes %20, and "+" becomes %2B because a bare
    // plus would be decoded as a space.
    auto req = WebRequest::PostForm(Url("/form"), {{"gameId", "tollway&x=1"}, {"name", "a b+é"}});
    req->Send();
    WaitFor(req);
    ASSERT_EQ(req->result(), WebRequestResult::Success) << req->error();
    EXPECT_EQ(req->text(),
              "application/x-www-form-urlencoded|tollway&x=1|a b+é|gameId=tollway%26x%3D1&name=a%20b%2B%C3%A9");
}

TEST_F(WebRequestTest, HttpErrorsAreProtocolErrorsWithTheirBody) {
    struct Case {
        const char* path;
        long code;
    };
    // "/nothing-here" has no route, so its 404 comes from the server library itself and not from a
    // handler. An HTTP error sets error() even though the transfer completed.
    for (const Case& c : {Case{"/fail", 500}, Case{"/missing", 404}, Case{"/nothing-here", 404}}) {
        auto req = WebRequest::Get(Url(c.path));
        req->Send();
        WaitFor(req);
        EXPECT_EQ(req->result(), WebRequestResult::ProtocolError) << c.path;
        EXPECT_EQ(req->responseCode(), c.code);
        EXPECT_FALSE(req->error().empty());
    }
    auto req = WebRequest::Get(Url("/fail"));
    req->Send();
    WaitFor(req);
    EXPECT_EQ(req->text(), "broken");
}

TEST_F(WebRequestTest, RedirectsAreFollowedUpToTheLimit) {
    // Three redirects against a limit of three just pass; the same path with a limit of two fails
    // on the third.
    auto ok = WebRequest::Get(Url("/hop/3"));
    ok->SetRedirectLimit(3);
    ok->Send();
    WaitFor(ok);
    EXPECT_EQ(ok->result(), WebRequestResult::Success) << ok->error();
    EXPECT_EQ(ok->text(), "arrived");
    // Headers are those of the final response only.
    EXPECT_EQ(ok->GetResponseHeader("Last-Modified"), "Tue, 10 Dec 2024 08:00:00 GMT");
    // The redirects on the way each carried a Location header, so finding one here would mean that
    // headers of earlier responses were mixed in.
    EXPECT_FALSE(ok->GetResponseHeader("Location").has_value());

    auto tooMany = WebRequest::Get(Url("/hop/3"));
    tooMany->SetRedirectLimit(2);
    tooMany->Send();
    WaitFor(tooMany);
    EXPECT_EQ(tooMany->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(tooMany->error(), "Redirect limit exceeded");

    // No limit is set on this request, so the endless loop is cut by the default one.
    auto loop = WebRequest::Get(Url("/loop"));
    loop->Send();
    WaitFor(loop);
    EXPECT_EQ(loop->error(), "Redirect limit exceeded");

    // A limit of zero means not following at all: the 302 is handed back as the response, with its
    // Location readable, instead of ending in the limit error.
    auto none = WebRequest::Get(Url("/hop/1"));
    none->SetRedirectLimit(0);
    none->Send();
    WaitFor(none);
    EXPECT_EQ(none->responseCode(), 302);
    EXPECT_EQ(none->GetResponseHeader("Location"), "/hop/0");
}

TEST_F(WebRequestTest, ServerThatNeverAnswersTimesOut) {
    SilentServer silent;
    auto req = WebRequest::Get(silent.Url("/"));
    // The first value limits connecting and the second the whole request. The response code stays
    // 0 because no status line arrived.
    req->SetTimeouts(0.2, 0.3);
    req->Send();
    WaitFor(req);
    EXPECT_EQ(req->result(), WebRequestResult::Timeout);
    EXPECT_EQ(req->responseCode(), 0);

    // The global default applies to requests without their own timeouts.
    const double connect = WebRequest::defaultConnectTimeout(), total = WebRequest::defaultTotalTimeout();
    // The defaults are static and shared by later requests, so the old values are saved first and
    // put back as soon as the wait is over, before the result is checked.
    WebRequest::SetDefaultTimeouts(0.2, 0.25);
    auto byDefault = WebRequest::Get(silent.Url("/"));
    byDefault->Send();
    WaitFor(byDefault);
    WebRequest::SetDefaultTimeouts(connect, total);
    EXPECT_EQ(byDefault->result(), WebRequestResult::Timeout);
    EXPECT_DOUBLE_EQ(WebRequest::defaultConnectTimeout(), 10.0);
    EXPECT_DOUBLE_EQ(WebRequest::defaultTotalTimeout(), 30.0);
}

// The idle timeout cuts a transfer that went silent, and only that: a slow
// but steady one runs past it, and what arrived before the silence is kept.
TEST_F(WebRequestTest, IdleTimeoutCutsOnlyAStalledTransfer) {
    auto steady = WebRequest::Get(Url("/trickle"));
    steady->SetIdleTimeout(0.25);
    steady->Send();
    WaitFor(steady);
    EXPECT_EQ(steady->result(), WebRequestResult::Success) << steady->error();
    EXPECT_EQ(steady->data().size(), 1000u);

    auto stalled = WebRequest::Get(Url("/stall"));
    stalled->SetIdleTimeout(0.25);
    const auto start = std::chrono::steady_clock::now();
    stalled->Send();
    WaitFor(stalled);
    EXPECT_EQ(stalled->result(), WebRequestResult::Timeout);
    // Two seconds lies far above the 0.25 s idle timeout but below both WaitFor's five seconds and
    // the 30 s default total, so passing shows that the idle timeout ended the request.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_NE(stalled->error().find("no data for"), std::string::npos) << stalled->error();
    // The status line and 500 bytes came in before the silence, and a timeout does not discard
    // them.
    EXPECT_EQ(stalled->responseCode(), 200);
    EXPECT_EQ(stalled->data().size(), 500u);
    // The body is short because of the timeout; the size limit must not be reported as the cause.
    EXPECT_FALSE(stalled->bodyTooLarge());
}

TEST_F(WebRequestTest, RefusedConnectionsAndForbiddenSchemesAreConnectionErrors) {
    const testsupport::ClosedPort closed;  // held: no parallel test can start listening there
    // The cases differ in cause: nothing listens on the closed port, two schemes are not
    // permitted, and the last is no address. Empty data matters most for the file address, as it
    // shows that no local content was returned.
    for (const std::string& url :
         {"http://127.0.0.1:" + std::to_string(closed.port()) + "/", std::string("file:///etc/hostname"),
          std::string("ftp://127.0.0.1/"), std::string("not a url")}) {
        auto req = WebRequest::Get(url);
        req->Send();
        WaitFor(req);
        EXPECT_EQ(req->result(), WebRequestResult::ConnectionError) << url;
        EXPECT_TRUE(req->data().empty()) << url;
        EXPECT_FALSE(req->error().empty()) << url;
    }
}

TEST_F(WebRequestTest, HeadersThatCouldSmuggleLinesAreRefused) {
    auto req = WebRequest::Get(Url("/hello"));
    // A line break inside the value would end this header and start another one in the request, so
    // the call returns false. An empty name or one with a space is refused as well.
    EXPECT_FALSE(req->SetRequestHeader("X-Token", "a\r\nX-Evil: 1"));
    EXPECT_FALSE(req->SetRequestHeader("Bad Name", "v"));
    EXPECT_FALSE(req->SetRequestHeader("", "v"));
    EXPECT_TRUE(req->SetRequestHeader("X-Token", "first"));
    // Names match without regard to case, so the second value replaces the first and the server
    // sees "second" alone.
    EXPECT_TRUE(req->SetRequestHeader("x-token", "second"));  // replaces
    req->Send();
    WaitFor(req);
    EXPECT_EQ(req->text(), "hello second");
    // Once the request has been sent, a header could no longer reach the server, and the call
    // reports that with false.
    EXPECT_FALSE(req->SetRequestHeader("X-Late", "1"));
}

TEST_F(WebRequestTest, DroppedRequestStillCompletesAndReportsOnce) {
    int completions = 0;
    {
        // The test's only handle goes out of scope at the closing brace while the transfer is
        // still running, so the request has to stay alive without it until it has reported.
        auto req = WebRequest::Get(Url("/count"));
        req->onComplete = [&](WebRequest& r) {
            ++completions;
            EXPECT_EQ(r.result(), WebRequestResult::Success);
        };
        req->Send();
        req->Send();  // a second Send does not start another transfer
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // No handle is left to ask isDone, so the loop watches the number of active requests instead.
    while (WebRequest::activeCount() > 0 && std::chrono::steady_clock::now() < until) {
        WebRequest::PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(completions, 1);
    // One hit on the server confirms that the second Send did not start a transfer of its own.
    EXPECT_EQ(m_hits.load(), 1);
}

TEST_F(WebRequestTest, AbortEndsTheRequest) {
    SilentServer silent;
    auto req = WebRequest::Get(silent.Url("/"));
    req->Send();
    // Abort takes effect within the call: the request is done and no longer counted as active
    // without any PollAll.
    req->Abort();
    EXPECT_TRUE(req->isDone());
    EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(req->error(), "Request aborted");
    EXPECT_EQ(WebRequest::activeCount(), 0u);
}

TEST_F(WebRequestTest, ForcedOfflineFailsAtOnceExceptOnLoopback) {
    engine::Reachability::SetOverrideForTests(false);
    auto away = WebRequest::Get("http://0.0.0.0:9/");
    away->Send();
    EXPECT_TRUE(away->isDone());  // no transfer was started
    EXPECT_EQ(away->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(away->error(), "Network is offline");

    auto local = WebRequest::Get(Url("/hello"));
    local->Send();
    WaitFor(local);
    // The override is static, so it is removed as soon as the local request has ended, before the
    // last check.
    engine::Reachability::SetOverrideForTests(std::nullopt);
    EXPECT_EQ(local->result(), WebRequestResult::Success);
}

// A component whose routine fetches a page, as the loading screen does.
class Fetcher : public engine::Component {
public:
    std::string url;
    std::shared_ptr<WebRequest> request;
    bool finished = false;
    void Start() override { StartCoroutine(Fetch()); }
    // The routine is suspended at co_await until the request has ended, so finished cannot become
    // true earlier. The request is kept in a member so that the test can read its result
    // afterwards.
    engine::Routine Fetch() {
        request = WebRequest::Get(url);
        co_await request->Send();
        finished = true;
    }
};

TEST_F(WebRequestTest, RoutineAwaitsTheRequestWhileTheEngineRuns) {
    engine::Engine::StartFreshWorld();
    auto* go = engine::GameObject::Create("fetcher");
    auto* fetcher = go->AddComponent<Fetcher>();
    // The address is set before the first Step, since Start launches the routine that reads it.
    fetcher->url = Url("/hello");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // PollAll is not called here on purpose: the engine's own step has to drive the transfer and
    // resume the routine.
    while (!fetcher->finished && std::chrono::steady_clock::now() < until) {
        engine::Engine::Get().Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(fetcher->finished);
    EXPECT_EQ(fetcher->request->result(), WebRequestResult::Success);
    EXPECT_EQ(fetcher->request->text(), "hello ");
    // The fetcher belongs to the world being replaced, so its results have to be read before this
    // call.
    engine::Engine::StartFreshWorld();
}

}  // namespace
