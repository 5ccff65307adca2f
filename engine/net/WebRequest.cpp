// Web requests: one libcurl multi handle shared by every request, driven by
// an engine system once per frame on the main thread.
#include "engine/net/WebRequest.h"

// The browser build speaks through fetch instead (WebRequestFetch.cpp).
#ifndef __EMSCRIPTEN__

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>

#include <curl/curl.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/Reachability.h"

namespace engine {

namespace {

// Send sets up a curl easy handle, adds it to the shared multi handle and stores the request in
// WebRequestState::active. PollAll drives the transfers, takes finished ones out of that map and
// hands their curl codes to Complete, which turns them into a WebRequestResult through Finish.
// OnHeader, OnBody and Progress run inside curl_multi_perform; when they stop a transfer they
// leave a flag for Complete to read. The shared state has no lock, so sending, polling and
// aborting belong on one thread.
double g_defaultConnectTimeout = 10.0;
double g_defaultTotalTimeout = 30.0;
int g_defaultRedirectLimit = 32;
size_t g_defaultMaxBodyBytes = WebRequest::kDefaultMaxBodyBytes;
// Response headers of all responses of one request together (redirects
// included); far above what any real server sends.
constexpr size_t kMaxHeaderBytes = 256u << 10;

bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The characters HTTP allows in a header name. Space and colon are not among them, so a checked
// name cannot end early or run into its value.
bool IsTokenChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The end also loses CR and LF because curl hands over header lines with their line ending.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// Uses curl's own URL parser, so a user name before '@' is not mistaken for the host. A URL that
// does not parse counts as not loopback.
bool IsLoopbackUrl(const std::string& url) {
    CURLU* u = curl_url();
    bool loopback = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
            const std::string h = host;
            loopback = h == "localhost" || h == "[::1]" || h == "::1" || h.rfind("127.", 0) == 0;
            curl_free(host);
        }
    }
    curl_url_cleanup(u);
    return loopback;
}

// Rounded up, so that a positive timeout never becomes 0 ms ("no timeout").
long Millis(double seconds) {
    const double clamped = std::clamp(seconds, WebRequest::kMinTimeoutSeconds, WebRequest::kMaxTimeoutSeconds);
    // 1.2345 s becomes 1235 ms when it lies within the limits.
    return static_cast<long>(std::ceil(clamped * 1000.0));
}

}  // namespace

// The shared multi handle and the requests in flight, which it keeps alive.
struct WebRequestState {
    CURLM* multi = nullptr;
    // Keyed by easy handle, since that is what curl's completion messages carry.
    std::map<CURL*, std::shared_ptr<WebRequest>> active;
    // True for the whole of PollAll, including its completion callbacks, so that a nested call
    // returns at once.
    bool polling = false;

    static WebRequestState& Get() {
        static WebRequestState state;
        return state;
    }

    WebRequestState() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
    }

    ~WebRequestState() {
        // Easy handles must leave the multi handle before it is cleaned up. Moving the map out
        // first means that nothing still listed in active is being torn down.
        auto requests = std::move(active);
        for (auto& [easy, req] : requests) req->Detach();
        requests.clear();
        curl_multi_cleanup(multi);
    }

    // Ends a transfer that moved no byte for its idle timeout.
    static int Progress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
        auto* req = static_cast<WebRequest*>(self);
        const auto now = std::chrono::steady_clock::now();
        const int64_t moved = static_cast<int64_t>(downloaded) + static_cast<int64_t>(uploaded);
        // Compared with != rather than >, so a counter that starts again from a lower value also
        // counts as movement.
        if (moved != req->m_progressBytes) {
            req->m_progressBytes = moved;
            req->m_lastProgress = now;
            return 0;
        }
        // With an idle timeout of 5 s and the last movement at second 12, the first call at or
        // after second 17 stops the transfer.
        if (now - req->m_lastProgress < std::chrono::duration<double>(req->m_idleTimeout)) return 0;
        // curl reports such a stop as a plain callback abort; this flag is what lets Complete call
        // it a timeout.
        req->m_idleTimedOut = true;
        return 1;  // anything but 0 stops the transfer
    }

    // The engine's systems are cleared when it is reset, so make sure the
    // poller is present whenever a transfer starts. Inside the poller it
    // obviously is, and replacing it there would pull it from under itself.
    void EnsureSystem() {
        if (polling) return;
        Engine::Get().AddSystem(Phase::Input, "net.webrequests", [] { WebRequest::PollAll(); });
    }
};

