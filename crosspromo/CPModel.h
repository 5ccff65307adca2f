// The kit's plain records: the converted campaign document (CPJSON,
// CPJSONAd, CPJSONAdPlacement), the live campaign model (CPCampaign, CPAd,
// CPMedia and its kinds) and the display records handed to the controllers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace SDKBundle {

// Highest campaign version the kit reads.
inline constexpr int32_t kCPKitVersion = 2;

// The saved copy of a document records its server by name; ServerFromName turns that back into a
// value and gives nothing for a name it does not know.
enum class REQUEST_SERVER : int32_t { PROD = 0, PREPROD = 1, UNDEFINED = 2 };
const char* ServerName(REQUEST_SERVER server);
std::optional<REQUEST_SERVER> ServerFromName(std::string_view name);

enum class CPAdFormat : int32_t { square = 0, interstitial = 1, native = 2, unknown = 3 };
enum class MediaType : int32_t { media_video = 0, media_image = 1, media_unknown = 2 };

struct CPStandardPlacements {
    static constexpr std::string_view AppStart = "app_start";
    static constexpr std::string_view GameStart = "game_start";
    static constexpr std::string_view GameNew = "game_new";
    static constexpr std::string_view GameEnd = "game_end";
    static constexpr std::string_view Homescreen = "homescreen";
};

// ---- The campaign document, as converted ----

struct CPJSONAdPlacement {
    std::string Impression_Link;
    std::string Click_Link;
};

// One ad as read from the document. Format is still text here, while CPAd holds it as a
// CPAdFormat. Placements is keyed by placement name, so an ad has at most one pair of links per
// placement.
struct CPJSONAd {
    int32_t Id = 0;
    std::string StoreId;
    std::map<std::string, CPJSONAdPlacement> Placements;
    int32_t Min_Version = 0;
    std::string Format;
    int32_t Capping_Limit = 0;
    int32_t Priority = 0;
    std::map<std::string, std::string> Media;
};

// Cache_Duration is compared in hours with the age of the saved document when CPJSONManager
// decides whether to reuse it.
struct CPJSON {
    int32_t Capping_Duration = 0;
    int32_t Cache_Duration = 0;
    int32_t Min_Version = 0;
    std::vector<CPJSONAd> Ads;
    void SetAds(std::vector<CPJSONAd> ads) { Ads = std::move(ads); }
};

// ---- The live model ----

struct CPAdPlacementLinks {
    std::string ImpressionLink;
    std::string ClickLink;
};

// Path stays unset until a local file is available, and setting it is what makes the media ready.
// Callback is a single slot: assigning a new function replaces the previous one.
class CPMedia {
public:
    virtual ~CPMedia() = default;
    MediaType Type = MediaType::media_unknown;
    std::string Url;
    std::optional<std::string> Path;
    std::function<void()> Callback;

    // Path is stored before Callback runs, so the callback already sees IsReady() as true. It runs
    // synchronously on every call, also when the path is the same. A callback assigned after the
    // path was set is not called for it, so check IsReady() when attaching late.
    void SetPath(std::string path) {
        Path = std::move(path);
        if (Callback) Callback();
    }
    // Tests only that a path was set; an empty string would count as ready too.
    bool IsReady() const { return Path.has_value(); }
};

class SquareVideo : public CPMedia {
public:
    std::string CallToAction;
    std::string VideoTitle;
    std::string AppName;
    bool UrgentStamp = false;
};

class Interstitial : public CPMedia {};

class Native : public CPMedia {
public:
    std::string AppName;
};

class CPAd {
public:
    int32_t Id = 0;
    std::map<std::string, CPAdPlacementLinks> Placements;
    CPAdFormat Format = CPAdFormat::unknown;
    int32_t CappingLimit = 0;
    int32_t DisplayNumber = 0;
    std::string FirstDisplayDate;
    int32_t Priority = 0;
    std::string StoreId;
    std::shared_ptr<CPMedia> AdMedia;
    // Receives the ad itself, so one function can serve several ads.
    std::function<void(CPAd&)> Callback;

    // Only swaps the pointer: the callback of the old or new media is not touched, and MediaReady
    // is not called even if the new media already has its path.
    void SetMedia(std::shared_ptr<CPMedia> media) { AdMedia = std::move(media); }
    void AddDisplay();
    void ResetDisplayCycle();
    // The map's default ordering cannot look up a string_view, hence the temporary string. The
    // match is exact, including case: "app_start" does not find "App_Start".
    bool HasPlacement(std::string_view placement) const { return Placements.count(std::string(placement)) > 0; }
    // Logs and answers nothing for a placement the ad does not list.
    std::optional<CPAdPlacementLinks> LinksForPlacement(std::string_view placement) const;
    void MediaReady() {
        if (Callback) Callback(*this);
    }
};

using CPAdPtr = std::shared_ptr<CPAd>;

struct CPCampaign {
    int32_t CappingDuration = 0;
    std::string CampaignRetrievalDate;
    int32_t CacheDuration = 0;
    std::vector<CPAdPtr> Ads;
    // Replaces the whole list without merging, and leaves the durations and retrieval date as they
    // were. Ads are shared pointers, so one still held elsewhere outlives its removal from here.
    void ReloadAds(std::vector<CPAdPtr> ads) { Ads = std::move(ads); }
};

// ---- Display records ----

class CPAdsManager;

// Holds its own copies of the path, names and links, so later changes to the ad do not reach a
// record already handed out.
class CPDisplayAsset {
public:
    virtual ~CPDisplayAsset() = default;
    std::string Path;
    std::string AppName;
    std::string StoreId;
    CPAdPlacementLinks TrackingLinks;
    engine::Ref<CPAdsManager> Instance;

    void TrackImpression() const;
    void TrackClick() const;
    // The shown file could not be played (see CPAdsManager::MediaUnplayable).
    void ReportUnplayable() const;
};

class CPDisplaySquare : public CPDisplayAsset {
public:
    std::string CallToAction;
    std::string VideoTitle;
    bool UrgentStamp = false;
};

class CPDisplayNative : public CPDisplayAsset {};
class CPDisplayInterstitial : public CPDisplayAsset {};

using CPDisplayAssetPtr = std::shared_ptr<CPDisplayAsset>;

}  // namespace SDKBundle
