// The game's button: a caption and an icon, a squash on press and a pop on
// click, an idle bounce and a shine band while it can be used, clicks
// repeated while it is held, a disable overlay, and, for buttons that offer a
// rewarded video, interactability that follows the video's availability by
// itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/Services.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Text.h"

namespace Game::UI {

class PushButton : public engine::ui::Button {
public:
    // Any button started (true) or stopped (false) being held.
    static inline engine::Event<bool> OnButtonHold;

    engine::Ref<engine::ui::Image> m_disableImage;
    engine::Ref<engine::ui::Text> m_text;
    engine::Ref<engine::ui::Image> m_icon;
    bool m_isShining = false;
    engine::Ref<engine::ui::Image> m_shineImage;
    float m_shineStartDelay = 0.5f;
    float m_shinePauseDuration = 2.0f;
    float m_shineDuration = 2.0f;
    bool m_isBouncing = false;
    float m_bounceStartDelay = 0.5f;
    float m_bouncePauseDuration = 2.0f;
    float m_bounceDuration = 0.4f;
    bool m_bounceOnClick = false;
    bool m_repeatOnHold = false;
    float m_holdFrequency = 0;
    float m_holdDelay = 0;
    float m_holdTimer = 0;
    float m_holdFrequencyTimer = 0;
    bool m_isHolding = false;
    bool m_isClicked = false;
    // Set on a button that plays a rewarded video: it follows the video
    // availability and is usable only while one can be shown.
    IApplication* m_adSource = nullptr;
    engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
    engine::Sequence m_shineSequence, m_shineStartDelaySequence, m_bounceSequence, m_bounceSequenceOnPointer,
        m_bounceSequenceOnClick, m_bounceStartDelaySequence;
    // The button's own click listeners (hides the engine button's event,
    // which only this class listens to).
    engine::Event<> onClick;
    bool m_isInteractable = true;
    bool m_isAdAvailable = false;

    // ---- Properties ----
    std::string text() const { return m_text ? m_text->text() : std::string(); }
    void text(std::string_view t) {
        if (m_text) m_text->SetText(t);
    }
    engine::Color textColor() const { return m_text ? m_text->color : engine::Color{1, 1, 1, 1}; }
    void textColor(engine::Color c) {
        if (m_text) m_text->color = c;
    }
    // An empty sprite hides the icon.
    void icon(const engine::Sprite& sprite);
    engine::Color iconColor() const { return m_icon ? m_icon->color : engine::Color{1, 1, 1, 1}; }
    void iconColor(engine::Color c) {
        if (m_icon) m_icon->color = c;
    }
    bool isBouncing() const { return m_isBouncing; }
    void isBouncing(bool value);
    bool repeatOnHold() const { return m_repeatOnHold; }
    void repeatOnHold(bool value);
    bool isInteractable() const { return m_isInteractable; }
    void isInteractable(bool value);

    // ---- Operations ----
    void ResetOnClick() { onClick.Clear(); }
    void InvokeOnClick() { onClick.Invoke(); }
    void Hide(float fadeTime);
    void Show(float fadeTime);
    void Fade(float fadeValue, float time);
    void SetDisableImageRaycast(bool value);
    void StartBouncing();
    void StopBouncing();
    void StartShining();
    void StopShining();
    void UpdateInteractableState();
    // Clicks as a tap would (the click sound, the pop, the listeners).
    void PerformClick() { OnClick(); }

    // ---- Engine steps ----
    void Awake() override;
    void OnEnable() override;
    // Turns this into a rewarded-video button that follows `app`.
    void MakeAdButton(IApplication& app);

    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;

protected:
    virtual void OnInteractableChange(bool interactable);
    void OnClick();
    void OnRewardedVideoAvailabilityChange(bool available);
    void StartHolding();
    void StopHolding();
    void ActivateBouncing();
    void ActivateShining();
    void FadeGraphic(engine::ui::Graphic* g, float alpha, float time, bool raycastWhenDone);

    engine::Subscription m_engineClick;
    engine::Subscription m_availability;
};

}  // namespace Game::UI
