// `SDKBundleProtocol`: what the start-up scene offers the SDK bundle, to be
// told when the consent popup was answered.
#pragma once

namespace SDKBundle {

class SDKBundleProtocol {
public:
    virtual ~SDKBundleProtocol() = default;
    virtual void GDPRPopupAccepted() = 0;
    // "Continue without": the game starts all the same.
    virtual void GDPRPopupDeclined() = 0;
};

}  // namespace SDKBundle
