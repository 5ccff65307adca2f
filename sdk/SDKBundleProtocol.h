// `SDKBundleProtocol`: what the start-up scene offers the SDK bundle, to be
// told when the consent popup was accepted.
#pragma once

namespace SDKBundle {

class SDKBundleProtocol {
public:
    virtual ~SDKBundleProtocol() = default;
    virtual void GDPRPopupAccepted() = 0;
};

}  // namespace SDKBundle
