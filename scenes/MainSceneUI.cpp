// Builds the main scene's heads-up display and popups for a 1080x1920
// portrait reference screen, scaled to any window.
#include "scenes/MainSceneUI.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "game/GameManager.h"
#include "scenes/MainSceneUIParts.h"
#include "ui/PopupTracker.h"
#include "data/GameDatas.h"
#include "data/Language.h"
#include "scenes/MainScene.h"
#include "scenes/ui/MissionsUI.h"
#include "ui/UIMissionsPopup.h"
#include "ui/CollectPopup.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/InformationPopup.h"
#include "ui/LeaveGamePopup.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"
#include "ui/OfflineEarningPopup.h"
#include "ui/ProcessingPopup.h"
#include "ui/UISounds.h"
#include "ui/UnlockPopup.h"
#include "ui/UpgradeButton.h"
#include "ui/VipPopup.h"

namespace scenes {

using namespace engine;
using namespace engine::ui;
using namespace scenes::uiparts;
using Game::UI::PushButton;
using Game::UI::Tr;
namespace MS = Game::Scene::MainScene;
using Image = engine::ui::Image;
using Text = engine::ui::Text;

namespace {

struct UpgradeRow {
    Game::UpgradeType type;
    const char* term;
    const char* icon;
    Color tint;
};

const UpgradeRow kRows[] = {
    {Game::UpgradeType::UnlockedVehicle, "upgrade.UnlockedVehicle", "art/ui/hud/up_vehicle.svg", kBlue},
    {Game::UpgradeType::SpawnRate, "upgrade.SpawnRate", "art/ui/hud/up_spawn.svg", kOrange},
    {Game::UpgradeType::TollTier, "upgrade.TollTier", "art/ui/hud/up_tier.svg", kPurple},
    {Game::UpgradeType::UnlockedLanes, "upgrade.UnlockedLanes", "art/ui/hud/up_lanes.svg", kSlate},
    {Game::UpgradeType::CashRate, "upgrade.CashRate", "art/ui/hud/up_cash.svg", kGreen},
};

MS::UI::UpgradeButton* BuildUpgradeRow(GameObject* list, const UpgradeRow& row, const Game::Services& services) {
    GameObject* card = CreateUIObject(std::string("Upgrade ") + std::string(Game::UpgradeTypeName(row.type)), list);
    Sliced(card, "art/ui/panel.svg", 36, Color::White());
    card->AddComponent<LayoutElement>()->SetPreferredHeight(128);

    GameObject* iconBg = CreateUIObject("Icon", card);
    RectTransform::Of(iconBg)->Place({0, 0.5f}, {28, 0}, {104, 104});
    Sliced(iconBg, "art/ui/panel.svg", 30, row.tint.WithAlpha(0.16f))->raycastTarget = false;
    GameObject* icon = CreateUIObject("Picture", iconBg);
    RectTransform::Of(icon)->Stretch(10, 10, 10, 10);
    Picture(icon, row.icon);

    Text* name = Label(card, "Name", Tr(row.term), 44, kInk, TextAnchor::LowerLeft, true);
    RectTransform::Of(name->gameObject())->Place({0, 0.5f}, {156, 4}, {420, 56});
    RectTransform::Of(name->gameObject())->pivot = {0, 0};
    Text* level = Label(card, "Level", "LV.0", 34, kMuted, TextAnchor::UpperLeft, true);
    RectTransform::Of(level->gameObject())->Place({0, 0.5f}, {156, -2}, {420, 48});
    RectTransform::Of(level->gameObject())->pivot = {0, 1};

    PushButton* buy = Button(card, "Buy", kGreen, {330, 104}, "", 46);
    RectTransform::Of(buy->gameObject())->Place({1, 0.5f}, {-22, 0}, {330, 104});
    buy->m_bounceOnClick = true;
    buy->m_repeatOnHold = true;
    buy->m_holdDelay = 0.4f;
    buy->m_holdFrequency = 0.1f;
    // Equal room either side keeps the price centred whether or not the
    // arrow on its left is shown.
    RectTransform::Of(buy->m_text->gameObject())->Stretch(66, 66, 0, 8);
    buy->m_text->resizeTextForBestFit = true;
    buy->m_text->resizeTextMinSize = 28;
    GameObject* arrowGo = CreateUIObject("Arrow", buy->gameObject());
    RectTransform::Of(arrowGo)->Place({0, 0.5f}, {22, 4}, {54, 54});
    Image* arrow = Picture(arrowGo, "art/ui/hud/arrow.svg");
    arrow->color = Color::White();
    GameObject* badge = CreateUIObject("Video", buy->gameObject());
    RectTransform::Of(badge)->Place({1, 1}, {18, 22}, {76, 76});
    Sliced(badge, "art/ui/panel.svg", 30, kOrange)->raycastTarget = false;
    GameObject* badgeIcon = CreateUIObject("Play", badge);
    RectTransform::Of(badgeIcon)->Stretch(10, 10, 10, 10);
    Picture(badgeIcon, "art/ui/hud/video.svg");
    badge->SetActive(false);

    auto* up = card->AddComponent<MS::UI::UpgradeButton>(services);
    up->m_upgradeButton = buy;
    up->m_levelText = level;
    up->m_upgradeType = row.type;
    up->m_upgradeArrow = arrow;
    up->m_rvGraphics = badge;
    up->m_hasSteps = true;
    up->m_stepColors = buy->colors;
    up->m_stepColors.normalColor = kGold;
    up->m_stepColors.highlightedColor = kGold;
    up->m_max = row.type == Game::UpgradeType::UnlockedLanes ? 9 : (row.type == Game::UpgradeType::UnlockedVehicle ? 7 : 100);
    return up;
}

// The heads-up display. Returns the panel.
MS::UI::MainPanel* BuildMainPanel(GameObject* canvas, const Game::Services& services) {
    GameObject* root = CreateUIObject("MainPanel", canvas);
    RectTransform::Of(root)->Stretch();
    auto* panel = root->AddComponent<MS::UI::MainPanel>(services);

    // ---- Top bar ----
    GameObject* top = CreateUIObject("TopUI", root);
    auto* topRect = RectTransform::Of(top);
    topRect->anchorMin = {0, 1};
    topRect->anchorMax = {1, 1};
    topRect->pivot = {0.5f, 1};
    topRect->sizeDelta = {0, 384};
    topRect->anchoredPosition = {0, 0};
    Sliced(top, "art/ui/hud/topbar.svg", 44, Color::White());
    panel->topUI = topRect;

    // Level badge and experience bar.
    GameObject* badge = CreateUIObject("LevelBadge", top);
    RectTransform::Of(badge)->Place({0, 1}, {30, -18}, {134, 134});
    Picture(badge, "art/ui/hud/badge.svg");
    Text* lv = Label(badge, "Level", "LV1", 44, Color::White(), TextAnchor::MiddleCenter, true);
    RectTransform::Of(lv->gameObject())->Stretch(8, 8, 8, 8);
    lv->resizeTextForBestFit = true;
    lv->resizeTextMinSize = 24;
    panel->m_leftLevelText = lv;

    GameObject* track = CreateUIObject("XpBar", top);
    RectTransform::Of(track)->Place({0, 1}, {190, -60}, {570, 42});
    Sliced(track, "art/ui/hud/chip.svg", 31, Color::White());
    panel->m_fillBar = PillBar(track, kXp, 7);
    Text* xpLabel = Label(top, "XpLabel", Tr("hud.level"), 30, kSoft, TextAnchor::LowerLeft, true);
    RectTransform::Of(xpLabel->gameObject())->Place({0, 1}, {198, -20}, {400, 38});

    // Coins counter.
    GameObject* coins = CreateUIObject("Coins", top);
    RectTransform::Of(coins)->Place({0.5f, 1}, {20, -112}, {620, 96});
    Sliced(coins, "art/ui/hud/chip.svg", 30, Color::White());
    GameObject* coinIcon = CreateUIObject("Coin", coins);
    RectTransform::Of(coinIcon)->Place({0, 0.5f}, {-14, 0}, {108, 108});
    Picture(coinIcon, "art/ui/hud/coin.svg");
    Text* money = Label(coins, "Money", "$0", 76, kGoldText, TextAnchor::MiddleCenter, true);
    RectTransform::Of(money->gameObject())->Stretch(104, 30, 0, 0);
    money->resizeTextForBestFit = true;
    money->resizeTextMinSize = 36;
    panel->moneyText = money;

    // Settings.
    PushButton* settings = IconButton(top, "Settings", kSettingsBlue, {124, 124}, "art/ui/hud/gear.svg");
    RectTransform::Of(settings->gameObject())->Place({1, 1}, {-30, -22}, {120, 120});
    panel->m_settingsButton = settings;

    // Station ribbon at the bar's lower edge: the station's banner picture is
    // the face of the ribbon, framed by a thin line of the station's gradient
    // colour, with its tails in the station colour and the name on a dark
    // plate so it reads over any picture.
    GameObject* ribbon = CreateUIObject("StationBanner", top);
    RectTransform::Of(ribbon)->Place({0.5f, 0}, {0, 10}, {720, 156});
    Image* ribbonImg = Sliced(ribbon, "art/ui/hud/station_ribbon.svg", 0, kStationDefault);
    ribbonImg->border = {90, 0, 90, 0};
    ribbonImg->raycastTarget = false;
    panel->m_stationBackground = ribbonImg;
    GameObject* frame = CreateUIObject("Gradient", ribbon);
    RectTransform::Of(frame)->Place({0.5f, 0.5f}, {0, 0}, {564, 156});
    Image* frameImg = Sliced(frame, "art/ui/hud/frame.svg", 44, kStationDefault);
    frameImg->raycastTarget = false;
    panel->m_stationGradient = frameImg;
    GameObject* picture = CreateUIObject("Picture", frame);
    RectTransform::Of(picture)->Stretch(6, 6, 6, 6);   // about the banners' 3.75:1
    Image* pictureImg = Picture(picture, "art/ui/hud/banner.svg");
    pictureImg->preserveAspect = false;
    panel->m_stationBanner = pictureImg;
    GameObject* plate = CreateUIObject("NamePlate", frame);
    RectTransform::Of(plate)->Place({0.5f, 0.5f}, {0, 0}, {340, 76});
    Sliced(plate, "art/ui/hud/chip.svg", 30, Color{1, 1, 1, 0.82f})->raycastTarget = false;
    Text* stationName = Label(plate, "Name", Tr("hud.station") + " 1", 46, Color::White(), TextAnchor::MiddleCenter, true);
    RectTransform::Of(stationName->gameObject())->Stretch(18, 18, 4, 8);
    stationName->resizeTextForBestFit = true;
    stationName->resizeTextMinSize = 28;
    panel->m_stationName = stationName;

    // ---- Side buttons under the top bar ----
    PushButton* map = IconButton(root, "Map", kSettingsBlue, {136, 136}, "art/ui/hud/map.svg");
    RectTransform::Of(map->gameObject())->Place({0, 1}, {30, -412}, {136, 136});
    panel->m_mapButton = map;
    PushButton* missions = IconButton(root, "Missions", kPurple, {136, 136}, "art/ui/hud/mission.svg");
    RectTransform::Of(missions->gameObject())->Place({1, 1}, {-30, -412}, {136, 136});
    panel->m_missionButton = missions;

    PushButton* prev = IconButton(root, "PreviousStation", kSettingsBlue, {110, 150}, "art/ui/hud/nav.svg");
    RectTransform::Of(prev->gameObject())->Place({0, 0.5f}, {20, 120}, {110, 150});
    if (prev->m_icon) prev->m_icon->transform().localScale = {-1, 1, 1};
    PushButton* next = IconButton(root, "NextStation", kSettingsBlue, {110, 150}, "art/ui/hud/nav.svg");
    RectTransform::Of(next->gameObject())->Place({1, 0.5f}, {-20, 120}, {110, 150});
    panel->m_worldNavButtons = {prev, next};

    // Running booster: icon and strip.
    GameObject* strip = CreateUIObject("BoosterStrip", root);
    RectTransform::Of(strip)->Place({0.5f, 1}, {0, -412}, {520, 84});
    Image* stripImg = Sliced(strip, "art/ui/pill.svg", 26, kOrange);
    panel->m_boosterStrip = stripImg;
    Text* stripText = Label(strip, "Label", Tr("hud.booster"), 38, Color::White(), TextAnchor::MiddleCenter, true);
    RectTransform::Of(stripText->gameObject())->Stretch(20, 20, 0, 6);
    strip->SetActive(false);
    for (const char* name : {"AlienIcon", "GoldenIcon", "BulldozerIcon"}) {
        GameObject* icon = CreateUIObject(name, strip);
        RectTransform::Of(icon)->Place({0, 0.5f}, {-30, 0}, {96, 96});
        panel->m_boosterIcons.emplace_back(Picture(icon, "art/ui/coin.svg"));
        icon->SetActive(false);
    }

    // ---- Bottom sheet ----
    GameObject* sheet = CreateUIObject("BottomSheet", root);
    auto* sheetRect = RectTransform::Of(sheet);
    sheetRect->anchorMin = {0, 0};
    sheetRect->anchorMax = {1, 0};
    sheetRect->pivot = {0.5f, 0};
    sheetRect->sizeDelta = {-40, 900};
    sheetRect->anchoredPosition = {0, 20};
    Sliced(sheet, "art/ui/panel.svg", 36, kSheet);

    PushButton* collect = Button(root, "Collect", kGreen, {700, 156}, "$0", 70);
    RectTransform::Of(collect->gameObject())->Place({0.5f, 0}, {0, 860}, {700, 156});
    collect->m_bounceOnClick = true;
    collect->m_isShining = true;
    collect->m_text->resizeTextForBestFit = true;
    collect->m_text->resizeTextMinSize = 36;
    AddShine(collect);
    Text* collectHint = Label(collect->gameObject(), "Hint", Tr("hud.collect"), 30, Color::White().WithAlpha(0.9f),
                              TextAnchor::UpperCenter, true);
    RectTransform::Of(collectHint->gameObject())->Stretch(0, 0, 8, 100);
    RectTransform::Of(collect->m_text->gameObject())->Stretch(20, 20, 34, 10);
    panel->m_collectButton = collect;

    // Tab headers.
    GameObject* headers = CreateUIObject("TabHeaders", sheet);
    auto* headersRect = RectTransform::Of(headers);
    headersRect->anchorMin = {0, 1};
    headersRect->anchorMax = {1, 1};
    headersRect->pivot = {0.5f, 1};
    headersRect->sizeDelta = {-48, 104};
    headersRect->anchoredPosition = {0, -44};
    auto* hl = headers->AddComponent<HorizontalLayoutGroup>();
    hl->spacing = 18;
    const std::pair<Game::UI::TabButton::Tab, const char*> tabs[] = {
        {Game::UI::TabButton::Tab::Upgrades, "tab.upgrades"}, {Game::UI::TabButton::Tab::Farms, "tab.stations"}};
    for (auto [tab, term] : tabs) {
        PushButton* b = Button(headers, term, Color::White(), {400, 100}, Tr(term), 42);
        b->transition = Selectable::Transition::None;
        auto* tb = b->gameObject()->AddComponent<Game::UI::TabButton>();
        tb->m_tabButton = b;
        tb->m_tabType = tab;
        tb->background = b->GetComponent<Image>();
        tb->m_caption = b->m_text;
        // Selected: filled blue; the other tab stays a bright white card with
        // a blue caption, clearly a tab to tap rather than a disabled one.
        tb->m_tabSelectedColor = kSettingsBlue;
        tb->m_captionSelectedColor = Color::White();
        tb->m_tabColor = Color::White();
        tb->m_captionColor = kSettingsBlue;
        tb->SetActive(tab == Game::UI::TabButton::Tab::Upgrades);
        panel->m_tabButtons.emplace_back(tb);
    }

    // Upgrades tab.
    GameObject* upgrades = CreateUIObject("UpgradesTab", sheet);
    RectTransform::Of(upgrades)->Stretch(24, 24, 164, 28);
    auto* vl = upgrades->AddComponent<VerticalLayoutGroup>();
    vl->spacing = 14;
    vl->childForceExpandHeight = false;
    for (const UpgradeRow& row : kRows) {
        MS::UI::UpgradeButton* up = BuildUpgradeRow(upgrades, row, services);
        if (row.type == Game::UpgradeType::TollTier) panel->m_TollTierButton = up;
    }
    panel->m_tabs.emplace_back(upgrades);

    // Stations tab.
    GameObject* stations = CreateUIObject("StationsTab", sheet);
    RectTransform::Of(stations)->Stretch(24, 24, 164, 28);
    GameObject* info = CreateUIObject("Card", stations);
    RectTransform::Of(info)->Stretch();
    Sliced(info, "art/ui/panel.svg", 36, Color::White());
    Text* stationsTitle = Label(info, "Title", Tr("stations.title"), 52, kInk, TextAnchor::UpperCenter, true);
    RectTransform::Of(stationsTitle->gameObject())->Stretch(40, 40, 50, 0);
    Text* stationsHint = Label(info, "Hint", Tr("stations.hint"), 40, kMuted, TextAnchor::UpperCenter, false);
    RectTransform::Of(stationsHint->gameObject())->Stretch(60, 60, 150, 40);
    stations->SetActive(false);
    panel->m_tabs.emplace_back(stations);

    return panel;
}

// A popup's veil and centred card; the card is returned.
GameObject* PopupFrame(GameObject* popup, float height, const std::string& title) {
    RectTransform::Of(popup)->Stretch();
    GameObject* veil = CreateUIObject("Veil", popup);
    RectTransform::Of(veil)->Stretch();
    Sliced(veil, "art/ui/hud/veil.svg", 0, Color{0.04f, 0.07f, 0.14f, 0.72f});
    GameObject* card = CreateUIObject("Card", popup);
    RectTransform::Of(card)->Place({0.5f, 0.5f}, {0, 60}, {900, height});
    Sliced(card, "art/ui/panel.svg", 36, Color::White());
    GameObject* head = CreateUIObject("Header", card);
    auto* headRect = RectTransform::Of(head);
    headRect->anchorMin = {0, 1};
    headRect->anchorMax = {1, 1};
    headRect->pivot = {0.5f, 0.5f};
    headRect->sizeDelta = {-120, 124};
    headRect->anchoredPosition = {0, 0};
    Sliced(head, "art/ui/hud/ribbon.svg", 0, kSettingsBlue)->border = {60, 0, 60, 0};
    Text* t = Label(head, "Title", title, 56, Color::White(), TextAnchor::MiddleCenter, true);
    RectTransform::Of(t->gameObject())->Stretch(70, 70, 10, 26);
    return card;
}

Text* AmountLine(GameObject* card, float y) {
    GameObject* row = CreateUIObject("Amount", card);
    RectTransform::Of(row)->Place({0.5f, 1}, {0, y}, {720, 150});
    Sliced(row, "art/ui/hud/chip.svg", 30, Color::White());
    GameObject* coin = CreateUIObject("Coin", row);
    RectTransform::Of(coin)->Place({0, 0.5f}, {-10, 0}, {150, 150});
    Picture(coin, "art/ui/hud/coin.svg");
    Text* amount = Label(row, "Value", "$0", 84, kGoldText, TextAnchor::MiddleCenter, true);
    RectTransform::Of(amount->gameObject())->Stretch(130, 30, 0, 0);
    amount->resizeTextForBestFit = true;
    amount->resizeTextMinSize = 40;
    return amount;
}

PushButton* VideoButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 size,
                        Game::IApplication& app) {
    PushButton* b = Button(parent, name, kOrange, size, caption, 54);
    b->MakeAdButton(app);
    b->m_isBouncing = true;
    b->m_bounceOnClick = true;
    RectTransform::Of(b->m_text->gameObject())->Stretch(110, 20, 0, 10);
    GameObject* icon = CreateUIObject("Video", b->gameObject());
    RectTransform::Of(icon)->Place({0, 0.5f}, {24, 4}, {88, 88});
    Picture(icon, "art/ui/hud/video.svg");
    return b;
}

template <class P>
P* CollectLike(GameObject* canvas, const std::string& name, const std::string& title, const std::string& message,
               bool withJackpot, const Game::Services& services) {
    GameObject* go = CreateUIObject(name, canvas);
    auto* popup = go->AddComponent<P>(services);
    GameObject* card = PopupFrame(go, withJackpot ? 980 : 860, title);
    Text* msg = Label(card, "Message", message, 40, kMuted, TextAnchor::MiddleCenter, false);
    RectTransform::Of(msg->gameObject())->Place({0.5f, 1}, {0, -130}, {760, 110});
    popup->m_coinGainText = AmountLine(card, -320);
    PushButton* plain = Button(card, "CollectButton", kGreen, {360, 140}, Tr("collect.button"), 54);
    RectTransform::Of(plain->gameObject())->Place({0.5f, 0}, {-200, 70}, {360, 140});
    plain->m_bounceOnClick = true;
    PushButton* triple = VideoButton(card, "TripleButton", Tr("collect.triple"), {360, 140}, services.App());
    RectTransform::Of(triple->gameObject())->Place({0.5f, 0}, {200, 70}, {360, 140});
    popup->m_collectCoinsButton = plain;
    popup->m_collectCoinsRewardButton = triple;
    return popup;
}

void BuildJackpotParts(Game::UI::CollectPopupJackpot1* popup, const Game::Services& services) {
    GameObject* card = popup->transform().Find("Card") ? popup->transform().Find("Card")->gameObject() : nullptr;
    if (!card) return;
    GameObject* frame = CreateUIObject("JackpotFrame", card);
    RectTransform::Of(frame)->Place({0.5f, 0}, {0, 250}, {720, 110});
    Text* label = Label(frame, "Label", Tr("collect.jackpotGauge"), 36, kInk, TextAnchor::UpperLeft, true);
    RectTransform::Of(label->gameObject())->Stretch(10, 10, 0, 60);
    GameObject* track = CreateUIObject("Track", frame);
    RectTransform::Of(track)->Stretch(0, 0, 54, 0);
    Sliced(track, "art/ui/hud/chip.svg", 31, Color::White());
    popup->m_jackpotProgressBar = PillBar(track, kGold, 8);
    popup->m_jackpotProgressFrame = frame;
    PushButton* jackpot = VideoButton(card, "JackpotButton", Tr("collect.jackpot"), {720, 130}, services.App());
    RectTransform::Of(jackpot->gameObject())->Place({0.5f, 0}, {0, 240}, {720, 130});
    jackpot->m_isShining = true;
    AddShine(jackpot);
    popup->m_jackpotButton = jackpot;
    jackpot->gameObject()->SetActive(false);
}

Game::UI::VipPopup* BuildVipPopup(GameObject* canvas, const Game::Services& services) {
    GameObject* go = CreateUIObject("VipPopup", canvas);
    auto* popup = go->AddComponent<Game::UI::VipPopup>(services);
    GameObject* card = PopupFrame(go, 760, Tr("vip.title"));
    Text* msg = Label(card, "Message", Tr("vip.message"), 40, kMuted, TextAnchor::MiddleCenter, false);
    RectTransform::Of(msg->gameObject())->Place({0.5f, 1}, {0, -130}, {760, 110});
    popup->m_coinGainText = AmountLine(card, -320);
    PushButton* b = Button(card, "CollectButton", kGreen, {480, 140}, Tr("collect.button"), 54);
    RectTransform::Of(b->gameObject())->Place({0.5f, 0}, {0, 70}, {480, 140});
    popup->m_collectCoinsButton = b;
    return popup;
}

Game::UI::UnlockPopup* BuildUnlockPopup(GameObject* canvas, const Game::Services& services) {
    GameObject* go = CreateUIObject("UnlockPopup", canvas);
    auto* popup = go->AddComponent<Game::UI::UnlockPopup>(services);
    // No veil that swallows the whole screen: the top bar and tabs stay usable.
    RectTransform::Of(go)->Stretch();
    const Game::GameConfig& config = services.config();
    const int32_t count = config.GetMaxFarmCount();
    for (int32_t station = 1; station < count; ++station) {
        GameObject* entry = CreateUIObject("Station " + std::to_string(station + 1), go);
        RectTransform::Of(entry)->Place({0.5f, 0.5f}, {0, 360}, {760, 360});
        Sliced(entry, "art/ui/panel.svg", 36, Color::White());
        Text* title = Label(entry, "Title", Tr("hud.station") + " " + std::to_string(station + 1), 56, kInk,
                            TextAnchor::UpperCenter, true);
        RectTransform::Of(title->gameObject())->Stretch(30, 30, 40, 0);
        Text* lock = Label(entry, "Locked", Tr("unlock.locked"), 40, kMuted, TextAnchor::MiddleCenter, false);
        RectTransform::Of(lock->gameObject())->Stretch(40, 40, 130, 110);
        const int32_t level = config.GetFarmUnlockLevel(station);
        Text* req = Label(entry, "Level", Tr("unlock.level") + " " + std::to_string(level), 44, kOrangeText,
                          TextAnchor::LowerCenter, true);
        RectTransform::Of(req->gameObject())->Stretch(40, 40, 0, 50);
        popup->mapFarms.emplace_back(entry);
        entry->SetActive(false);
    }
    return popup;
}

Game::UI::LeaveGamePopup* BuildLeavePopup(GameObject* canvas, const Game::Services& services) {
    GameObject* go = CreateUIObject("LeaveGamePopup", canvas);
    auto* popup = go->AddComponent<Game::UI::LeaveGamePopup>(services);
    GameObject* card = PopupFrame(go, 620, Tr("leave.title"));
    Text* msg = Label(card, "Message", Tr("leave.message"), 44, kMuted, TextAnchor::MiddleCenter, false);
    RectTransform::Of(msg->gameObject())->Place({0.5f, 1}, {0, -220}, {760, 160});
    PushButton* stay = Button(card, "Stay", kGreen, {360, 140}, Tr("leave.no"), 54);
    RectTransform::Of(stay->gameObject())->Place({0.5f, 0}, {-200, 70}, {360, 140});
    PushButton* leave = Button(card, "Leave", kRed, {360, 140}, Tr("leave.yes"), 54);
    RectTransform::Of(leave->gameObject())->Place({0.5f, 0}, {200, 70}, {360, 140});
    popup->m_acceptButton = leave;
    popup->m_declineButton = stay;
    // Staying closes the popup (closing counts as declining).
    popup->m_closeButton = stay;
    return popup;
}

Game::UI::InformationPopup* BuildInformationPopup(GameObject* canvas) {
    GameObject* go = CreateUIObject("InformationPopup", canvas);
    auto* popup = go->AddComponent<Game::UI::InformationPopup>();
    GameObject* card = PopupFrame(go, 620, "");
    popup->m_title = card->transform().Find("Header/Title")->gameObject()->GetComponent<Text>();
    Text* msg = Label(card, "Message", "", 44, kMuted, TextAnchor::MiddleCenter, false);
    RectTransform::Of(msg->gameObject())->Place({0.5f, 1}, {0, -220}, {760, 200});
    popup->m_message = msg;
    PushButton* ok = Button(card, "Ok", kGreen, {420, 140}, Tr("info.ok"), 54);
    RectTransform::Of(ok->gameObject())->Place({0.5f, 0}, {0, 70}, {420, 140});
    popup->m_closeButton = ok;
    return popup;
}

Game::UI::ProcessingPopup* BuildProcessing(GameObject* canvas) {
    GameObject* go = CreateUIObject("ProcessingPopup", canvas);
    RectTransform::Of(go)->Stretch();
    Sliced(go, "art/ui/hud/veil.svg", 0, Color{0.02f, 0.04f, 0.09f, 0.8f});
    auto* p = go->AddComponent<Game::UI::ProcessingPopup>();
    GameObject* spinner = CreateUIObject("Indicator", go);
    RectTransform::Of(spinner)->Place({0.5f, 0.5f}, {0, 80}, {180, 180});
    Picture(spinner, "art/ui/hud/spinner.svg");
    Text* msg = Label(go, "Message", "Loading ad", 56, Color::White(), TextAnchor::MiddleCenter, true);
    RectTransform::Of(msg->gameObject())->Place({0.5f, 0.5f}, {0, -80}, {800, 90});
    p->m_message = msg;
    p->m_processIndicator = spinner;
    go->SetActive(false);
    return p;
}

}  // namespace