const char* WebRequestResultName(WebRequestResult r) {
    switch (r) {
        case WebRequestResult::InProgress: return "InProgress";
        case WebRequestResult::Success: return "Success";
        case WebRequestResult::ConnectionError: return "ConnectionError";
        case WebRequestResult::ProtocolError: return "ProtocolError";
        case WebRequestResult::Timeout: return "Timeout";
    }
    return "?";
}

// Nothing is sent until Send. The object must be owned by a shared_ptr, because Send and Abort
// call shared_from_this.
WebRequest::WebRequest(std::string method, std::string url) : m_method(std::move(method)), m_url(std::move(url)) {}

WebRequest::~WebRequest() {
    // The easy handle still refers to the header list, so it has to go before the list is freed.
    Detach();
    if (m_headerList) curl_slist_free_all(static_cast<curl_slist*>(m_headerList));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

// Builds the body up front: the fields a=1 and "b c"="x&y" become "a=1&b%20c=x%26y".
std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const Fields& fields) {
    auto req = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    WebRequestState::Get();  // curl_global_init before curl_easy_escape
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        // A length of 0 makes curl measure the text with strlen, which still gives an empty result
        // for an empty std::string.
        char* n = curl_easy_escape(nullptr, name.data(), static_cast<int>(name.size()));
        char* v = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
        body += n ? n : "";
        body += '=';
        body += v ? v : "";
        curl_free(n);
        curl_free(v);
    }
    req->m_postBody = std::move(body);
    // Stored like a caller's header, so SetRequestHeader can replace it before Send.
    req->m_requestHeaders.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return req;
}

bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    const bool nameOk = !name.empty() && std::all_of(name.begin(), name.end(), IsTokenChar);
    // The explicit length 3 keeps the NUL in the search set. CR or LF in a value would begin a new
    // header line.
    const bool valueOk = value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    if (!nameOk || !valueOk) {
        log::Error("WebRequest: refused request header \"" + std::string(nameOk ? name : "(invalid name)") + "\" for " +
                   m_url);
        return false;
    }
    // Send copies the headers into curl's list once, so a later change could not reach the
    // transfer.
    if (m_sent) {
        log::Warning("WebRequest: header set after Send is ignored: " + std::string(name));
        return false;
    }
    auto it = std::find_if(m_requestHeaders.begin(), m_requestHeaders.end(),
                           [&](const auto& h) { return IEquals(h.first, name); });
    if (it != m_requestHeaders.end()) {
        // A name that differs just in case replaces the value and keeps the first spelling, so the
        // header is not sent twice.
        it->second = std::string(value);
    } else {
        m_requestHeaders.emplace_back(std::string(name), std::string(value));
    }
    return true;
}

bool WebRequest::IsValidTimeout(double seconds) {
    return std::isfinite(seconds) && seconds >= kMinTimeoutSeconds && seconds <= kMaxTimeoutSeconds;
}

// 0 stands for "not set": NaN, zero and negative input all give it. Other values are pulled into
// the permitted range, so infinity becomes the maximum.
double WebRequest::ClampTimeout(double seconds) {
    if (std::isnan(seconds) || seconds <= 0) return 0;
    return std::clamp(seconds, kMinTimeoutSeconds, kMaxTimeoutSeconds);
}

// Passing 0 for either value leaves that one on the default, which is looked up when the timeout
// is read.
void WebRequest::SetTimeouts(double connectSeconds, double totalSeconds) {
    m_connectTimeout = ClampTimeout(connectSeconds);
    m_totalTimeout = ClampTimeout(totalSeconds);
}

