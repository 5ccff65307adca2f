// The game manager: payments, experience and levels, the other stations'
// income, booster multipliers and veil, VIP countdown, bulldozer event and
// the limited-booster offer schedule.
#include "game/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/MathHelper.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "game/Economy.h"
#include "game/Farm.h"
#include "game/Upgrade.h"
#include "game/Vehicle.h"

namespace Game {

using Boosters::BoosterType;

// Turns payments into pending coins, experience and levels, and keeps the timers and flags around
// them. A vehicle payment is multiplied, shown as a floating text and credited, while the other
// stations' income is credited once a second without a text; both end in the same crediting step,
// which may raise the level. Start sets the experience threshold, vehicle gains and multipliers,
// and the frame update does nothing until it has finished. Booster and station events are answered
// by reading the shared data again. The main panel is optional, and calls to it are skipped when
// there is none.
IMainPanel* GameManager::mainPanel() const { return dynamic_cast<IMainPanel*>(m_mainPanel.get()); }

void GameManager::Awake() {
    Singleton<GameManager>::Awake();
    // A duplicate leaves here without subscribing, and Start leaves early too, so m_started stays
    // false and its Update does nothing.
    if (isDuplicate()) return;
    m_subscriptions += m_services.App().onRewardedVideoAvailabilityChange().Subscribe(
        [this](bool v) { OnRewardedVideoAvailabilityChange(v); });
}

void GameManager::Start() {
    if (isDuplicate()) return;
    GameDatas& datas = m_services.datas();
    const GameSettings& settings = m_services.config().game;

    GetBoostersEffects(BoosterType::AlienInvasion);
    UpdateUpgrades(UpgradeType::TollTier);
    m_subscriptions += IMainPanel::OnUpgrade.Subscribe([this](UpgradeType t) { UpdateUpgrades(t); });
    m_subscriptions += IMainPanel::OnFarmSelected.Subscribe([this] { ActivateFarm(); });
    m_subscriptions += GameDatas::OnBoosterTimeIncreased.Subscribe([this](BoosterType t) { GetBoostersEffects(t); });
    m_subscriptions += GameDatas::OnBoosterEnd.Subscribe([this](BoosterType t) { GetBoostersEffects(t); });
    Upgrade::AddVehicleGains();
    ComputeNeededXP();
    OnRewardedVideoAvailabilityChange(m_services.App().canWatchRewardedVideo());
    // Brings the prompt's counter up to the level: level 12 with a count of 9 adds 3. A counter
    // already equal or ahead is left alone.
    const int32_t missing = datas.level() - m_services.RatingPrompt().customEventCount();
    if (missing > 0) m_services.RatingPrompt().IncrementCustomEvent(missing);
    m_vipTime = settings.timeBetweenVips;
    ActivateFarm();
    if (settings.useMissions && m_currentMissions) {
        m_currentMissions->Load();
        m_missionsLoaded = true;
        m_claimSubscription =
            m_currentMissions->onClaimUpdate().Subscribe([this](int32_t i) { OnMissionPackClaimed(i); });
        if (m_levelUpEvent) m_levelUpEvent->Invoke();
    }
    m_started = true;
}

void GameManager::OnDestroy() {
    m_subscriptions.Clear();
    m_claimSubscription.Reset();
    m_veilTween.Kill();
    if (isDuplicate()) return;
    if (m_missionsLoaded && m_currentMissions) m_currentMissions->Discard();
}

void GameManager::Update() {
    if (!m_started) return;
    GameDatas& datas = m_services.datas();
    const float dt = engine::Time::deltaTime();

    if (engine::Input::GetKeyDown("t")) datas.haveCompleteTutorial(false);
    if (engine::Input::GetKeyDown("u")) LevelUp();

    datas.UpdateBoostersTime(dt);
    VipTimer();
    FarmEarning();
    // Counted down after FarmEarning, so income paid this frame still sees the time left before
    // the deduction. The last step may end below zero, which the > 0 tests treat as over.
    if (datas.moneyMultiplierRemainingTime() > 0)
        datas.moneyMultiplierRemainingTime(datas.moneyMultiplierRemainingTime() - dt);
}

void GameManager::CashIn(const core::BigInteger& _value, engine::Vec3 _position) {
    GameDatas& datas = m_services.datas();
    if (m_vehiclePayEvent) m_vehiclePayEvent->Invoke();

    const core::BigInteger amount =
        Economy::CashInAmount(_value, m_gainMultiplier, datas.level(), datas.moneyMultiplierRemainingTime());

    ShowGain(amount, _position);
    AddCurrency(amount);
}

namespace {

std::string GainWords(const core::BigInteger& amount) {
    return "+ " + MathHelper::ConvertToEngineeringNotation(amount, 3, 2);
}

// The box of a gain text in world units. Its words fit inside (the label
// shrinks to fit), so no font is needed to know where they are.
engine::Rect GainBox(const engine::ui::Text* label) {
    auto* rt = label ? engine::ui::RectTransform::Of(label->gameObject()) : nullptr;
    if (!rt) return {};
    const auto c = rt->GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const engine::Vec2 p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // Strict comparisons: boxes that only share an edge do not overlap. With x spans 0 to 2 and 2
    // to 4, the test 2 < 2 fails.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

// Display only: CashIn credits the amount afterwards even when there is no template or no text
// could be made.
void GameManager::ShowGain(const core::BigInteger& amount, engine::Vec3 position) {
    if (!m_money) return;
    // Hidden texts must go first: the pool may show their objects again for another payment, and a
    // stale entry would then add money to the wrong text.
    std::erase_if(m_gainTexts, [](const GainText& g) { return !g.go || !g.go->activeSelf(); });
    // The same booth paying again before its last text has left: one text.
    for (GainText& g : m_gainTexts) {
        const engine::Rect box = GainBox(g.label.get());
        const engine::Vec3 at = g.go->transform().position();
        // Compares with the payment position, not with where the text is now. With a box 0.4 high,
        // a text 0.3 above its start takes the new amount, while one 0.5 above it leaves room for
        // a new text.
        if (std::abs(g.start.x - position.x) < 0.05f && std::abs(g.start.y - position.y) < 0.05f &&
            at.y - g.start.y < box.h) {
            g.amount = g.amount + amount;
            if (auto* label = g.label.get()) label->SetText(GainWords(g.amount));
            return;
        }
    }
    const PooledGain taken = TakeGainText(position);
    engine::GameObject* text = taken.go.get();
    if (!text) return;
    if (auto* label = taken.label.get()) label->SetText(GainWords(amount));
    if (speedMultiplier > 1) {
        if (auto* ps = taken.particles.get()) ps->Play();
    }
    // A neighbouring booth's text in the way: start just above it.
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        const engine::Rect mine = GainBox(taken.label.get());
        for (const GainText& g : m_gainTexts) {
            const engine::Rect other = GainBox(g.label.get());
            if (!Overlap(mine, other)) continue;
            engine::Vec3 p = text->transform().position();
            // Puts the bottom edge 0.02 above the other's top: a box starting at 5.0 against one
            // from 4.8 to 5.3 rises by 0.32.
            p.y += other.y + other.h - mine.y + 0.02f;
            text->transform().SetPosition(p);
            moved = true;
            break;
        }
        if (!moved) break;
    }
    // The stored start is the requested position, without the lift, so the booth's next payment
    // still matches it.
    m_gainTexts.push_back({taken.go, taken.label, amount, position});
    engine::HideLater(text, 1.1f);
}

// Reuses the first hidden text, or makes one when all are still showing. When instantiation fails
// the result holds no object, nothing joins the pool, and ShowGain stops.
GameManager::PooledGain GameManager::TakeGainText(engine::Vec3 position) {
    std::erase_if(m_gainTextPool, [](const PooledGain& g) { return !g.go; });
    for (PooledGain& pooled : m_gainTextPool) {
        engine::GameObject* go = pooled.go.get();
        if (go->activeSelf()) continue;
        // Taken again where a new one would stand in the frame's order.
        engine::Renew(go);
        engine::RenewDrawOrder(pooled.drawables);
        go->transform().SetPosition(position);
        go->SetActive(true);
        return pooled;
    }
    PooledGain made;
    if (engine::GameObject* go = engine::Instantiate(m_money, nullptr, position)) {
        made.go = go;
        made.label = go->GetComponentInChildren<engine::ui::Text>(true);
        made.particles = go->GetComponentInChildren<engine::ParticleSystem>(true);
        made.drawables = engine::WorldDrawablesOf(go);
        m_gainTextPool.push_back(made);
    }
    return made;
}

void GameManager::AddCurrency(const core::BigInteger& currencyToAdd) {
    GameDatas& datas = m_services.datas();
    datas.pendingCoins(datas.pendingCoins() + currencyToAdd);
    datas.xp(datas.xp() + currencyToAdd);
    if (datas.xp() >= m_services.App().xpMax()) LevelUp();
    if (IMainPanel* panel = mainPanel()) panel->UpdatePendingCoinsDisplay();
}

void GameManager::LevelUp() {
    GameDatas& datas = m_services.datas();
    // Must run before ComputeNeededXP replaces the threshold. Only the old threshold is taken, so
    // the surplus carries over: 130 against 100 leaves 30.
    datas.xp(datas.xp() - m_services.App().xpMax());
    datas.level(datas.level() + 1);
    // Reports the level just finished: going from 5 to 6 sends 5.
    m_services.Analytics().NewDesignEvent("level_achieved", {{"level", std::to_string(datas.level() - 1)}}, false, true,
                                          false, true);
    ComputeNeededXP();
    if (IMainPanel* panel = mainPanel()) panel->UpdateLevel();
    m_services.RatingPrompt().IncrementCustomEvent(1);
    if (m_levelUpEvent) m_levelUpEvent->Invoke();
    OnLevelUp.Invoke();
}

void GameManager::ComputeNeededXP() {
    GameDatas& datas = m_services.datas();
    m_services.App().xpMax() = Economy::NeededXP(datas.level(), m_services.config().game.baseXpToLevelUp);
}

void GameManager::FarmEarning() {
    GameDatas& datas = m_services.datas();
    const float offer = datas.moneyMultiplierRemainingTime();
    m_earningTimer += engine::Time::deltaTime();
    if (m_earningTimer < 1) return;
    // Keeps the remainder so that the pace does not drift: 1.03 becomes 0.03. There is one payout
    // per call, so a timer at 3.2 pays now and again on the next two frames.
    m_earningTimer -= 1;
    for (int32_t i = 0; i < static_cast<int32_t>(m_farms.size()); ++i) {
        if (i == datas.selectedFarm() || !datas.IsFarmUnlocked(i)) continue;
        core::BigInteger income = Upgrade::GetFarmIncome(i);
        if (offer > 0) income *= core::BigInteger(2);
        AddCurrency(income);
    }
}

void GameManager::FadeVeil(float alpha, float seconds) {
    engine::SpriteRenderer* veil = m_bonusVeil.get();
    if (!veil) return;
    // Without this, the earlier fade could keep writing alpha alongside the new one.
    m_veilTween.Kill();
    m_veilTween = engine::Tween::To<float>([veil] { return veil->color.a; }, [veil](float a) { veil->color.a = a; },
                                           alpha, seconds)
                      .SetTarget(veil);
}

// Works from the boosters active now, so it does not matter which one started or ended.
// AlienInvasion is tested first and decides the veil's order when both run.
void GameManager::GetBoostersEffects(BoosterType /*type*/) {
    GameDatas& datas = m_services.datas();
    if (datas.IsBoosterActive(BoosterType::AlienInvasion)) {
        FadeVeil(0.5f, 1);
        if (m_bonusVeil) m_bonusVeil->sortingOrder = 3;
    } else if (datas.IsBoosterActive(BoosterType::GoldenVehicle)) {
        speedMultiplier = 2;
        m_gainMultiplier = core::BigInteger(2);
        FadeVeil(0.5f, 1);
        if (m_bonusVeil) m_bonusVeil->sortingOrder = 1;
    } else {
        speedMultiplier = 1;
        m_gainMultiplier = core::BigInteger(1);
        FadeVeil(0, 0.6f);
        if (m_bonusVeil) m_bonusVeil->sortingOrder = 1;
    }
}

void GameManager::UpdateUpgrades(UpgradeType _type) {
    GameDatas& datas = m_services.datas();
    for (auto& farm : m_farms) {
        if (!farm) continue;
        farm->UpgradeLaneCount();
        farm->UpgradeLanes();
    }
    if (_type == UpgradeType::CashRate) {
        Upgrade::UpdateVehiculeGains(datas.selectedFarm());
    } else if (_type == UpgradeType::UnlockedVehicle) {
        // Stays set until TakeJustUnlockedVehicle reads and clears it, so one vehicle answers the
        // unlock.
        justUnlockedVehicle = true;
        Upgrade::AddVehicleGains();
    }
    if (m_upgradeEvent) m_upgradeEvent->Invoke();
}

void GameManager::ActivateFarm() {
    GameDatas& datas = m_services.datas();
    const int32_t selected = datas.selectedFarm();
    for (int32_t i = 0; i < static_cast<int32_t>(m_farms.size()); ++i) {
        if (Stations::Farm* farm = m_farms[i].get()) farm->ActivateFarm(i == selected);
    }
}

void GameManager::UpdateQueuePositions(float _yPos) {
    GameDatas& datas = m_services.datas();
    const int32_t selected = datas.selectedFarm();
    if (selected < 0 || selected >= static_cast<int32_t>(m_farms.size())) return;
    if (Stations::Farm* farm = m_farms[selected].get()) farm->UpdateQueuePostion(_yPos);
}

void GameManager::StartBuldozerEvent() {
    m_buldozer = true;
    onBuldozerEventStarted.Invoke();
    FadeVeil(0.5f, 1);
}

void GameManager::EndBuldozerEvent() {
    // Repeated or early calls stop here, so the panel hears of the end once per event.
    if (!m_buldozer) return;
    m_buldozer = false;
    FadeVeil(0, 0.6f);
    if (IMainPanel* panel = mainPanel()) panel->BoosterEnded(BoosterType::Buldozer);
}

void GameManager::DisplayLimitedBoosterManager(float time) {
    // A new call replaces a waiting one: 60 seconds, then 30 requested after 20, brings the offer
    // due 50 seconds after the first call.
    if (m_limitedBoosterRoutine.Running()) StopCoroutine(m_limitedBoosterRoutine);
    m_limitedBoosterRoutine = StartCoroutine(LimitedBoosterRoutine(time));
}

engine::Routine GameManager::LimitedBoosterRoutine(float time) {
    co_await engine::WaitSeconds{time};
    if (m_services.App().canWatchRewardedVideo()) {
        if (IMainPanel* panel = mainPanel()) panel->DisplayLimitedBooster();
    } else {
        // No video yet: the offer stays owed, and OnRewardedVideoAvailabilityChange shows it when
        // one becomes available.
        m_mustShowLimitedBooster = true;
    }
}

void GameManager::OnRewardedVideoAvailabilityChange(bool value) {
    if (value && m_mustShowLimitedBooster) {
        m_mustShowLimitedBooster = false;
        if (IMainPanel* panel = mainPanel()) panel->DisplayLimitedBooster();
    }
}

void GameManager::OnMissionPackClaimed(int32_t /*index*/) {
    if (m_levelUpEvent) m_levelUpEvent->Invoke();
    if (m_upgradeEvent) m_upgradeEvent->Invoke();
    if (m_cityEvent) m_cityEvent->Invoke();
}

void GameManager::CoinFx() {
    m_coinFx = !m_coinFx;
    CoinEffect.Invoke(m_coinFx);
    Vehicle::SetCoinFxActive(!Vehicle::CoinFxActive());
}

void GameManager::VipTimer() {
    // The countdown stands still from VipSpawned until VipLeft.
    if (vipRunning) return;
    m_vipTime -= engine::Time::deltaTime();
    // Without a video the timer keeps falling below zero, and the request is raised on the first
    // frame one can be watched.
    if (m_vipTime <= 0 && m_services.App().canWatchRewardedVideo()) {
        waitingForVip = true;
        // Restarts at once, so the next wait already runs until VipSpawned stops the countdown.
        m_vipTime = m_services.config().game.timeBetweenVips;
    }
}

}  // namespace Game
