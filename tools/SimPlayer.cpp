// The scripted player. It decides a few times a second, one step at a time
// as a finger would: a popup in the way is answered first, a full-screen ad
// is left to close by itself, then a collect when due, the mission claims,
// what the current missions ask for, the next station, the offers and the
// upgrades. Every action is a press on
// a widget the player can see (Button::Press refuses hidden or disabled
// ones), so the interface's own rules decide what happens.
#include "tools/SimPlayer.h"

#include <algorithm>
#include <sstream>

#include "ads/AdsManager.h"
#include "ads/EditorAgentInterstitial.h"
#include "ads/EditorAgentRewardedVideo.h"
#include "app/ApplicationManager.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/EventHandlers.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/NextStepButton.h"
#include "game/Toll.h"
#include "game/Upgrade.h"
#include "game/Vehicle.h"
#include "missions/BasicMission.h"
#include "missions/CityMission.h"
#include "missions/CurrentMissionPack.h"
#include "missions/MissionEvents.h"
#include "missions/MissionsContent.h"
#include "missions/UpgradeMission.h"
#include "ui/AClosablePopup.h"
#include "ui/BoosterButton.h"
#include "ui/CollectPopup.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/JackpotPopup.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/MapFarm.h"
#include "ui/MapPanel.h"
#include "ui/OfflineEarningPopup.h"
#include "ui/PushButton.h"
#include "ui/RatingPopup.h"
#include "ui/Strip.h"
#include "ui/UIGameMission.h"
#include "ui/UIMissionBadge.h"
#include "ui/UIMissionsPopup.h"
#include "ui/UpgradeButton.h"
#include "ui/VipPopup.h"

