/*
 * Picks the kit's identifier: the one stored for the run, then a platform id, else a random one
 * that is returned without being stored, so the caller must keep it.
 */
#include "crosspromo/CPUdid.h"

#include <random>

namespace SDKBundle {

std::string CPUdid::Get() {
    std::string& current = udid();
    if (!current.empty()) return current;
    if (std::string platform = PlatformDeviceId(); platform != "n/a") {
        current = platform;
        return current;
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
