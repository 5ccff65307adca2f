// Builds the main scene's heads-up display and popups for a 1080x1920
// portrait reference screen, scaled to any window.
#include "scenes/MainSceneUI.h"

#include <string>
#include <vector>

#include "ads/EditorAdTemplates.h"
#include "app/RatingPrompt.h"
#include "data/GameDatas.h"
#include "data/Language.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Kit.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "game/GameManager.h"
#include "scenes/HudLayout.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneUIParts.h"
#include "scenes/builders/JackpotPopupUI.h"
#include "scenes/builders/MissionsUI.h"
#include "scenes/builders/RewardedOffersUI.h"
#include "scenes/builders/WorldScreens.h"
#include "ui/CollectPopup.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/GameSounds.h"
#include "ui/InformationPopup.h"
#include "ui/JackpotPopup.h"
#include "ui/LeaveGamePopup.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"
#include "ui/MapPanel.h"
#include "ui/OfflineEarningPopup.h"
#include "ui/PopupTracker.h"
#include "ui/ProcessingPopup.h"
#include "ui/RatingPopup.h"
#include "ui/SettingsPanel.h"
#include "ui/StationOpenedBanner.h"
#include "ui/UIMissionsPopup.h"
#include "ui/UISounds.h"
#include "ui/UiParticles.h"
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

// Font sizes are picked by role (heading, body, button and so on) from the standard theme, so a
// change to that scale reaches the labels that name a role. Labels with a literal size, such as 34
// or 76, keep theirs.
const engine::ui::TypeScale& kType = engine::ui::Theme::Standard().type;
// Bold white words centred on coloured plates, ribbons and veils.
const Style kOnColour = Style().Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold();
// The message of a popup or a card.
const Style kMessage = Style().Colored(kColors.muted).Aligned(TextAnchor::MiddleCenter);

// One line of the upgrades tab. `term` is a localization key, not the words themselves:
// BuildUpgradeRow looks it up with Tr while building, so the table can stay constant whatever the
// language.
struct UpgradeRow {
    Game::UpgradeType type;
    const char* term;
    const char* icon;
    Color tint;
};

// The order here is the order on screen, since BuildUpgradesTab walks the table and a vertical
// layout stacks the rows from the top. The sheet has a fixed height, so a further row also needs
// room in hud::kSheetHeight.
const UpgradeRow kRows[] = {
    {Game::UpgradeType::UnlockedVehicle, "upgrade.UnlockedVehicle", "art/ui/hud/up_vehicle.svg", kColors.accent},
    {Game::UpgradeType::SpawnRate, "upgrade.SpawnRate", "art/ui/hud/up_spawn.svg", kColors.orange},
    {Game::UpgradeType::TollTier, "upgrade.TollTier", "art/ui/hud/up_tier.svg", kColors.purple},
    {Game::UpgradeType::UnlockedLanes, "upgrade.UnlockedLanes", "art/ui/hud/up_lanes.svg", kColors.slate},
    {Game::UpgradeType::CashRate, "upgrade.CashRate", "art/ui/hud/up_cash.svg", kColors.good},
};

