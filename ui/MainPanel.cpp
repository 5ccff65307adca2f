// The heads-up display of the main scene.
#include "ui/MainPanel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/MathHelper.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/fx/Ease.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/UiTweens.h"
#include "game/GameManager.h"
#include "game/Upgrade.h"
#include "ui/AUIManager.h"
#include "ui/CollectPopup.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/LeaveGamePopup.h"
#include "ui/Localization.h"
#include "ui/MapFarm.h"
#include "ui/MapPanel.h"
#include "ui/MoneyText.h"
#include "ui/OfflineEarningPopup.h"
#include "ui/SettingsPanel.h"
#include "ui/UIMissionsPopup.h"
#include "ui/UnlockPopup.h"
#include "ui/UpgradeButton.h"

namespace Game::Scene::MainScene::UI {

using engine::Ease;
using ::Game::UI::PushButton;
using ::Game::UI::TabButton;

namespace {
// Runs the heads-up display of the station scene. Start subscribes to the coin, booster, upgrade,
// map and screen events, and their handlers redraw the matching widget or open a popup through
// UIManager. FarmFocus is the centre: it measures the free part of the screen, frames the selected
// station with the camera and marks the queue labels as moving; Update then keeps those labels in
// place each frame until travel and zoom have settled. Many widgets are optional, so their
// references are tested before use. The constants here bound the time away that earns offline
// coins.
constexpr double kMinOfflineSeconds = 5 * 60;
constexpr double kMaxOfflineSeconds = 172800;  // 48 hours

int32_t FarmCount(const GameDatas& datas) { return datas.FarmCount(); }
}  // namespace

void MainPanel::Start() {
    AUIPanel::Start();
    // 1. Camera size controller of the main camera.
    if (!m_camera2DResizer) {
        if (engine::Camera* cam = engine::Camera::main()) {
            m_camera2DResizer = cam->GetComponent<Game::Camera2DResizer>();
            if (!m_camera2DResizer) m_camera2DResizer = cam->gameObject()->AddComponent<Game::Camera2DResizer>();
        }
    }
    // 2. Subscriptions.
    m_subscriptions += m_services.App().onCoinsChange().Subscribe([this] { UpdateCoinsDisplay(); });
    m_subscriptions += m_services.App().onUTCTimeUpdated().Subscribe([this] { OnUTCTimeUpdated(); });
    m_subscriptions += TabButton::onClic.Subscribe([this](TabButton::Tab t) { OnClickTab(t); });
    // A window or a phone turning to another shape frames the road again.
    m_subscriptions += engine::Screen::onResolutionChanged.Subscribe([this](int, int) {
        if (m_focused) FarmFocus();
    });
    if (auto* b = m_collectButton.get()) m_subscriptions += b->onClick.Subscribe([this] { OnCollectCoins(); });
    if (auto* b = m_missionButton.get()) m_subscriptions += b->onClick.Subscribe([this] { OnOpenMission(); });
    if (auto* b = m_settingsButton.get()) m_subscriptions += b->onClick.Subscribe([this] { OnOpenSettings(); });
    m_subscriptions += ::Game::UI::MapFarm::OnFarmUnlockable.Subscribe([this] { MapButtonStartBouncing(); });
    m_subscriptions += ::Game::UI::MapFarm::OnFarmUnlocked.Subscribe([this](int32_t) { MapButtonStopBouncing(); });
    // 3. Displays.
    UpdateCoinsDisplay();
    UpdateLevel();
    UpdatePendingCoinsDisplay();
    // 4. Upgrades, boosters, holds and the map.
    m_subscriptions += UpgradeButton::onUpgradeBought.Subscribe([this](UpgradeType t) { OnUpgradeBought(t); });
    m_subscriptions +=
        GameDatas::OnBoosterTimeIncreased.Subscribe([this](Boosters::BoosterType t) { BoosterStarted(t); });
    m_subscriptions += GameDatas::OnBoosterEnd.Subscribe([this](Boosters::BoosterType t) { BoosterEnded(t); });
    // Kept apart from the other subscriptions because MapABSettings drops this one alone.
    m_holdSubscription = PushButton::OnButtonHold.Subscribe([this](bool h) { UpgradeButtonHold(h); });
    m_subscriptions += ::Game::UI::MapFarm::onFarmButtonClick.Subscribe([this](int32_t i) { OnFarmButtonClick(i); });
    if (auto* b = m_mapButton.get()) m_subscriptions += b->onClick.Subscribe([this] { GoToMap(); });
    if (auto* b = m_stationsMapButton.get()) m_subscriptions += b->onClick.Subscribe([this] { GoToMap(); });
    SubscribeRewardedOffers();
    // 5. Collect button and running booster.
    GameDatas& d = m_services.datas();
    if (auto* b = m_collectButton.get()) b->isInteractable(d.pendingCoins() > core::BigInteger(0));
    // A booster that was already running when the panel starts is shown by asking for it, not by
    // waiting for an event.
    CheckBooster();
    // 6. The extra overlay.
    if (engine::GameObject* o = m_overlay.get()) engine::Destroy(o);
    // 7. Limited booster schedule.
    m_lastLimitedBoosterIndex = 3;
    if (GameManager* gm = GameManager::Instance())
        gm->DisplayLimitedBoosterManager(m_services.config().game.delayFirstLimitedBooster);
    // 8. Never start on a locked station.
    while (d.selectedFarm() > 0 && !d.IsFarmUnlocked(d.selectedFarm())) d.selectedFarm(d.selectedFarm() - 1);
    // 9. Navigation buttons or map button.
    MapABSettings();
    // 10. Focus and offline earnings.
    OnFarmSelected.Invoke();
    // The loop above has walked down to an unlocked station or to 0: from 3, with 3 and 2 locked,
    // it stops at 1. This first focus places the camera at once, as m_focused is still false.
    FarmFocus();
    // The clock may not be ready yet, in which case nothing opens and OnUTCTimeUpdated tries
    // again.
    CheckOfflineEarning();
    if (!m_services.config().game.useMissions) {
        if (auto* b = m_missionButton.get()) b->gameObject()->SetActive(false);
    }
}

// The handlers capture this and several of the events are static, so they could fire after the
// panel is gone unless the subscriptions end here.
void MainPanel::OnDestroy() {
    m_subscriptions.Clear();
    m_holdSubscription.Reset();
    AUIPanel::OnDestroy();
}

// Moves the queue labels only while the view moves or the top of the interface has changed, and
// not at all before the first FarmFocus.
void MainPanel::Update() {
    if (!m_queueUIPlaced) return;
    if (TopUIChanged()) m_topUILayoutDirty = true;
    if (!m_topUIisMoving && !m_topUILayoutDirty) return;
    UpdateQueueUI();
    const bool travelling = m_travelTween.IsActive();
    const bool zooming = m_camera2DResizer && m_camera2DResizer->isResizing();
    // Cleared only after the labels were placed in this same frame, so they get one last update at
    // the camera's final position.
    if (!travelling && !zooming) m_topUIisMoving = false;
}

// Compares the screen size and the buttons' row with what was last seen and remembers the new
// values. It therefore answers true once per change; a second call in the same frame answers
// false.
bool MainPanel::TopUIChanged() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const engine::ui::RectTransform* band = m_hudBand.get();
    const bool shown = band && band->gameObject()->activeInHierarchy();
    if (w == m_queueUIScreenW && h == m_queueUIScreenH && shown == m_queueUIBand) return false;
    m_queueUIScreenW = w;
    m_queueUIScreenH = h;
    m_queueUIBand = shown;
    return true;
}

