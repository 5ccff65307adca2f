// Sending one of the kit's requests with a bound on the body it may bring
// back. The web layer has no size limit of its own yet, so the routine watches
// the announced length and the bytes received each frame and aborts the
// transfer as soon as either passes the bound.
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

// Sends the request (if not sent yet) and returns once it ended.
engine::Routine SendBounded(std::shared_ptr<engine::WebRequest> request, size_t maxBytes, CPTransfer* outcome);

// "code - error text" for the logs.
std::string DescribeFailure(const engine::WebRequest& r, const CPTransfer& t);

}  // namespace SDKBundle
