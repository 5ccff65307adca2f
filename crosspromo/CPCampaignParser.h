// `CPCampaignParser`: reads the campaign document strictly and converts it
// into CPJSON records. It needs nothing but the document, so the download
// (`CPJSONManager`), the cached copy and the fuzz target share one reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "crosspromo/CPModel.h"

namespace SDKBundle {

class CPCampaignParser {
public:
    static constexpr const char* Results = "results";
    static constexpr const char* MinimumVersion = "version_min";
    static constexpr const char* CappingDuration = "capping_duration";
    static constexpr const char* CacheDuration = "cache_duration";
    static constexpr const char* Ads = "ads";
    static constexpr const char* Id = "id";
    static constexpr const char* StoreId = "app_id";
    static constexpr const char* Placements = "placement";
    static constexpr const char* Format = "format";
    static constexpr const char* CappingLimit = "capping";
    static constexpr const char* Priority = "priority";
    static constexpr const char* Media = "media";
    static constexpr const char* ImpressionLink = "impression_link";
    static constexpr const char* ClickLink = "click_link";

    // What the download takes at most; a cached copy past it is refused too.
    static constexpr size_t kMaxDocumentBytes = size_t{1} << 20;

    // Nothing on any failure (logged).
    static std::optional<CPJSON> Parse(std::string_view source);
    // `type`: 0 a 32-bit integer, 1 a string, 2 an object, 3 an array.
    static bool TypeMatched(const nlohmann::json& parent, const char* key, int type);
};

}  // namespace SDKBundle