void MainPanel::MapABSettings() {
    if (m_services.config().game.navigationButtons) {
        // Only one way of moving between stations is kept. The other one's buttons are destroyed,
        // which is why later code tests these references.
        if (auto* b = m_mapButton.get()) engine::Destroy(b->gameObject());
        for (auto& nav : m_worldNavButtons) {
            if (auto* b = nav.get()) {
                const int32_t delta = (&nav == &m_worldNavButtons[0]) ? -1 : 1;
                m_subscriptions += b->onClick.Subscribe([this, delta] { FarmNav(delta); });
            }
        }
    } else {
        for (auto& nav : m_worldNavButtons)
            if (auto* b = nav.get()) engine::Destroy(b->gameObject());
        // A hold only disables the navigation buttons, and these are gone in this mode.
        m_holdSubscription.Reset();
    }
}

// The strip shows one picture at a time, so the first running booster in this list wins: with
// AlienInvasion and Buldozer both active, AlienInvasion is shown.
void MainPanel::CheckBooster() {
    GameDatas& d = m_services.datas();
    for (auto t : {Boosters::BoosterType::GoldenVehicle, Boosters::BoosterType::AlienInvasion,
                   Boosters::BoosterType::Buldozer}) {
        if (d.IsBoosterActive(t)) {
            BoosterStarted(t);
            return;
        }
    }
}