// Lays out one card from left to right (icon, name over level and caption, price button), then
// hands the pieces to an UpgradeButton component, which is returned so that the caller can keep
// it. The words "LV.0" and the empty captions are starting values that hold the place.
MS::UI::UpgradeButton* BuildUpgradeRow(GameObject* list, const UpgradeRow& row, const Game::Services& services) {
    GameObject* card = kit::Child(list, std::string("Upgrade ") + std::string(Game::UpgradeTypeName(row.type)));
    kit::Sliced(card, "art/ui/panel.svg", 36);
    // Rows a little lower than their icons' natural size leave the road
    // above the sheet the height to show a few lanes close up.
    card->AddComponent<LayoutElement>()->SetPreferredHeight(hud::kUpgradeRowHeight);

    // kit::At takes the anchor as a fraction of the parent, then an offset and a size. Here {0,
    // 0.5} with {28, 0} sets the 88-unit tile 28 in from the card's left edge, centred on its
    // height. The tile takes no raycasts, as it is decoration.
    GameObject* iconBg = kit::Child(card, "Icon");
    kit::At(iconBg, {0, 0.5f}, {28, 0}, {88, 88});
    kit::Sliced(iconBg, "art/ui/panel.svg", 30, row.tint.WithAlpha(0.16f))->raycastTarget = false;
    GameObject* icon = kit::Child(iconBg, "Picture");
    kit::Stretch(icon, 10, 10, 10, 10);
    kit::Picture(icon, row.icon);

    // One line in every language: a longer name shrinks.
    Text* name = kit::Label(card, "Name", Tr(row.term),
                            Style().Sized(kType.heading).Aligned(TextAnchor::LowerLeft).Bold().OneLine().ShrinkTo(28));
    // Changing the pivot after placing makes the offset name the box's lower left corner, so the
    // name fills 2 to 54 above the card's middle line. The level below uses the upper left corner
    // instead and fills 2 to 48 under that line, so the two never overlap.
    kit::At(name, {0, 0.5f}, {140, 2}, {436, 52})->pivot = {0, 0};
    Text* level = kit::Label(
        card, "Level", "LV.0",
        Style().Sized(34).Colored(kColors.muted).Aligned(TextAnchor::UpperLeft).Bold().OneLine().ShrinkTo(20));
    kit::At(level, {0, 0.5f}, {140, -2}, {132, 46})->pivot = {0, 1};
    // What the next level gives, beside the level.
    Text* next =
        kit::Label(card, "Next", "",
                   Style().Sized(30).Colored(kColors.muted).Aligned(TextAnchor::UpperLeft).OneLine().ShrinkTo(18));
    // On a 1080 canvas the card is 1080 - 2*20 - 2*24 = 992 wide, and the price button starts at
    // 992 - 22 - 330 = 640. The caption ends at 280 + 344 = 624, so widening it by more than 16
    // runs it under the button.
    kit::At(next, {0, 0.5f}, {280, 0}, {344, 46})->pivot = {0, 1};  // up to the price button
    // What the gold arrow means, in the caption's place the first time it
    // shows: two lines at most, in a warm orange that reads on the white row.
    Text* stepHint =
        kit::Label(card, "StepHint", "",
                   Style().Sized(28).Colored(kColors.orangeText).Aligned(TextAnchor::MiddleLeft).Bold().ShrinkTo(16));
    kit::At(stepHint, {0, 0.5f}, {280, 2}, {344, 54})->pivot = {0, 1};
    // Hidden at first because it takes the same place as the Next caption: both start at 280 and
    // are 344 wide, so showing the two together would print one over the other.
    stepHint->gameObject()->SetActive(false);

    PushButton* buy = Button(card, "Buy", kColors.good, {330, 90}, "", 46);
    kit::At(buy, {1, 0.5f}, {-22, 0}, {330, 90});
    buy->m_bounceOnClick = true;
    buy->m_repeatOnHold = true;
    buy->m_holdDelay = 0.4f;
    buy->m_holdFrequency = 0.1f;
    // Equal room either side keeps the price centred whether or not the
    // arrow on its left is shown.
    kit::Stretch(buy->m_text.get(), 66, 66, 0, 8);
    // Prices vary in length. The text has 330 - 66 - 66 = 198 units of width and may shrink from
    // 46 down to 28 to stay inside them.
    buy->m_text->resizeTextForBestFit = true;
    buy->m_text->resizeTextMinSize = 28;
    GameObject* arrowGo = kit::Child(buy->gameObject(), "Arrow");
    kit::At(arrowGo, {0, 0.5f}, {22, 4}, {54, 54});
    Image* arrow = kit::Picture(arrowGo, "art/ui/hud/arrow.svg");
    arrow->color = Color::White();
    // Hangs over the button's top right corner, 18 units past its side and 22 above its top, so it
    // does not take room from the price. It starts hidden and is handed over as m_rvGraphics.
    GameObject* badge = kit::Child(buy->gameObject(), "Video");
    kit::At(badge, {1, 1}, {18, 22}, {76, 76});
    kit::Sliced(badge, "art/ui/panel.svg", 30, kColors.orange)->raycastTarget = false;
    GameObject* badgeIcon = kit::Child(badge, "Play");
    kit::Stretch(badgeIcon, 10, 10, 10, 10);
    kit::Picture(badgeIcon, "art/ui/hud/video.svg");
    badge->SetActive(false);

    // The fields are filled after AddComponent returns, so nothing that runs while the component
    // is being added can use them yet.
    auto* up = card->AddComponent<MS::UI::UpgradeButton>(services);
    up->m_upgradeButton = buy;
    up->m_levelText = level;
    up->m_nextText = next;
    up->m_stepHint = stepHint;
    up->m_upgradeType = row.type;
    up->m_upgradeArrow = arrow;
    up->m_rvGraphics = badge;
    up->m_hasSteps = true;
    // Copy first, then override: the step colours start as the button's own set and just the
    // normal and highlighted entries turn gold, so the remaining states look the same with and
    // without a step.
    up->m_stepColors = buy->colors;
    up->m_stepColors.normalColor = kColors.gold;
    up->m_stepColors.highlightedColor = kColors.gold;
    // Written as constants here rather than read from the configuration: 9 for lanes, 7 for
    // vehicles, and 100 for the remaining rows, so TollTier, SpawnRate and CashRate all get 100.
    up->m_max =
        row.type == Game::UpgradeType::UnlockedLanes ? 9 : (row.type == Game::UpgradeType::UnlockedVehicle ? 7 : 100);
    return up;
}

// The heads-up display. Returns the panel.
// The bar across the top: level badge and experience, coins, settings and
// the station ribbon.
void BuildLevelAndExperience(GameObject* top, MS::UI::MainPanel* panel) {
    GameObject* badge = kit::Child(top, "LevelBadge");
    kit::At(badge, {0, 1}, {30, -18}, {134, 134});
    kit::Picture(badge, "art/ui/hud/badge.svg");
    // One line inside the coin's face: "LV9999" shrinks rather than wraps.
    Text* lv = kit::Label(badge, "Level", "LV1", Style(kOnColour).Sized(kType.heading).OneLine().ShrinkTo(18));
    kit::Stretch(lv, 20, 20, 30, 30);
    panel->m_leftLevelText = lv;

    // PillBar builds the moving part inside the track and returns it. The panel keeps that part,
    // not the track, as its fill bar.
    GameObject* track = kit::Child(top, "XpBar");
    kit::At(track, {0, 1}, {190, -60}, {570, 42});
    kit::Sliced(track, "art/ui/hud/chip.svg", 31);
    panel->m_fillBar = PillBar(track, kColors.xp, 7);
    Text* xpLabel = kit::Label(top, "XpLabel", Tr("hud.level"),
                               Style()
                                   .Sized(kType.caption)
                                   .Colored(kColors.soft)
                                   .Aligned(TextAnchor::LowerLeft)
                                   .Bold()
                                   .OneLine()
                                   .ShrinkTo(20));
    kit::At(xpLabel, {0, 1}, {198, -20}, {400, 38});
}

// Builds the coin counter and gives its text to the panel. "$0" is a starting value; larger sums
// shrink from 76 down to 36 instead of leaving the plate.
void BuildCoinsCounter(GameObject* top, MS::UI::MainPanel* panel) {
    GameObject* coins = kit::Child(top, "Coins");
    kit::At(coins, {0.5f, 1}, {20, -112}, {620, 96});
    kit::Sliced(coins, "art/ui/hud/chip.svg", 30);
    GameObject* coinIcon = kit::Child(coins, "Coin");
    kit::At(coinIcon, {0, 0.5f}, {-14, 0}, {108, 108});
    kit::Picture(coinIcon, "art/ui/hud/coin.svg");
    Text* money = kit::Label(coins, "Money", "$0",
                             Style().Sized(76).Colored(kColors.goldText).Aligned(TextAnchor::MiddleCenter).Bold());
    // The coin picture starts 14 units outside the plate and is 108 wide, so it ends at 94. The
    // left inset of 104 keeps the digits clear of it.
    kit::Stretch(money, 104, 30, 0, 0);
    money->resizeTextForBestFit = true;
    money->resizeTextMinSize = 36;
    panel->moneyText = money;
}

