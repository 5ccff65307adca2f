// `GDPRHandler`: told when the player grants or refuses consent.
#pragma once

namespace SDKBundle {

class GDPRHandler {
public:
    virtual ~GDPRHandler() = default;
    virtual void GrantGDPRConsent() = 0;
    virtual void DeclineGDPRConsent() = 0;
};

}  // namespace SDKBundle
