// `GDPRManager`: decides whether this device must be asked for consent (by
// its region and by an agreement stored earlier) and records the agreement.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sdk/GDPRHandler.h"
#include "sdk/GDPRState.h"

namespace SDKBundle {

class GDPRManager {
public:
    static constexpr std::string_view kAgreementKey = "sdkbundle_gdpr_agreement";

    // Regions where consent is needed.
    static const std::array<std::string, 30> gdpr_zones;
    // The device's two-letter region code, read once on first use.
    static const std::string& isoRegion();

    GDPRState userState = GDPRState::UNKNOWN;
    GDPRHandler* handler = nullptr;

    GDPRManager();

    bool ShouldAskConsent() const;
    // Stores the agreement at once, then tells the handler.
    void GrantConsent();
    void SetHandler(GDPRHandler* pHandler) { handler = pHandler; }

    static bool IsConsentRegion(std::string_view region);
    // Reads the region again on the next use (tests change it).
    static void ResetRegionForTests();
};

}  // namespace SDKBundle
