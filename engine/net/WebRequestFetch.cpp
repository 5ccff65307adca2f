// Web requests in the browser build: the browser's own fetch (through
// emscripten's fetch API) carries them; completions arrive from the browser's
// event loop between frames and are handed to the caller at the next poll,
// so callbacks run where they do on the desktop (the Input phase).
#include "engine/net/WebRequest.h"

#ifdef __EMSCRIPTEN__

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include <emscripten/fetch.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/Reachability.h"

namespace engine {

namespace {

// These defaults are read when they are needed, not copied into a request. A changed timeout
// therefore reaches requests not yet sent, and a changed body limit also reaches those still in
// flight, because Complete asks for it at the end.
double g_defaultConnectTimeout = 10.0;
double g_defaultTotalTimeout = 30.0;
size_t g_defaultMaxBodyBytes = WebRequest::kDefaultMaxBodyBytes;
constexpr size_t kMaxHeaderBytes = 256u << 10;

// The sizes must be compared first: this form of std::equal reads as many characters from b as a
// has. The casts keep bytes above 127 from reaching std::tolower as negative values, which is
// undefined.
bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsTokenChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Line breaks are cut only at the end, where splitting on '\n' leaves a '\r': " text/html\r"
// becomes "text/html". Text made up only of blanks gives an empty string.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// "http://host:port/..." -> "host" (lower case; brackets kept for IPv6).
std::string HostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    size_t b = scheme + 3;
    size_t e = url.find_first_of("/?#", b);
    std::string authority = url.substr(b, e == std::string::npos ? std::string::npos : e - b);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host;
    // An IPv6 address has colons of its own, so it is cut at the bracket: "[::1]:8080" gives
    // "[::1]". If ']' is missing, npos + 1 wraps to 0 and the host is empty.
    if (!authority.empty() && authority[0] == '[') {
        host = authority.substr(0, authority.find(']') + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    std::transform(host.begin(), host.end(), host.begin(),
                   [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
    return host;
}

bool IsLoopbackUrl(const std::string& url) {
    const std::string h = HostOf(url);
    return h == "localhost" || h == "[::1]" || h.rfind("127.", 0) == 0;
}

bool IsHttpUrl(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
    return (scheme == "http" || scheme == "https") && url.find("://") == scheme.size();
}

// application/x-www-form-urlencoded escaping of one name or value.
std::string FormEscape(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Everything else is escaped byte by byte, so '&' (0x26) becomes "%26", a space becomes
        // "%20" rather than '+', and a multi-byte UTF-8 character gives one escape per byte.
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

// Rounds up, so a short timeout never turns into 0 ms: 0.001 s gives 1 and 0.0015 s gives 2. The
// upper bound gives 3,600,000, which fits a 32-bit long.
long Millis(double seconds) {
    const double clamped = std::clamp(seconds, WebRequest::kMinTimeoutSeconds, WebRequest::kMaxTimeoutSeconds);
    return static_cast<long>(std::ceil(clamped * 1000.0));
}

}  // namespace

// The requests in flight, kept alive until their fetch ends, and the ones the
// browser finished, waiting for the next poll.
struct WebRequestState {
    // Owns a reference to each running request, which is what lets a caller drop its own pointer
    // after Send.
    std::map<emscripten_fetch_t*, std::shared_ptr<WebRequest>> active;
    // The fetch stays open while it waits here, because Complete still has to read its status,
    // headers and body.
    std::vector<std::pair<std::shared_ptr<WebRequest>, emscripten_fetch_t*>> finished;
    bool polling = false;

    static WebRequestState& Get() {
        static WebRequestState state;
        return state;
    }

    void EnsureSystem() {
        if (polling) return;
        Engine::Get().AddSystem(Phase::Input, "net.webrequests", [] { WebRequest::PollAll(); });
    }

    // Serves success and failure alike, since Complete tells them apart by the status. It only
    // queues the request; no user callback runs from here.
    static void OnDone(emscripten_fetch_t* fetch) {
        WebRequestState& state = Get();
        auto it = state.active.find(fetch);
        if (it == state.active.end()) {
            emscripten_fetch_close(fetch);
            return;
        }
        // The reference is copied before the map entry goes, otherwise the erase could destroy the
        // request.
        state.finished.emplace_back(it->second, fetch);
        state.active.erase(it);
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

WebRequest::WebRequest(std::string method, std::string url) : m_method(std::move(method)), m_url(std::move(url)) {}

WebRequest::~WebRequest() { Detach(); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, which rules out std::make_shared. The object must be owned by a
    // shared_ptr, because Send and Abort call shared_from_this.
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const Fields& fields) {
    auto req = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += FormEscape(name) + "=" + FormEscape(value);
    }
    req->m_postBody = std::move(body);
    // Stored like any other header, so a later SetRequestHeader with "content-type" in any case
    // replaces it instead of adding a second one.
    req->m_requestHeaders.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return req;
}

bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    const bool nameOk = !name.empty() && std::all_of(name.begin(), name.end(), IsTokenChar);
    // The explicit length 3 keeps the NUL in the search set; a view built from the bare literal
    // would end before it.
    const bool valueOk = value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    if (!nameOk || !valueOk) {
        log::Error("WebRequest: refused request header \"" + std::string(nameOk ? name : "(invalid name)") + "\" for " +
                   m_url);
        return false;
    }
    // Send is where the headers are handed to the fetch, so a later change could not reach the
    // server. The caller gets false, as for an invalid header.
    if (m_sent) {
        log::Warning("WebRequest: header set after Send is ignored: " + std::string(name));
        return false;
    }
    // Setting a name again overwrites its value in place, so the list never holds two entries that
    // differ only in case.
    auto it = std::find_if(m_requestHeaders.begin(), m_requestHeaders.end(),
                           [&](const auto& h) { return IEquals(h.first, name); });
    if (it != m_requestHeaders.end()) {
        it->second = std::string(value);
    } else {
        m_requestHeaders.emplace_back(std::string(name), std::string(value));
    }
    return true;
}

bool WebRequest::IsValidTimeout(double seconds) {
    return std::isfinite(seconds) && seconds >= kMinTimeoutSeconds && seconds <= kMaxTimeoutSeconds;
}

double WebRequest::ClampTimeout(double seconds) {
    // NaN has to be caught before std::clamp, whose comparisons would let it through. For example
    // -1 gives 0, 0.0001 gives 0.001, and 5000 or infinity gives 3600.
    if (std::isnan(seconds) || seconds <= 0) return 0;
    return std::clamp(seconds, kMinTimeoutSeconds, kMaxTimeoutSeconds);
}

void WebRequest::SetTimeouts(double connectSeconds, double totalSeconds) {
    m_connectTimeout = ClampTimeout(connectSeconds);
    m_totalTimeout = ClampTimeout(totalSeconds);
}

// The browser's fetch has no progress timer of its own: a media download
// keeps only the total timeout there.
void WebRequest::SetIdleTimeout(double seconds) { m_idleTimeout = ClampTimeout(seconds); }

double WebRequest::connectTimeout() const { return m_connectTimeout > 0 ? m_connectTimeout : g_defaultConnectTimeout; }
double WebRequest::totalTimeout() const { return m_totalTimeout > 0 ? m_totalTimeout : g_defaultTotalTimeout; }

void WebRequest::SetMaxBodyBytes(size_t bytes) { m_maxBodyBytes = bytes; }
size_t WebRequest::maxBodyBytes() const { return m_maxBodyBytes > 0 ? m_maxBodyBytes : g_defaultMaxBodyBytes; }
void WebRequest::SetDefaultMaxBodyBytes(size_t bytes) {
    // Zero restores the built-in limit, so the global is never 0 and maxBodyBytes always returns a
    // real limit.
    g_defaultMaxBodyBytes = bytes > 0 ? bytes : kDefaultMaxBodyBytes;
}
size_t WebRequest::defaultMaxBodyBytes() { return g_defaultMaxBodyBytes; }

// The browser follows redirects itself, up to its own limit.
void WebRequest::SetRedirectLimit(int maxRedirects) { m_redirectLimit = std::max(0, maxRedirects); }

void WebRequest::SetDefaultTimeouts(double connectSeconds, double totalSeconds) {
    // A value that clamps to 0 leaves the current default as it is, so one of the two can be
    // changed by passing 0 for the other.
    if (const double c = ClampTimeout(connectSeconds); c > 0) g_defaultConnectTimeout = c;
    if (const double t = ClampTimeout(totalSeconds); t > 0) g_defaultTotalTimeout = t;
}
double WebRequest::defaultConnectTimeout() { return g_defaultConnectTimeout; }
double WebRequest::defaultTotalTimeout() { return g_defaultTotalTimeout; }

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    // Complete appends headers in the order they arrive, so searching from the back returns the
    // last one when a name is repeated.
    for (auto it = m_responseHeaders.rbegin(); it != m_responseHeaders.rend(); ++it) {
        if (IEquals(it->first, name)) return it->second;
    }
    return std::nullopt;
}

size_t WebRequest::OnBody(char*, size_t, size_t, void*) { return 0; }
size_t WebRequest::OnHeader(char*, size_t, size_t, void*) { return 0; }

WebRequest& WebRequest::Send() {
    if (m_sent) return *this;
    // Set before the checks, so a request that fails at once is not retried by a second Send. Such
    // failures call Finish directly, which means onComplete can run before Send returns.
    m_sent = true;
    WebRequestState& state = WebRequestState::Get();
    if (!IsHttpUrl(m_url)) {
        Finish(WebRequestResult::ConnectionError, "Only http and https are spoken");
        return *this;
    }
    if (Reachability::forcedOffline() && !IsLoopbackUrl(m_url)) {
        Finish(WebRequestResult::ConnectionError, "Network is offline");
        return *this;
    }

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", m_method.c_str());
    // The whole body is collected in fetch->data, from which Complete copies it.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser has no separate connect timeout: the total one bounds both.
    attr.timeoutMSecs = static_cast<unsigned long>(Millis(totalTimeout()));
    attr.onsuccess = &WebRequestState::OnDone;
    attr.onerror = &WebRequestState::OnDone;
    // Name/value pairs, NULL-terminated; the strings live in the request.
    std::vector<const char*> headers;
    for (const auto& [name, value] : m_requestHeaders) {
        headers.push_back(name.c_str());
        headers.push_back(value.c_str());
    }
    // With one header set, the array holds its name, its value and this terminator.
    headers.push_back(nullptr);
    attr.requestHeaders = headers.data();
    if (m_method == "POST") {
        // Points into the request rather than at a copy. The reference in state.active keeps these
        // bytes alive during the transfer.
        attr.requestData = m_postBody.data();
        attr.requestDataSize = m_postBody.size();
    }
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, m_url.c_str());
    if (!fetch) {
        Finish(WebRequestResult::ConnectionError, "Could not start the transfer");
        return *this;
    }
    m_easy = fetch;
    // OnDone looks the request up by this pointer and closes a fetch it cannot find. The entry
    // must therefore exist before the browser's event loop gets to run.
    state.active[fetch] = shared_from_this();
    state.EnsureSystem();
    return *this;
}

// Callers must hold their own reference, because erasing the map entry may drop the last other
// one. Abort does so with self, PollAll with its local list.
void WebRequest::Detach() {
    if (!m_easy) return;
    auto* fetch = static_cast<emscripten_fetch_t*>(m_easy);
    WebRequestState& state = WebRequestState::Get();
    // Still running: closing it aborts the browser's transfer.
    state.active.erase(fetch);
    // Covers a request that the browser has finished but no poll has handled yet; its entry would
    // otherwise keep a pointer to a closed fetch.
    std::erase_if(state.finished, [fetch](const auto& f) { return f.second == fetch; });
    emscripten_fetch_close(fetch);
    // A null m_easy makes a second Detach do nothing, and tells PollAll that a request in its
    // batch was aborted.
    m_easy = nullptr;
}

void WebRequest::Finish(WebRequestResult result, std::string error) {
    // The first result stands, so onComplete runs at most once per request.
    if (isDone()) return;
    m_result = result;
    m_error = std::move(error);
    if (m_result != WebRequestResult::Success) {
        log::Debug("WebRequest " + m_method + " " + m_url + ": " + WebRequestResultName(m_result) + " " + m_error);
    }
    if (onComplete) {
        // Runs a copy, because the callback may replace or clear onComplete, which would destroy
        // the function while it is executing.
        auto cb = onComplete;
        cb(*this);
    }
}

// Turns the ended fetch into a result, checking header size, missing answer, body size and status
// code in that order. The fetch must still be open, so Detach comes after it.
void WebRequest::Complete(int) {
    auto* fetch = static_cast<emscripten_fetch_t*>(m_easy);
    m_responseCode = fetch->status;
    if (const size_t n = emscripten_fetch_get_response_headers_length(fetch); n > 0 && n <= kMaxHeaderBytes) {
        // One extra byte leaves room for the terminating NUL, which the resize below removes
        // again.
        std::string raw(n + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
        raw.resize(n);
        size_t b = 0;
        while (b < raw.size()) {
            size_t e = raw.find('\n', b);
            if (e == std::string::npos) e = raw.size();
            const std::string_view line(raw.data() + b, e - b);
            if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0)
                m_responseHeaders.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
            b = e + 1;
        }
    } else if (n > kMaxHeaderBytes) {
        Finish(WebRequestResult::ConnectionError,
               "Response headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes");
        return;
    }
    if (fetch->status == 0) {
        // No answer at all: the browser reports a refused connection, a CORS
        // refusal and a timeout alike; a timeout shows as elapsed time.
        if (fetch->readyState == 4 && std::string_view(fetch->statusText).find("Timeout") != std::string_view::npos)
            Finish(WebRequestResult::Timeout, "Request timeout");
        else
            Finish(WebRequestResult::ConnectionError, "Could not reach the server");
        return;
    }
    // A body of exactly the limit is accepted. A longer one leaves m_body empty, while the
    // response code and headers set above remain readable.
    if (static_cast<size_t>(fetch->numBytes) > maxBodyBytes()) {
        Finish(WebRequestResult::ConnectionError,
               "Response body larger than " + std::to_string(maxBodyBytes()) + " bytes");
        return;
    }
    // Copied because the data belongs to the fetch, which Detach closes right after Complete.
    m_body.assign(reinterpret_cast<const uint8_t*>(fetch->data),
                  reinterpret_cast<const uint8_t*>(fetch->data) + fetch->numBytes);
    // The body is already stored here, so an error page can be read through text() after a
    // ProtocolError. Codes below 400, such as 304, count as Success.
    if (m_responseCode >= 400) {
        Finish(WebRequestResult::ProtocolError, "HTTP/1.1 " + std::to_string(m_responseCode));
    } else {
        Finish(WebRequestResult::Success, "");
    }
}

void WebRequest::Abort() {
    if (isDone()) return;
    // Detach may release the reference in state.active, which can be the last one; self keeps the
    // object alive through Finish and its callback.
    auto self = shared_from_this();
    Detach();
    Finish(WebRequestResult::ConnectionError, "Request aborted");
}

bool WebRequest::Ready() {
    // Polls on demand, so a waiting routine can see a finished transfer without the frame's system
    // run. Inside a callback of PollAll it only reports the state.
    if (!isDone() && !WebRequestState::Get().polling) PollAll();
    return isDone();
}

void WebRequest::PollAll() {
    WebRequestState& state = WebRequestState::Get();
    // A nested call from a callback returns here, so completions are never handled recursively.
    if (state.finished.empty() || state.polling) return;
    state.polling = true;
    // The batch is moved out because callbacks may abort requests, which erases from
    // state.finished and would invalidate the loop. Its references also keep each request alive
    // until its turn is over.
    auto finished = std::move(state.finished);
    state.finished.clear();
    for (auto& [req, fetch] : finished) {
        // An earlier completion's callback may have aborted this one.
        if (req->m_easy != fetch || req->isDone()) continue;
        req->Complete(0);
        // Closes the fetch only after Complete and the callback have finished with it.
        req->Detach();
    }
    state.polling = false;
}

size_t WebRequest::activeCount() {
    WebRequestState& state = WebRequestState::Get();
    // Requests that wait for the next poll still count, since their onComplete has not run yet.
    return state.active.size() + state.finished.size();
}

void WebRequest::AbortAll() {
    WebRequestState& state = WebRequestState::Get();
    // Loops over copies, because each Abort erases its entry through Detach. Requests that a
    // callback starts during the first loop are not in this copy.
    auto requests = state.active;
    for (auto& [fetch, req] : requests) req->Abort();
    auto finished = state.finished;
    for (auto& [req, fetch] : finished) req->Abort();
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