void MainPanel::UpdateCoinsDisplay() {
    GameDatas& d = m_services.datas();
    engine::ui::Text* t = moneyText.get();
    if (!t) return;
    t->SetText(::Game::UI::MoneyText(d.coins(), 4, 3));
    // Coins can change again before the bounce is over. The old sequence is killed, and since each
    // step scales to a fixed size the text still ends at 1.0.
    m_bounceSequence.Kill();
    m_bounceSequence = engine::Sequence::Create().SetTarget(t);
    m_bounceSequence.Append(engine::Tween::Scale(t->transform(), 0.85f, 0.1f).SetEase(Ease::OutCubic))
        .Append(engine::Tween::Scale(t->transform(), 1.1f, 0.1f).SetEase(Ease::OutCubic))
        .Append(engine::Tween::Scale(t->transform(), 1.0f, 0.1f).SetEase(Ease::OutBounce));
}

void MainPanel::UpdateXpBar() {
    GameDatas& d = m_services.datas();
    engine::ui::Image* bar = m_fillBar.get();
    if (!bar) return;
    const core::BigInteger& xpMax = m_services.App().xpMax();
    float fill = 0;
    if (xpMax > core::BigInteger(0)) {
        // Multiplied before dividing because the division is on whole numbers: 250 of 2000 gives
        // 250000 / 2000 = 125, a fill of 0.125, where dividing first would give 0. Only this
        // quotient is turned into a float, not the large amounts.
        const core::BigInteger permille = (d.xp() * core::BigInteger(1000)) / xpMax;
        fill = static_cast<float>(permille.mpz().get_d()) / 1000.f;
    }
    m_fillTween.Kill();
    m_fillTween = engine::ui::UiTweens::Fill(*bar, engine::Clamp01(fill), 1.f);
}

void MainPanel::UpdatePendingCoinsDisplay() {
    GameDatas& d = m_services.datas();
    if (auto* b = m_collectButton.get()) b->text(::Game::UI::MoneyText(d.pendingCoins(), 3, 3));
    UpdateXpBar();
    if (auto* b = m_collectButton.get()) b->isInteractable(d.pendingCoins() > core::BigInteger(0));
}

void MainPanel::UpdateLevel() {
    GameDatas& d = m_services.datas();
    if (m_leftLevelText) m_leftLevelText->SetText("LV" + std::to_string(d.level()));
    UpdateXpBar();
    if (!m_services.config().game.navigationButtons) UpdateUIInfos();
}

void MainPanel::UpdateUIInfos() {
    GameDatas& d = m_services.datas();
    if (auto* b = m_mapButton.get(); b) b->gameObject()->SetActive(d.level() > 4);
}

// Works out the view for a station from the lane count, the screen's shape and the free band,
// without touching the camera. The orthographic size is half the view's height, so both limits
// below divide by 2.
MainPanel::Framing MainPanel::FramingFor(int32_t farmIndex, int32_t laneCount, RoadBand band) {
    const int32_t n = std::max(laneCount, 3);
    // 0 at three lanes or fewer, 1 at ten or more. Five lanes give 2/7, about 0.29, and an effect
    // scale near 1.43.
    const float t = engine::Clamp01(static_cast<float>(n - 3) / 7.f);
    Framing f;
    f.effectScale = engine::Lerp(0.8f, 3.f, t);
    const engine::Vec2 design = engine::Screen::designSize();
    const float designAspect = design.x > 0 && design.y > 0 ? design.x / design.y : 9.f / 16.f;
    const float aspect = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) /
                                                            static_cast<float>(engine::Screen::height())
                                                      : designAspect;
    // Wide enough for every lane side by side (lanes are 2 units apart)...
    const float width = 2.025f * static_cast<float>(n) + 0.45f;
    // Three lanes need 6.525 units across; on a 9:16 screen that is 6.525 / (2 x 0.5625) = 5.8.
    // The floor of 0.05 keeps an extremely narrow screen from blowing up the size.
    const float byWidth = width / (2.f * std::max(aspect, 0.05f));
    // ...and tall enough that the booths, barriers, gauges and fever words
    // stand between the collect button and the buttons' row: the view zooms
    // out rather than hiding the road under the interface.
    const float strip = std::max(band.top - band.bottom, 0.05f);
    // The band gets its share of the view's full height: with a strip of 0.5 the size equals
    // kRoadFrameHeight.
    const float byHeight = kRoadFrameHeight / (2.f * strip);
    f.orthographicSize = std::max(byWidth, byHeight);
    // The gauges' lower edge sits on the collect button's top; what the
    // view has to spare goes above the booths, where the line waits.
    const float y = kRoadFrameBottom + f.orthographicSize * (1.f - 2.f * band.bottom);
    // Stations stand 30 units apart, so station 2 is at x 60. The height puts kRoadFrameBottom at
    // the band's lower edge: with a size of 6 and an edge at 0.25 the camera is 3 units above it.
    f.cameraPosition = {30.f * static_cast<float>(farmIndex), y, -1.f};
    return f;
}

