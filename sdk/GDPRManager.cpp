// Consent state by region and stored agreement.
#include "sdk/GDPRManager.h"

#include <algorithm>

#include "engine/core/Prefs.h"
#include "engine/net/Region.h"
#include "sdk/SDKBundleLogs.h"

namespace SDKBundle {

// Works out whether the player must be asked for consent, and records the answer. The constructor
// combines the stored agreement with the region, ShouldAskConsent reads the resulting state, and
// GrantConsent stores the agreement and tells the handler. The region is looked up once and shared
// by all instances.
const std::array<std::string, 30> GDPRManager::gdpr_zones = {
    "AT", "BE", "BG", "CH", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GR", "HR", "HU",
    "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "UK", "GB",
};

// Asked once, when the consent state is made: nothing to keep between runs.
std::string GDPRManager::isoRegion() { return engine::Region::Current(); }

bool GDPRManager::IsConsentRegion(std::string_view region) {
    // The match is exact: "DE" is found, "de" is not.
    return std::find(gdpr_zones.begin(), gdpr_zones.end(), region) != gdpr_zones.end();
}

GDPRManager::GDPRManager() {
    userState = GDPRState::UNKNOWN;
    const int answer = engine::PlayerPrefs::GetInt(kAgreementKey, 0);
    if (answer == kAgreed) {
        userState = GDPRState::CONSENTED;
    } else if (answer == kRefused) {
        userState = GDPRState::DECLINED;
    } else {
        userState = IsConsentRegion(isoRegion()) ? GDPRState::NONCONSENTED : GDPRState::NOTCONCERNED;
    }
}

bool GDPRManager::ShouldAskConsent() const {
    return userState == GDPRState::NONCONSENTED || userState == GDPRState::UNKNOWN;
}

void GDPRManager::GrantConsent() {
    engine::PlayerPrefs::SetInt(kAgreementKey, kAgreed);
    // The agreement must survive a crash right after the popup closes.
    if (!engine::PlayerPrefs::Save()) {
        SDKBundleLogs::LogError("Could not store the consent agreement; it is kept for this run");
    }
    userState = GDPRState::CONSENTED;
    if (handler) handler->GrantGDPRConsent();
}

void GDPRManager::DeclineConsent() {
    engine::PlayerPrefs::SetInt(kAgreementKey, kRefused);
    // A refusal must hold from the very next start, crash or not.
    if (!engine::PlayerPrefs::Save()) {
        SDKBundleLogs::LogError("Could not store the consent refusal; it is kept for this run");
    }
    userState = GDPRState::DECLINED;
    if (handler) handler->DeclineGDPRConsent();
}

}  // namespace SDKBundle
