// HTTP requests over libcurl's multi interface. Requests run without
// blocking: an engine system (Input phase) drives every transfer each frame,
// and a routine waits for one with `co_await request->Send();`.
//
//   auto req = engine::WebRequest::Get(url);
//   req->SetRequestHeader("If-Modified-Since", date);
//   co_await req->Send();
//   if (req->result() == engine::WebRequestResult::Success) Use(req->text());
//
// Every request has a connect and a total timeout (10 s and 30 s unless set
// per request or globally); past them it ends as Timeout, so a server that
// never answers cannot hold up a caller. Every request also has a body size
// limit (16 MiB unless set), so a server cannot fill the memory either. TLS certificates are verified, only
// http and https are spoken (also across redirects), and redirects are
// followed up to a limit (32 unless set). A request keeps itself alive while
// it is in flight, so a fire-and-forget GET still completes.
//
// In forced offline mode (Reachability) requests to other hosts than the
// loopback fail at once as ConnectionError.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, Timeout };
const char* WebRequestResultName(WebRequestResult r);

class WebRequest : public Awaitable, public std::enable_shared_from_this<WebRequest> {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    static std::shared_ptr<WebRequest> Get(std::string url);
    // application/x-www-form-urlencoded body; names and values are escaped.
    static std::shared_ptr<WebRequest> PostForm(std::string url, const Fields& fields);

    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Refused (false, logged) when the name is not an HTTP token or the value
    // holds a line break or NUL, so a header can never smuggle another one.
    bool SetRequestHeader(std::string_view name, std::string_view value);
    // Timeouts are seconds. A value <= 0 or NaN means "use the default"; any
    // other is brought into [kMinTimeoutSeconds, kMaxTimeoutSeconds], so no
    // value can switch the timeout off or overflow the conversion to ms.
    // Settings that hold a timeout should refuse what IsValidTimeout refuses.
    static constexpr double kMinTimeoutSeconds = 0.001;
    static constexpr double kMaxTimeoutSeconds = 3600.0;
    static bool IsValidTimeout(double seconds);
    static double ClampTimeout(double seconds);  // NaN and <= 0 come back as 0 (default)
    void SetTimeouts(double connectSeconds, double totalSeconds);
    void SetRedirectLimit(int maxRedirects);  // 0: redirects are not followed
    // Ends the transfer as Timeout once no byte moved for this long (<= 0 or
    // NaN: no idle limit). Large downloads over
    // slow links use it with a long total timeout, so they are cut only when
    // they stall, not because they take long.
    void SetIdleTimeout(double seconds);
    double idleTimeout() const { return m_idleTimeout; }
    // The timeouts the transfer uses (own or default), in seconds.
    double connectTimeout() const;
    double totalTimeout() const;

    static void SetDefaultTimeouts(double connectSeconds, double totalSeconds);
    static double defaultConnectTimeout();
    static double defaultTotalTimeout();

    // The largest response body kept, counted after decoding (the answer may
    // come gzip-compressed, or in any encoding libcurl decodes). A longer body
    // stops the transfer at the limit and ends it as ConnectionError
    // "Response body larger than N bytes", with no body kept. 0 means the
    // default (kDefaultMaxBodyBytes unless set globally).
    static constexpr size_t kDefaultMaxBodyBytes = 16u << 20;
    void SetMaxBodyBytes(size_t bytes);
    size_t maxBodyBytes() const;
    static void SetDefaultMaxBodyBytes(size_t bytes);
    static size_t defaultMaxBodyBytes();
    // The transfer ended because the body passed the limit.
    bool bodyTooLarge() const { return m_tooLarge; }

    // Starts the transfer (once; later calls only return the request).
    WebRequest& Send();
    // Stops an unfinished transfer; it ends as ConnectionError "Request aborted".
    void Abort();

    // Called on the main thread when the request ends, before routines
    // awaiting it resume.
    std::function<void(WebRequest&)> onComplete;

    bool Ready() override;  // Awaitable: true once done
    bool isDone() const { return m_result != WebRequestResult::InProgress; }
    bool sent() const { return m_sent; }
    WebRequestResult result() const { return m_result; }
    long responseCode() const { return m_responseCode; }  // 0 without a response
    const std::string& error() const { return m_error; }  // empty on success
    const std::string& url() const { return m_url; }
    const std::string& method() const { return m_method; }

    // Headers of the final response; names compare case-insensitively.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return m_responseHeaders; }
    std::string text() const { return std::string(m_body.begin(), m_body.end()); }
    const std::vector<uint8_t>& data() const { return m_body; }

    // Drives every transfer once and completes the finished ones. The engine
    // system calls it each frame; tools without a frame loop may call it.
    static void PollAll();
    static size_t activeCount();
    static void AbortAll();  // tests and shutdown

private:
    WebRequest(std::string method, std::string url);
    void Finish(WebRequestResult result, std::string error);
    void Complete(int curlCode);
    void Detach();
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    friend struct WebRequestState;

    std::string m_method;
    std::string m_url;
    std::string m_postBody;
    std::vector<std::pair<std::string, std::string>> m_requestHeaders;
    double m_connectTimeout = 0;
    double m_totalTimeout = 0;
    double m_idleTimeout = 0;
    std::chrono::steady_clock::time_point m_lastProgress;
    int64_t m_progressBytes = 0;
    bool m_idleTimedOut = false;
    std::optional<int> m_redirectLimit;
    size_t m_maxBodyBytes = 0;
    size_t m_headerBytes = 0;
    bool m_tooLarge = false;
    bool m_headersTooLarge = false;

    bool m_sent = false;
    void* m_easy = nullptr;        // CURL*
    void* m_headerList = nullptr;  // curl_slist*
    char m_errorBuffer[256] = {};
    WebRequestResult m_result = WebRequestResult::InProgress;
    long m_responseCode = 0;
    std::string m_error;
    std::vector<std::pair<std::string, std::string>> m_responseHeaders;
    std::vector<uint8_t> m_body;
};

}  // namespace engine