double WebRequest::connectTimeout() const { return m_connectTimeout > 0 ? m_connectTimeout : g_defaultConnectTimeout; }
double WebRequest::totalTimeout() const { return m_totalTimeout > 0 ? m_totalTimeout : g_defaultTotalTimeout; }

void WebRequest::SetMaxBodyBytes(size_t bytes) { m_maxBodyBytes = bytes; }
size_t WebRequest::maxBodyBytes() const { return m_maxBodyBytes > 0 ? m_maxBodyBytes : g_defaultMaxBodyBytes; }
// 0 brings back the built-in limit rather than meaning "no limit".
void WebRequest::SetDefaultMaxBodyBytes(size_t bytes) {
    g_defaultMaxBodyBytes = bytes > 0 ? bytes : kDefaultMaxBodyBytes;
}
size_t WebRequest::defaultMaxBodyBytes() { return g_defaultMaxBodyBytes; }

// A limit of 0 turns following off in Send. A 3xx answer is then the final response and ends as
// Success, since Complete treats codes from 400 up as errors.
void WebRequest::SetRedirectLimit(int maxRedirects) { m_redirectLimit = std::max(0, maxRedirects); }
// Zero, negative or NaN leaves idle checking off, because Send installs the progress callback for
// positive values alone.
void WebRequest::SetIdleTimeout(double seconds) { m_idleTimeout = ClampTimeout(seconds); }

void WebRequest::SetDefaultTimeouts(double connectSeconds, double totalSeconds) {
    // The two values are judged separately, so an unusable one leaves its default as it was while
    // the other still takes effect.
    if (const double c = ClampTimeout(connectSeconds); c > 0) g_defaultConnectTimeout = c;
    if (const double t = ClampTimeout(totalSeconds); t > 0) g_defaultTotalTimeout = t;
}
double WebRequest::defaultConnectTimeout() { return g_defaultConnectTimeout; }
double WebRequest::defaultTotalTimeout() { return g_defaultTotalTimeout; }
std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    // The last occurrence wins, as when a proxy appends a second copy.
    for (auto it = m_responseHeaders.rbegin(); it != m_responseHeaders.rend(); ++it) {
        if (IEquals(it->first, name)) return it->second;
    }
    return std::nullopt;
}

// Called with decoded bytes: the limit holds for what the body inflates to.
size_t WebRequest::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* req = static_cast<WebRequest*>(self);
    const size_t n = size * count;
    // With a limit of 100 and 90 bytes held, a chunk of 10 fits and one of 11 is refused whole.
    // Comparing with the room left avoids a sum that could overflow.
    if (n > req->maxBodyBytes() - req->m_body.size()) {
        req->m_tooLarge = true;
        return 0;  // anything but n stops the transfer
    }
    req->m_body.insert(req->m_body.end(), data, data + n);
    return n;
}

size_t WebRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* req = static_cast<WebRequest*>(self);
    const std::string_view line(data, size * count);
    // This total is not reset when a new status line clears the list below, so a chain of
    // redirects shares one allowance.
    req->m_headerBytes += line.size();
    if (req->m_headerBytes > kMaxHeaderBytes) {
        req->m_headersTooLarge = true;
        return 0;
    }
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or a 100 Continue): only the final
        // one's headers are reported.
        req->m_responseHeaders.clear();
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        // Lines without a colon, such as the blank one that ends the headers, add nothing.
        req->m_responseHeaders.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return size * count;
}

