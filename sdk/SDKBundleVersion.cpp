// The SDK bundle's version text.
#include "sdk/SDKBundleVersion.h"

namespace SDKBundle {

std::string SDKBundleVersion::GetVersion() {
    return std::to_string(major_number) + "." + std::to_string(minor_number) + "." + std::to_string(patch_number);
}

}  // namespace SDKBundle