void BuildStationRibbon(GameObject* top, MS::UI::MainPanel* panel) {
    // Station ribbon at the bar's lower edge: the station's banner picture is
    // the face of the ribbon, framed by a thin line of the station's gradient
    // colour, with its tails in the station colour and the name on a dark
    // plate so it reads over any picture.
    GameObject* ribbon = kit::Child(top, "StationBanner");
    kit::At(ribbon, {0.5f, 0}, {0, 10}, {720, 156});
    Image* ribbonImg =
        kit::Sliced(ribbon, "art/ui/hud/station_ribbon.svg", Image::Border{90, 0, 90, 0}, kColors.station);
    ribbonImg->raycastTarget = false;
    panel->m_stationBackground = ribbonImg;
    GameObject* frame = kit::Child(ribbon, "Gradient");
    // The frame is narrower than the ribbon on purpose: (720 - 564) / 2 = 78 units stay visible on
    // each side, and those are the ribbon's tails.
    kit::At(frame, {0.5f, 0.5f}, {0, 0}, {564, 156});
    Image* frameImg = kit::Sliced(frame, "art/ui/hud/frame.svg", 44, kColors.station);
    frameImg->raycastTarget = false;
    panel->m_stationGradient = frameImg;
    GameObject* picture = kit::Child(frame, "Picture");
    kit::Stretch(picture, 6, 6, 6, 6);  // about the banners' 3.75:1
    Image* pictureImg = kit::Picture(picture, "art/ui/hud/banner.svg");
    // The picture's area is 564 - 12 = 552 by 156 - 12 = 144, about 3.83:1. Filling it stretches a
    // 3.75:1 banner very slightly, while keeping the aspect would leave gaps inside the frame.
    pictureImg->preserveAspect = false;
    panel->m_stationBanner = pictureImg;
    GameObject* plate = kit::Child(frame, "NamePlate");
    kit::At(plate, {0.5f, 0.5f}, {0, 0}, {340, 76});
    kit::Sliced(plate, "art/ui/hud/chip.svg", 30, Color{1, 1, 1, 0.82f})->raycastTarget = false;
    Text* stationName = kit::Label(plate, "Name", Tr("hud.station") + " 1", Style(kOnColour).Sized(46));
    kit::Stretch(stationName, 18, 18, 4, 8);
    stationName->resizeTextForBestFit = true;
    stationName->resizeTextMinSize = 28;
    // The panel holds the ribbon, the frame, the picture and the name as four separate parts, so
    // each can be changed for another station without rebuilding the bar.
    panel->m_stationName = stationName;
}

void BuildTopBar(GameObject* root, MS::UI::MainPanel* panel) {
    GameObject* top = kit::Child(root, "TopUI");
    // The height of 384 is shared out from the top: the coin counter takes 112 to 208, and the
    // ribbon, 10 above the lower edge, takes 384 - 10 - 156 = 218 to 374. Changing the bar's
    // height moves the ribbon but not the coins, so check that gap of 10.
    RectTransform* topRect = kit::Band(top, Edge::Top, 384);
    kit::Sliced(top, "art/ui/hud/topbar.svg", 44);
    panel->topUI = topRect;

    BuildLevelAndExperience(top, panel);
    BuildCoinsCounter(top, panel);
    // Settings.
    PushButton* settings = IconButton(top, "Settings", kColors.accentDark, {124, 124}, "art/ui/hud/gear.svg");
    kit::At(settings, {1, 1}, {-30, -22}, {120, 120});
    panel->m_settingsButton = settings;

    BuildStationRibbon(top, panel);
}

// The map and missions buttons in the top bar's lower corners, beside the
// station ribbon (the road below them stays clear for its labels), and the
// arrows between stations (shown instead of the map when the tuning asks).
void BuildSideButtons(GameObject* root, MS::UI::MainPanel* panel) {
    // The buttons become children of the bar, found through panel->topUI, so BuildTopBar must have
    // run before.
    GameObject* top = panel->topUI->gameObject();
    PushButton* map = IconButton(top, "Map", kColors.accentDark, {120, 120}, "art/ui/hud/map.svg");
    // In a bar 1080 wide the 720-unit ribbon spans 180 to 900. The map button fills 24 to 144 and
    // the missions button 936 to 1056, which leaves 36 units on either side of the ribbon.
    kit::At(map, {0, 1}, {24, -240}, {120, 120});
    panel->m_mapButton = map;
    PushButton* missions = IconButton(top, "Missions", kColors.purple, {120, 120}, "art/ui/hud/mission.svg");
    kit::At(missions, {1, 1}, {-24, -240}, {120, 120});
    panel->m_missionButton = missions;

    PushButton* prev = IconButton(root, "PreviousStation", kColors.accentDark, {110, 150}, "art/ui/hud/nav.svg");
    kit::At(prev, {0, 0.5f}, {20, 120}, {110, 150});
    // Both arrows use the same picture. The negative x scale mirrors the icon alone; the button
    // and its touch area keep their normal shape.
    if (prev->m_icon) prev->m_icon->transform().localScale = {-1, 1, 1};
    PushButton* next = IconButton(root, "NextStation", kColors.accentDark, {110, 150}, "art/ui/hud/nav.svg");
    kit::At(next, {1, 0.5f}, {-20, 120}, {110, 150});
    panel->m_worldNavButtons = {prev, next};
}

