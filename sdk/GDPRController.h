// `GDPRController`: the consent popup ("GDPR/GDPRCanvas"). The player turns
// on both switches to enable the validate button; validating calls the
// class-wide callback and closes the popup. Narrow screens scale it down so
// the whole frame fits.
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
    engine::Ref<engine::ui::RectTransform> popupTransform;
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;

    // What the validate button runs (set by the SDK bundle), one per game run.
    struct RunData {
        std::function<void()> callback;
    };
    static std::function<void()>& callback() { return core::CurrentRun<RunData>().callback; }

    void Start() override;

    void SliderClick(engine::ui::Slider* target);
    void ValueChangeCheck();
    // The scaling step (public so a resized screen can run it again).
    void ApplyScaling();
    void Validate();

    // Resource name ("GDPR/btn_gdpr_ok") to its content file, or empty when
    // there is no such picture.
    static std::string ResolvePicture(std::string_view resource);

private:
    void SetValidateEnabled(bool enabled);
    engine::SubscriptionBag m_subscriptions;
    bool m_validated = false;
};

}  // namespace SDKBundle
