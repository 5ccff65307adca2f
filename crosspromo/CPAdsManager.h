// The kit's live campaign model. `CPAdsManager` builds the ads from the
// converted document, remembers one selected ad per format (kept across runs
// through the saved state), hands out the ready ones and sends impression and
// click tracking. `CPConfigManager` holds the selection rules: lowest priority
// number first, per-ad capping, random choice among equals.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "crosspromo/CPModel.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace SDKBundle {

class CPJSONManager;

class ICPAdCallbacks {
public:
    virtual ~ICPAdCallbacks() = default;
    virtual void AdSelected(const CPAdPtr& ad) = 0;
    virtual void AdReady(const CPAdPtr& ad) = 0;
    virtual void AdShown(const CPAdPtr& ad) = 0;
};

class CPConfigManager : public engine::Component {
public:
    CPAdPtr SelectAdByPriority(const std::vector<CPAdPtr>& ads, CPAdFormat format);
    static std::vector<CPAdPtr> GetAdsForFormat(const std::vector<CPAdPtr>& ads, CPAdFormat format);
    static void CheckFormatBlockingCapping(const std::vector<CPAdPtr>& adsToCheck);
    static int32_t GetHighestPriorityAvailable(const std::vector<CPAdPtr>& ads);
    static std::vector<CPAdPtr> GetEligiblesAds(const std::vector<CPAdPtr>& ads, int32_t priority);
    static bool IsCapped(const CPAd& targetAd) { return targetAd.DisplayNumber >= targetAd.CappingLimit; }
    static void CheckCapping(const std::vector<CPAdPtr>& adsToCheck, int32_t cappingDuration);
    size_t RandomIndexForRange(size_t range);
    static bool AdNeedReset(const std::string& adDate, int32_t cappingDuration);
    static bool CheckJSONRefresh(const std::string& jsonDate, int32_t cacheDuration);
    static bool JSONNeedsRefresh(const std::string& jsonDate, int32_t cacheDuration);

private:
    std::mt19937 m_random{std::random_device{}()};
};

class CPAdsManager : public engine::Component {
public:
    static constexpr const char* AssetUrl = "asset_url";
    static constexpr const char* AssetType = "asset_type";
    static constexpr const char* AppName = "app_name";
    static constexpr const char* Title = "title";
    static constexpr const char* UrgentStamp = "urgent_stamp";
    static constexpr const char* CallToAction = "call_to_action";

    // Tracking answers carry nothing the kit reads; a larger one is cut off.
    size_t maxTrackingBytes = 64u << 10;

    // Titles, app names and button labels from the campaign are cut to this
    // many bytes (at a code point): they are shown as they come.
    static constexpr size_t kMaxShownTextBytes = 256;
    static std::string ShownText(std::string text);

    std::optional<CPCampaign> Campaign;
    std::map<std::string, int32_t> SelectedAds;
    std::map<int32_t, int32_t> AdsSavedDisplayNumbers;
    std::map<int32_t, std::string> AdsSavedFirstDisplayCycle;

    void SetCallbacks(ICPAdCallbacks* value) { m_callbacks = value; }
    void LoadSavedAds();
    void RefreshCampaign(const CPJSONManager& json);
    CPCampaign CreateCampaignFromJSON(const CPJSON& s, const std::string& retrievalDate);
    void LoadAds(CPConfigManager& config) { FillFormats(config); }
    CPAdPtr GetSelectedAdForFormat(CPAdFormat format) const;
    void ReplaceAdForFormat(CPConfigManager& config, CPAdFormat format);

    static std::string GetStringFromFormat(CPAdFormat format);
    static CPAdFormat GetFormatFromString(std::string_view text);
    static MediaType MediaFromString(std::string_view text);

    int32_t DisplayedNumberOfAd(int32_t adId) const;
    std::string FirstDisplayed(int32_t adId) const;
    void AdMediaLoaded(const CPAdPtr& ad);
    // A creative could not play its file: every ad using it stops being
    // ready, and the cache keeps it from being offered until it changes.
    void MediaUnplayable(const std::string& path);
    void AdShown(const CPAdPtr& ad);
    void TrackImpression(const std::string& url);
    void AdClick(const std::string& url, const std::string& storeId);

    // Requests in flight (tests wait for them).
    size_t trackingInFlight() const { return m_tracking; }

private:
    CPAdPtr CreateAdFromJSON(const CPJSONAd& source);
    void FillFormats(CPConfigManager& config);
    engine::Routine Track(std::string url);

    ICPAdCallbacks* m_callbacks = nullptr;
    size_t m_tracking = 0;
};

}  // namespace SDKBundle