// The row under the top bar: booster buttons on the left (added with the
// rewarded offers), on the right the strip naming the running booster over
// the money-doubling offer. It is laid out for its widest content so the
// queue labels below it never move while offers come and go.
void BuildHudBand(GameObject* root, MS::UI::MainPanel* panel) {
    GameObject* band = kit::Child(root, "Band");
    // The panel keeps the band's rectangle as well as its contents, and the rewarded offers are
    // later placed in it, so it has to exist before BuildRewardedOffers runs.
    panel->m_hudBand = kit::At(band, {0.5f, 1}, {0, -hud::kBandTop}, {hud::kBandWidth, hud::kBandHeight});

    GameObject* strip = kit::Child(band, "BoosterStrip");
    // Anchored to the band's top right corner and then moved left by kSignWidth, which leaves a
    // column that wide free at the right end.
    kit::At(strip, {1, 1}, {-hud::kSignWidth, -hud::kBoosterTop}, {hud::kBoosterStripWidth, hud::kRowHeight});
    Image* stripImg = kit::Sliced(strip, "art/ui/pill.svg", 26, kColors.orange);
    panel->m_boosterStrip = stripImg;
    Text* stripText = kit::Label(strip, "Label", Tr("hud.booster"), Style(kOnColour).Sized(36).OneLine().ShrinkTo(20));
    // The booster icon starts 8 units outside the strip and is 88 wide, so it ends at 80; the left
    // inset of 86 keeps the words off it.
    kit::Stretch(stripText, 86, 16, 0, 4);
    strip->SetActive(false);
    // The three icons lie on the same spot at the strip's left end and all start hidden, so they
    // are to be shown one at a time. m_boosterIcons receives them in the order alien, golden,
    // bulldozer; keep that order for code that picks one by index.
    for (const char* name : {"AlienIcon", "GoldenIcon", "BulldozerIcon"}) {
        GameObject* icon = kit::Child(strip, name);
        kit::At(icon, {0, 0.5f}, {-8, 0}, {88, 88});
        panel->m_boosterIcons.emplace_back(kit::Picture(icon, "art/ui/coin.svg"));
        icon->SetActive(false);
    }
}

// Adds the headers to m_tabButtons as upgrades, then stations. BuildBottomSheet appends the tab
// contents to m_tabs in the same order, so a new tab belongs at the same position in both lists.
void BuildTabHeaders(GameObject* sheet, MS::UI::MainPanel* panel) {
    GameObject* headers = kit::Child(sheet, "TabHeaders");
    kit::Band(headers, Edge::Top, 104, 24, 44);
    auto* hl = headers->AddComponent<HorizontalLayoutGroup>();
    hl->spacing = 18;
    const std::pair<Game::UI::TabButton::Tab, const char*> tabs[] = {
        {Game::UI::TabButton::Tab::Upgrades, "tab.upgrades"}, {Game::UI::TabButton::Tab::Farms, "tab.stations"}};
    for (auto [tab, term] : tabs) {
        PushButton* b = Button(headers, term, Color::White(), {400, 100}, Tr(term), 42);
        // TabButton colours the very Image that belongs to this button. The button's own state
        // tint is turned off so that the two do not both drive the same colour.
        b->transition = Selectable::Transition::None;
        auto* tb = b->gameObject()->AddComponent<Game::UI::TabButton>();
        tb->m_tabButton = b;
        tb->m_tabType = tab;
        tb->background = b->GetComponent<Image>();
        tb->m_caption = b->m_text;
        // Selected: filled blue; the other tab stays a bright white card with
        // a blue caption, clearly a tab to tap rather than a disabled one.
        tb->m_tabSelectedColor = kColors.accentDark;
        tb->m_captionSelectedColor = Color::White();
        tb->m_tabColor = Color::White();
        tb->m_captionColor = kColors.accentDark;
        // Called on the TabButton, not on its object, and after the colours are set, so that they
        // are in place when the state is applied. Upgrades starts selected, which matches
        // BuildStationsTab hiding its content.
        tb->SetActive(tab == Game::UI::TabButton::Tab::Upgrades);
        panel->m_tabButtons.emplace_back(tb);
    }
}

void BuildUpgradesTab(GameObject* sheet, MS::UI::MainPanel* panel, const Game::Services& services) {
    GameObject* upgrades = kit::Child(sheet, "UpgradesTab");
    // The headers start 44 below the sheet's top and are 104 high, so they end at 148. An inset of
    // 164 starts the rows 16 units under them; the stations tab uses the same insets, so both
    // contents fill the same area.
    kit::Stretch(upgrades, 24, 24, 164, 28);
    auto* vl = upgrades->AddComponent<VerticalLayoutGroup>();
    vl->spacing = hud::kUpgradeRowGap;
    // Without this the layout would share out spare height among the rows, and they would lose the
    // preferred height that BuildUpgradeRow gives them.
    vl->childForceExpandHeight = false;
    for (const UpgradeRow& row : kRows) {
        MS::UI::UpgradeButton* up = BuildUpgradeRow(upgrades, row, services);
        // The toll tier row is also kept on its own, so the panel can reach it without searching
        // the tab.
        if (row.type == Game::UpgradeType::TollTier) panel->m_TollTierButton = up;
    }
    panel->m_tabs.emplace_back(upgrades);
}

// Every station with its income and status, travelled to or bought from
// here as from the map, and the map itself one tap away.
void BuildStationsTab(GameObject* sheet, MS::UI::MainPanel* panel, const Game::Services& services) {
    GameObject* stations = kit::Child(sheet, "StationsTab");
    kit::Stretch(stations, 24, 24, 164, 28);
    GameObject* info = kit::Child(stations, "Card");
    kit::Stretch(info);
    kit::Sliced(info, "art/ui/panel.svg", 36);
    Text* stationsTitle =
        kit::Label(info, "Title", Tr("stations.title"), Style().Sized(48).Aligned(TextAnchor::MiddleLeft).Bold());
    kit::At(stationsTitle, {0, 1}, {40, -20}, {560, 90});
    stationsTitle->resizeTextForBestFit = true;
    stationsTitle->resizeTextMinSize = 28;
    PushButton* map = Button(info, "MapButton", kColors.accentDark, {360, 96}, Tr("map.title"), 40);
    kit::At(map, {1, 1}, {-24, -18}, {360, 96});
    map->m_bounceOnClick = true;
    map->m_text->resizeTextForBestFit = true;
    map->m_text->resizeTextMinSize = 24;
    panel->m_stationsMapButton = map;
    GameObject* list = kit::Child(info, "Stations");
    // The title ends 20 + 90 = 110 below the card's top and the map button 18 + 96 = 114, so the
    // list starts at 130 to clear both.
    kit::Stretch(list, 26, 26, 130, 20);
    scenes::ui::BuildStationList(list, services, nullptr);
    // The tab is built in full and then hidden, so switching tabs needs no building, just a change
    // of which one is active.
    stations->SetActive(false);
    panel->m_tabs.emplace_back(stations);
}

