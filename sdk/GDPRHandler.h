// `GDPRHandler`: told when the player grants consent.
#pragma once

namespace SDKBundle {

class GDPRHandler {
public:
    virtual ~GDPRHandler() = default;
    virtual void GrantGDPRConsent() = 0;
};

}  // namespace SDKBundle