// Sends at most once; a second call returns without effect. Set onComplete beforehand, because the
// early failures below run it before Send returns.
WebRequest& WebRequest::Send() {
    if (m_sent) return *this;
    m_sent = true;
    WebRequestState& state = WebRequestState::Get();

    // Loopback addresses are exempt, so a server on the same machine still works in offline mode.
    if (Reachability::forcedOffline() && !IsLoopbackUrl(m_url)) {
        Finish(WebRequestResult::ConnectionError, "Network is offline");
        return *this;
    }

    CURL* easy = curl_easy_init();
    if (!easy) {
        Finish(WebRequestResult::ConnectionError, "Could not create the transfer");
        return *this;
    }
    m_easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets are held to the same schemes, so a server cannot redirect the transfer to a
    // file address.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    const int redirects = m_redirectLimit.value_or(g_defaultRedirectLimit);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, redirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(redirects));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(connectTimeout()));
    // Covers the whole transfer, connecting and redirects included, so a steady but slow download
    // can still run out of time.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(totalTimeout()));
    if (m_idleTimeout > 0) {
        // libcurl's own low-speed limit averages over several seconds, so a
        // burst followed by silence would pass for a while; the progress
        // callback measures the silence itself.
        m_lastProgress = std::chrono::steady_clock::now();
        m_progressBytes = 0;
        // curl leaves the progress callback uncalled unless this is switched to 0.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequestState::Progress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    }
    // "" offers every encoding this libcurl decodes (gzip, deflate, and br or
    // zstd where built in); the body limit counts decoded bytes, so a small
    // compressed answer cannot inflate past it.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // A declared length over the limit is refused before any of it arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes()));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tollway");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    // curl keeps a raw pointer. It stays valid because the active map holds the request during the
    // transfer, and the destructor detaches the handle first.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    if (m_method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_postBody.size()));
        // curl does not copy the body, so m_postBody must stay unchanged while the handle exists.
        // The explicit size above lets it contain NUL bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_postBody.c_str());
    }
    curl_slist* headers = nullptr;
    // An empty "Expect:" keeps curl from waiting for 100 Continue on posts.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& [name, value] : m_requestHeaders) {
        // In curl's list syntax "Name;" sends a header with an empty value, whereas "Name:" would
        // remove the header.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers = curl_slist_append(headers, line.c_str());
    }
    // curl does not copy the list, so it is kept here and freed in the destructor.
    m_headerList = headers;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    if (curl_multi_add_handle(state.multi, easy) != CURLM_OK) {
        // The handle never joined the multi handle, so it is cleaned up directly instead of
        // through Detach.
        curl_easy_cleanup(easy);
        m_easy = nullptr;
        Finish(WebRequestResult::ConnectionError, "Could not start the transfer");
        return *this;
    }
    // From here the caller may drop its own pointer and the transfer goes on.
    state.active[easy] = shared_from_this();
    state.EnsureSystem();
    // Start connecting now rather than next frame.
    int running = 0;
    // A transfer that ends during this call is still reported by a later PollAll, so onComplete
    // does not run from here.
    curl_multi_perform(state.multi, &running);
    return *this;
}

// Can be called repeatedly, as a null m_easy makes it return. It leaves the active map alone:
// callers take the entry out themselves.
void WebRequest::Detach() {
    if (!m_easy) return;
    CURL* easy = static_cast<CURL*>(m_easy);
    curl_multi_remove_handle(WebRequestState::Get().multi, easy);
    curl_easy_cleanup(easy);
    m_easy = nullptr;
}

void WebRequest::Finish(WebRequestResult result, std::string error) {
    // The first result stands. A request aborted by another one's callback keeps that result when
    // its own turn comes in PollAll.
    if (isDone()) return;
    m_result = result;
    m_error = std::move(error);
    if (m_result != WebRequestResult::Success) {
        log::Debug("WebRequest " + m_method + " " + m_url + ": " + WebRequestResultName(m_result) + " " + m_error);
    }
    if (onComplete) {
        // Calling a copy lets the callback replace or clear onComplete without destroying the
        // function that is running.
        auto cb = onComplete;
        cb(*this);
    }
}