// The sheet at the bottom with the collect button over it and the two tabs.
void BuildBottomSheet(GameObject* root, MS::UI::MainPanel* panel, const Game::Services& services) {
    GameObject* sheet = kit::Child(root, "BottomSheet");
    kit::Band(sheet, Edge::Bottom, hud::kSheetHeight, 20, 20);
    kit::Sliced(sheet, "art/ui/panel.svg", 36, kColors.sheet);

    // A child of the root rather than of the sheet, and made after the sheet, so it is drawn over
    // the sheet's upper edge. The tabs are hidden and shown without touching it.
    PushButton* collect = Button(root, "Collect", kColors.good, {700, hud::kCollectHeight}, "$0", 70);
    // Clear of the tab headers under it: a tap on their top edge is theirs.
    kit::At(collect, {0.5f, 0}, {0, hud::kCollectBottom}, {700, hud::kCollectHeight});
    collect->m_bounceOnClick = true;
    collect->m_isShining = true;
    collect->m_text->resizeTextForBestFit = true;
    collect->m_text->resizeTextMinSize = 36;
    AddShine(collect);
    Text* collectHint = kit::Label(
        collect->gameObject(), "Hint", Tr("hud.collect"),
        Style().Sized(kType.caption).Colored(Color::White().WithAlpha(0.9f)).Aligned(TextAnchor::UpperCenter).Bold());
    kit::Stretch(collectHint, 0, 0, 8, 100);
    // Moves the amount down to start 34 below the button's top, which leaves the strip above it to
    // the small hint.
    kit::Stretch(collect->m_text.get(), 20, 20, 34, 10);
    panel->m_collectButton = collect;

    BuildTabHeaders(sheet, panel);
    BuildUpgradesTab(sheet, panel, services);
    BuildStationsTab(sheet, panel, services);
}

// The MainPanel component is added before its parts because each builder below writes the widgets
// it makes straight into the panel's fields. The order counts: BuildSideButtons needs the bar that
// BuildTopBar stores, and the sheet, made last, draws over what lies under it.
MS::UI::MainPanel* BuildMainPanel(GameObject* canvas, const Game::Services& services) {
    GameObject* root = kit::Child(canvas, "MainPanel");
    kit::Stretch(root);
    auto* panel = root->AddComponent<MS::UI::MainPanel>(services);

    BuildTopBar(root, panel);
    BuildSideButtons(root, panel);
    BuildHudBand(root, panel);
    BuildBottomSheet(root, panel, services);
    return panel;
}

// A popup's veil and centred card; the card is returned.
GameObject* PopupFrame(GameObject* popup, float height, const std::string& title) {
    kit::Stretch(popup);
    GameObject* veil = kit::Child(popup, "Veil");
    kit::Stretch(veil);
    kit::Plain(veil, "art/ui/hud/veil.svg", Color{0.04f, 0.07f, 0.14f, 0.72f});
    // The object names are relied on elsewhere: BuildJackpotParts finds "Card" under the popup,
    // and BuildInformationPopup finds "Header/Title" under the card. Renaming one of them here
    // means changing those lookups too.
    GameObject* card = kit::Child(popup, "Card");
    kit::At(card, {0.5f, 0.5f}, {0, 60}, {900, height});
    kit::Sliced(card, "art/ui/panel.svg", 36);
    // Its size follows the card's: 900 - 120 = 780 wide and 124 high. Half of that height, 62
    // units, covers the top of the card, so content placed from the card's top has to start lower
    // than 62.
    GameObject* head = kit::Child(card, "Header");
    // Straddles the card's top edge.
    kit::Anchor(head, {0, 1}, {1, 1}, {0.5f, 0.5f}, {-120, 124}, {0, 0});
    kit::Sliced(head, "art/ui/hud/ribbon.svg", Image::Border{60, 0, 60, 0}, kColors.accentDark);
    Text* t = kit::Label(head, "Title", title, Style(kOnColour).Sized(kType.title).OneLine().ShrinkTo(34));
    kit::Stretch(t, 70, 70, 10, 26);
    return card;
}

// Adds the coin plate with its amount and returns just the text, for the popup to write into. `y`
// is measured from the card's top edge and is negative going down: -320 puts the plate at 320 to
// 470.
Text* AmountLine(GameObject* card, float y) {
    GameObject* row = kit::Child(card, "Amount");
    kit::At(row, {0.5f, 1}, {0, y}, {720, 150});
    kit::Sliced(row, "art/ui/hud/chip.svg", 30);
    GameObject* coin = kit::Child(row, "Coin");
    kit::At(coin, {0, 0.5f}, {-10, 0}, {150, 150});
    kit::Picture(coin, "art/ui/hud/coin.svg");
    Text* amount = kit::Label(row, "Value", "$0",
                              Style().Sized(84).Colored(kColors.goldText).Aligned(TextAnchor::MiddleCenter).Bold());
    kit::Stretch(amount, 130, 30, 0, 0);
    amount->resizeTextForBestFit = true;
    amount->resizeTextMinSize = 40;
    return amount;
}