void BuildMainSceneUI(MainSceneContext& context) {
    const Game::Services& services = context.services;
    if (!Game::UI::Localization::loaded()) {
        Game::UI::Localization::Load();
        Game::UI::Localization::SetCurrentLanguage(Game::Types::LanguageName(services.datas().language()));
    }

    GameObject* canvasGo = CreateUIObject("Main UI", nullptr);
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = 10;
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // Portrait phones follow the width; wide desktop windows fit the height,
    // so the whole heads-up display stays on screen in any window shape.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;

    GameObject* sounds = GameObject::Create("UISounds");
    sounds->AddComponent<Game::UI::UISounds>();

    auto* uiManager = canvasGo->AddComponent<Game::UI::MainSceneUIManager>();
    MS::UI::MainPanel* panel = BuildMainPanel(canvasGo, services);

    std::vector<Ref<Game::UI::AUIPopup>> popups;
    popups.emplace_back(CollectLike<Game::UI::CollectPopup>(canvasGo, "CollectPopup", Tr("collect.title"),
                                                             Tr("collect.message"), false, services));
    auto* jackpot = CollectLike<Game::UI::CollectPopupJackpot1>(canvasGo, "CollectPopupJackpot1", Tr("collect.title"),
                                                                 Tr("collect.message"), true, services);
    BuildJackpotParts(jackpot, services);
    popups.emplace_back(jackpot);
    popups.emplace_back(CollectLike<Game::UI::OfflineEarningPopup>(canvasGo, "OfflineEarningPopup", Tr("offline.title"),
                                                                    Tr("offline.message"), false, services));
    popups.emplace_back(BuildVipPopup(canvasGo, services));
    popups.emplace_back(BuildUnlockPopup(canvasGo, services));
    popups.emplace_back(BuildLeavePopup(canvasGo, services));
    popups.emplace_back(BuildInformationPopup(canvasGo));
    popups.emplace_back(BuildMissionsPopup(canvasGo, services));

    uiManager->m_panels = {panel};
    uiManager->m_popups = popups;
    uiManager->m_processingPopup = BuildProcessing(canvasGo);
    uiManager->Initialize();
    if (context.popupTracker) context.popupTracker->Attach(uiManager);
    BuildMissionsHud(canvasGo, panel, uiManager, services);

    GameObject* smGo = GameObject::Create("MainSceneManager");
    auto* sceneManager = smGo->AddComponent<MS::MainSceneManager>(services);
    sceneManager->m_UIManager = uiManager;
    uiManager->SetSceneManager(sceneManager);

    if (Game::GameManager* gm = Game::GameManager::Instance()) gm->m_mainPanel = panel;
    if (GameObject* fx = GameObject::Find("Money FX")) panel->m_moneyCollectFx = fx;
}

}  // namespace scenes
