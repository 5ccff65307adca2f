// `CrossPromotionKit`: the cross-promotion kit's single entry point. It ties
// the campaign download, the model and selection and the asset cache into one
// flow: initialise with a server and an app id, load the saved state, get the
// campaign, select one ad per format and fetch its media, announce readiness,
// hand out display records per placement, show its own interstitial, and save
// the state. Nothing happens while `useCPKit` is off.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "crosspromo/CPAdsManager.h"
#include "crosspromo/CPDisplay.h"
#include "crosspromo/CPFileManager.h"
#include "crosspromo/CPJSONManager.h"
#include "crosspromo/CPModel.h"
#include "engine/core/GameObject.h"

namespace SDKBundle {

class IPublicCallbacks {
public:
    virtual ~IPublicCallbacks() = default;
    virtual void CPKitInitialized() = 0;
    virtual void CPKitFailedInitialized() = 0;
    virtual void InterstitialReady() = 0;
    virtual void SquareVideoReady() = 0;
    virtual void NativeAdReady() = 0;
    virtual void InterstitialStart() = 0;
    virtual void InterstitialShown() = 0;
    virtual void SquareVideoReceived(std::shared_ptr<CPDisplaySquare> squareInfos) = 0;
    virtual void NativeAdReceived(std::shared_ptr<CPDisplayNative> nativeInfos) = 0;
    virtual void InterstitialFailed(const std::string& placement) = 0;
    virtual void SquareVideoFailed(const std::string& placement) = 0;
    virtual void NativeAdFailed(const std::string& placement) = 0;
};

class CrossPromotionKit : public ICPJSONCallbacks, public ICPAdCallbacks {
public:
    using AssetReceived = std::function<void(CPDisplayAssetPtr record, const std::string& placement, bool success,
                                             CrossPromotionKit& kit)>;

    static constexpr int32_t KitVersion = kCPKitVersion;
    static constexpr const char* kObjectName = "CPKit";

    CrossPromotionKit();

    // Set by the SDK bundle from its own switch.
    bool useCPKit = false;

    int32_t AppId = -1;
    REQUEST_SERVER TargetServer = REQUEST_SERVER::PREPROD;
    engine::Ref<CPFileManager> files;
    engine::Ref<CPAdsManager> ads;
    engine::Ref<CPConfigManager> config;
    engine::Ref<CPJSONManager> json;
    IPublicCallbacks* Callbacks = nullptr;
    std::map<CPAdFormat, AssetReceived> DisplayAssetHandling;
    bool isInit = false;
    bool isJSONSet = false;

    // Adds the "CPKit" object with the kit's four components under `parent`.
    static engine::GameObject* CreateKitObject(engine::GameObject* parent);

    void SetConfigManagers(engine::GameObject* cpKit);
    void InitializeCrossPromo(REQUEST_SERVER server, int32_t appId, IPublicCallbacks* callback);
    void SetCallback(IPublicCallbacks* callback);
    void SetJSON();
    bool CreativeReady(const std::string& placement, CPAdFormat format) const;
    void AskCreative(const std::string& placement, CPAdFormat format);
    CPDisplayAssetPtr GetAdForPlacement(const std::string& placement, CPAdFormat format);
    CPDisplayAssetPtr GetDisplayAssetForFormat(CPAdFormat format, const CPAdPtr& selectedAd,
                                               const CPAdPlacementLinks& links);
    // Returns the screen's root (null when the resource is missing).
    engine::GameObject* ShowInterstitial(const std::shared_ptr<CPDisplayInterstitial>& adInfos);
    // False when nothing was written (no campaign yet, or the write failed).
    bool SaveCrosspromotion();
    static std::string GetUDID();
    static std::string GetCustomUDID();
    void openAppInStore(const std::string& appID);
    void appstoreClosed();
    void OnApplicationQuit();

    void JSONLoaded() override;
    void JSONFailedLoading() override;
    void AdSelected(const CPAdPtr& ad) override;
    void AdReady(const CPAdPtr& ad) override;
    void AdShown(const CPAdPtr& ad) override;

    static void SquareDisplay(CPDisplayAssetPtr record, const std::string& placement, bool success,
                              CrossPromotionKit& kit);
    static void NativeDisplay(CPDisplayAssetPtr record, const std::string& placement, bool success,
                              CrossPromotionKit& kit);
    static void InterDisplay(CPDisplayAssetPtr record, const std::string& placement, bool success,
                             CrossPromotionKit& kit);

private:
    void InternalInit(REQUEST_SERVER server, int32_t appId);
    bool HasComponents() const { return files && ads && config && json; }
};

}  // namespace SDKBundle