// A button that is paid for by watching an ad: MakeAdButton marks it as one with the application
// it is given, and the orange plate and the video icon tell the player. The caption gives up 110
// units on its left for that icon.
PushButton* VideoButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 size,
                        Game::IApplication& app) {
    PushButton* b = Button(parent, name, kColors.orange, size, caption, kType.button);
    b->MakeAdButton(app);
    b->m_isBouncing = true;
    b->m_bounceOnClick = true;
    kit::Stretch(b->m_text.get(), 110, 20, 0, 10);
    GameObject* icon = kit::Child(b->gameObject(), "Video");
    kit::At(icon, {0, 0.5f}, {24, 4}, {88, 88});
    kit::Picture(icon, "art/ui/hud/video.svg");
    return b;
}

// Shared by the collect, jackpot and offline earning popups. P must be constructible from the
// services and have the fields m_coinGainText, m_collectCoinsButton and
// m_collectCoinsRewardButton. `withJackpot` just makes the card taller; the gauge itself is added
// afterwards by BuildJackpotParts.
template <class P>
P* CollectLike(GameObject* canvas, const std::string& name, const std::string& title, const std::string& message,
               bool withJackpot, const Game::Services& services) {
    GameObject* go = kit::Child(canvas, name);
    auto* popup = go->AddComponent<P>(services);
    // Without the jackpot's gauge the buttons come up under the amount.
    GameObject* card = PopupFrame(go, withJackpot ? 980 : 740, title);
    Text* msg = kit::Label(card, "Message", message, Style(kMessage).Sized(kType.body));
    kit::At(msg, {0.5f, 1}, {0, -130}, {760, 110});
    // The plate ends 320 + 150 = 470 below the card's top. The buttons reach 70 + 140 = 210 above
    // its bottom, so on the 740 card they start at 530, and on the 980 card at 770, which leaves
    // the room for the gauge.
    popup->m_coinGainText = AmountLine(card, -320);
    PushButton* plain = Button(card, "CollectButton", kColors.good, {360, 140}, Tr("collect.button"), kType.button);
    kit::At(plain, {0.5f, 0}, {-200, 70}, {360, 140});
    plain->m_bounceOnClick = true;
    PushButton* triple = VideoButton(card, "TripleButton", Tr("collect.triple"), {360, 140}, services.App());
    kit::At(triple, {0.5f, 0}, {200, 70}, {360, 140});
    popup->m_collectCoinsButton = plain;
    popup->m_collectCoinsRewardButton = triple;
    return popup;
}

// Completes a popup that CollectLike has already built, by adding the gauge and the jackpot button
// to its card. If no "Card" is found it returns at once and the popup's jackpot fields stay as
// they were.
void BuildJackpotParts(Game::UI::CollectPopupJackpot1* popup, const Game::Services& services) {
    GameObject* card = popup->transform().Find("Card") ? popup->transform().Find("Card")->gameObject() : nullptr;
    if (!card) return;
    GameObject* frame = kit::Child(card, "JackpotFrame");
    // Measured from the card's bottom, the gauge fills 250 to 360, above the two collect buttons,
    // which end at 210.
    kit::At(frame, {0.5f, 0}, {0, 250}, {720, 110});
    Text* label = kit::Label(frame, "Label", Tr("collect.jackpotGauge"),
                             Style().Sized(kType.label).Aligned(TextAnchor::UpperLeft).Bold().OneLine().ShrinkTo(22));
    kit::Stretch(label, 10, 10, 0, 60);
    GameObject* track = kit::Child(frame, "Track");
    kit::Stretch(track, 0, 0, 54, 0);
    kit::Sliced(track, "art/ui/hud/chip.svg", 31);
    popup->m_jackpotProgressBar = PillBar(track, kColors.gold, 8);
    popup->m_jackpotProgressFrame = frame;
    PushButton* jackpot = VideoButton(card, "JackpotButton", Tr("collect.jackpot"), {720, 130}, services.App());
    kit::At(jackpot, {0.5f, 0}, {0, 240}, {720, 130});
    jackpot->m_isShining = true;
    AddShine(jackpot);
    popup->m_jackpotButton = jackpot;
    // The jackpot button fills 240 to 370 from the card's bottom and so covers the gauge at 250 to
    // 360. It starts hidden, and the gauge's frame is kept in m_jackpotProgressFrame so that one
    // can be swapped for the other.
    jackpot->gameObject()->SetActive(false);
}

// Built apart from CollectLike because it has a single collect button and no version paid for with
// an ad, so the button stands alone in the middle.
Game::UI::VipPopup* BuildVipPopup(GameObject* canvas, const Game::Services& services) {
    GameObject* go = kit::Child(canvas, "VipPopup");
    auto* popup = go->AddComponent<Game::UI::VipPopup>(services);
    GameObject* card = PopupFrame(go, 760, Tr("vip.title"));
    Text* msg = kit::Label(card, "Message", Tr("vip.message"), Style(kMessage).Sized(kType.body));
    kit::At(msg, {0.5f, 1}, {0, -130}, {760, 110});
    popup->m_coinGainText = AmountLine(card, -320);
    PushButton* b = Button(card, "CollectButton", kColors.good, {480, 140}, Tr("collect.button"), kType.button);
    kit::At(b, {0.5f, 0}, {0, 70}, {480, 140});
    popup->m_collectCoinsButton = b;
    return popup;
}

Game::UI::LeaveGamePopup* BuildLeavePopup(GameObject* canvas, const Game::Services& services) {
    GameObject* go = kit::Child(canvas, "LeaveGamePopup");
    auto* popup = go->AddComponent<Game::UI::LeaveGamePopup>(services);
    // The message fills the room between the ribbon and the buttons, so no
    // empty band opens under the title.
    GameObject* card = PopupFrame(go, 540, Tr("leave.title"));
    Text* msg =
        kit::Label(card, "Message", Tr("leave.message"), Style(kMessage).Sized(kType.heading).Lines(3).ShrinkTo(30));
    // The ribbon covers the card down to 62 and the buttons start at 540 - 210 = 330. The message
    // takes 80 to 320, so it has 18 units free above and 10 below; a longer text shrinks to 30
    // rather than growing the box.
    kit::At(msg, {0.5f, 1}, {0, -80}, {760, 240});
    PushButton* stay = Button(card, "Stay", kColors.good, {360, 140}, Tr("leave.no"), kType.button);
    kit::At(stay, {0.5f, 0}, {-200, 70}, {360, 140});
    PushButton* leave = Button(card, "Leave", kColors.danger, {360, 140}, Tr("leave.yes"), kType.button);
    kit::At(leave, {0.5f, 0}, {200, 70}, {360, 140});
    // Accepting here means agreeing to leave, so the red button is the accept button and the green
    // one declines.
    popup->m_acceptButton = leave;
    popup->m_declineButton = stay;
    // Staying closes the popup (closing counts as declining).
    popup->m_closeButton = stay;
    return popup;
}

