// The kit facade's flow.
#include "crosspromo/CrossPromotionKit.h"

#include "crosspromo/CPLog.h"
#include "crosspromo/CPSaveSystem.h"
#include "crosspromo/CPUdid.h"
#include "data/Settings.h"

namespace SDKBundle {

// Maps each format to the function that delivers its record; AskCreative looks it up here.
// `unknown` has no entry, so a request for it reaches no handler.
CrossPromotionKit::CrossPromotionKit() {
    DisplayAssetHandling[CPAdFormat::square] = &CrossPromotionKit::SquareDisplay;
    DisplayAssetHandling[CPAdFormat::interstitial] = &CrossPromotionKit::InterDisplay;
    DisplayAssetHandling[CPAdFormat::native] = &CrossPromotionKit::NativeDisplay;
}

// Adds exactly the four components that SetConfigManagers looks up and HasComponents requires.
engine::GameObject* CrossPromotionKit::CreateKitObject(engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(kObjectName, parent);
    go->AddComponent<CPFileManager>();
    go->AddComponent<CPAdsManager>();
    go->AddComponent<CPConfigManager>();
    go->AddComponent<CPJSONManager>();
    return go;
}

// Must run before InitializeCrossPromo, which refuses to start while one of the four references is
// empty. A null object leaves the references as they were.
void CrossPromotionKit::SetConfigManagers(engine::GameObject* cpKit) {
    if (!cpKit) return;
    files = cpKit->GetComponent<CPFileManager>();
    ads = cpKit->GetComponent<CPAdsManager>();
    config = cpKit->GetComponent<CPConfigManager>();
    json = cpKit->GetComponent<CPJSONManager>();
}

// Only the first successful call uses `server` and `appId`; later calls just replace the callback.
// With a null callback the kit is set up but the app id is not handed over yet, which then happens
// through SetCallback.
void CrossPromotionKit::InitializeCrossPromo(REQUEST_SERVER server, int32_t appId, IPublicCallbacks* callback) {
    if (!useCPKit) return;
    if (!HasComponents()) {
        CPLog::LogError("The kit's components are missing, unable to initialize CPKit.");
        return;
    }
    if (!isInit) {
        InternalInit(server, appId);
        isInit = true;
    }
    Callbacks = callback;
    if (callback) SetJSON();
}

// UNDEFINED and a negative app id mean "keep the current value", which is PREPROD and -1 on a new
// kit. The saved state has to be loaded before the identifier is chosen, because the saved one
// takes precedence.
void CrossPromotionKit::InternalInit(REQUEST_SERVER server, int32_t appId) {
    if (server != REQUEST_SERVER::UNDEFINED) TargetServer = server;
    if (appId >= 0) AppId = appId;
    CPSaveSystem::LoadCPData();
    const auto& saved = CPSaveSystem::savedData();
    // Storing the result matters: GetUDID may generate a new identifier on each call until one is
    // stored. From here on CPUdid::Get returns this one, and SaveCrosspromotion writes it to the
    // file, so it carries over to the next start.
    CPUdid::udid() = saved && !saved->UDID.empty() ? saved->UDID : GetUDID();
    ads->LoadSavedAds();
    files->LoadSavedData();
    json->SetCallbacks(this);
    ads->SetCallbacks(this);
    // One limit per kind of answer, so a large video is refused by the kit
    // (and not retried) rather than cut off as a network failure.
    json->maxDocumentBytes = static_cast<size_t>(Game::Settings::GetInt("campaignMaxBytes"));
    files->maxMediaBytes = static_cast<size_t>(Game::Settings::GetInt("mediaMaxBytes"));
    CPJSONManager::PROD_URL() = Game::Settings::GetString("crossPromoProdUrl");
    CPJSONManager::PREPROD_URL() = Game::Settings::GetString("crossPromoPreprodUrl");
    json->SetServer(TargetServer);
}

// Before initialisation the call has no effect and the callback is not remembered.
void CrossPromotionKit::SetCallback(IPublicCallbacks* callback) {
    if (!isInit) return;
    Callbacks = callback;
    SetJSON();
}

// Reached from both InitializeCrossPromo and SetCallback; the flag makes sure that the app id is
// handed to the JSON manager only once, however often the callback is changed.
void CrossPromotionKit::SetJSON() {
    if (!isInit || isJSONSet) return;
    if (AppId >= 0) {
        json->SetAppId(AppId, config.get());
    } else {
        CPLog::LogError("Appid is not correct : " + std::to_string(AppId) + ". Please update it to a correct value");
    }
    isJSONSet = true;
}

// RefreshCampaign must come first, since the steps after it read ads->Campaign. Capping is checked
// before LoadAds gets the same config, and the game is told last, when these steps have returned.
void CrossPromotionKit::JSONLoaded() {
    ads->RefreshCampaign(*json);
    if (files) {
        // Media of ads that are gone would otherwise stay in the cache for good.
        std::vector<std::string> urls;
        // Ads without media have no URL to keep and are skipped.
        for (const CPAdPtr& ad : ads->Campaign->Ads)
            if (ad && ad->AdMedia) urls.push_back(ad->AdMedia->Url);
        files->KeepOnly(urls);
    }
    config->CheckCapping(ads->Campaign->Ads, ads->Campaign->CappingDuration);
    ads->LoadAds(*config);
    if (Callbacks) Callbacks->CPKitInitialized();
}

void CrossPromotionKit::JSONFailedLoading() {
    CPLog::LogError("JSON Failed loading, try to init the Kit again.");
    if (Callbacks) Callbacks->CPKitFailedInitialized();
}

// Media that is ready needs no download, so the ad is told at once; otherwise the file manager is
// asked to load it.
void CrossPromotionKit::AdSelected(const CPAdPtr& ad) {
    if (!ad || !ad->AdMedia) return;
    if (ad->AdMedia->IsReady()) {
        ad->MediaReady();
    } else if (files) {
        files->LoadAsset(ad->AdMedia);
    }
}

// Translates the ad's format into the matching callback. An ad of unknown format is logged but not
// announced.
void CrossPromotionKit::AdReady(const CPAdPtr& ad) {
    CPLog::Log("Ad with id " + std::to_string(ad->Id) + " is ready.");
    if (!Callbacks) return;
    switch (ad->Format) {
        case CPAdFormat::square: Callbacks->SquareVideoReady(); break;
        case CPAdFormat::interstitial: Callbacks->InterstitialReady(); break;
        case CPAdFormat::native: Callbacks->NativeAdReady(); break;
        case CPAdFormat::unknown: break;
    }
}

void CrossPromotionKit::AdShown(const CPAdPtr& ad) {
    CPLog::Log("Ad with id " + std::to_string(ad->Id) + " has been shown.");
    if (ad->Format == CPAdFormat::interstitial) {
        if (Callbacks) Callbacks->InterstitialShown();
    } else {
        CPLog::Log("Other format than Fullscreen does not need anything from 'Shown'");
    }
}

// Only asks: unlike GetAdForPlacement it neither counts a display nor replaces the selected ad, so
// it can be called repeatedly.
bool CrossPromotionKit::CreativeReady(const std::string& placement, CPAdFormat format) const {
    if (!ads) return false;
    CPAdPtr ad = ads->GetSelectedAdForFormat(format);
    return ad && ad->HasPlacement(placement);
}

// Handing out a record uses up the selection: the display is counted and another selection is
// requested for the format. Call it once per real display, and use CreativeReady for mere checks.
CPDisplayAssetPtr CrossPromotionKit::GetAdForPlacement(const std::string& placement, CPAdFormat format) {
    CPAdPtr ad = ads ? ads->GetSelectedAdForFormat(format) : nullptr;
    if (ad && ad->HasPlacement(placement)) {
        // HasPlacement was tested above, so there are links to dereference. They are copied, and
        // `ad` still refers to the ad being handed out, so the record describes that ad even after
        // ReplaceAdForFormat has changed the selection.
        const CPAdPlacementLinks links = *ad->LinksForPlacement(placement);
        ad->AddDisplay();
        ads->ReplaceAdForFormat(*config, ad->Format);
        return GetDisplayAssetForFormat(format, ad, links);
    }
    CPLog::LogWarning("Placement " + placement + " does not exist in current context, returning NULL.");
    return nullptr;
}

// The requested format decides the record type; `fill` sets the fields shared by all of them.
// Missing media or an unknown format gives null, which AskCreative passes on as a failure.
CPDisplayAssetPtr CrossPromotionKit::GetDisplayAssetForFormat(CPAdFormat format, const CPAdPtr& ad,
                                                              const CPAdPlacementLinks& links) {
    if (!ad || !ad->AdMedia) return nullptr;
    auto fill = [&](CPDisplayAsset& r) {
        // Media without a path yields an empty string here, so a record does not guarantee a file.
        r.Path = ad->AdMedia->Path.value_or(std::string());
        r.TrackingLinks = links;
        r.StoreId = ad->StoreId;
        r.Instance = ads;
    };
    switch (format) {
        case CPAdFormat::square: {
            auto r = std::make_shared<CPDisplaySquare>();
            fill(*r);
            // If the media is of another type the cast gives null and the texts keep their
            // defaults, while the shared fields are still delivered.
            if (auto* m = dynamic_cast<SquareVideo*>(ad->AdMedia.get())) {
                r->AppName = m->AppName;
                r->CallToAction = m->CallToAction;
                r->VideoTitle = m->VideoTitle;
                r->UrgentStamp = m->UrgentStamp;
            }
            return r;
        }
        case CPAdFormat::interstitial: {
            auto r = std::make_shared<CPDisplayInterstitial>();
            fill(*r);
            return r;
        }
        case CPAdFormat::native: {
            auto r = std::make_shared<CPDisplayNative>();
            fill(*r);
            if (auto* m = dynamic_cast<Native*>(ad->AdMedia.get())) r->AppName = m->AppName;
            return r;
        }
        case CPAdFormat::unknown: break;
    }
    return nullptr;
}

// The handler is called even when there is no record, so that the game hears about failures: a
// square request for an unknown placement yields null, success is false, and SquareDisplay calls
// SquareVideoFailed with that placement.
void CrossPromotionKit::AskCreative(const std::string& placement, CPAdFormat format) {
    if (!useCPKit) return;
    CPDisplayAssetPtr record = GetAdForPlacement(placement, format);
    if (auto it = DisplayAssetHandling.find(format); it != DisplayAssetHandling.end() && it->second)
        it->second(record, placement, record != nullptr, *this);
}

// The cast gives null for a null record as well as for one of another type, so both end in the
// failure callback.
void CrossPromotionKit::SquareDisplay(CPDisplayAssetPtr record, const std::string& placement, bool success,
                                      CrossPromotionKit& kit) {
    if (!kit.Callbacks) return;
    auto square = std::dynamic_pointer_cast<CPDisplaySquare>(record);
    if (success && square) {
        kit.Callbacks->SquareVideoReceived(square);
    } else {
        kit.Callbacks->SquareVideoFailed(placement);
    }
}

void CrossPromotionKit::NativeDisplay(CPDisplayAssetPtr record, const std::string& placement, bool success,
                                      CrossPromotionKit& kit) {
    if (!kit.Callbacks) return;
    auto native = std::dynamic_pointer_cast<CPDisplayNative>(record);
    if (success && native) {
        kit.Callbacks->NativeAdReceived(native);
    } else {
        kit.Callbacks->NativeAdFailed(placement);
    }
}

// Unlike the other two formats, the kit shows this one itself, so it works without callbacks too.
// InterstitialStart is sent before the screen is created.
void CrossPromotionKit::InterDisplay(CPDisplayAssetPtr record, const std::string& placement, bool success,
                                     CrossPromotionKit& kit) {
    auto inter = std::dynamic_pointer_cast<CPDisplayInterstitial>(record);
    if (success && inter) {
        if (kit.Callbacks) kit.Callbacks->InterstitialStart();
        kit.ShowInterstitial(inter);
    } else if (kit.Callbacks) {
        kit.Callbacks->InterstitialFailed(placement);
    }
}

// Returns null if the template is missing, nothing was instantiated or no displayer is found.
engine::GameObject* CrossPromotionKit::ShowInterstitial(const std::shared_ptr<CPDisplayInterstitial>& adInfos) {
    engine::Template t = CPResources::Load(CPResources::kInterCanvas);
    if (!t) {
        CPLog::LogError(std::string("Missing resource ") + CPResources::kInterCanvas);
        return nullptr;
    }
    engine::GameObject* screen = engine::Instantiate(t);
    if (!screen) return nullptr;
    InterDisplayer* displayer = screen->GetComponent<InterDisplayer>();
    if (!displayer) {
        // The displayer may sit on a child of the screen. The search covers all displayers, so
        // each is tested for belonging to this screen; otherwise one from another screen could be
        // initialised.
        for (InterDisplayer* d : engine::GameObject::FindObjectsOfType<InterDisplayer>())
            if (d->gameObject() == screen || d->transform().IsChildOf(&screen->transform())) displayer = d;
    }
    if (!displayer) {
        CPLog::LogError("The interstitial screen has no InterDisplayer");
        // Without a displayer the screen cannot be filled, so it is removed again.
        engine::Destroy(screen);
        return nullptr;
    }
    displayer->Init(adInfos, false);
    return screen;
}

// Without a campaign or its source text nothing is written, which leaves an earlier save file in
// place instead of replacing it with nearly empty state.
bool CrossPromotionKit::SaveCrosspromotion() {
    if (!ads || !files || !json || !ads->Campaign || json->JSONSource().empty()) return false;
    return CPSaveSystem::SaveCPData(*ads, *files, *json, AppId, ServerName(TargetServer), GetUDID());
}

std::string CrossPromotionKit::GetUDID() { return CPUdid::Get(); }
std::string CrossPromotionKit::GetCustomUDID() { return CPUdid::GetCustomUDID(); }

void CrossPromotionKit::openAppInStore(const std::string&) {
    // Desktop builds have no store plugin, like the editor.
    CPLog::Log("AppstoreHandler:: Cannot open Appstore in Editor.");
}

void CrossPromotionKit::appstoreClosed() { CPLog::Log("AppstoreHandler:: Appstore closed."); }

// The result can be ignored here because SaveCPData logs its own failures.
void CrossPromotionKit::OnApplicationQuit() {
    CPLog::Log("CPKitInit -> onApplicationQuit()");
    SaveCrosspromotion();
}

}  // namespace SDKBundle