MainPanel::Framing MainPanel::FramingFor(int32_t farmIndex, int32_t laneCount) {
    return FramingFor(farmIndex, laneCount, RoadBand{});
}

// Measures the part of the screen left free for the road, as shares of its height: from the
// collect button's top, 0.25 for 480 on a screen 1920 high, up to the lowest corner of the top bar
// and the buttons' row. A hidden collect button or row is left out.
MainPanel::RoadBand MainPanel::CurrentRoadBand() const {
    RoadBand band;
    const float h = static_cast<float>(engine::Screen::height());
    if (h <= 0) return band;
    if (auto* b = m_collectButton.get(); b && b->gameObject()->activeInHierarchy()) {
        float top = -1e30f;
        for (engine::Vec2 c : engine::ui::RectTransform::Of(b->gameObject())->GetWorldCorners())
            top = std::max(top, c.y);
        band.bottom = top / h;
    }
    float under = 1e30f;
    if (engine::ui::RectTransform* bar = topUI.get())
        for (engine::Vec2 c : bar->GetWorldCorners()) under = std::min(under, c.y);
    if (engine::ui::RectTransform* row = m_hudBand.get(); row && row->gameObject()->activeInHierarchy())
        for (engine::Vec2 c : row->GetWorldCorners()) under = std::min(under, c.y);
    if (under < 1e29f) band.top = under / h;
    // Edges that cross or leave less than 5% of the height are not usable, so the default band is
    // returned whole.
    if (band.top - band.bottom < 0.05f) return RoadBand{};
    return band;
}

void MainPanel::FarmFocus() {
    GameDatas& d = m_services.datas();
    const int32_t f = d.selectedFarm();
    if (m_services.config().game.navigationButtons) NavButtonDisplay();
    if (const GameConfig* c = &m_services.config();
        c && f >= 0 && f < static_cast<int32_t>(c->game.farmConfigs.size())) {
        const std::string& banner = c->GetStationBanner(f);
        // With an error code, a failing file check counts as a missing picture instead of
        // throwing.
        std::error_code ec;
        // The shipped banner art stays when a station names a picture that
        // is not in the content, so a missing file never shows a checker.
        if (auto* img = m_stationBanner.get();
            img && !banner.empty() &&
            std::filesystem::exists(std::filesystem::path(engine::Paths::contentPath()) / banner, ec))
            img->sprite = engine::Sprite(banner);
        if (m_stationGradient) m_stationGradient->color = c->GetStationGradientColor(f);
        if (m_stationBackground) m_stationBackground->color = c->GetStationBGColor(f);
    }
    if (m_stationName) m_stationName->SetText(::Game::UI::Tr("hud.station") + " " + std::to_string(f + 1));
    // CurrentRoadBand reads the corners of the widgets, so pending layout has to be applied first.
    engine::ui::Canvas::ForceUpdateCanvases();
    const Framing framing = FramingFor(f, d.GetLaneCount(f), CurrentRoadBand());
    if (engine::Camera* cam = engine::Camera::main()) {
        m_travelTween.Kill();
        // Travels only to another station. A change of lanes or screen shape keeps a settled
        // camera at the same x, so it is placed directly, as it is on the first focus.
        const bool travel = m_focused && m_travelDuration > 0 &&
                            std::abs(cam->transform().localPosition.x - framing.cameraPosition.x) > 1.f;
        // Another station: the camera travels along the road instead of cutting.
        if (travel)
            m_travelTween = engine::Tween::Move(cam->transform(), framing.cameraPosition, m_travelDuration)
                                .SetEase(Ease::InOutCubic);
        else
            cam->transform().localPosition = framing.cameraPosition;
    }
    m_focused = true;
    if (engine::GameObject* fx = m_moneyCollectFx.get())
        engine::Tween::Scale(fx->transform(), framing.effectScale, 0.1f);
    m_topUIisMoving = true;
    m_topUILayoutDirty = true;
    m_queueUIPlaced = true;
    if (auto* r = m_camera2DResizer.get()) r->SetTargetSize(framing.orthographicSize);
    UpdateQueueUI();
    if (GameManager* gm = GameManager::Instance()) gm->UpdateUpgrades(UpgradeType::TollTier);
}

