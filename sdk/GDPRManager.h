// `GDPRManager`: decides whether this device must be asked for consent (by
// its region and by an answer stored earlier) and records the answer.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sdk/GDPRHandler.h"
#include "sdk/GDPRState.h"

namespace SDKBundle {

class GDPRManager {
public:
    // 1: agreed; 2: refused ("Continue without"); absent or any other value:
    // not answered. Builds that know only 1 ask a player who refused again.
    static constexpr std::string_view kAgreementKey = "sdkbundle_gdpr_agreement";
    static constexpr int kAgreed = 1;
    static constexpr int kRefused = 2;

    // Regions where consent is needed.
    static const std::array<std::string, 30> gdpr_zones;
    // The device's two-letter region code, read once on first use.
    static std::string isoRegion();

    GDPRState userState = GDPRState::UNKNOWN;
    GDPRHandler* handler = nullptr;

    GDPRManager();

    bool ShouldAskConsent() const;
    // Store the answer at once, then tell the handler.
    void GrantConsent();
    void DeclineConsent();
    // False once the player refused: no analytics, no attribution.
    bool TrackingAllowed() const { return userState != GDPRState::DECLINED; }
    void SetHandler(GDPRHandler* pHandler) { handler = pHandler; }

    static bool IsConsentRegion(std::string_view region);
};

}  // namespace SDKBundle