// One popup for any notice: title and message are built empty, and their texts are stored in the
// popup to be written when it is used. The title's text is fetched from the frame by path, since
// PopupFrame returns just the card.
Game::UI::InformationPopup* BuildInformationPopup(GameObject* canvas) {
    GameObject* go = kit::Child(canvas, "InformationPopup");
    auto* popup = go->AddComponent<Game::UI::InformationPopup>();
    GameObject* card = PopupFrame(go, 620, "");
    popup->m_title = card->transform().Find("Header/Title")->gameObject()->GetComponent<Text>();
    Text* msg = kit::Label(card, "Message", "", Style(kMessage).Sized(kType.heading).ShrinkTo(30));
    kit::At(msg, {0.5f, 1}, {0, -90}, {760, 310});
    popup->m_message = msg;
    PushButton* ok = Button(card, "Ok", kColors.good, {420, 140}, Tr("info.ok"), kType.button);
    kit::At(ok, {0.5f, 0}, {0, 70}, {420, 140});
    popup->m_closeButton = ok;
    return popup;
}

// Differs from the other popups built here: the veil is on the object itself, there is no card and
// no button to close it, and it is hidden at once. The manager holds it in m_processingPopup and
// not in the popup list.
Game::UI::ProcessingPopup* BuildProcessing(GameObject* canvas) {
    GameObject* go = kit::Child(canvas, "ProcessingPopup");
    kit::Stretch(go);
    kit::Plain(go, "art/ui/hud/veil.svg", Color{0.02f, 0.04f, 0.09f, 0.8f});
    auto* p = go->AddComponent<Game::UI::ProcessingPopup>();
    GameObject* spinner = kit::Child(go, "Indicator");
    kit::At(spinner, {0.5f, 0.5f}, {0, 80}, {180, 180});
    kit::Picture(spinner, "art/ui/hud/spinner.svg");
    Text* msg = kit::Label(go, "Message", "Loading ad", Style(kOnColour).Sized(kType.title));
    kit::At(msg, {0.5f, 0.5f}, {0, -80}, {800, 90});
    p->m_message = msg;
    p->m_processIndicator = spinner;
    go->SetActive(false);
    return p;
}

}  // namespace

// Copies the words of the current language into a plain struct, so the result does not follow a
// later change of language. It must be called once the localization is loaded; changing the
// language rebuilds the scene, which calls it again.
AdsManagement::EditorAdWords AdWords() {
    AdsManagement::EditorAdWords w;
    w.interstitialTitle = Tr("ads.interstitialTitle");
    w.interstitialSign = Tr("ads.interstitialSign");
    w.closeAd = Tr("ads.closeAd");
    w.rewardedTitle = Tr("ads.rewardedTitle");
    w.skip = Tr("ads.skip");
    w.watchedClose = Tr("ads.watchedClose");
    w.placement = Tr("ads.placement");
    return w;
}

