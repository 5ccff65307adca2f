// `IFirebaseCallbacks`: told when a remote configuration fetch completed.
#pragma once

namespace SDKBundle {

class IFirebaseCallbacks {
public:
    virtual ~IFirebaseCallbacks() = default;
    virtual void FetchComplete() = 0;
};

}  // namespace SDKBundle
