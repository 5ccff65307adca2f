// `GDPRController`: the consent popup ("GDPR/GDPRCanvas"). The player turns
// on both switches to enable the validate button; validating calls the
// class-wide callback and closes the popup. "Continue without" is always
// there, one tap like the acceptance: it calls the class-wide
// declineCallback and closes the popup. Narrow screens scale it down so the
// whole frame fits.
#pragma once

#include <functional>
#include <string_view>

#include "core/RunState.h"
#include "engine/core/Component.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Slider.h"
#include "engine/gfx/ui/Text.h"

namespace SDKBundle {

class GDPRController : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "GDPR/GDPRCanvas";
    static constexpr std::string_view kButtonOn = "GDPR/btn_gdpr_ok";
    static constexpr std::string_view kButtonOff = "GDPR/btn_gdpr_ok_grey";
    // Frames narrower than this are scaled down to fit.
    static constexpr float kReferenceWidth = 1125.f;
    static constexpr float kReferenceHeight = 2000.f;

    engine::Ref<engine::ui::Slider> confirmSlider;
    engine::Ref<engine::ui::Slider> consentSlider;
    engine::Ref<engine::ui::Image> confirmSliderFill;
    engine::Ref<engine::ui::Image> consentSliderFill;
    engine::Ref<engine::ui::Text> warningText;
    engine::Ref<engine::ui::Button> privatePolicyLink;
    engine::Ref<engine::ui::Button> validateBtn;
    engine::Ref<engine::ui::Button> declineBtn;
    engine::Ref<engine::ui::RectTransform> popupTransform;
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;

    // What the validate and decline buttons run (set by the SDK bundle), one
    // pair per game run.
    struct RunData {
        std::function<void()> callback;
        std::function<void()> declineCallback;
    };
    static std::function<void()>& callback() { return core::CurrentRun<RunData>().callback; }
    static std::function<void()>& declineCallback() { return core::CurrentRun<RunData>().declineCallback; }

    void Start() override;

    void SliderClick(engine::ui::Slider* target);
    void ValueChangeCheck();
    // The scaling step (public so a resized screen can run it again).
    void ApplyScaling();
    void Validate();
    void Decline();
    // The privacy page: the privacyPolicyUrl setting, or the page shipped
    // in the content when it is empty. False when none could be opened.
    static bool OpenPrivacyPolicy();
    static constexpr std::string_view kShippedPrivacyPage = "privacy/privacy.html";

    // Resource name ("GDPR/btn_gdpr_ok") to its content file, or empty when
    // there is no such picture.
    static std::string ResolvePicture(std::string_view resource);

private:
    void SetValidateEnabled(bool enabled);
    engine::SubscriptionBag m_subscriptions;
    bool m_answered = false;
};

}  // namespace SDKBundle
