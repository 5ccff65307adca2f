// The consent popup's behaviour: switches, validate button state, privacy
// link, validation and scaling to narrow screens.
#include "sdk/GDPRController.h"

#include <cctype>
#include <filesystem>

#include "data/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/net/UrlOpener.h"
#include "sdk/SDKBundleLogs.h"

namespace SDKBundle {

using engine::ui::Slider;

// Runs the consent popup from first layout to answer. Start wires the buttons and switches, and
// each switch change goes through ValueChangeCheck, which derives the fills, the warning and the
// validate button from the two slider values. Validate and Decline share m_answered, so the first
// answer wins, runs its per-run callback and destroys the popup. The privacy link leaves the popup
// open.
bool GDPRController::OpenPrivacyPolicy() {
    const std::string url = Game::Settings::GetString("privacyPolicyUrl");
    if (url.empty()) {
        const std::string page = engine::Paths::Join(engine::Paths::contentPath(), std::string(kShippedPrivacyPage));
        if (engine::UrlOpener::OpenPage(page)) return true;
        SDKBundleLogs::LogError("Could not open the privacy policy " + page);
        return false;
    }
    // A configured address that fails to open is logged and reported as false; the shipped page is
    // not tried in its place.
    if (engine::UrlOpener::Open(url)) return true;
    SDKBundleLogs::LogError("Could not open the privacy policy " + url);
    return false;
}

std::string GDPRController::ResolvePicture(std::string_view resource) {
    // Resources live under art/, folder names in lower case: "GDPR/x" is
    // art/gdpr/x.svg (or .png).
    std::string path(resource);
    // Only the part before the first slash is lowered, so "GDPR/btn_gdpr_ok" becomes
    // "gdpr/btn_gdpr_ok"; a name without a slash keeps its case.
    const size_t slash = path.find('/');
    for (size_t i = 0; i < (slash == std::string::npos ? 0 : slash); ++i) {
        path[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[i])));
    }
    if (path.empty() || path.find("..") != std::string::npos) return {};
    for (const char* ext : {".svg", ".png"}) {
        std::string relative = "art/" + path + ext;
        std::error_code ec;
        // The error_code overload makes a failed lookup count as no file instead of throwing. The
        // svg is tried first, so it wins when both exist.
        if (std::filesystem::is_regular_file(engine::Paths::Join(engine::Paths::contentPath(), relative), ec)) {
            return relative;
        }
    }
    return {};
}

void GDPRController::Start() {
    if (auto* link = privatePolicyLink.get()) m_subscriptions.Add(link->onClick.Subscribe([] { OpenPrivacyPolicy(); }));
    if (auto* button = declineBtn.get()) {
        engine::Ref<GDPRController> self(this);
        m_subscriptions.Add(button->onClick.Subscribe([self] {
            if (self) self->Decline();
        }));
    }
    if (auto* button = validateBtn.get()) {
        engine::Ref<GDPRController> self(this);
        m_subscriptions.Add(button->onClick.Subscribe([self] {
            if (self) self->Validate();
        }));
    }
    for (Slider* slider : {confirmSlider.get(), consentSlider.get()}) {
        if (!slider) continue;
        engine::Ref<GDPRController> self(this);
        m_subscriptions.Add(slider->onValueChanged.Subscribe([self](float) {
            if (self) self->ValueChangeCheck();
        }));
    }
    // Puts the fills, warning and button in line with the sliders' starting values, before any
    // change event arrives.
    ValueChangeCheck();
    if (popupTransform) ApplyScaling();
}

void GDPRController::ApplyScaling() {
    auto* frame = popupTransform.get();
    if (!frame) return;
    // The width read below comes from the layout, so that is updated first.
    if (auto* canvas = GetComponent<engine::ui::Canvas>()) canvas->UpdateLayout();
    const float w = frame->rect().w;
    const bool narrow = w < kReferenceWidth;
    SDKBundleLogs::Log(std::string("RectTransform.sizeDelta.x < 1125f -> ") + (narrow ? "True" : "False"),
                       LogLevel::INFO);
    if (!narrow || w <= 0) return;
    if (auto* scaler = canvasScaler.get()) {
        // A frame 900 wide gives a reference of 1125 by 2000 * 1125 / 900 = 2500. The check above
        // also keeps a zero width out of this division.
        scaler->referenceResolution = {kReferenceWidth, kReferenceHeight * kReferenceWidth / w};
    }
    // Rebuild the layout at the new scale.
    gameObject()->SetActive(false);
    gameObject()->SetActive(true);
    if (auto* canvas = GetComponent<engine::ui::Canvas>()) canvas->UpdateLayout();
}

void GDPRController::SliderClick(Slider* target) {
    if (!target) return;
    // Any value other than 0 counts as on and goes to 0. The visuals are left to the
    // onValueChanged subscription made in Start.
    target->SetValue(target->value() == 0.f ? 1.f : 0.f);
}

void GDPRController::ValueChangeCheck() {
    // Only exactly 1 is on, so 0.5 shows an empty fill. A missing slider counts as off and keeps
    // the validate button disabled.
    const bool confirmOn = confirmSlider && confirmSlider->value() == 1.f;
    const bool consentOn = consentSlider && consentSlider->value() == 1.f;
    if (auto* fill = confirmSliderFill.get()) fill->SetFillAmount(confirmOn ? 1.f : 0.f);
    if (auto* fill = consentSliderFill.get()) fill->SetFillAmount(consentOn ? 1.f : 0.f);
    SetValidateEnabled(confirmOn && consentOn);
}

void GDPRController::SetValidateEnabled(bool enabled) {
    if (auto* text = warningText.get()) text->SetAlpha(enabled ? 0.f : 1.f);
    auto* button = validateBtn.get();
    if (!button) return;
    const std::string picture = ResolvePicture(enabled ? kButtonOn : kButtonOff);
    // Without a picture file the old texture stays, but the button is still switched below.
    if (auto* image = button->GetComponent<engine::ui::Image>(); image && !picture.empty()) {
        image->sprite.texture = picture;
    }
    button->SetInteractable(enabled);
}

void GDPRController::Validate() {
    // A double tap in one frame must not answer twice.
    if (m_answered) return;
    m_answered = true;
    if (callback()) callback()();
    engine::Destroy(gameObject());
}

void GDPRController::Decline() {
    if (m_answered) return;
    m_answered = true;
    // The callback may be unset, and calling an empty std::function would throw.
    if (declineCallback()) declineCallback()();
    engine::Destroy(gameObject());
}

}  // namespace SDKBundle
