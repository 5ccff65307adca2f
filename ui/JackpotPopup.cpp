// Jackpot spin, prize and collect.
#include "ui/JackpotPopup.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/MathHelper.h"
#include "data/GameDatas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/fx/Ease.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/UiTweens.h"
#include "game/FXManager.h"
#include "game/VibrationManager.h"
#include "ui/GameSounds.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"

namespace Game::UI {

using engine::Ease;

// ---- JackpotPopup ----

namespace {
// Runs one jackpot spin from opening to payout. Each opening by the manager resets the flags and
// widgets in OnEnable, then LaunchJackpot starts the animations and a timed routine that ends in
// JackpotEnd, which reveals the gain and the collect button; OnCollectClick then pays. The prize
// is drawn in one of two places: in BuildColumn at the end of the frame when a label prefab is
// set, or straight in OnEnable when it is not. Payment needs both m_prizeDrawn and m_ended, and
// m_hasCollected stops a second one.
std::string MultiplierCaption(const JackpotGain& g) { return "x" + std::to_string(g.multiplier); }
}  // namespace

// Captures the resting look that later spins return to, so it has to run before any animation
// touches the image or the ball.
void JackpotPopup::Start() {
    // Also run by the first opening, which comes before the engine's start step.
    if (m_started) return;
    // Set before the rest, so the engine's own later start step returns at once and cannot record
    // a ball caught in mid-swing as the resting height.
    m_started = true;
    AClosablePopup::Start();
    if (auto* img = m_endJackpotImage.get()) {
        // The closing flash fades this image to transparent; JackpotEnd puts the stored color back
        // before each flash.
        m_endJackpotImageBaseColor = img->color;
        img->gameObject()->SetActive(false);
    }
    if (auto* ball = m_jackpotBall.get()) m_ballBaseY = ball->anchoredPosition.y;
    if (auto* b = m_collectButton.get()) {
        b->transform().localScale = {0, 0, 1};
        m_collectSubscription = b->onClick.Subscribe([this] { OnCollectClick(); });
    }
}

void JackpotPopup::OnDestroy() {
    m_collectSubscription.Reset();
    KillTweens();
    AClosablePopup::OnDestroy();
}

void JackpotPopup::KillTweens() {
    for (engine::Tween* t :
         {&m_sunTween, &m_shake, &m_scroll, &m_finalPunch, &m_gainPunch, &m_buttonTween, &m_flash, &m_panelTween})
        t->Kill();
    m_lever.Kill();
}

void JackpotPopup::OnDisable() {
    KillTweens();
    // Closing in mid-spin leaves a killed shake at whatever angle it had reached, hence the reset
    // to zero.
    if (auto* c = m_jackpotContainer.get()) c->gameObject()->transform().localRotation = 0;
    AClosablePopup::OnDisable();
}

void JackpotPopup::jackpotGain(const JackpotGain& gain) {
    m_jackpotGain = gain;
    if (auto* t = m_finalJackpotMultiplier.get()) t->SetText(MultiplierCaption(gain));
}

void JackpotPopup::SetLastEarnedCoin(const core::BigInteger& value) {
    m_coinGain = value;
    if (auto* t = m_gainText.get()) t->SetText("$" + MathHelper::ConvertToEngineeringNotation(value, 3, 3));
}

// A draw has side effects: the first one clears the first-jackpot flag, reports it and looks up
// the fixed value 100 instead of a random one. Call it once per opening, for the real prize only;
// the other labels ask the config directly.
JackpotGain JackpotPopup::GetJackpotGain() {
    GameDatas& d = m_services.datas();
    int32_t randValue;
    if (d.isFirstJackpot()) {
        d.isFirstJackpot(false);
        m_services.Analytics().NewDesignEvent("first_jackpot", true, true, false, false);
        randValue = 100;
    } else {
        randValue = engine::Random::Range(0, 100);
    }
    return m_services.config().game.GetJackpotGain(randValue);
}

// Indices restart at 0 on each side, so left and right lights at the same position share one. An
// unset light is skipped without shifting the others.
void JackpotPopup::ForEachLight(const std::function<void(engine::Animator&, int)>& fn) {
    for (auto* lights : {&m_leftLightsAnim, &m_rightLightsAnim}) {
        for (size_t i = 0; i < lights->size(); ++i)
            if (engine::Animator* a = (*lights)[i].get()) fn(*a, static_cast<int>(i));
    }
}

// The idle turn: 1500 over 100 seconds is 15 a second, repeated without end until killed. The
// previous turn is killed first so two never drive the same rotation.
void JackpotPopup::SpinSunBurst() {
    m_sunTween.Kill();
    if (auto* s = m_sunBurst.get())
        m_sunTween = engine::Tween::RotateBy(s->gameObject()->transform(), 1500, 100)
                         .SetEase(Ease::Linear)
                         .SetLoops(-1, engine::LoopType::Incremental)
                         .SetTarget(this);
}

void JackpotPopup::OnEnable() {
    AClosablePopup::OnEnable();
    // The scene builds the popup before the interface manager takes it:
    // only an opening by the manager spins.
    if (!UIManager) return;
    if (!m_started) Start();
    // These two flags are cleared before anything is launched, so a click cannot pay with the
    // previous opening's prize.
    m_ended = false;
    m_prizeDrawn = false;
    if (m_multiplierPrefab) m_columnRoutine = StartCoroutine(BuildColumn());
    m_hasPlayedJackpot = false;
    m_hasCollected = false;
    ForEachLight([](engine::Animator& a, int i) {
        a.SetInteger("LightIndex", i);
        a.SetFloat("Speed", 1);
        a.SetBool("Stop", false);
    });
    if (auto* b = m_collectButton.get()) {
        b->transform().localScale = {0, 0, 1};
        b->gameObject()->SetActive(false);
    }
    if (auto* img = m_endJackpotImage.get()) img->gameObject()->SetActive(false);
    if (auto* p = m_panelContainer.get()) {
        p->gameObject()->transform().localScale = {0, 0, 1};
        m_panelTween =
            engine::Tween::Scale(p->gameObject()->transform(), 1.f, 0.4f).SetEase(Ease::OutBack).SetTarget(this);
    }
    if (auto* s = m_sunBurst.get()) {
        s->gameObject()->transform().localScale = {0, 0, 1};
        engine::Tween::Scale(s->gameObject()->transform(), 1.f, 0.4f).SetEase(Ease::OutBack).SetTarget(this);
        SpinSunBurst();
    }
    if (auto* c = m_multiplierTextContainer.get()) {
        c->anchoredPosition = {c->anchoredPosition.x, 0};
        c->gameObject()->SetActive(true);
    }
    // Without a column nothing has to be laid out, so the prize is drawn now and its text stays
    // hidden until JackpotEnd.
    if (!m_multiplierPrefab) {
        if (auto* t = m_finalJackpotMultiplier.get()) t->gameObject()->SetActive(false);
        jackpotGain(GetJackpotGain());
        m_prizeDrawn = true;
    }
    LaunchJackpot();
}

// Replaces the column's labels with a fresh set and draws the prize on the way. It resumes at the
// end of the frame, when LaunchJackpot has already started the scroll's delay.
engine::Routine JackpotPopup::BuildColumn() {
    co_await engine::EndOfFrame{};
    engine::ui::RectTransform* column = m_multiplierTextContainer.get();
    if (!column) co_return;
    engine::Transform& ct = column->gameObject()->transform();
    std::vector<engine::GameObject*> old;
    for (size_t i = 0; i < ct.childCount(); ++i) old.push_back(ct.GetChild(i)->gameObject());
    for (engine::GameObject* o : old) {
        o->SetActive(false);  // out of the layout at once; destroyed at the end of the frame
        engine::Destroy(o);
    }
    const GameConfig& config = m_services.config();
    float height = 0;
    for (int i = 0; i < kLabelCount; ++i) {
        engine::GameObject* go = engine::Instantiate(m_multiplierPrefab, column->gameObject());
        MultiplierText* label = go ? go->GetComponent<MultiplierText>() : nullptr;
        if (!label) continue;
        label->color(i % 2 == 0 ? m_blueMultiplierBackgroundColor : m_greenMultiplierBackgroundColor);
        JackpotGain prize;
        // Label 1 shows the prize of the previous draw. It must be filled before label 48, because
        // that draw overwrites m_jackpotGain.
        if (i == kPreviousPrizeLabel) {
            prize = m_jackpotGain;
        } else if (i == kPrizeLabel) {
            jackpotGain(GetJackpotGain());
            m_prizeDrawn = true;
            prize = m_jackpotGain;
        } else {
            prize = config.game.GetJackpotGain(engine::Random::Range(0, 100));
        }
        label->text(MultiplierCaption(prize));
        label->textImage(prize.sprite);
        // With labels 47 tall, for example, 50 of them make 2350; less a window of 142 the scroll
        // ends at 2208, about 47 labels down, so labels 47 to 49 show and 48 is in the middle.
        height += label->preferredHeight();
    }
    // The column is exactly as tall as its labels, so the scroll's end (its
    // height less the window) brings the prize label to the window's middle.
    column->sizeDelta.y = height;
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(column);
}

// Starts everything that moves during the spin. With the default duration of 3.5 seconds the lever
// takes the first second, the scroll runs from 0.5 to 4.0, and EndRoutine calls JackpotEnd at 4.0.
void JackpotPopup::LaunchJackpot() {
    GameSounds::PlayEffect(SoundName::JackpotSpin);
    if (auto* p = m_duringJackpotParticles.get()) p->Play();
    ForEachLight([](engine::Animator& a, int) { a.SetFloat("Speed", 2); });
    if (auto* stick = m_jackpotStick.get()) {
        // A spin closed half-way left the lever down: it starts up again.
        engine::Transform& st = stick->gameObject()->transform();
        st.localScale = {1, 1, 1};
        if (auto* ball = m_jackpotBall.get()) ball->anchoredPosition.y = m_ballBaseY;
        m_lever = engine::Sequence::Create().SetTarget(this);
        // Scaling to -1 flips the stick downwards while the ball travels with it to -6 times its
        // height, from 20 to -120 for example. The two yoyo loops bring both back up.
        m_lever.Insert(0, engine::Tween::ScaleY(st, -1, 0.5f).SetEase(Ease::InOutCubic));
        if (auto* ball = m_jackpotBall.get()) {
            const float y = m_ballBaseY;
            m_lever.Insert(0, engine::ui::UiTweens::AnchorPosY(*ball, -6 * y, 0.5f).SetEase(Ease::InOutCubic));
        }
        m_lever.SetLoops(2, engine::LoopType::Yoyo);
    }
    if (auto* c = m_jackpotContainer.get()) {
        const GameDatas& datas = m_services.datas();
        m_shake =
            engine::Tween::ShakeRotation(c->gameObject()->transform(), 0.3f, {0, 0, 13}, 10, 90, true)
                .SetEase(Ease::InSine)
                .SetDelay(0.8f)
                .SetLoops(10)
                .OnStepComplete([datas = &datas] { VibrationManager::Vibrate(*datas, VibrationManager::Force::Light); })
                .SetTarget(this);
    }
    if (auto* col = m_multiplierTextContainer.get()) {
        // The column is filled at the end of the opening frame, so its height
        // (and the end of the scroll) is read as the scroll runs: the tween
        // drives the share of the way, eased, overshoot included.
        const float window = m_windowHeight;
        m_scroll = engine::Tween::To<float>([] { return 0.f; },
                                            [col, window](float share) {
                                                // Never negative: a column shorter than the window
                                                // stays where it is instead of scrolling backwards.
                                                const float end = std::max(0.f, col->sizeDelta.y - window);
                                                col->anchoredPosition.y = share * end;
                                            },
                                            1.f, m_jackpotAnimDuration)
                       .SetEase(Ease::InBack, 0.5f)
                       .SetDelay(0.5f)
                       .SetTarget(this);
    }
    if (auto* s = m_sunBurst.get()) {
        // Replaces the idle turn with a faster one. With the default duration it lasts 7 seconds,
        // so it is still turning when JackpotEnd hands back to the idle turn.
        m_sunTween.Kill();
        m_sunTween =
            engine::Tween::RotateBy(s->gameObject()->transform(), 600, 2 * m_jackpotAnimDuration).SetTarget(this);
    }
    m_endRoutine = StartCoroutine(EndRoutine());
    m_hasPlayedJackpot = true;
}

engine::Routine JackpotPopup::EndRoutine() {
    // The extra 0.5 is the scroll's start delay; change one and the other must follow, or the
    // prize is revealed before or after the column stops.
    co_await engine::WaitSeconds{m_jackpotAnimDuration + 0.5f};
    JackpotEnd();
    co_await engine::NextFrame{};
}

void JackpotPopup::JackpotEnd() {
    if (auto* img = m_endJackpotImage.get()) {
        img->gameObject()->SetActive(true);
        img->color = m_endJackpotImageBaseColor;
        m_flash = engine::ui::UiTweens::Fade(*img, 0, 0.5f).SetEase(Ease::OutCubic).SetTarget(this);
    }
    if (auto* p = m_jackpotExplosion.get()) p->Play();
    if (auto* p = m_duringJackpotParticles.get()) p->Stop();
    ForEachLight([](engine::Animator& a, int) { a.SetFloat("Speed", 1); });
    m_shake.Kill();
    if (auto* c = m_jackpotContainer.get()) c->gameObject()->transform().localRotation = 0;
    if (!m_multiplierPrefab) {
        if (auto* t = m_finalJackpotMultiplier.get()) {
            t->gameObject()->SetActive(true);
            m_finalPunch =
                engine::Tween::PunchScale(t->transform(), {0.5f, 0.5f, 0.5f}, 1, 5, 1).SetLoops(-1).SetTarget(this);
        }
        if (auto* c = m_multiplierTextContainer.get()) c->gameObject()->SetActive(false);
    }
    if (auto* s = m_sunBurst.get()) {
        s->gameObject()->transform().localScale = {1, 1, 1};
        SpinSunBurst();
    }
    if (auto* t = m_gainText.get()) {
        // The same product OnCollectClick pays: 200 coins at x5 show as the text for 1000.
        t->SetText("$" + MathHelper::ConvertToEngineeringNotation(
                             m_coinGain * core::BigInteger(m_jackpotGain.multiplier), 3, 3));
        m_gainPunch = engine::Tween::PunchScale(t->transform(), {1, 1, 1}, 1, 3, 1).SetTarget(this);
    }
    if (auto* b = m_collectButton.get()) {
        b->gameObject()->SetActive(true);
        b->isInteractable(true);
        b->transform().localScale = {0, 0, 1};
        m_buttonTween = engine::Tween::Scale(b->transform(), 1.f, 1.f).SetEase(Ease::InQuad).SetTarget(this);
    }
    m_ended = true;
}

void JackpotPopup::OnCollectClick() {
    // Nothing to pay before the prize is known, and only once per opening.
    if (m_hasCollected || !m_ended || !m_prizeDrawn) return;
    if (FXManager* fx = FXManager::Instance()) fx->PlayMoney(false);
    // Set before the coins are added, so a second click cannot pay again.
    m_hasCollected = true;
    if (auto* b = m_collectButton.get()) b->gameObject()->SetActive(false);
    VibrationManager::Vibrate(m_services.datas(), VibrationManager::Force::Medium);
    const core::BigInteger prize = m_coinGain * core::BigInteger(m_jackpotGain.multiplier);
    m_services.App().AddCoins(prize);
    GameDatas& d = m_services.datas();
    // Pending coins lose the plain gain, not the multiplied prize. With 250 pending, a gain of 200
    // and x5, the player receives 1000 and 50 stay pending; a pending amount below the gain ends
    // at zero.
    core::BigInteger pending = d.pendingCoins() - m_coinGain;
    if (pending < core::BigInteger(0)) pending = core::BigInteger(0);
    d.pendingCoins(pending);
    d.jackpotProgress(0);
    if (AUIManager* m = UIManager.get()) m->CloseActivePopup(true);
    m_services.Analytics().NewDesignEvent("money_collect", false, true, false, true);
    if (auto* ui = dynamic_cast<MainSceneUIManager*>(UIManager.get()))
        if (auto* s = ui->mainSceneManager()) s->ShowInterstitial();
    d.lifetimeCollect(d.lifetimeCollect() + 1);
    // Raised last, so listeners find the coins, the gauge and the collect count already updated.
    if (auto* e = m_collectEvent.get()) e->Invoke();
}

}  // namespace Game::UI
