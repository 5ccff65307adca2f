// `CPKitGame`: the game's side of the cross-promotion kit. When `useCPKit` is
// on it starts the kit once consent is settled (the server "crossPromoServer" names, app id from
// "crossPromoGameId"), keeps what the kit announced (initialised, which
// formats are ready) and hands received creatives on to whoever shows them
// (the interface layer subscribes). "--cp-demo" starts a `CPDemo` that shows
// each format once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "crosspromo/CrossPromotionKit.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Routine.h"

namespace SDKBundle {

class CPKitGame : public IPublicCallbacks {
public:
    explicit CPKitGame(CrossPromotionKit& kit) : m_kit(kit) {}

    // The live bundle's game side; null without a bundle or with the kit off.
    static CPKitGame* Instance();

    // Starts the kit (once; nothing when the kit is off).
    void Start();

    bool enabled() const { return m_kit.useCPKit && m_kit.isInit; }
    bool initialized() const { return m_initialized; }
    bool failed() const { return m_failed; }
    // The kit can show this format at this placement right now.
    bool Ready(const std::string& placement, CPAdFormat format) const;
    // Asks the kit for a creative; the answer arrives through the events below
    // (the interstitial is shown by the kit itself).
    void Ask(const std::string& placement, CPAdFormat format);
    CrossPromotionKit& kit() { return m_kit; }

    engine::Event<std::shared_ptr<CPDisplaySquare>> squareReceived;
    engine::Event<std::shared_ptr<CPDisplayNative>> nativeReceived;
    engine::Event<CPAdFormat, std::string> creativeFailed;
    engine::Event<> readinessChanged;

    void CPKitInitialized() override;
    void CPKitFailedInitialized() override;
    void InterstitialReady() override;
    void SquareVideoReady() override;
    void NativeAdReady() override;
    void InterstitialStart() override;
    void InterstitialShown() override;
    void SquareVideoReceived(std::shared_ptr<CPDisplaySquare> squareInfos) override;
    void NativeAdReceived(std::shared_ptr<CPDisplayNative> nativeInfos) override;
    void InterstitialFailed(const std::string& placement) override;
    void SquareVideoFailed(const std::string& placement) override;
    void NativeAdFailed(const std::string& placement) override;

    size_t interstitialsStarted() const { return m_interstitials; }

private:
    CrossPromotionKit& m_kit;
    bool m_started = false;
    bool m_initialized = false;
    bool m_failed = false;
    size_t m_interstitials = 0;
};

// Behind "--cp-demo": once the kit is up and the main scene runs, shows the
// interstitial (closing it once its close button appeared), the square
// creative through the "More games" entry, then the native one, and saves the
// kit's state.
class CPDemo : public engine::Component {
public:
    static inline bool requested = false;
    static void RegisterOptions();
    static void StartIfRequested();

    // Names of the objects the demo taps, as a player would.
    static constexpr const char* kMoreGamesButton = "MoreGames";
    // The main panel's settings button and the settings panel's way back,
    // pressed as a player would to reach the entry.
    static constexpr const char* kSettingsButton = "Settings";
    static constexpr const char* kSettingsBackButton = "Back";
    static constexpr const char* kTileCloseButton = "CPTileClose";
    static constexpr const char* kInterCloseButton = "CloseBtn";

    void Start() override;

private:
    engine::Routine Run();
};

}  // namespace SDKBundle
