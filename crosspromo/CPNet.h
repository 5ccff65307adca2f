// Sending one of the kit's requests with a bound on the body it may bring
// back and the kit's own timeouts. The bound is also the web layer's body
// limit for the request, so a body over it always ends as "refused" here and
// never as a network error that would be retried.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"

namespace SDKBundle {

struct CPTransfer {
    bool oversized = false;
    // Network error, error status or oversized body.
    bool failed(const engine::WebRequest& r) const {
        return oversized || r.result() != engine::WebRequestResult::Success || r.responseCode() >= 400;
    }
};

enum class CPRequestKind {
    // Small answers (campaign document, tracking): "webTimeoutSeconds" bounds
    // the whole exchange.
    Document,
    // Pictures and videos: may take long on a slow link, so they are cut only
    // after "webTimeoutSeconds" without a byte.
    Media,
};

// Connect timeout from "webConnectTimeoutSeconds", the rest by kind (above).
void ApplyTimeouts(engine::WebRequest& request, CPRequestKind kind);

// Sends the request (if not sent yet) and returns once it ended.
engine::Routine SendBounded(std::shared_ptr<engine::WebRequest> request, size_t maxBytes, CPTransfer* outcome);

// "code - error text" for the logs.
std::string DescribeFailure(const engine::WebRequest& r, const CPTransfer& t);

}  // namespace SDKBundle