void WebRequest::Complete(int code) {
    CURL* easy = static_cast<CURL*>(m_easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &m_responseCode);
    const auto c = static_cast<CURLcode>(code);
    if (c == CURLE_OK) {
        // curl counts a delivered 404 as a successful transfer, so HTTP errors are told apart
        // here. The body received with them is kept.
        if (m_responseCode >= 400) {
            Finish(WebRequestResult::ProtocolError, "HTTP/1.1 " + std::to_string(m_responseCode));
        } else {
            Finish(WebRequestResult::Success, "");
        }
        return;
    }
    // The buffer holds the more specific message when curl wrote one; otherwise the general text
    // for the code is used.
    std::string detail = m_errorBuffer[0] ? std::string(m_errorBuffer) : std::string(curl_easy_strerror(c));
    // The flags are tested ahead of the general codes, because a stop requested by a callback
    // reaches this point as an ordinary write or abort error.
    if (m_headersTooLarge) {
        Finish(WebRequestResult::ConnectionError,
               "Response headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes");
    } else if (m_tooLarge || c == CURLE_FILESIZE_EXCEEDED) {
        // Also covers a body refused by its declared length, where OnBody had no chance to set the
        // flag.
        m_tooLarge = true;
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<uint8_t>().swap(m_body);
        Finish(WebRequestResult::ConnectionError,
               "Response body larger than " + std::to_string(maxBodyBytes()) + " bytes");
    } else if (m_idleTimedOut) {
        Finish(WebRequestResult::Timeout, "Request timeout: no data for " + std::to_string(m_idleTimeout) + " s");
    } else if (c == CURLE_OPERATION_TIMEDOUT) {
        Finish(WebRequestResult::Timeout, "Request timeout: " + detail);
    } else if (c == CURLE_TOO_MANY_REDIRECTS) {
        Finish(WebRequestResult::ConnectionError, "Redirect limit exceeded");
    } else {
        Finish(WebRequestResult::ConnectionError, detail);
    }
}

void WebRequest::Abort() {
    if (isDone()) return;
    WebRequestState& state = WebRequestState::Get();
    // Erasing the map entry may drop the last other reference; this one keeps the object alive
    // through Finish.
    auto self = shared_from_this();
    if (m_easy) state.active.erase(static_cast<CURL*>(m_easy));
    Detach();
    Finish(WebRequestResult::ConnectionError, "Request aborted");
}

bool WebRequest::Ready() {
    // Also drive the transfers here, so an awaiting routine finishes even if
    // the engine was reset and lost its poller since the request started.
    if (!isDone() && !WebRequestState::Get().polling) PollAll();
    return isDone();
}

void WebRequest::PollAll() {
    WebRequestState& state = WebRequestState::Get();
    if (state.active.empty() || state.polling) return;
    state.polling = true;
    int running = 0;
    curl_multi_perform(state.multi, &running);
    std::vector<std::pair<std::shared_ptr<WebRequest>, int>> finished;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(state.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = state.active.find(msg->easy_handle);
        if (it == state.active.end()) continue;
        // The code is copied now because Detach removes the handle, after which curl's message is
        // no longer valid. The shared_ptr copy keeps the request alive once its map entry is
        // erased.
        finished.emplace_back(it->second, static_cast<int>(msg->data.result));
        state.active.erase(it);
    }
    // Complete outside the read loop: completion callbacks may start or abort
    // other requests.
    for (auto& [req, code] : finished) {
        // Complete reads the response code from the easy handle, so it has to run before Detach
        // destroys that handle.
        req->Complete(code);
        req->Detach();
    }
    // Cleared after the callbacks, so a Ready or PollAll call made inside one does not begin a
    // second round.
    state.polling = false;
}

// Finished requests have already left the map when their callbacks run, so a callback does not
// find its own request counted.
size_t WebRequest::activeCount() { return WebRequestState::Get().active.size(); }

void WebRequest::AbortAll() {
    WebRequestState& state = WebRequestState::Get();
    // Works on a copy because Abort erases from the map. Requests that callbacks start meanwhile
    // are not in the copy and keep running.
    auto requests = state.active;
    for (auto& [easy, req] : requests) req->Abort();
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
