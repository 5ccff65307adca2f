// The kit's device identifier: the one in use once the kit is initialised,
// otherwise a new "cp" + 32 hex digits each time (desktop builds have no
// platform device id, and the kit never reads hardware ids).
#pragma once

#include <string>

namespace SDKBundle {

struct CPUdid {
    static inline std::string udid;
    static std::string Get();
    static std::string GetCustomUDID();
    // The platform's unique device identifier; "n/a" where there is none.
    static std::string PlatformDeviceId() { return "n/a"; }
};

}  // namespace SDKBundle
