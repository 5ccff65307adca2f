// The kit's device identifier: the one in use once the kit is initialised,
// otherwise a new "cp" + 32 hex digits each time (desktop builds have no
// platform device id, and the kit never reads hardware ids).
#pragma once

#include <string>

#include "core/RunState.h"

namespace SDKBundle {

struct CPUdid {
    // The identifier in use, kept for one game run.
    struct RunData {
        std::string udid;
    };
    static std::string& udid() { return core::CurrentRun<RunData>().udid; }
    static std::string Get();
    static std::string GetCustomUDID();
    // The platform's unique device identifier; "n/a" where there is none.
    static std::string PlatformDeviceId() { return "n/a"; }
};

}  // namespace SDKBundle
