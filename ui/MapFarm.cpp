// Status, display and purchase of one station entry.
#include "ui/MapFarm.h"

#include <string>

#include "core/MathHelper.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/fx/Ease.h"
#include "game/GameManager.h"
#include "game/Upgrade.h"
#include "ui/Localization.h"

namespace Game::UI {

using engine::Ease;

// Works out whether a station is locked, for sale or owned, draws the entry to match and carries
// out the purchase. UpdateStatus is the centre: it runs at Start, on later enabling, on level-up
// and after a purchase, and derives the status afresh from the game data, so m_status is only as
// recent as its last run. OnFarmButtonClick acts on that status and, for a sale, checks level and
// price again. An owned entry on show also runs IncomeRoutine, which refreshes the income text
// until the next UpdateStatus stops it.
void MapFarm::Awake() {
    // Entries that are not shown follow the level too: one becoming
    // unlockable is what sets the map button bouncing.
    m_subscriptions += GameManager::OnLevelUp.Subscribe([this] { UpdateStatus(); });
}

void MapFarm::Start() {
    if (PushButton* b = m_button.get()) m_subscriptions += b->onClick.Subscribe([this] { OnFarmButtonClick(); });
    m_started = true;
    UpdateStatus();
}

void MapFarm::OnEnable() {
    // The first enabling comes before Start, which does the first update itself; later ones
    // refresh what changed while the entry was hidden.
    if (m_started) UpdateStatus();
}

void MapFarm::OnDestroy() {
    // The level-up event is class-wide and outlives this entry, and its handler captures this, so
    // it must be dropped here.
    m_subscriptions.Clear();
    m_bounce.Kill();
}

void MapFarm::UpdateStatus() {
    GameDatas& d = m_services.datas();
    const GameConfig& c = m_services.config();
    const int32_t unlockLevel = c.GetFarmUnlockLevel(m_farmIndex);
    if (d.IsFarmUnlocked(m_farmIndex)) {
        m_status = Status::UNLOCKED;
    } else if (d.level() < unlockLevel) {
        // With an unlock level of 5, level 4 stops here and level 5 goes on to the ownership test
        // below.
        m_status = Status::LOCKED;
    } else if (m_farmIndex > 0 && d.IsFarmUnlocked(m_farmIndex - 1)) {
        // Index 0 has no predecessor and cannot get here; the test for an index above 0 also keeps
        // -1 from being looked up.
        m_status = Status::UNLOCKABLE;
        // Raised on every update that finds the entry for sale, not just on the change, so
        // listeners must cope with repeats.
        OnFarmUnlockable.Invoke();
    } else {
        // Stations are bought in order.
        m_status = Status::LOCKED;
    }
    // Each status shows its info line and its caption on the button; the
    // two are set here together, since a panel still closed when the status
    // changes sees no enable or disable of its children.
    auto show = [](engine::GameObject* g, bool on) {
        if (!g) return;
        g->SetActive(on);
        if (auto* link = g->GetComponent<StatusLink>())
            if (engine::GameObject* other = link->other.get()) other->SetActive(on);
    };
    show(m_lockedStatus.get(), m_status == Status::LOCKED);
    show(m_unlockableStatus.get(), m_status == Status::UNLOCKABLE);
    show(m_unlockedStatus.get(), m_status == Status::UNLOCKED);
    PushButton* button = m_button.get();
    // Stopped whatever the new status is: a locked entry must not keep bouncing, and an owned one
    // would otherwise gain a second loop with each update.
    StopCoroutine(m_income);
    switch (m_status) {
        case Status::LOCKED:
            if (button) button->isInteractable(false);
            if (auto* v = m_veil.get()) v->color.a = 0;
            if (auto* t = m_levelNeededText.get()) t->SetText(Tr("map.levelShort") + " " + std::to_string(unlockLevel));
            if (auto* t = m_levelNeededText2.get(); t && m_unlockMode) {
                std::string text = Tr("map.reachLevel");
                // The marker is 7 characters long, so with level 5 "Reach {level}" becomes "Reach
                // 5". A translation without the marker is shown as it is.
                if (const size_t at = text.find("{level}"); at != std::string::npos)
                    text.replace(at, 7, std::to_string(unlockLevel));
                t->SetText(text);
            }
            break;
        case Status::UNLOCKABLE: {
            if (auto* v = m_veil.get()) v->color.a = 0.51f;
            const core::BigInteger price = c.GetFarmCost(m_farmIndex);
            if (auto* t = m_moneyNeededText.get())
                t->SetText("$ " + MathHelper::ConvertToEngineeringNotation(price, 3, 3));
            // Having exactly the price is enough, in agreement with the check made on the tap.
            const bool affordable = price <= d.coins();
            if (button) button->isInteractable(affordable);
            if (auto* t = m_unlockableText.get()) {
                t->SetText(Tr(affordable ? "map.unlockable" : "map.notEnoughCoins"));
                t->color = affordable ? m_readyColor : m_waitingColor;
            }
            break;
        }
        case Status::UNLOCKED:
            if (button) button->isInteractable(true);
            if (auto* v = m_veil.get()) v->color.a = 0;
            if (auto* t = m_moneyDisplayText.get())
                t->SetText("$ " + MathHelper::ConvertToEngineeringNotation(Upgrade::GetFarmIncome(m_farmIndex), 3, 3) +
                           "/s");
            // A hidden entry gets its text but no loop; OnEnable runs the update again and starts
            // it then.
            if (gameObject()->activeInHierarchy()) m_income = StartCoroutine(IncomeRoutine());
            break;
    }
}

engine::Routine MapFarm::IncomeRoutine() {
    co_await engine::WaitSeconds{m_animationStartDelay};
    for (;;) {
        if (auto* t = m_moneyDisplayText.get())
            t->SetText("$ " + MathHelper::ConvertToEngineeringNotation(Upgrade::GetFarmIncome(m_farmIndex), 3, 3) +
                       "/s");
        m_bounce.Kill();
        m_bounce = engine::Sequence::Create().SetTarget(this);
        m_bounce.Append(engine::Tween::Scale(transform(), 0.9f, 0.1f).SetEase(Ease::OutCubic))
            .Append(engine::Tween::Scale(transform(), 1.05f, 0.1f).SetEase(Ease::OutCubic))
            .Append(engine::Tween::Scale(transform(), 1.0f, 0.1f).SetEase(Ease::OutBounce));
        // The wait runs alongside the 0.3 second bounce, not after it, so with the default delay a
        // bounce starts every 3 seconds. A delay under 0.3 would cut into the running bounce,
        // which is killed before the next one begins.
        co_await engine::WaitSeconds{m_animationDelay};
    }
}

void MapFarm::OnFarmButtonClick() {
    switch (m_status) {
        case Status::LOCKED: return;
        case Status::UNLOCKED: onFarmButtonClick.Invoke(m_farmIndex); return;
        case Status::UNLOCKABLE: break;
    }
    GameDatas& d = m_services.datas();
    const GameConfig& c = m_services.config();
    const core::BigInteger price = c.GetFarmCost(m_farmIndex);
    // Coins may have changed since the status was worked out, so the sale is decided on current
    // values.
    if (d.level() < c.GetFarmUnlockLevel(m_farmIndex) || price > d.coins()) return;
    // Ownership is recorded before OnFarmUnlocked is raised, so its listeners find the station
    // owned but the price not yet taken. UpdateStatus has to follow both steps to draw the entry
    // as unlocked, and the travel event goes last because MapPanel leaves the map on it.
    d.UnlockFarm(m_farmIndex);
    m_services.Analytics().NewDesignEvent("world_unlock", "world number", std::to_string(m_farmIndex + 1), true, true);
    OnFarmUnlocked.Invoke(m_farmIndex);
    m_services.App().RemoveCoins(price);
    if (auto* e = m_cityEvent.get()) e->Invoke();
    UpdateStatus();
    onFarmButtonClick.Invoke(m_farmIndex);
}

}  // namespace Game::UI