namespace tools::sim {

namespace {

using Game::ApplicationManager;
using Game::Scene::MainScene::UI::MainPanel;
using Game::Scene::MainScene::UI::Strip;
using Game::Scene::MainScene::UI::UpgradeButton;
using Game::UI::MainSceneUIManager;
using Game::UI::PushButton;

// Decisions per second of game time: a quick player, not a frame-perfect one.
constexpr double kDecisionPeriod = 0.25;
// Seconds between looks at the road for a VIP limousine.
constexpr double kVipLookPeriod = 1.0;
// Seconds after a press during which an ad may come up.
constexpr double kAdWatchSeconds = 10.0;
// A mission's upgrade or station is saved for when it costs at most this
// many seconds of income more than the coins held.
constexpr double kSaveForSeconds = 180.0;
// The longest a collect is put off for a "between two collects" mission.
constexpr double kPileWaitSeconds = 600.0;

bool Usable(const engine::ui::Button* b) { return b && b->gameObject()->activeInHierarchy() && b->interactable(); }

// A press is a tap's click: refused by the button itself when it is hidden
// or disabled.
// Presses that may bring up an ad (a video asked for, a collect that an
// interstitial can follow); an upgrade row's plain press never does.
int64_t g_presses = 0;
bool Press(engine::ui::Button* b, bool mayShowAd = true) {
    if (!Usable(b)) return false;
    b->Press();
    if (mayShowAd) ++g_presses;
    return true;
}

// The scene's interface manager, looked up once: the main scene stays up
// for the whole run.
MainSceneUIManager* g_ui = nullptr;
MainSceneUIManager* Ui() { return g_ui; }

}  // namespace

std::optional<Policy> Policy::Named(const std::string& name) {
    Policy p;
    p.name = name;
    if (name == "player") return p;
    if (name == "no-ads") {
        p.tripleCollect = p.jackpot = p.boosters = p.limited = p.vip = p.strip = p.upgradeVideos = false;
        return p;
    }
    if (name == "idle") {
        // Collects and claims, buys nothing, watches nothing.
        p.tapRate = 0;
        p.upgrade = UpgradePick::None;
        p.unlock = false;
        p.tripleCollect = p.jackpot = p.boosters = p.limited = p.vip = p.strip = p.upgradeVideos = false;
        p.pursueMissions = false;
        return p;
    }
    if (name == "lanes-first") {
        p.prefer = {Game::UpgradeType::UnlockedLanes, Game::UpgradeType::UnlockedVehicle};
        return p;
    }
    if (name == "hoarder") {
        // Collects rarely and saves for the next station before upgrading.
        p.collectEvery = 120;
        p.upgrade = UpgradePick::RoundRobin;
        return p;
    }
    return std::nullopt;
}

const char* Policy::Names() { return "player, no-ads, idle, lanes-first, hoarder"; }

bool Policy::SetOffers(const std::string& list, std::string* bad) {
    struct Flag {
        const char* name;
        bool Policy::*field;
    };
    static constexpr Flag kFlags[] = {
        {"x3", &Policy::tripleCollect},
        {"jackpot", &Policy::jackpot},
        {"boosters", &Policy::boosters},
        {"limited", &Policy::limited},
        {"vip", &Policy::vip},
        {"strip", &Policy::strip},
        {"upgrade-videos", &Policy::upgradeVideos},
        {"missions", &Policy::missions},
    };
    bool set[std::size(kFlags)] = {};
    std::stringstream in(list);
    std::string word;
    while (std::getline(in, word, ',')) {
        if (word.empty() || word == "none") continue;
        if (word == "all") {
            std::fill(std::begin(set), std::end(set), true);
            continue;
        }
        bool known = false;
        for (size_t i = 0; i < std::size(kFlags); ++i) {
            if (word == kFlags[i].name) set[i] = known = true;
        }
        if (!known) {
            *bad = word;
            return false;
        }
    }
    for (size_t i = 0; i < std::size(kFlags); ++i) this->*kFlags[i].field = set[i];
    return true;
}

Player::Player(Policy policy) : m_policy(std::move(policy)) {}
Player::~Player() = default;

bool Player::Attach() {
    g_ui = engine::GameObject::FindObjectOfType<MainSceneUIManager>();
    MainSceneUIManager* ui = Ui();
    if (!ui || !ui->GetPanel<MainPanel>()) return false;
    Game::GameDatas* datas = ApplicationManager::datas();
    if (!datas) return false;
    m_lastLevel = datas->level();
    m_lastStations = datas->UnlockedFarmCount();
    m_lastPack = datas->currentMissionPackNumber();
    // Observed, never acted on: what the game itself reports happening.
    m_subscriptions += Game::Toll::OnFeverStarted.Subscribe([this] { ++counters.fevers; });
    m_subscriptions += MainPanel::OnStripVideoWatched.Subscribe([this](bool ok) {
        if (ok) ++counters.stripVideos;
    });
    m_subscriptions += Game::IMainPanel::OnUpgrade.Subscribe([this](Game::UpgradeType) { ++counters.upgradesBought; });
    return true;
}

void Player::Step(double time, float dt) {
    m_tapDebt += m_policy.tapRate * dt;
    while (m_tapDebt >= 1) {
        m_tapDebt -= 1;
        Tap();
    }
    Observe(time);
    if (time >= m_nextDecision) {
        m_nextDecision = time + kDecisionPeriod;
        Decide(time);
    }
}

void Player::Mark(const char* kind, int32_t index, double time) {
    Game::GameDatas* datas = ApplicationManager::datas();
    milestones.push_back({kind, index, time, datas->level(), datas->UnlockedFarmCount(),
                          Game::Upgrade::GetOfflineEarning(), datas->coins()});
}

void Player::Observe(double time) {
    Game::GameDatas* datas = ApplicationManager::datas();
    if (!datas) return;
    while (m_lastLevel < datas->level()) Mark("level", ++m_lastLevel, time);
    while (m_lastStations < datas->UnlockedFarmCount()) Mark("station", ++m_lastStations, time);
    while (m_lastPack < datas->currentMissionPackNumber()) {
        ++counters.packsCompleted;
        Mark("pack", ++m_lastPack, time);
    }
}

// A tap on the booth of the lane whose turn it is, through the handler the
// touch dispatch calls.
void Player::Tap() {
    Game::GameDatas* datas = ApplicationManager::datas();
    Game::GameManager* gm = Game::GameManager::Instance();
    if (!datas || !gm) return;
    const auto f = static_cast<size_t>(datas->selectedFarm());
    if (f >= gm->m_farms.size() || !gm->m_farms[f]) return;
    const auto& tolls = gm->m_farms[f]->m_tollPosts;
    if (tolls.empty()) return;
    Game::Toll* toll = tolls[m_nextLane++ % tolls.size()].get();
    if (!toll || !toll->m_nextStepButton || !toll->m_nextStepButton->gameObject()->activeInHierarchy()) return;
    auto* button = toll->m_nextStepButton->GetComponent<Game::NextStepButton>();
    if (!button) return;
    engine::ui::PointerEventData e;
    button->OnPointerClick(e);
    ++counters.taps;
}

void Player::Decide(double time) {
    // A full-screen ad closes by itself (the editor agent's auto close).
    // Ads come up only after a press (a video asked for, an interstitial
    // after a collect): the look for one is paid only for a while after.
    if (time < m_adWatchUntil) {
        // The agent's ads are full-screen canvases: the few canvases are
        // looked at, not every object of the scene.
        bool interstitial = false, video = false;
        for (engine::ui::Canvas* c : engine::ui::Canvas::allCanvases()) {
            if (!c->isActiveAndEnabled()) continue;
            interstitial = interstitial || c->gameObject()->GetComponent<AdsManagement::EditorAgentInterstitial>();
            video = video || c->gameObject()->GetComponent<AdsManagement::EditorAgentRewardedVideo>();
        }
        if (interstitial && !m_interstitialUp) ++counters.interstitials;
        if (video && !m_videoUp) ++counters.videosWatched;
        const bool wasUp = m_interstitialUp || m_videoUp;
        if ((interstitial || video) && !wasUp) m_adSince = time;
        m_interstitialUp = interstitial;
        m_videoUp = video;
        if (interstitial || video) return;
        // Time spent watching is not time spent playing: the next collect
        // waits as long again, so the player also gets to spend what it won.
        if (wasUp) m_lastCollect += time - m_adSince;
    }
    const int64_t presses = g_presses;
    DecideAction(time);
    if (g_presses != presses) m_adWatchUntil = time + kAdWatchSeconds;
}

void Player::DecideAction(double time) {
    ReadMissions();
    m_saving = false;
    if (HandlePopup()) return;
    if (HandleMap()) return;
    if (Collect(time)) return;
    if (ClaimMissions()) return;
    if (PursueMissions()) return;
    if (TravelToNextStation()) return;
    if (TakeOffers(time)) return;
    BuyUpgrades();
}

bool Player::HandlePopup() {
    MainSceneUIManager* ui = Ui();
    if (!ui) return true;
    // The rating prompt's own dialog, over everything: "later".
    if (engine::GameObject* dialog = engine::GameObject::Find("RatingDialog")) {
        if (engine::Transform* later = dialog->transform().Find("Card/LaterButton"))
            Press(later->gameObject()->GetComponent<PushButton>());
        return true;
    }
    Game::UI::AUIPopup* popup = ui->GetActivePopup();
    if (!popup) return false;
    if (auto* collect = dynamic_cast<Game::UI::CollectPopup*>(popup)) {
        if (collect->m_hasCollectCoins || collect->m_rewardedVideoRewarded) return true;  // closing
        // With both on, every other collect spins the jackpot instead of the x3.
        auto* jackpotCollect = dynamic_cast<Game::UI::CollectPopupJackpot1*>(popup);
        // A mission that counts spins or tripled collects decides first.
        if (m_wants.jackpot && jackpotCollect && Press(jackpotCollect->m_jackpotButton.get())) {
            ++counters.collects;
            return true;
        }
        if (m_wants.tripled && Press(collect->m_collectCoinsRewardButton.get())) {
            ++counters.collects;
            return true;
        }
        const bool spin = m_policy.jackpot && (!m_policy.tripleCollect || counters.collects % 2 == 1);
        if (spin && jackpotCollect && Press(jackpotCollect->m_jackpotButton.get())) {
            ++counters.collects;
            return true;
        }
        if (m_policy.tripleCollect && Press(collect->m_collectCoinsRewardButton.get())) {
            ++counters.collects;
            return true;
        }
        if (Press(collect->m_collectCoinsButton.get())) ++counters.collects;
        return true;
    }
    if (auto* jackpot = dynamic_cast<Game::UI::JackpotPopup*>(popup)) {
        if (jackpot->readyToCollect() && !jackpot->m_hasCollected && Press(jackpot->m_collectButton.get()))
            ++counters.jackpots;
        return true;
    }
    if (auto* vip = dynamic_cast<Game::UI::VipPopup*>(popup)) {
        if (!vip->m_hasCollectCoins && Press(vip->m_collectCoinsButton.get())) ++counters.vipTaken;
        return true;
    }
    if (auto* missions = dynamic_cast<Game::UI::UIMissionsPopup*>(popup)) {
        if (missions->revealing()) return true;
        for (const auto& w : missions->missions())
            if (w && Press(w->m_claimButton.get())) return true;
        if (m_policy.tripleCollect && Press(missions->m_collectCoinsRewardButton.get())) return true;
        if (Press(missions->m_collectCoinsButton.get())) return true;
        Press(missions->m_closeButton.get());
        return true;
    }
    if (auto* rating = dynamic_cast<Game::UI::RatingPopup*>(popup)) {
        if (!Press(rating->m_noLikeButton.get())) Press(rating->m_noRateButton.get());
        return true;
    }
    if (auto* offline = dynamic_cast<Game::UI::OfflineEarningPopup*>(popup)) {
        if (!(m_policy.tripleCollect && Press(offline->m_collectCoinsRewardButton.get())))
            Press(offline->m_collectCoinsButton.get());
        return true;
    }
    if (auto* closable = dynamic_cast<Game::UI::AClosablePopup*>(popup)) Press(closable->m_closeButton.get());
    return true;
}

// On the world map: the next station bought (the game travels there), or
// back to the stations when there is nothing to buy.
bool Player::HandleMap() {
    if (!ApplicationManager::isMapPanelOpen()) return false;
    MainSceneUIManager* ui = Ui();
    Game::UI::MapPanel* map = ui ? ui->GetPanel<Game::UI::MapPanel>() : nullptr;
    Game::GameDatas* datas = ApplicationManager::datas();
    if (!map || !datas) return true;
    const int32_t target = m_mapTarget;
    m_mapTarget = -1;
    if (target >= 0 && static_cast<size_t>(target) < map->m_farms.size() && map->m_farms[static_cast<size_t>(target)] &&
        Press(map->m_farms[static_cast<size_t>(target)]->m_button.get()))
        return true;
    Press(map->m_backButton.get());
    return true;
}

bool Player::Collect(double time) {
    if (m_policy.collectEvery <= 0 || time - m_lastCollect < m_policy.collectEvery) return false;
    Game::GameDatas* datas = ApplicationManager::datas();
    MainPanel* panel = Ui()->GetPanel<MainPanel>();
    if (!datas || !panel || datas->pendingCoins() <= core::BigInteger(0)) return false;
    // A collect ends the attempt of a "between two collects" mission: put
    // off until it is reached (for a while at most).
    if (const auto* pile = static_cast<const Game::Missions::Mission*>(m_wants.pile);
        pile && pile->currentValue() < m_wants.pileTarget && time - m_lastCollect < kPileWaitSeconds)
        return false;
    if (!Press(panel->m_collectButton.get())) return false;
    m_lastCollect = time;
    return true;
}

bool Player::ClaimMissions() {
    if (!m_policy.missions) return false;
    MainPanel* panel = Ui()->GetPanel<MainPanel>();
    if (!panel || !panel->m_missionButton) return false;
    auto* badge = panel->m_missionButton->gameObject()->GetComponentInChildren<Game::UI::UIMissionBadge>();
    if (!badge || badge->count() <= 0) return false;
    return Press(panel->m_missionButton.get());
}

bool Player::TravelToNextStation() {
    if (!m_policy.unlock) return false;
    Game::GameDatas* datas = ApplicationManager::datas();
    Game::GameConfig* config = ApplicationManager::config();
    MainPanel* panel = Ui()->GetPanel<MainPanel>();
    if (!datas || !config || !panel || !config->IsFarmUnlockable(*datas)) return false;
    return TravelTo(datas->UnlockedFarmCount());
}

// Through the map, as a player goes to a station: the map button now, the
// station's own button at the next decision.
bool Player::TravelTo(int32_t farm) {
    MainPanel* panel = Ui()->GetPanel<MainPanel>();
    if (!panel || !Press(panel->m_mapButton.get())) return false;
    m_mapTarget = farm;
    return true;
}

void Player::ReadMissions() {
    m_wants = Wants{};
    if (!m_policy.pursueMissions) return;
    Game::Missions::CurrentMissionPack* pack = Game::Missions::MissionsContent::sharedCurrentPack();
    Game::GameDatas* datas = ApplicationManager::datas();
    if (!pack || !datas || !pack->active()) return;
    namespace names = Game::Missions::EventNames;
    for (int32_t i = 0; i < Game::Missions::MissionPack::kMissionCount; ++i) {
        const Game::Missions::Mission* m = (*pack)[i];
        if (!m || m->completed()) continue;
        if (const auto* up = dynamic_cast<const Game::Missions::UpgradeMission*>(m)) {
            // The first open upgrade mission of the pack is the one pursued.
            if (m_wants.upgradeFarm < 0 &&
                datas->GetUpgradeLevel(up->m_farmIndex, up->m_upgradeType) < up->targetValue()) {
                m_wants.upgradeFarm = up->m_farmIndex;
                m_wants.upgradeType = up->m_upgradeType;
            }
            continue;
        }
        if (dynamic_cast<const Game::Missions::CityMission*>(m)) {
            m_wants.station = true;
            continue;
        }
        const auto* basic = dynamic_cast<const Game::Missions::BasicMission*>(m);
        const Game::Events::GameEvent* event = basic ? basic->m_gameEventListener.gameEvent.get() : nullptr;
        if (!event) continue;
        const std::string& name = event->name;
        if (name == names::kAliens)
            m_wants.booster[static_cast<int>(Game::Boosters::BoosterType::AlienInvasion)] = true;
        if (name == names::kGolden)
            m_wants.booster[static_cast<int>(Game::Boosters::BoosterType::GoldenVehicle)] = true;
        if (name == names::kBulldozer) m_wants.booster[static_cast<int>(Game::Boosters::BoosterType::Buldozer)] = true;
        if (name == names::kVip) m_wants.vip = true;
        if (name == names::kStrip) m_wants.strip = true;
        if (name == names::kRewardedCollect) m_wants.tripled = true;
        if (name == names::kJackpot) m_wants.jackpot = true;
        if (name == names::kVehiclePay && m->hasScope()) {
            m_wants.pile = m;
            m_wants.pileTarget = m->targetValue();
        }
    }
}

bool Player::PursueMissions() {
    if (!m_policy.pursueMissions) return false;
    Game::GameDatas* datas = ApplicationManager::datas();
    Game::GameConfig* config = ApplicationManager::config();
    MainPanel* panel = Ui()->GetPanel<MainPanel>();
    if (!datas || !config || !panel) return false;
    const core::BigInteger reach =
        datas->coins() + Game::Upgrade::GetOfflineEarning() * core::BigInteger(static_cast<int64_t>(kSaveForSeconds));

    // The booster, strip or VIP a mission counts, whenever a video can be
    // watched (not kept for the usual offer turn).
    if (ApplicationManager::canWatchRewardedVideo() && !panel->rewardedVideoStarted()) {
        for (int type = 0; type < 3; ++type)
            if (m_wants.booster[type] && TakeBooster(type, *panel)) return true;
        if (m_wants.strip) {
            if (Strip* strip = engine::GameObject::FindObjectOfType<Strip>(); strip && Press(strip->m_button.get()))
                return true;
        }
    }

    // The station an upgrade mission names: travel there, then buy it.
    const int32_t farm = m_wants.upgradeFarm;
    if (farm >= 0 && datas->IsFarmUnlocked(farm)) {
        if (datas->selectedFarm() != farm) return TravelTo(farm);
        if (m_rows.empty())
            for (UpgradeButton* row : engine::GameObject::FindObjectsOfType<UpgradeButton>()) m_rows.emplace_back(row);
        for (const auto& ref : m_rows) {
            UpgradeButton* row = ref.get();
            if (!row || row->m_upgradeType != m_wants.upgradeType || !row->m_upgradeButton) continue;
            if (!Usable(row->m_upgradeButton.get())) break;
            if (row->m_RVmode) {
                if (m_policy.upgradeVideos && ApplicationManager::canWatchRewardedVideo())
                    return Press(row->m_upgradeButton.get());
                break;
            }
            if (datas->coins() >= row->m_cost) return Press(row->m_upgradeButton.get(), false);
            if (row->m_cost <= reach) m_saving = true;
            break;
        }
        return false;
    }

    // A station to unlock: saved for once the level allows it.
    if (m_wants.station && m_policy.unlock) {
        const int32_t next = datas->UnlockedFarmCount();
        if (next < config->GetMaxFarmCount() && datas->level() >= config->GetFarmUnlockLevel(next) &&
            config->GetFarmCost(next) <= reach)
            m_saving = true;
    }

    // Nothing asks for an older station: back to the newest one, where the
    // usual upgrades pay the most.
    const int32_t newest = datas->UnlockedFarmCount() - 1;
    if (m_policy.unlock && newest >= 0 && datas->selectedFarm() != newest && datas->IsFarmUnlocked(newest))
        return TravelTo(newest);
    return false;
}

bool Player::TakeBooster(int type, MainPanel& panel) {
    if (m_boosterButtons.empty())
        for (Game::UI::BoosterButton* b : engine::GameObject::FindObjectsOfType<Game::UI::BoosterButton>())
            m_boosterButtons.emplace_back(b);
    const auto booster = static_cast<Game::Boosters::BoosterType>(type);
    if (ApplicationManager::datas()->IsBoosterActive(booster)) return false;
    for (const auto& ref : m_boosterButtons) {
        Game::UI::BoosterButton* b = ref.get();
        if (!b || b->upgradeType != booster) continue;
        if (Press(b->button.get())) {
            if (panel.rewardedVideoStarted()) ++counters.boostersTaken;
            return true;
        }
    }
    return false;
}

bool Player::TakeOffers(double time) {
    if (!ApplicationManager::canWatchRewardedVideo()) return false;
    MainPanel* panel = Ui()->GetPanel<MainPanel>();
    if (!panel || panel->rewardedVideoStarted()) return false;
    if (time >= m_nextOfferLook) {
        // Limited offers come and go: looked up again now and then.
        m_boosterButtons.clear();
        for (Game::UI::BoosterButton* b : engine::GameObject::FindObjectsOfType<Game::UI::BoosterButton>())
            m_boosterButtons.emplace_back(b);
        m_strip = engine::GameObject::FindObjectOfType<Strip>();
        m_nextOfferLook = time + 5;
    }
    // A limousine is tapped when seen: it drives by only once.
    // The road is searched only while the game says a limousine drives.
    Game::GameManager* gm = Game::GameManager::Instance();
    if ((m_policy.vip || m_wants.vip) && gm && gm->vipRunning && time >= m_nextVipLook) {
        m_nextVipLook = time + kVipLookPeriod;
        for (Game::Vehicle* v : engine::GameObject::FindObjectsOfType<Game::Vehicle>()) {
            if (!v->m_vip || v->m_hasPaid || !v->gameObject()->activeInHierarchy()) continue;
            // The tap handler of the limousine itself.
            engine::ui::PointerEventData e;
            v->OnPointerClick(e);
            ++g_presses;
            if (panel->rewardedVideoStarted()) return true;
        }
    }
    // The other offers now and then, not back to back, each kind in turn.
    if (time < m_nextOffer) return false;
    for (int k = 0; k < 3; ++k) {
        const int kind = (m_offerTurn + k) % 3;
        if (TakeOffer(kind, *panel)) {
            m_offerTurn = kind + 1;
            m_nextOffer = time + m_policy.offerEvery;
            return true;
        }
    }
    return false;
}

bool Player::TakeOffer(int kind, MainPanel& panel) {
    if (kind == 0 || kind == 1) {
        const bool limited = kind == 1;
        if (limited ? !m_policy.limited : !m_policy.boosters) return false;
        for (const auto& ref : m_boosterButtons) {
            Game::UI::BoosterButton* b = ref.get();
            if (!b || b->m_limitedBonus != limited) continue;
            // A player takes a booster when it is not running already.
            if (!limited && ApplicationManager::datas()->IsBoosterActive(b->upgradeType)) continue;
            if (Press(b->button.get())) {
                if (panel.rewardedVideoStarted()) ++counters.boostersTaken;
                return true;
            }
        }
        return false;
    }
    if (!m_policy.strip) return false;
    Strip* strip = m_strip.get();
    return strip && Press(strip->m_button.get());
}

bool Player::BuyUpgrades() {
    if (m_policy.upgrade == UpgradePick::None && m_policy.prefer.empty()) return false;
    if (m_saving) return false;
    Game::GameDatas* datas = ApplicationManager::datas();
    if (!datas) return false;
    // The rows are built with the panel and stay for the run.
    if (m_rows.empty())
        for (UpgradeButton* row : engine::GameObject::FindObjectsOfType<UpgradeButton>()) m_rows.emplace_back(row);
    std::vector<UpgradeButton*> rows;
    for (const auto& row : m_rows)
        if (row) rows.push_back(row.get());
    auto capped = [&](const UpgradeButton* row) {
        return row->m_upgradeType == Game::UpgradeType::UnlockedLanes && row->m_level + 1 >= m_policy.maxLanes;
    };
    // A red queue label says the booths are behind: no more traffic there
    // until a faster booth or another lane has caught up.
    bool queueRed = false;
    if (Game::GameManager* gm = Game::GameManager::Instance()) {
        const auto f = static_cast<size_t>(datas->selectedFarm());
        if (f < gm->m_farms.size() && gm->m_farms[f])
            for (const auto& toll : gm->m_farms[f]->m_tollPosts)
                queueRed = queueRed || (toll && toll->QueueOverloaded());
    }
    auto usable = [&](UpgradeButton* row) {
        if (!row->m_upgradeButton || !Usable(row->m_upgradeButton.get()) || capped(row)) return false;
        if (queueRed && row->m_upgradeType == Game::UpgradeType::SpawnRate) return false;
        if (row->m_RVmode) return m_policy.upgradeVideos && ApplicationManager::canWatchRewardedVideo();
        return datas->coins() >= row->m_cost;
    };
    bool bought = false;
    // Several presses in one decision, as a held button repeats; bounded so
    // a degenerate price table never spins.
    for (int press = 0; press < 16; ++press) {
        UpgradeButton* pick = nullptr;
        for (Game::UpgradeType t : m_policy.prefer) {
            for (UpgradeButton* row : rows)
                if (row->m_upgradeType == t && usable(row)) pick = row;
            if (pick) break;
        }
        if (!pick && m_policy.upgrade == UpgradePick::Cheapest) {
            for (UpgradeButton* row : rows)
                if (usable(row) && (!pick || row->m_cost < pick->m_cost || row->m_RVmode)) pick = row;
        } else if (!pick && m_policy.upgrade == UpgradePick::RoundRobin) {
            for (size_t k = 0; k < rows.size() && !pick; ++k) {
                UpgradeButton* row = rows[(static_cast<size_t>(m_roundRobin) + k) % rows.size()];
                if (usable(row)) {
                    pick = row;
                    m_roundRobin = static_cast<int>((static_cast<size_t>(m_roundRobin) + k + 1) % rows.size());
                }
            }
        }
        if (!pick) break;
        const bool video = pick->m_RVmode;
        if (!Press(pick->m_upgradeButton.get(), video)) break;
        bought = true;
        if (video) break;  // the video plays; its reward comes later
    }
    return bought;
}

}  // namespace tools::sim
