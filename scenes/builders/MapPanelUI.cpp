// The world map panel, its station entries and the unlock popup.
#include <string>

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/gfx/ui/LayoutElement.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/ScrollRect.h"
#include "game/GameManager.h"
#include "scenes/builders/ScreenParts.h"
#include "scenes/builders/WorldScreens.h"
#include "ui/Localization.h"
#include "ui/MapFarm.h"
#include "ui/MapPanel.h"
#include "ui/UnlockPopup.h"

namespace scenes::ui {

using namespace engine;
using namespace engine::ui;
using namespace scenes::uiparts;
using Game::UI::PushButton;
using Game::UI::Tr;
using Image = engine::ui::Image;
using Text = engine::ui::Text;

namespace {

// An empty container that fills its parent. Several can lie on top of each other in one place, and
// switching one on or off takes its whole content with it.
GameObject* StatusObject(GameObject* parent, const char* name) {
    GameObject* go = CreateUIObject(name, parent);
    RectTransform::Of(go)->Stretch();
    return go;
}

}  // namespace

// Builds one station's card: picture on the left, title and status text in the middle, button on
// the right. The station index counts from 0, while the shown number is one higher. Prices, levels
// and income are left empty here; MapFarm gets references to those texts and to the three status
// objects.
Game::UI::MapFarm* BuildStationEntry(GameObject* parent, int32_t station, const Game::Services& services, Vec2 size,
                                     bool unlockMode) {
    const Game::GameConfig& config = services.config();
    GameObject* entry = CreateUIObject("Station " + std::to_string(station + 1), parent);
    RectTransform::Of(entry)->sizeDelta = size;
    kit::Sliced(entry, "art/ui/panel.svg", 36, Color::White());
    // The lists do not stretch their children, so this height is what keeps a card at its size
    // inside them; the unlock popup places its cards itself.
    entry->AddComponent<LayoutElement>()->SetPreferredHeight(size.y);

    // The station's picture, dimmed by the veil while it waits to be bought.
    GameObject* picture = CreateUIObject("Picture", entry);
    // The picture's size follows the card's height, with a margin of 24 above and below: a card
    // 300 high gives 330 x 252, one 240 high 264 x 192.
    RectTransform::Of(picture)->Place({0, 0.5f}, {24, 0}, {size.y * 1.1f, size.y - 48});
    kit::Sliced(picture, "art/ui/panel.svg", 30, config.GetStationBGColor(station))->raycastTarget = false;
    GameObject* art = CreateUIObject("Banner", picture);
    RectTransform::Of(art)->Stretch(10, 10, 10, 10);
    const std::string& banner = config.GetStationBanner(station);
    // A station without a banner in the configuration gets the common picture, so the path is not
    // empty.
    kit::Picture(art, banner.empty() ? "art/ui/hud/banner.svg" : banner.c_str());
    GameObject* veilGo = CreateUIObject("Veil", picture);
    RectTransform::Of(veilGo)->Stretch();
    // The veil starts fully transparent; MapFarm holds it so that it can dim the picture.
    Image* veil = kit::Sliced(veilGo, "art/ui/panel.svg", 30, Color{0.1f, 0.14f, 0.22f, 0});
    veil->raycastTarget = false;

    // The text starts 28 units after the picture, which itself begins at 24. On a 1000 x 300 card
    // that is 330 + 52 = 382, leaving 1000 - 382 - 300 = 318 for the text. The 300 covers the
    // button's 260, its margin of 24 and a gap of 16.
    const float textX = size.y * 1.1f + 52;
    Text* title = kit::Label(entry, "Title", Tr("hud.station") + " " + std::to_string(station + 1),
                             Style().Sized(50).Colored(kColors.ink).Aligned(TextAnchor::UpperLeft).Bold());
    RectTransform::Of(title->gameObject())->Place({0, 1}, {textX, -28}, {size.x - textX - 300, 64});
    // One line in every language.
    title->horizontalOverflow = HorizontalWrapMode::Overflow;
    // Best fit lowers the size from 50 to no less than 28; a title still too long at 28 runs on
    // past its box instead of breaking into a second line.
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 28;

    auto* farm = entry->AddComponent<Game::UI::MapFarm>(services);
    farm->m_farmIndex = station;
    farm->m_veil = veil;
    farm->m_unlockMode = unlockMode;
    // With no GameManager yet, the city event keeps the component's own default.
    if (Game::GameManager* gm = Game::GameManager::Instance()) farm->m_cityEvent = gm->m_cityEvent;

    // Below the title: what the status says.
    GameObject* info = CreateUIObject("Info", entry);
    // The height is chosen to end just under the title. On a card 300 high the info reaches from
    // 24 to 204, and the title's lower edge is at 300 - 28 - 64 = 208.
    RectTransform::Of(info)->Place({0, 0}, {textX, 24}, {size.x - textX - 300, size.y - 120});
    GameObject* lockedInfo = StatusObject(info, "Locked");
    GameObject* lockIcon = CreateUIObject("Lock", lockedInfo);
    RectTransform::Of(lockIcon)->Place({0, 0.5f}, {0, 0}, {72, 72});
    kit::Picture(lockIcon, "art/ui/settings/lock.svg");
    Text* reach =
        kit::Label(lockedInfo, "Reach", "", Style().Sized(36).Colored(kColors.muted).Aligned(TextAnchor::MiddleLeft));
    RectTransform::Of(reach->gameObject())->Stretch(88, 0, 0, 0);
    reach->resizeTextForBestFit = true;
    reach->resizeTextMinSize = 24;
    // The needed level is held in two texts: this one in the info line and m_levelNeededText on
    // the button.
    farm->m_levelNeededText2 = reach;
    GameObject* unlockableInfo = StatusObject(info, "Unlockable");
    Text* offer = kit::Label(unlockableInfo, "Offer", Tr("map.unlockable"),
                             Style().Sized(38).Colored(kColors.good).Aligned(TextAnchor::MiddleLeft).Bold());
    RectTransform::Of(offer->gameObject())->Stretch();
    offer->resizeTextForBestFit = true;
    offer->resizeTextMinSize = 24;
    farm->m_unlockableText = offer;
    // The offer text starts in the ready colour; MapFarm gets both colours, so it can recolour the
    // text without knowing the palette.
    farm->m_readyColor = kColors.good;
    farm->m_waitingColor = kColors.muted;
    GameObject* unlockedInfo = StatusObject(info, "Unlocked");
    Text* income = kit::Label(unlockedInfo, "Income", "",
                              Style().Sized(46).Colored(kColors.orangeText).Aligned(TextAnchor::MiddleLeft).Bold());
    RectTransform::Of(income->gameObject())->Stretch();
    farm->m_moneyDisplayText = income;

    // The button: its caption is the status (level needed, price, travel).
    PushButton* button = Button(entry, "Button", kColors.good, {260, 130}, "", 44);
    RectTransform::Of(button->gameObject())->Place({1, 0.5f}, {-24, 0}, {260, 130});
    button->m_bounceOnClick = true;
    farm->m_button = button;
    GameObject* lockedCap = StatusObject(button->gameObject(), "LockedCaption");
    Text* lv = kit::Label(lockedCap, "Level", "",
                          Style().Sized(46).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(lv->gameObject())->Stretch(10, 10, 0, 10);
    farm->m_levelNeededText = lv;
    GameObject* priceCap = StatusObject(button->gameObject(), "PriceCaption");
    Text* price = kit::Label(priceCap, "Price", "",
                             Style().Sized(44).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(price->gameObject())->Stretch(12, 12, 0, 10);
    price->resizeTextForBestFit = true;
    price->resizeTextMinSize = 26;
    farm->m_moneyNeededText = price;
    GameObject* travelCap = StatusObject(button->gameObject(), "TravelCaption");
    Text* go = kit::Label(travelCap, "Travel", Tr("map.travel"),
                          Style().Sized(44).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(go->gameObject())->Stretch(12, 12, 0, 10);
    go->resizeTextForBestFit = true;
    go->resizeTextMinSize = 26;

    // MapFarm is given only the info object of each pair; StatusLink on that object names the
    // button caption that goes with it. A new status therefore needs both objects and a link, or
    // the button would keep the wrong caption.
    auto status = [](GameObject* a, GameObject* b) {
        // The info line and the caption of a status show and hide together.
        auto* link = a->AddComponent<Game::UI::StatusLink>();
        link->other = b;
        return a;
    };
    // The pairs are: locked with the needed level, unlockable with the price, unlocked with the
    // travel caption. All of them are still active here, so choosing the visible one is left to
    // MapFarm.
    farm->m_lockedStatus = status(lockedInfo, lockedCap);
    farm->m_unlockableStatus = status(unlockableInfo, priceCap);
    farm->m_unlockedStatus = status(unlockedInfo, travelCap);
    return farm;
}

// Returns the card of station 0, or null when the configuration has no stations. `entries` may be
// null; otherwise the cards are appended in station order after whatever the list already holds,
// as plain pointers to components that belong to their cards.
Game::UI::MapFarm* BuildStationList(GameObject* parent, const Game::Services& services,
                                    std::vector<Game::UI::MapFarm*>* entries) {
    GameObject* view = CreateUIObject("Scroll View", parent);
    RectTransform::Of(view)->Stretch();
    view->AddComponent<Image>()->color = Color::Clear();  // catches drags between entries
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = CreateUIObject("Content", view);
    auto* crt = RectTransform::Of(content);
    // The content spans the view's width and hangs from its top edge, so it grows downwards as
    // rows are added.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    auto* vlg = content->AddComponent<VerticalLayoutGroup>();
    vlg->spacing = 16;
    vlg->childForceExpandHeight = false;
    // The fitter takes the height from the rows, so sizeDelta can start at zero. Three rows of 240
    // with gaps of 16 make 752, and the scroll range follows from that.
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = crt;
    Game::UI::MapFarm* first = nullptr;
    const int32_t count = services.config().GetMaxFarmCount();
    for (int32_t station = 0; station < count; ++station) {
        Game::UI::MapFarm* farm = BuildStationEntry(content, station, services, {980, 240}, true);
        if (!first) first = farm;
        if (entries) entries->push_back(farm);
    }
    return first;
}

Game::UI::MapPanel* BuildMapPanel(GameObject* canvas, const Game::Services& services) {
    GameObject* root = CreateUIObject("MapPanel", canvas);
    PushButton* back = nullptr;
    GameObject* body = PanelFrame(root, Tr("map.title"), &back);
    // Awake subscribes: the fields it reads are set before the component.
    root->SetActive(false);
    // The root is still inactive when this function returns, so the fields filled in further down
    // are also in place before Awake. Whoever opens the panel activates it.
    auto* panel = root->AddComponent<Game::UI::MapPanel>(services);
    panel->m_backButton = back;

    GameObject* coins = CreateUIObject("Coins", body);
    RectTransform::Of(coins)->Place({0.5f, 1}, {0, -30}, {620, 96});
    kit::Sliced(coins, "art/ui/hud/chip.svg", 30, Color::White());
    GameObject* coinIcon = CreateUIObject("Coin", coins);
    RectTransform::Of(coinIcon)->Place({0, 0.5f}, {-14, 0}, {108, 108});
    kit::Picture(coinIcon, "art/ui/hud/coin.svg");
    Text* money = kit::Label(coins, "Value", "$0",
                             Style().Sized(56).Colored(kColors.goldText).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(money->gameObject())->Stretch(100, 30, 0, 4);
    panel->moneyText = money;

    GameObject* view = CreateUIObject("Scroll View", body);
    // The insets of 160 and 150 keep the list clear of the coin chip, which ends 126 below the
    // top, and of the hint, which ends 130 above the bottom.
    RectTransform::Of(view)->Stretch(30, 30, 160, 150);
    view->AddComponent<Image>()->color = Color::Clear();  // catches drags between entries
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = CreateUIObject("Content", view);
    auto* crt = RectTransform::Of(content);
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    auto* vlg = content->AddComponent<VerticalLayoutGroup>();
    vlg->spacing = 24;
    vlg->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // ScrollRect moves this rectangle, so it must be the one that holds the cards and carries the
    // fitter.
    scroll->content = crt;
    panel->m_scrollRect = scroll;
    const int32_t count = services.config().GetMaxFarmCount();
    // The cards are added in station order, so an index into m_farms is also the station's index.
    for (int32_t station = 0; station < count; ++station)
        panel->m_farms.emplace_back(BuildStationEntry(content, station, services, {1020, 300}, true));

    GameObject* hint = CreateUIObject("ScrollHint", body);
    RectTransform::Of(hint)->Place({0.5f, 0}, {0, 30}, {900, 100});
    kit::Sliced(hint, "art/ui/hud/chip.svg", 30, kColors.accentDark);
    Text* hintText = kit::Label(hint, "Text", Tr("map.scrollHint"),
                                Style().Sized(40).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(hintText->gameObject())->Stretch(30, 30, 0, 4);
    hintText->resizeTextForBestFit = true;
    hintText->resizeTextMinSize = 24;
    panel->m_scrollHint = hint;
    return panel;
}

// Makes one card for each station after the first, all in the same place and all hidden, so
// showing a station means activating its card and keeping the others off. With one station or
// none, the list stays empty.
Game::UI::UnlockPopup* BuildUnlockPopup(GameObject* canvas, const Game::Services& services) {
    GameObject* go = CreateUIObject("UnlockPopup", canvas);
    auto* popup = go->AddComponent<Game::UI::UnlockPopup>(services);
    // No veil that swallows the whole screen: the top bar and tabs stay usable.
    RectTransform::Of(go)->Stretch();
    const int32_t count = services.config().GetMaxFarmCount();
    // Station 0 gets no card, so positions in mapFarms are one lower than station indices:
    // mapFarms[0] is station 1.
    for (int32_t station = 1; station < count; ++station) {
        Game::UI::MapFarm* farm = BuildStationEntry(go, station, services, {1000, 300}, true);
        // Between the side buttons and the collect button, covering neither.
        RectTransform::Of(farm->gameObject())->Place({0.5f, 0.5f}, {0, 220}, {1000, 300});
        // The list holds the card objects and not their MapFarm components, since a card is shown
        // and hidden as a whole.
        popup->mapFarms.emplace_back(farm->gameObject());
        farm->gameObject()->SetActive(false);
    }
    return popup;
}

}  // namespace scenes::ui