void MainPanel::UpdateQueueUI() {
    engine::ui::RectTransform* top = topUI.get();
    if (!top) return;
    if (m_topUILayoutDirty) {
        engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(top);
        m_topUILayoutDirty = false;
    }
    const auto corners = top->GetWorldCorners();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // The top bar lives on a screen canvas: its corners are screen points,
    // and the queue labels stand in the world.
    float y = corners[0].y;
    // The buttons' row under the bar belongs to the same band: the labels
    // of the outer lanes would hide under its buttons.
    if (engine::ui::RectTransform* band = m_hudBand.get(); band && band->gameObject()->activeInHierarchy())
        for (engine::Vec2 c : band->GetWorldCorners()) y = std::min(y, c.y);
    // Converted with the camera as it stands now, so while the camera moves the result is good for
    // this frame only.
    if (engine::Camera* cam = engine::Camera::main()) y = cam->ScreenToWorldPoint({corners[0].x, y, 0}).y;
    gm->UpdateQueuePositions(y + 0.02f);
    gm->uiInitialized = true;
}

// With four stations, 0 to 3, the back button is hidden on 0 and the forward button on 3.
void MainPanel::NavButtonDisplay() {
    GameDatas& d = m_services.datas();
    if (auto* b = m_worldNavButtons[0].get()) b->gameObject()->SetActive(d.selectedFarm() > 0);
    if (auto* b = m_worldNavButtons[1].get())
        b->gameObject()->SetActive(d.selectedFarm() < FarmCount(m_services.datas()) - 1);
}

void MainPanel::OnFarmButtonClick(int32_t index) {
    GameDatas& d = m_services.datas();
    d.selectedFarm(index);
    OnFarmSelected.Invoke();
    if (auto* m = UIManager.get()) {
        // An unlock popup still open belongs to the station left behind. A locked station can be
        // selected and viewed; it opens a popup of its own.
        m->ClosePopup<::Game::UI::UnlockPopup>();
        if (!d.IsFarmUnlocked(index)) {
            if (auto* p = m->OpenPopup<::Game::UI::UnlockPopup>()) p->Init(index);
        }
    }
    FarmFocus();
}

void MainPanel::FarmNav(int32_t delta) {
    const int32_t target = m_services.datas().selectedFarm() + delta;
    // The buttons are hidden at the ends; a stray call never leaves the list.
    if (target < 0 || target >= FarmCount(m_services.datas())) return;
    OnFarmButtonClick(target);
}

void MainPanel::BoosterStarted(Boosters::BoosterType type) {
    // The booster type doubles as the index of its icon and strip picture, so both lists must
    // follow the enum's order; a type past the end changes no icon.
    const auto i = static_cast<size_t>(type);
    if (i < m_boosterIcons.size())
        if (auto* icon = m_boosterIcons[i].get()) icon->gameObject()->SetActive(true);
    if (auto* strip = m_boosterStrip.get()) {
        if (i < m_boosterStripSprites.size()) strip->sprite = m_boosterStripSprites[i];
        strip->gameObject()->SetActive(true);
    }
}

void MainPanel::BoosterEnded(Boosters::BoosterType type) {
    const auto i = static_cast<size_t>(type);
    if (i < m_boosterIcons.size())
        if (auto* icon = m_boosterIcons[i].get()) icon->gameObject()->SetActive(false);
    if (auto* strip = m_boosterStrip.get()) strip->gameObject()->SetActive(false);
    // Another booster may still run: the strip stays, with its picture.
    CheckBooster();
}

