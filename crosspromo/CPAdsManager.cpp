// Campaign model, selection per format, and tracking.
#include "crosspromo/CPAdsManager.h"

#include <algorithm>

#include "crosspromo/CPDateHandler.h"
#include "crosspromo/CPFileManager.h"
#include "crosspromo/CPJSONManager.h"
#include "crosspromo/CPLog.h"
#include "crosspromo/CPNet.h"
#include "crosspromo/CPSaveSystem.h"
#include "crosspromo/CPUdid.h"
#include "engine/net/UrlOpener.h"

namespace SDKBundle {

// ---- model records ----

const char* ServerName(REQUEST_SERVER server) {
    switch (server) {
        case REQUEST_SERVER::PROD: return "PROD";
        case REQUEST_SERVER::PREPROD: return "PREPROD";
        case REQUEST_SERVER::UNDEFINED: return "UNDEFINED";
    }
    return "UNDEFINED";
}

// Matches case-sensitively. An unrecognised name gives an empty optional, which differs from the
// name "UNDEFINED": that one is a valid value.
std::optional<REQUEST_SERVER> ServerFromName(std::string_view name) {
    if (name == "PROD") return REQUEST_SERVER::PROD;
    if (name == "PREPROD") return REQUEST_SERVER::PREPROD;
    if (name == "UNDEFINED") return REQUEST_SERVER::UNDEFINED;
    return {};
}

// The date is stamped only by the first display of a cycle, so the capping period runs from there.
// After three displays DisplayNumber is 3 and the date is still that of the first.
void CPAd::AddDisplay() {
    if (DisplayNumber == 0) FirstDisplayDate = CPDateHandler::CurrentDate();
    ++DisplayNumber;
}

// Puts the ad back in the state of one never shown: a count of 0 and the minimum date are also
// what DisplayedNumberOfAd and FirstDisplayed return for an ad without saved data.
void CPAd::ResetDisplayCycle() {
    DisplayNumber = 0;
    FirstDisplayDate = CPDateHandler::MinValueDate();
}

std::optional<CPAdPlacementLinks> CPAd::LinksForPlacement(std::string_view placement) const {
    auto it = Placements.find(std::string(placement));
    if (it == Placements.end()) {
        CPLog::LogError("Placement : " + std::string(placement) +
                        " is unknown, unable to return corresponding tracking links");
        return {};
    }
    return it->second;
}

void CPDisplayAsset::TrackImpression() const {
    if (CPAdsManager* m = Instance.get()) m->TrackImpression(TrackingLinks.ImpressionLink);
}

void CPDisplayAsset::TrackClick() const {
    if (CPAdsManager* m = Instance.get()) m->AdClick(TrackingLinks.ClickLink, StoreId);
}

// Hands over the file's path rather than the ad, so the manager can withdraw the file from each ad
// that uses it.
void CPDisplayAsset::ReportUnplayable() const {
    if (CPAdsManager* m = Instance.get()) m->MediaUnplayable(Path);
}

// ---- selection rules ----

std::vector<CPAdPtr> CPConfigManager::GetAdsForFormat(const std::vector<CPAdPtr>& ads, CPAdFormat format) {
    // Null entries are dropped here. The capping and priority steps that SelectAdByPriority runs
    // on this list dereference its entries without a check.
    std::vector<CPAdPtr> out;
    for (const CPAdPtr& a : ads)
        if (a && a->Format == format) out.push_back(a);
    return out;
}

// Keeps a format from running dry: once all its ads are capped, they all start a new cycle,
// whatever their dates. A single uncapped ad is enough to leave every count as it is.
void CPConfigManager::CheckFormatBlockingCapping(const std::vector<CPAdPtr>& ads) {
    if (ads.empty()) return;
    if (std::all_of(ads.begin(), ads.end(), [](const CPAdPtr& a) { return IsCapped(*a); }))
        for (const CPAdPtr& a : ads) a->ResetDisplayCycle();
}

// A lower number means a higher priority. Uncapped ads with priorities 3, 1 and 2 give 1; if the
// ad with 1 is capped, the result is 2. With no uncapped ad the result is -1.
int32_t CPConfigManager::GetHighestPriorityAvailable(const std::vector<CPAdPtr>& ads) {
    std::optional<int32_t> best;
    for (const CPAdPtr& a : ads)
        if (!IsCapped(*a) && (!best || a->Priority < *best)) best = a->Priority;
    const int32_t value = best.value_or(-1);
    CPLog::Log("Returning aimed Priority : " + std::to_string(value));
    return value;
}

// Keeps all ads that tie on the priority, so that the random draw can share the displays among
// them.
std::vector<CPAdPtr> CPConfigManager::GetEligiblesAds(const std::vector<CPAdPtr>& ads, int32_t priority) {
    std::vector<CPAdPtr> out;
    for (const CPAdPtr& a : ads)
        if (!IsCapped(*a) && a->Priority == priority) out.push_back(a);
    return out;
}

size_t CPConfigManager::RandomIndexForRange(size_t range) {
    // The distribution includes both of its bounds, hence range - 1, which would wrap around to
    // the largest size_t for a range of 0. The 0 returned here is no valid index into an empty
    // list, so callers must rule that case out first.
    if (range == 0) return 0;
    return std::uniform_int_distribution<size_t>(0, range - 1)(m_random);
}

// Narrows the list in steps: the format's ads, then a cycle restart if all are capped, then the
// best uncapped priority, then a random pick among the ties. With priorities 1 (capped), 2, 2 and
// 5, one of the two ads with 2 is drawn. The restart has to come before the priority is read, or a
// fully capped format would yield nothing.
CPAdPtr CPConfigManager::SelectAdByPriority(const std::vector<CPAdPtr>& ads, CPAdFormat format) {
    const std::vector<CPAdPtr> ofFormat = GetAdsForFormat(ads, format);
    CheckFormatBlockingCapping(ofFormat);
    std::vector<CPAdPtr> eligible;
    // With no ads of the format, or if all still count as capped after the restart, the list stays
    // empty and the result is null.
    bool anyUncapped = std::any_of(ofFormat.begin(), ofFormat.end(), [](const CPAdPtr& a) { return !IsCapped(*a); });
    if (anyUncapped) eligible = GetEligiblesAds(ofFormat, GetHighestPriorityAvailable(ofFormat));
    if (eligible.empty()) {
        CPLog::LogWarning("Unable to select an Ad, There is no eligible ads for format " +
                          CPAdsManager::GetStringFromFormat(format));
        return nullptr;
    }
    return eligible[RandomIndexForRange(eligible.size())];
}

// The time-based restart, judged for each ad on its own from its first display date.
// CheckFormatBlockingCapping is the other way a cycle restarts and ignores time.
void CPConfigManager::CheckCapping(const std::vector<CPAdPtr>& ads, int32_t cappingDuration) {
    for (const CPAdPtr& a : ads)
        if (a && AdNeedReset(a->FirstDisplayDate, cappingDuration)) a->ResetDisplayCycle();
}

bool CPConfigManager::AdNeedReset(const std::string& adDate, int32_t cappingDuration) {
    return CPDateHandler::HoursDifferenceWithNow(adDate, cappingDuration);
}
// The campaign refresh and the capping reset share one date test, so a change to
// HoursDifferenceWithNow affects both.
bool CPConfigManager::CheckJSONRefresh(const std::string& jsonDate, int32_t cacheDuration) {
    return CPDateHandler::HoursDifferenceWithNow(jsonDate, cacheDuration);
}
bool CPConfigManager::JSONNeedsRefresh(const std::string& jsonDate, int32_t cacheDuration) {
    return CPDateHandler::HoursDifferenceWithNow(jsonDate, cacheDuration);
}

// ---- the model ----

std::string CPAdsManager::GetStringFromFormat(CPAdFormat format) {
    // These names are also the keys of SelectedAds, which is filled from the saved data. Renaming
    // one would leave the saved selection of that format unfound.
    switch (format) {
        case CPAdFormat::square: return "square";
        case CPAdFormat::interstitial: return "interstitial";
        case CPAdFormat::native: return "native";
        case CPAdFormat::unknown: return "unknown";
    }
    return "unknown";
}

std::string CPAdsManager::ShownText(std::string text) {
    if (text.size() <= kMaxShownTextBytes) return text;
    // text[end] is the first byte to be dropped, and it exists because the text is longer than the
    // limit. If it continues a UTF-8 character, the cut moves back to that character's first byte.
    // A three-byte character starting one byte before the limit is dropped whole, leaving the
    // limit minus one byte.
    size_t end = kMaxShownTextBytes;
    // Cut before a code point, never inside one.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// Case-sensitive; any other text becomes unknown, a format for which FillFormats makes no new
// selection.
CPAdFormat CPAdsManager::GetFormatFromString(std::string_view text) {
    if (text == "square") return CPAdFormat::square;
    if (text == "interstitial") return CPAdFormat::interstitial;
    if (text == "native") return CPAdFormat::native;
    return CPAdFormat::unknown;
}

MediaType CPAdsManager::MediaFromString(std::string_view text) {
    if (text == "video") return MediaType::media_video;
    if (text == "image") return MediaType::media_image;
    return MediaType::media_unknown;
}

// Must run before RefreshCampaign, because new ads read their display count and first date from
// these maps. The maps are cleared before the test for saved data, so without a save they end up
// empty rather than stale.
void CPAdsManager::LoadSavedAds() {
    AdsSavedDisplayNumbers.clear();
    AdsSavedFirstDisplayCycle.clear();
    SelectedAds.clear();
    if (!CPSaveSystem::savedData()) return;
    for (const auto& [k, v] : CPSaveSystem::savedData()->AdsDisplayNumbers) AdsSavedDisplayNumbers[k] = v;
    for (const auto& [k, v] : CPSaveSystem::savedData()->AdsFirstDisplayCycle) AdsSavedFirstDisplayCycle[k] = v;
    for (const auto& [k, v] : CPSaveSystem::savedData()->SelectedAdsForFormat) SelectedAds[k] = v;
}

int32_t CPAdsManager::DisplayedNumberOfAd(int32_t adId) const {
    auto it = AdsSavedDisplayNumbers.find(adId);
    return it == AdsSavedDisplayNumbers.end() ? 0 : it->second;
}

std::string CPAdsManager::FirstDisplayed(int32_t adId) const {
    auto it = AdsSavedFirstDisplayCycle.find(adId);
    return it == AdsSavedFirstDisplayCycle.end() ? CPDateHandler::MinValueDate() : it->second;
}

// Builds new ad objects and replaces the whole campaign. Display counts come from the saved maps,
// not from the ads being replaced.
void CPAdsManager::RefreshCampaign(const CPJSONManager& json) {
    Campaign = CreateCampaignFromJSON(json.JSONContent(), json.JSONRetrievalDate());
}

CPCampaign CPAdsManager::CreateCampaignFromJSON(const CPJSON& s, const std::string& retrievalDate) {
    CPCampaign c;
    c.CappingDuration = s.Capping_Duration;
    c.CacheDuration = s.Cache_Duration;
    c.CampaignRetrievalDate = retrievalDate;
    std::vector<CPAdPtr> ads;
    for (const CPJSONAd& a : s.Ads) ads.push_back(CreateAdFromJSON(a));
    c.ReloadAds(std::move(ads));
    return c;
}

CPAdPtr CPAdsManager::CreateAdFromJSON(const CPJSONAd& source) {
    auto ad = std::make_shared<CPAd>();
    ad->Format = GetFormatFromString(source.Format);
    for (const auto& [name, p] : source.Placements) ad->Placements[name] = {p.Impression_Link, p.Click_Link};
    ad->DisplayNumber = DisplayedNumberOfAd(source.Id);
    ad->FirstDisplayDate = FirstDisplayed(source.Id);
    ad->Id = source.Id;
    ad->Priority = source.Priority;
    ad->CappingLimit = source.Capping_Limit;
    ad->StoreId = source.StoreId;
    engine::Ref<CPAdsManager> self(this);
    // The ad stores this callback, so a shared pointer captured in it would make the ad own itself
    // and never be freed. The manager is tested as well, since an ad held elsewhere can outlive
    // it.
    std::weak_ptr<CPAd> weak = ad;
    ad->Callback = [self, weak](CPAd&) {
        if (auto a = weak.lock(); a && self) self->AdMediaLoaded(a);
    };
    // A missing key reads as an empty string, so an ad without an asset type gets media_unknown
    // and one without the stamp entry is not urgent.
    auto text = [&](const char* key) {
        auto it = source.Media.find(key);
        return it == source.Media.end() ? std::string() : it->second;
    };
    // What the server sends is shown on the player's screen: a title or a
    // button label is a few words, never a page.
    auto shown = [&](const char* key) { return ShownText(text(key)); };
    std::shared_ptr<CPMedia> media;
    switch (ad->Format) {
        case CPAdFormat::square: {
            auto m = std::make_shared<SquareVideo>();
            m->CallToAction = shown(CallToAction);
            m->VideoTitle = shown(Title);
            m->AppName = shown(AppName);
            m->UrgentStamp = text(UrgentStamp) == "true";
            media = m;
            break;
        }
        case CPAdFormat::interstitial: media = std::make_shared<Interstitial>(); break;
        case CPAdFormat::native: {
            auto m = std::make_shared<Native>();
            m->AppName = shown(AppName);
            media = m;
            break;
        }
        // No media is made, yet the ad is still returned and joins the campaign. Code that walks
        // the campaign must therefore test AdMedia before using it.
        case CPAdFormat::unknown:
            CPLog::LogError("Something went wrong with the AdFormat, unable to create AdMedia. Returning null.");
            break;
    }
    if (media) {
        media->Type = MediaFromString(text(AssetType));
        media->Url = text(AssetUrl);
        // Weak for the same reason as above: the ad holds the media, and the media holds this
        // callback. Type, address and callback are all set before SetMedia, so the ad receives a
        // complete record.
        media->Callback = [weak] {
            if (auto a = weak.lock()) a->MediaReady();
        };
        ad->SetMedia(media);
    }
    return ad;
}

// Keeps a saved selection while the campaign still has an ad with that id and format, and picks a
// new one otherwise. If "square" is saved as 7 and ad 7 is still square, it stays selected even
// when capped; if 7 is gone or now native, SelectAdByPriority chooses. AdSelected is reported in
// both cases.
void CPAdsManager::FillFormats(CPConfigManager& config) {
    if (!Campaign) return;
    for (CPAdFormat format : {CPAdFormat::square, CPAdFormat::interstitial, CPAdFormat::native, CPAdFormat::unknown}) {
        const std::string name = GetStringFromFormat(format);
        if (auto it = SelectedAds.find(name); it != SelectedAds.end()) {
            auto found = std::find_if(Campaign->Ads.begin(), Campaign->Ads.end(),
                                      [&](const CPAdPtr& a) { return a->Id == it->second && a->Format == format; });
            if (found != Campaign->Ads.end()) {
                if (m_callbacks) m_callbacks->AdSelected(*found);
                continue;
            }
        }
        // An ad of unknown format can be kept from a saved selection but is never newly picked.
        if (format == CPAdFormat::unknown) continue;
        if (CPAdPtr ad = config.SelectAdByPriority(Campaign->Ads, format)) {
            SelectedAds[name] = ad->Id;
            if (m_callbacks) m_callbacks->AdSelected(ad);
        }
    }
}

// Returns only the selected ad, and only once its media is ready. There is no fallback to another
// ready ad of the format, so callers must handle null while the media is still loading.
CPAdPtr CPAdsManager::GetSelectedAdForFormat(CPAdFormat format) const {
    if (Campaign) {
        if (auto it = SelectedAds.find(GetStringFromFormat(format)); it != SelectedAds.end()) {
            for (const CPAdPtr& a : Campaign->Ads)
                if (a->Id == it->second && a->Format == format && a->AdMedia && a->AdMedia->IsReady()) return a;
        }
    }
    CPLog::LogError("No ads ready for asked format");
    return nullptr;
}

// Unlike FillFormats, this ignores the current selection and draws afresh, so the same ad can come
// out again. If none is eligible, the earlier selection stays and nothing is reported.
void CPAdsManager::ReplaceAdForFormat(CPConfigManager& config, CPAdFormat format) {
    if (!Campaign) return;
    if (CPAdPtr ad = config.SelectAdByPriority(Campaign->Ads, format)) {
        SelectedAds[GetStringFromFormat(format)] = ad->Id;
        if (m_callbacks) m_callbacks->AdSelected(ad);
    }
}

void CPAdsManager::AdMediaLoaded(const CPAdPtr& ad) {
    if (m_callbacks) m_callbacks->AdReady(ad);
}

void CPAdsManager::MediaUnplayable(const std::string& path) {
    if (path.empty()) return;
    // Comes before the campaign test, so the file is marked even when no campaign is loaded.
    if (auto* files = GetComponent<CPFileManager>()) files->MarkUnplayable(path);
    if (!Campaign) return;
    // Several ads may use one file, so the loop goes through all of them. An ad whose Path is
    // already empty never matches.
    for (const CPAdPtr& a : Campaign->Ads)
        if (a && a->AdMedia && a->AdMedia->Path == path) a->AdMedia->Path.reset();
}

void CPAdsManager::AdShown(const CPAdPtr& ad) {
    if (m_callbacks) m_callbacks->AdShown(ad);
}

void CPAdsManager::TrackImpression(const std::string& url) {
    if (url.empty()) return;
    // Tested before the coroutine starts, so an impression lost to an inactive component leaves an
    // error in the log.
    if (!isActiveAndEnabled()) {
        CPLog::LogError("Error 0 : the tracking component is not active");
        return;
    }
    StartCoroutine(Track(url));
}

// Takes its own copy of the address, since the request outlives the call. m_tracking counts the
// requests in flight: it rises before the wait and falls right after it, whether the request
// succeeded or not.
engine::Routine CPAdsManager::Track(std::string url) {
    ++m_tracking;
    auto request = engine::WebRequest::Get(url);
    request->SetRedirectLimit(2);
    ApplyTimeouts(*request, CPRequestKind::Document);
    CPTransfer transfer;
    co_await SendBounded(request, maxTrackingBytes, &transfer);
    --m_tracking;
    if (transfer.failed(*request)) {
        const std::string d = DescribeFailure(*request, transfer);
        // Keeps only what follows the first " - " in the description, the 3 being that separator's
        // length: "a - b" gives "b".
        CPLog::LogError("Error " + std::to_string(request->responseCode()) + " : " + d.substr(d.find(" - ") + 3));
    } else {
        CPLog::Log("Event successfully tracked");
    }
}

// Opens the link for the player with the id from CPUdid added, instead of sending a background
// request as an impression does. An empty link opens nothing.
void CPAdsManager::AdClick(const std::string& url, const std::string&) {
    if (url.empty()) return;
    // The opener refuses anything but web addresses; it never runs a shell.
    engine::UrlOpener::Open(url + "?remote_click_id=" + CPUdid::Get());
}

}  // namespace SDKBundle
