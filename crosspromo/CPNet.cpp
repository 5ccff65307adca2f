/*
 * Bounds both the time and the size of the kit's web requests. ApplyTimeouts is meant for a
 * request before it is sent; SendBounded then drives it frame by frame and records in CPTransfer
 * whether the body went over the limit. DescribeFailure reads the same request and outcome
 * afterwards.
 */
#include "crosspromo/CPNet.h"

#include <charconv>

#include "data/Settings.h"

namespace SDKBundle {

namespace {
// A missing or unparsable header counts as "not too long", because this is only an early way out:
// the received bytes are still measured in SendBounded.
bool AnnouncedTooLong(const engine::WebRequest& r, size_t maxBytes) {
    auto length = r.GetResponseHeader("Content-Length");
    if (!length) return false;
    unsigned long long n = 0;
    const auto [p, ec] = std::from_chars(length->data(), length->data() + length->size(), n);
    return ec == std::errc() && n > maxBytes;
}

double SettingSeconds(const char* name, double fallback) {
    return Game::Settings::IsRegistered(name) ? Game::Settings::GetFloat(name) : fallback;
}
}  // namespace

void ApplyTimeouts(engine::WebRequest& request, CPRequestKind kind) {
    const double connect = SettingSeconds("webConnectTimeoutSeconds", 5);
    const double timeout = SettingSeconds("webTimeoutSeconds", 10);
    if (kind == CPRequestKind::Media) {
        request.SetTimeouts(connect, engine::WebRequest::kMaxTimeoutSeconds);
        request.SetIdleTimeout(timeout);
    } else {
        request.SetTimeouts(connect, timeout);
    }
}

// `outcome` is written across frames, so it must outlive the routine. A request that was sent
// earlier keeps whatever body limit it already had.
engine::Routine SendBounded(std::shared_ptr<engine::WebRequest> request, size_t maxBytes, CPTransfer* outcome) {
    if (!request->sent()) {
        // 0 would mean "the web layer's default"; nothing at all is allowed then.
        request->SetMaxBodyBytes(std::max<size_t>(maxBytes, 1));
        request->Send();
    }
    while (!request->isDone()) {
        // With maxBytes 0 the web layer is given a limit of 1, and a single received byte (1 > 0)
        // already marks the transfer oversized.
        if (request->data().size() > maxBytes || AnnouncedTooLong(*request, maxBytes)) {
            outcome->oversized = true;
            request->Abort();
            break;
        }
        co_await engine::NextFrame{};
    }
    // The last frame's bytes arrive together with the end of the transfer.
    if (request->data().size() > maxBytes || request->bodyTooLarge()) outcome->oversized = true;
}

std::string DescribeFailure(const engine::WebRequest& r, const CPTransfer& t) {
    if (t.oversized) return std::to_string(r.responseCode()) + " - body larger than the allowed size";
    std::string error = r.error();
    if (error.empty() && r.responseCode() >= 400) error = "HTTP error";
    return std::to_string(r.responseCode()) + " - " + error;
}

}  // namespace SDKBundle