void MainPanel::OnClickTab(TabButton::Tab tab) {
    const auto selected = static_cast<size_t>(tab);
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (auto* g = m_tabs[i].get()) g->SetActive(i == selected);
    for (size_t i = 0; i < m_tabButtons.size(); ++i)
        if (auto* b = m_tabButtons[i].get()) b->SetActive(i == selected);
}

void MainPanel::OnUpgradeBought(UpgradeType type) {
    OnUpgrade.Invoke(type);
    // More lanes need a wider view: going from 5 to 6 raises the width from 10.575 to 12.6 units.
    if (type == UpgradeType::UnlockedLanes) FarmFocus();
}

// While an upgrade button is held, the station cannot be switched with the navigation buttons.
void MainPanel::UpgradeButtonHold(bool isHolding) {
    if (!m_services.config().game.navigationButtons) return;
    for (auto& nav : m_worldNavButtons)
        if (auto* b = nav.get()) b->isInteractable(!isHolding);
}

void MainPanel::MapButtonStartBouncing() {
    if (auto* b = m_mapButton.get()) b->isBouncing(true);
}

void MainPanel::MapButtonStopBouncing() {
    if (auto* b = m_mapButton.get()) b->isBouncing(false);
}

void MainPanel::OnCollectCoins() {
    auto* m = UIManager.get();
    GameDatas& d = m_services.datas();
    // A press that comes right after a popup closed is dropped, so it does not open the next one.
    if (!m || m->popupJustClosed()) return;
    ::Game::UI::CollectPopup* popup = nullptr;
    if (m_services.config().game.jackpotMode <= 0)
        popup = m->OpenPopup<::Game::UI::CollectPopup>();
    else
        popup = m->OpenPopup<::Game::UI::CollectPopupJackpot1>();
    popup->SetValue(d.pendingCoins());
    popup->onClosed = [this] { OnCollectPopupClosed(); };
}

void MainPanel::OnOpenMission() {
    if (auto* m = UIManager.get()) m->OpenPopup<::Game::UI::UIMissionsPopup>();
}

void MainPanel::OnOpenSettings() {
    if (auto* m = UIManager.get()) m->OpenPanel<::Game::UI::SettingsPanel>(true, true);
}

void MainPanel::GoToMap() {
    if (auto* m = UIManager.get()) m->OpenPanel<::Game::UI::MapPanel>(true, false);
}

void MainPanel::OnUTCTimeUpdated() { CheckOfflineEarning(); }

// Pays per whole second away: 299 seconds give nothing, 3600 give 3600 times the rate, and 200000
// are cut to 172800. The test is written with a negation so that a time that is not a number gives
// nothing too.
core::BigInteger MainPanel::OfflineGain(double secondsAway) {
    if (!(secondsAway >= kMinOfflineSeconds)) return core::BigInteger(0);
    const auto seconds = static_cast<int32_t>(std::min(secondsAway, kMaxOfflineSeconds));
    return core::BigInteger(seconds) * Upgrade::GetOfflineEarning();
}

void MainPanel::CheckOfflineEarning() {
    if (!m_services.App().utcInitialized() || !m_services.config().application.enableOfflineEarning ||
        !m_services.App().canTakeOfflineEarning())
        return;
    const core::BigInteger gain = OfflineGain(m_services.App().timeSinceLastAppQuit());
    if (!(gain > core::BigInteger(0))) return;
    auto* m = UIManager.get();
    if (!m) return;
    auto* popup = m->OpenPopup<::Game::UI::OfflineEarningPopup>();
    popup->SetValue(gain);
    popup->onClosed = [this] {
        UpdatePendingCoinsDisplay();
        GameDatas& d = m_services.datas();
        // The unlock offer for a locked station waits until this popup is closed, so the two are
        // not opened on top of each other.
        if (!d.IsFarmUnlocked(d.selectedFarm())) {
            if (auto* mm = UIManager.get())
                if (auto* p = mm->OpenPopup<::Game::UI::UnlockPopup>()) p->Init(d.selectedFarm());
        }
        if (m_services.config().game.navigationButtons) NavButtonDisplay();
    };
}

void MainPanel::OnCollectPopupClosed() { UpdatePendingCoinsDisplay(); }

bool MainPanel::OnBackAction() {
    // The back action does not quit by itself; LeaveGamePopup does so once accepted.
    if (auto* m = UIManager.get()) m->OpenPopup<::Game::UI::LeaveGamePopup>();
    return false;
}

}  // namespace Game::Scene::MainScene::UI
