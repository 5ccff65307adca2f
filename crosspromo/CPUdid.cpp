/*
 * Resolves the device identifier: an id already held in `udid` wins, then a platform id, which is
 * stored, and last a random one, which is not.
 */
#include "crosspromo/CPUdid.h"

#include <random>

namespace SDKBundle {

std::string CPUdid::Get() {
    if (!udid.empty()) return udid;
    if (std::string platform = PlatformDeviceId(); platform != "n/a") {
        udid = platform;
        return udid;
    }
    return GetCustomUDID();
}

std::string CPUdid::GetCustomUDID() {
    static const char* kHex = "0123456789abcdef";
    std::random_device rd;
    std::string out = "cp";
    for (int i = 0; i < 32; ++i) out += kHex[rd() & 15u];
    return out;
}

}  // namespace SDKBundle
