/*
 * Drives a web request frame by frame, stops it when its body passes a limit, and words the result
 * for the log. SendBounded records an oversized body in the caller's CPTransfer, which must
 * therefore outlive the routine and is then passed to DescribeFailure with the same request.
 */
#include "crosspromo/CPNet.h"

#include <charconv>

namespace SDKBundle {

namespace {
bool AnnouncedTooLong(const engine::WebRequest& r, size_t maxBytes) {
    auto length = r.GetResponseHeader("Content-Length");
    if (!length) return false;
    unsigned long long n = 0;
    const auto [p, ec] = std::from_chars(length->data(), length->data() + length->size(), n);
    // A missing or unreadable length counts as not too long; the received bytes then decide. A
    // body of exactly maxBytes is allowed.
    return ec == std::errc() && n > maxBytes;
}
}  // namespace

engine::Routine SendBounded(std::shared_ptr<engine::WebRequest> request, size_t maxBytes, CPTransfer* outcome) {
    if (!request->sent()) request->Send();
    while (!request->isDone()) {
        if (request->data().size() > maxBytes || AnnouncedTooLong(*request, maxBytes)) {
            outcome->oversized = true;
            request->Abort();
            break;
        }
        co_await engine::NextFrame{};
    }
    // The last frame's bytes arrive together with the end of the transfer.
    if (request->data().size() > maxBytes) outcome->oversized = true;
}

std::string DescribeFailure(const engine::WebRequest& r, const CPTransfer& t) {
    if (t.oversized) return std::to_string(r.responseCode()) + " - body larger than the allowed size";
    std::string error = r.error();
    if (error.empty() && r.responseCode() >= 400) error = "HTTP error";
    return std::to_string(r.responseCode()) + " - " + error;
}

}  // namespace SDKBundle