namespace {

// The banner of a station just bought, over the top bar's middle (the coins
// and the station's name) between its corner buttons, as a completed
// mission's notice: the new station's booth and fever words stay in sight.
void BuildStationOpenedBanner(GameObject* hudRoot) {
    GameObject* root = kit::Child(hudRoot, "StationOpened");
    // At 740 wide in the middle of a 1080 bar the banner spans 170 to 910. The level badge ends at
    // 30 + 134 = 164 and the settings button starts at 1080 - 30 - 120 = 930, so both stay
    // uncovered.
    kit::At(root, {0.5f, 1}, {0, -70}, {740, 150})->pivot = {0.5f, 1};
    GameObject* banner = kit::Child(root, "Banner");
    kit::Stretch(banner);
    kit::Sliced(banner, "art/ui/panel.svg", 36, kColors.good)->raycastTarget = false;
    Text* words = kit::Label(banner, "Words", "", Style(kOnColour).Sized(kType.title).OneLine().ShrinkTo(28));
    kit::Stretch(words, 30, 30, 10, 14);
    GameObject* burst = kit::Child(root, "Confetti");
    // A small box in the banner's middle, from which the pieces spread. It is made after the
    // banner and beside it, so it draws on top and does not vanish when the banner object is
    // hidden.
    kit::At(burst, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* confetti = burst->AddComponent<Game::UI::UiParticles>();
    confetti->colors = {kColors.gold, kColors.goodLight, Color::White(), kColors.orange, kColors.accent};
    confetti->burst = 60;
    confetti->speedMin = 500;
    confetti->speedMax = 1200;
    // The component sits on the holder and not on the banner it controls, so it stays active while
    // the banner is hidden.
    auto* celebration = root->AddComponent<Game::UI::StationOpenedBanner>();
    celebration->m_banner = banner;
    celebration->m_text = words;
    celebration->m_confetti = confetti;
}

}  // namespace

// Builds the whole interface over a world that already stands: the game manager and the money
// effect are looked up at the end, so BuildMainSceneWorld should run first. `context.ads` must be
// set, or this throws MissingServiceError. Widgets come first, then the UI manager's lists and its
// Initialize, then the scene manager, and last the links to the world.
void BuildMainSceneUI(MainSceneContext& context) {
    const Game::Services& services = context.services;
    // Has to come before the first Tr below, as labels take their words while being built. If the
    // texts are already loaded, the current language is left as it is; otherwise it is taken from
    // the player's data.
    if (!Game::UI::Localization::loaded()) {
        Game::UI::Localization::Load();
        Game::UI::Localization::SetCurrentLanguage(Game::Types::LanguageName(services.datas().language()));
    }

    GameObject* canvasGo = kit::Child(nullptr, "Main UI");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    // Lies between the world's two overlays: above the booster gauges at -10 and just under the
    // tutorial at 11, which has to point at buttons of this canvas.
    canvas->sortingOrder = 10;
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // Portrait phones follow the width (a taller phone gets a taller canvas,
    // never a narrower one); wider windows fit the height, so the whole
    // heads-up display stays on screen in any window shape.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;

    GameObject* sounds = GameObject::Create("UISounds");
    sounds->AddComponent<Game::UI::UISounds>();

    // The simulated ad screens speak the scene's language too.
    AdsManagement::EditorAdTemplates::SetWords(AdWords());
    auto* uiManager = canvasGo->AddComponent<Game::UI::MainSceneUIManager>();
    MS::UI::MainPanel* panel = BuildMainPanel(canvasGo, services);
    BuildRewardedOffers(panel, services);
    // Added to the panel after the rewarded offers, so it is drawn over them and over the top bar.
    BuildStationOpenedBanner(panel->gameObject());

    // Collects the popups for the manager. They are children of the same canvas as the main panel
    // but made after it, so they are drawn over it.
    std::vector<Ref<Game::UI::AUIPopup>> popups;
    popups.emplace_back(CollectLike<Game::UI::CollectPopup>(canvasGo, "CollectPopup", Tr("collect.title"),
                                                            Tr("collect.message"), false, services));
    // Kept in a variable because it is finished in two steps: CollectLike makes the common card,
    // then BuildJackpotParts adds the gauge and the button to it.
    auto* jackpot = CollectLike<Game::UI::CollectPopupJackpot1>(canvasGo, "CollectPopupJackpot1", Tr("collect.title"),
                                                                Tr("collect.message"), true, services);
    BuildJackpotParts(jackpot, services);
    popups.emplace_back(jackpot);
    popups.emplace_back(CollectLike<Game::UI::OfflineEarningPopup>(canvasGo, "OfflineEarningPopup", Tr("offline.title"),
                                                                   Tr("offline.message"), false, services));
    popups.emplace_back(BuildVipPopup(canvasGo, services));
    popups.emplace_back(BuildJackpotPopup(canvasGo, services));
    popups.emplace_back(ui::BuildUnlockPopup(canvasGo, services));
    popups.emplace_back(BuildLeavePopup(canvasGo, services));
    popups.emplace_back(BuildInformationPopup(canvasGo));
    Game::UI::RatingPopup* rating = ui::BuildRatingPopup(canvasGo, services);
    popups.emplace_back(rating);
    Game::UI::MapPanel* map = ui::BuildMapPanel(canvasGo, services);
    Game::UI::SettingsPanel* settings = ui::BuildSettingsPanel(canvasGo, services);
    // Every label was written in the old language: the scene is built anew.
    settings->onLanguageChanged = [] {
        // Loading the scene by name runs the registered builder again, and so this function. The
        // localization is loaded by then, so the language set before the reload is kept and the
        // new labels are written in it.
        engine::SceneManager::LoadScene(
            Game::Scene::ASceneManager::SceneName(Game::Scene::ASceneManager::Scene::MainScene));
    };
    ui::BuildGameSounds();
    popups.emplace_back(BuildMissionsPopup(canvasGo, services));

    uiManager->m_panels = {panel, map, settings};
    // The manager gets a copy of the list, so a popup added to `popups` after this line would not
    // reach it.
    uiManager->m_popups = popups;
    uiManager->m_processingPopup = BuildProcessing(canvasGo);
    // Must go through CountedEvent: the missions may count another event object registered under
    // the same name, and raising the interface's own one would then not reach them.
    uiManager->m_jackpotEvent = CountedEvent(GameEvents().jackpot);
    // Called once the panels, the popups, the processing popup and the jackpot event are all set,
    // so that Initialize finds them in place.
    uiManager->Initialize();
    // The tracker is there just when the world made one of its own, because the services came
    // without a popup state. It was created before this manager existed, so it is connected now.
    if (context.popupTracker) context.popupTracker->Attach(uiManager);
    BuildMissionsHud(canvasGo, panel, uiManager, services);

    GameObject* smGo = GameObject::Create("MainSceneManager");
    // Checked before the reference is taken in the next line, since the scene manager needs an ad
    // player to be constructed at all.
    if (!context.ads) throw Game::MissingServiceError("ad player");
    auto* sceneManager = smGo->AddComponent<MS::MainSceneManager>(services, *context.ads);
    sceneManager->m_UIManager = uiManager;
    // The two managers refer to each other. The interface's is made first, so its side of the link
    // can be set only now.
    uiManager->SetSceneManager(sceneManager);

    // The rating prompt shows the game's own dialog while this scene runs.
    Ref<Game::UI::MainSceneUIManager> manager(uiManager);
    // The prompt is shared by the whole application and keeps this function after the scene is
    // gone. It therefore captures a Ref and not a plain pointer: once the manager is destroyed,
    // get() yields null and the call does nothing.
    Game::RatingPrompt::Main().SetAlertAdapter([manager] {
        if (auto* m = manager.get()) m->OpenPopup<Game::UI::RatingPopup>();
    });

    // Gives the game manager its panel, the place that HeadlessPanel takes when the world runs
    // without an interface. With no game manager in the scene the step is skipped.
    if (Game::GameManager* gm = Game::GameManager::Instance()) gm->m_mainPanel = panel;
    // Found by its object name, which has to match the one given to the effect built under the
    // camera. If there is none, the panel's field stays as it was.
    if (GameObject* fx = GameObject::Find("Money FX")) panel->m_moneyCollectFx = fx;
}

}  // namespace scenes
