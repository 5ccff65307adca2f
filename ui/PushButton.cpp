// Press/click animations, idle loops, hold repeat and ad availability of the
// game's button.
#include "ui/PushButton.h"

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/TweenManager.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/UiTweens.h"
#include "ui/UISounds.h"

namespace Game::UI {

using engine::Ease;
using engine::Sequence;
using engine::Tween;

// Engine clicks, held repeats and PerformClick all pass through OnClick, which plays the pop and
// the sound and then raises the button's own onClick. Usability has one path too:
// UpdateInteractableState combines the owner's wish with ad availability, and OnInteractableChange
// reacts by starting or stopping the idle loops. m_isShining and m_isBouncing record which loops
// are wanted, not which are running, so a stopped loop can be resumed. The bounce, press and click
// tweens share the transform's scale, so a press stops the idle bounce first.
void PushButton::Awake() {
    Button::Awake();
    m_engineClick = Button::onClick.Subscribe([this] { OnClick(); });
    if (!m_canvasGroup) m_canvasGroup = GetComponent<engine::ui::CanvasGroup>();
}

void PushButton::OnEnable() {
    Button::OnEnable();
    if (m_adSource) {
        // Asked afresh on enabling, so the state does not rest on the last availability event.
        m_isAdAvailable = m_adSource->canWatchRewardedVideo();
        UpdateInteractableState();
    } else {
        UpdateInteractableState();
        // Called even when the state did not change: OnDisable stopped the loops but left their
        // flags set, and this starts them again.
        OnInteractableChange(interactable());
    }
}

void PushButton::OnDisable() {
    Button::OnDisable();
    if (interactable()) {
        if (m_isShining) StopShining();
        if (m_isBouncing) StopBouncing();
    }
    if (m_repeatOnHold) StopHolding();
}

void PushButton::OnDestroy() {
    m_engineClick.Reset();
    m_availability.Reset();
    // Listeners of the static OnButtonHold outlive this button, so a hold still open must be
    // closed with its false event.
    StopHolding();
}

void PushButton::OnApplicationPause(bool paused) {
    // The release may never arrive while the application is paused, and the button would go on
    // clicking after the return.
    if (paused && m_repeatOnHold) StopHolding();
}

void PushButton::icon(const engine::Sprite& sprite) {
    if (!m_icon) return;
    m_icon->sprite = sprite;
    m_icon->gameObject()->SetActive(!sprite.empty());
}

void PushButton::isBouncing(bool value) {
    m_isBouncing = value;
    if (value)
        StartBouncing();
    else
        StopBouncing();
}

void PushButton::repeatOnHold(bool value) {
    // Must come while a hold can still be ended: OnPointerUp ignores holds once m_repeatOnHold is
    // false, so the closing false event would not be raised on release.
    if (!value) StopHolding();
    m_repeatOnHold = value;
}

void PushButton::isInteractable(bool value) {
    m_isInteractable = value;
    UpdateInteractableState();
}

void PushButton::MakeAdButton(IApplication& app) {
    // Set before subscribing, because the availability handler ignores events without a source.
    // Only the address is kept, so `app` must outlive its use here.
    m_adSource = &app;
    m_availability = app.onRewardedVideoAvailabilityChange().Subscribe(
        [this](bool available) { OnRewardedVideoAvailabilityChange(available); });
    m_isAdAvailable = app.canWatchRewardedVideo();
    UpdateInteractableState();
}

void PushButton::OnRewardedVideoAvailabilityChange(bool available) {
    if (!m_adSource) return;
    m_isAdAvailable = available;
    UpdateInteractableState();
}

void PushButton::UpdateInteractableState() {
    // Without an ad source m_isInteractable decides alone. With one, both must hold: a wanted
    // button with no video available gives true && false, so it is disabled.
    const bool wanted = m_isInteractable && (!m_adSource || m_isAdAvailable);
    // Acting only on a change keeps repeated availability events from restarting the idle loops
    // and their start delays.
    if (wanted != interactable()) {
        SetInteractable(wanted);
        OnInteractableChange(wanted);
    }
}

void PushButton::OnInteractableChange(bool on) {
    if (on) {
        if (m_isShining) StartShining();
        if (m_isBouncing) StartBouncing();
        if (m_disableImage) m_disableImage->gameObject()->SetActive(false);
    } else {
        if (m_isShining) StopShining();
        if (m_isBouncing) StopBouncing();
        if (m_disableImage) m_disableImage->gameObject()->SetActive(true);
        StopHolding();
    }
}

void PushButton::OnPointerDown(engine::ui::PointerEventData& e) {
    Button::OnPointerDown(e);
    // OnClick sets this again, also for held repeats, and OnPointerUp reads it to choose the
    // release animation.
    m_isClicked = false;
    if (!IsInteractable()) return;
    if (m_isBouncing) StopBouncing();
    if (m_bounceOnClick) {
        m_bounceSequenceOnPointer.Kill();
        m_bounceSequenceOnPointer = Sequence::Create().SetTarget(this);
        m_bounceSequenceOnPointer.Append(Tween::Scale(transform(), 0.85f, 0.1f).SetEase(Ease::OutCubic));
    }
    if (m_repeatOnHold) {
        StartHolding();
        m_holdTimer = 0;
        // Preloaded with a full period so the first repeat comes as soon as the delay is over.
        // With a delay of 0.5 and a period of 0.1, it fires in the frame that reaches 0.5 s, not
        // at 0.6 s.
        m_holdFrequencyTimer = m_holdFrequency;
    }
}

void PushButton::OnPointerUp(engine::ui::PointerEventData& e) {
    Button::OnPointerUp(e);
    if (m_repeatOnHold) StopHolding();
    // The bounce returns through its start delay, 0.5 s by default, which leaves room for the
    // release animation of at most 0.2 s.
    if (m_isBouncing && IsInteractable()) StartBouncing();
    if (m_bounceOnClick) {
        m_bounceSequenceOnPointer.Kill();
        m_bounceSequenceOnPointer = Sequence::Create().SetTarget(this);
        // A press that clicked overshoots to 1.1 before settling; one that did not goes straight
        // back to 1.0.
        if (m_isClicked)
            m_bounceSequenceOnPointer.Append(Tween::Scale(transform(), 1.1f, 0.1f).SetEase(Ease::OutCubic));
        m_bounceSequenceOnPointer.Append(Tween::Scale(transform(), 1.0f, 0.1f).SetEase(Ease::OutBounce));
    }
    m_isClicked = false;
}

void PushButton::OnClick() {
    m_isClicked = true;
    if (m_bounceOnClick) {
        // Fast repeats replace the running pop instead of stacking several tweens on one scale.
        m_bounceSequenceOnClick.Kill();
        m_bounceSequenceOnClick = Sequence::Create().SetTarget(this);
        m_bounceSequenceOnClick.Append(Tween::Scale(transform(), 1.1f, 0.05f).SetEase(Ease::OutCubic));
        m_bounceSequenceOnClick.Append(Tween::Scale(transform(), 1.0f, 0.05f).SetEase(Ease::OutBounce));
    }
    UISounds::PlayClickSound();
    onClick.Invoke();
}

void PushButton::Update() {
    Button::Update();
    if (!m_repeatOnHold || !m_isHolding) return;
    const float dt = engine::Time::deltaTime();
    m_holdTimer += dt;
    if (m_holdTimer >= m_holdDelay) {
        m_holdFrequencyTimer += dt;
        // At most one click a frame, and the excess time is dropped. A period of 0.1 at 0.016 s a
        // frame clicks every seventh frame (0.112 s); a period of 0 clicks in every frame that
        // takes time.
        if (m_holdFrequencyTimer > m_holdFrequency) {
            m_holdFrequencyTimer = 0;
            OnClick();
        }
    }
}

void PushButton::StartHolding() {
    // This guard and the one in StopHolding pair each true event with one false, however often
    // either is called.
    if (m_isHolding) return;
    m_isHolding = true;
    OnButtonHold.Invoke(true);
}

void PushButton::StopHolding() {
    if (!m_isHolding) return;
    m_isHolding = false;
    OnButtonHold.Invoke(false);
}

// ---- Bounce loop ----

void PushButton::StartBouncing() {
    m_bounceStartDelaySequence.Kill();
    m_bounceStartDelaySequence = Sequence::Create().SetTarget(this);
    m_bounceStartDelaySequence.AppendInterval(m_bounceStartDelay).AppendCallback([this] { ActivateBouncing(); });
}

void PushButton::ActivateBouncing() {
    m_bounceSequence.Kill(true);
    // A press or click tween may have left another scale, so the punch starts from full size.
    transform().localScale = {1, 1, 1};
    m_bounceSequence = Sequence::Create().SetTarget(this);
    m_bounceSequence.Append(Tween::PunchScale(transform(), {0.1f, 0.1f, 0.1f}, m_bounceDuration, 10, 0.6f))
        .AppendInterval(m_bouncePauseDuration)
        .SetLoops(-1);
}

void PushButton::StopBouncing() {
    // A pending delay must go too, or it would start the bounce after this stop.
    m_bounceStartDelaySequence.Kill();
    m_bounceSequence.Kill(true);
    transform().localScale = {1, 1, 1};
}

// ---- Shine loop ----

void PushButton::StartShining() {
    m_shineStartDelaySequence.Kill();
    m_shineStartDelaySequence = Sequence::Create().SetTarget(this);
    m_shineStartDelaySequence.AppendInterval(m_shineStartDelay).AppendCallback([this] { ActivateShining(); });
}

void PushButton::ActivateShining() {
    engine::ui::Image* band = m_shineImage.get();
    if (!band) return;
    // Puts the band back at minus half its width, and must precede the target sum. A band 100 wide
    // on a button 300 wide starts at -50 and travels to 100 - 50 + 300 = 350.
    StopShining();
    engine::ui::RectTransform* bandRect = band->rectTransform();
    auto* own = engine::ui::RectTransform::Of(gameObject());
    if (!bandRect || !own) return;
    const float target = bandRect->size().x + bandRect->anchoredPosition.x + own->size().x;
    m_shineSequence = Sequence::Create().SetTarget(this);
    m_shineSequence
        .Append(engine::ui::UiTweens::AnchorPosX(*bandRect, target, m_shineDuration).SetEase(Ease::InOutQuad))
        .AppendInterval(m_shinePauseDuration)
        .SetLoops(-1);
}

void PushButton::StopShining() {
    m_shineStartDelaySequence.Kill();
    m_shineSequence.Kill();
    if (engine::ui::Image* band = m_shineImage.get()) {
        if (auto* r = band->rectTransform()) r->anchoredPosition.x = -r->size().x / 2;
    }
}

// ---- Fades ----

void PushButton::FadeGraphic(engine::ui::Graphic* g, float alpha, float time, bool raycastWhenDone) {
    if (!g) return;
    // Completing an earlier fade settles its raycast callback now, so it cannot fire later and
    // undo what this fade sets.
    engine::TweenManager::CompleteTweensOf(g);
    engine::TweenManager::KillTweensOf(g);
    // The graphic may be gone before the fade ends, so the callback checks a reference instead of
    // keeping the raw pointer.
    engine::Ref<engine::ui::Graphic> ref(g);
    engine::ui::UiTweens::Fade(*g, alpha, time).SetEase(Ease::InSine).OnComplete([ref, raycastWhenDone] {
        if (auto* gr = ref.get()) gr->raycastTarget = raycastWhenDone;
    });
}

void PushButton::Hide(float fadeTime) {
    m_isInteractable = false;
    UpdateInteractableState();
    auto* image = GetComponent<engine::ui::Image>();
    // The faded body stays out of the raycast once the fade ends; Show gives
    // it back.
    FadeGraphic(image, 0, fadeTime, false);
    FadeGraphic(m_text.get(), 0, fadeTime, m_text ? m_text->raycastTarget : false);
    FadeGraphic(m_icon.get(), 0, fadeTime, m_icon ? m_icon->raycastTarget : false);
    FadeGraphic(m_disableImage.get(), 0, fadeTime, false);
    // Taps are cut off at once here, without waiting for the fade to end.
    if (auto* t = targetGraphic.get())
        t->raycastTarget = false;
    else if (image)
        image->raycastTarget = false;
}

void PushButton::Show(float fadeTime) {
    // Overrides an earlier isInteractable(false), but an ad button still stays disabled until a
    // video is available.
    m_isInteractable = true;
    UpdateInteractableState();
    auto* image = GetComponent<engine::ui::Image>();
    FadeGraphic(image, 1, fadeTime, true);
    FadeGraphic(m_text.get(), 1, fadeTime, m_text ? m_text->raycastTarget : false);
    FadeGraphic(m_icon.get(), 1, fadeTime, m_icon ? m_icon->raycastTarget : false);
    FadeGraphic(m_disableImage.get(), 1, fadeTime, true);
    if (auto* t = targetGraphic.get())
        t->raycastTarget = true;
    else if (image)
        image->raycastTarget = true;
}

void PushButton::Fade(float fadeValue, float time) {
    engine::ui::CanvasGroup* g = m_canvasGroup.get();
    if (!g) return;
    // Killed without completing, so the new fade sets out from the current alpha. Interactability
    // is left alone.
    engine::TweenManager::KillTweensOf(g);
    engine::ui::UiTweens::Fade(*g, fadeValue, time);
}

void PushButton::SetDisableImageRaycast(bool value) {
    if (m_disableImage) m_disableImage->raycastTarget = value;
}

}  // namespace Game::UI
