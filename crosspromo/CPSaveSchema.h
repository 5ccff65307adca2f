// Record definition of the cross-promotion kit's saved state (CPData.save),
// also accepted under the kit's former namespace.
#pragma once

#include <string_view>

#include "nrbf/Schema.h"

namespace SDKBundle {

class CPSaveSchema {
public:
    static constexpr std::string_view kCPSaveData = "SDKBundle.CPSaveSystem+CPSaveData";
    static constexpr std::string_view kFormerCPSaveData = "CrossPromotion.CPSaveSystem+CPSaveData";

    static const nrbf::Schema& Get();
};

}  // namespace SDKBundle
