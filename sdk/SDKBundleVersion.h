// `SDKBundleVersion`: the version of the SDK bundle layer.
#pragma once

#include <string>

namespace SDKBundle {

class SDKBundleVersion {
public:
    static constexpr int major_number = 1;
    static constexpr int minor_number = 8;
    static constexpr int patch_number = 5;

    // "1.8.5"
    static std::string GetVersion();
};

}  // namespace SDKBundle
