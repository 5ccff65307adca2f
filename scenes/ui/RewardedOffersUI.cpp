// Booster buttons and timers, limited offers and the strip offer of the main
// panel, for the 1080x1920 reference screen.
#include "scenes/ui/RewardedOffersUI.h"

#include <string>

#include "data/BoosterType.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneUIParts.h"
#include "ui/BoosterButton.h"
#include "ui/BoosterDisplay.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"
#include "ui/Strip.h"

namespace scenes {

using namespace engine;
using namespace engine::ui;
using namespace scenes::uiparts;
using Game::Boosters::BoosterType;
using Game::UI::PushButton;
using Game::UI::Tr;
namespace MS = Game::Scene::MainScene;
using Image = engine::ui::Image;
using Text = engine::ui::Text;

// Takes a plain integer because the panel's booster strip passes its icon index, which therefore
// has to follow the BoosterType values. An unknown value gets the alien picture, so callers can
// use the result without a null test.
const char* BoosterIcon(int32_t boosterType) {
    switch (static_cast<BoosterType>(boosterType)) {
        case BoosterType::AlienInvasion: return "art/ui/boosters/alien_invasion.svg";
        case BoosterType::GoldenVehicle: return "art/ui/boosters/golden_vehicles.svg";
        case BoosterType::Buldozer: return "art/ui/boosters/bulldozer.svg";
    }
    return "art/ui/boosters/alien_invasion.svg";
}

namespace {

// What the builders need for one booster: its type, the localization key of its name and the
// colour of its picture button.
struct BoosterEntry {
    BoosterType type;
    const char* term;
    Color tint;
};
// The order here is the order of the buttons from top to bottom. Each entry gets both a permanent
// button and a limited offer, so a new one also lengthens the left column.
const BoosterEntry kBoosters[] = {
    {BoosterType::AlienInvasion, "booster.alien", Color::FromHex("#37507D")},
    {BoosterType::GoldenVehicle, "booster.golden", Color::FromHex("#C98A0C")},
    {BoosterType::Buldozer, "booster.bulldozer", Color::FromHex("#A9571C")},
};

// The small play badge of a video offer, at a widget's top-right corner.
void VideoBadge(GameObject* parent, float size) {
    GameObject* badge = CreateUIObject("Video", parent);
    // Pushed out past the corner by 30% of its size: a badge of 48 sticks out by 14.4 both ways.
    // Neighbours need to leave that much room.
    RectTransform::Of(badge)->Place({1, 1}, {size * 0.3f, size * 0.3f}, {size, size});
    kit::Sliced(badge, "art/ui/panel.svg", 20, kColors.orange)->raycastTarget = false;
    GameObject* icon = CreateUIObject("Play", badge);
    RectTransform::Of(icon)->Stretch(size * 0.14f, size * 0.14f, size * 0.14f, size * 0.14f);
    kit::Picture(icon, "art/ui/hud/video.svg");
}

// A round-cornered button showing the booster's picture.
PushButton* BoosterPictureButton(GameObject* parent, const std::string& name, const BoosterEntry& e, Vec2 size,
                                 const Game::Services& services) {
    PushButton* b = Button(parent, name, e.tint, size, "", 10);
    b->MakeAdButton(services.App());
    b->m_bounceOnClick = true;
    GameObject* icon = CreateUIObject("Icon", b->gameObject());
    // The insets scale with the button. At 110 they are 11 at the sides and 8.8 and 15.4 for the
    // other two, so the picture sits slightly off centre vertically.
    RectTransform::Of(icon)->Stretch(size.x * 0.1f, size.x * 0.1f, size.y * 0.08f, size.y * 0.14f);
    b->m_icon = kit::Picture(icon, BoosterIcon(static_cast<int32_t>(e.type)));
    return b;
}

// A permanent booster button with its running timer across its foot.
void BuildPermanentBooster(GameObject* root, const BoosterEntry& e, float y, const Game::Services& services) {
    constexpr float kSize = 110;
    // The object's name contains the translated booster name and so changes with the language;
    // don't search for it by a fixed string.
    PushButton* b = BoosterPictureButton(root, std::string("Booster ") + Tr(e.term), e, {kSize, kSize}, services);
    RectTransform::Of(b->gameObject())->Place({0, 1}, {30, y}, {kSize, kSize});
    VideoBadge(b->gameObject(), 48);
    auto* button = b->gameObject()->AddComponent<Game::UI::BoosterButton>(services);
    button->button = b;
    button->upgradeType = e.type;
    // Marks the permanent button. It goes with the false passed to BoosterDisplay below; the
    // limited offer sets both to true.
    button->m_limitedBonus = false;
    if (e.type == BoosterType::Buldozer) return;   // the bulldozer runs as an event, without a timer

    GameObject* timer = CreateUIObject("Timer", b->gameObject());
    // Lies half over the button's foot and half below it: 26 of its 52 hang out. It is also 30
    // wider than the button, 15 at each side.
    RectTransform::Of(timer)->Place({0.5f, 0}, {0, -26}, {kSize + 30, 52});
    kit::Sliced(timer, "art/ui/hud/chip.svg", 24, kColors.ink)->raycastTarget = false;
    Image* fill = PillBar(timer, kColors.good, 5);
    Text* text = kit::Label(timer, "Time", "00:00", Style().Sized(34).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(text->gameObject())->Stretch(4, 4, 0, 4);
    auto* display = timer->AddComponent<MS::UI::BoosterDisplay>(services, false);
    display->m_boosterType = e.type;
    display->m_timerImage = fill;
    display->m_timerText = text;
}

// A limited offer of one booster: a card with the booster's picture in an
// emptying ring; the whole card is the button that takes the offer.
void BuildLimitedOffer(GameObject* root, const BoosterEntry& e, const Game::Services& services) {
    GameObject* go = CreateUIObject(std::string("LimitedOffer ") + Tr(e.term), root);
    // The card of every booster takes this same spot, so two offers shown at once would cover each
    // other.
    RectTransform::Of(go)->Place({1, 1}, {-28, -756}, {180, 230});
    // Sits on the outer card, above the button in the tree, so it covers the offer as a whole.
    auto* display = go->AddComponent<MS::UI::BoosterDisplay>(services, true);
    display->m_boosterType = e.type;

    PushButton* b = Button(go, "Take", Color::White(), {180, 230}, "", 10);
    // Stretching ties the button to the card, so the card's own size decides the tap area.
    RectTransform::Of(b->gameObject())->Stretch();
    b->MakeAdButton(services.App());
    b->m_isBouncing = true;
    GameObject* ring = CreateUIObject("Ring", b->gameObject());
    RectTransform::Of(ring)->Place({0.5f, 1}, {0, -12}, {150, 150});
    // A radial fill lets the display empty the ring by changing its fill amount alone. The picture
    // is a child inset by 22, which leaves it 106 across inside the 150 ring.
    auto* ringImg = ring->AddComponent<Image>(Sprite("art/ui/ring.svg"));
    ringImg->type = Image::Type::Filled;
    ringImg->fillMethod = FillMethod::Radial360;
    ringImg->fillClockwise = false;
    ringImg->color = kColors.orange;
    ringImg->raycastTarget = false;
    display->m_progressRing = ringImg;
    GameObject* icon = CreateUIObject("Icon", ring);
    RectTransform::Of(icon)->Stretch(22, 22, 22, 22);
    kit::Picture(icon, BoosterIcon(static_cast<int32_t>(e.type)));
    GameObject* tag = CreateUIObject("Tag", b->gameObject());
    RectTransform::Of(tag)->Place({0.5f, 0}, {0, 12}, {160, 58});
    kit::Sliced(tag, "art/ui/hud/chip.svg", 24, kColors.orange)->raycastTarget = false;
    Text* free = kit::Label(tag, "Label", Tr("booster.limited"), Style().Sized(36).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(free->gameObject())->Stretch(6, 6, 0, 4);
    free->resizeTextForBestFit = true;
    free->resizeTextMinSize = 22;
    VideoBadge(b->gameObject(), 56);

    auto* button = b->gameObject()->AddComponent<Game::UI::BoosterButton>(services);
    button->button = b;
    button->upgradeType = e.type;
    button->m_limitedBonus = true;
    // The whole card is hidden on a click, not just the button that was clicked.
    button->m_hideOnClick = go;
}

// Builds the offer button and the timer of a running strip side by side under one full-size
// holder. The Strip component is on the holder, so it stays active while the timer is switched
// off.
void BuildStrip(GameObject* root, const Game::Services& services) {
    GameObject* go = CreateUIObject("Strip", root);
    RectTransform::Of(go)->Stretch();
    auto* strip = go->AddComponent<MS::UI::Strip>(services);

    PushButton* b = Button(go, "StripButton", kColors.good, {340, 108}, Tr("strip.offer"), 44);
    // Under the running offer's timer, which keeps the spot clear of the
    // golden vehicles' overlay.
    RectTransform::Of(b->gameObject())->Place({1, 1}, {-28, -648}, {340, 108});
    b->MakeAdButton(services.App());
    b->m_isBouncing = true;
    b->m_bounceOnClick = true;
    // The caption starts at 100, clear of the icon, which covers 14 to 94.
    RectTransform::Of(b->m_text->gameObject())->Stretch(100, 16, 0, 8);
    b->m_text->resizeTextForBestFit = true;
    b->m_text->resizeTextMinSize = 26;
    GameObject* icon = CreateUIObject("Icon", b->gameObject());
    RectTransform::Of(icon)->Place({0, 0.5f}, {14, 4}, {80, 80});
    kit::Picture(icon, "art/ui/hud/strip.svg");
    VideoBadge(b->gameObject(), 52);
    strip->m_button = b;
    strip->m_buttonText = b->m_text;

    GameObject* display = CreateUIObject("StripTimer", go);
    // The right column is packed tightly. The timer takes 560 to 636 below the top, the button 648
    // to 756, and the limited offer's card starts at 756, so making any of them taller means
    // moving the ones under it.
    RectTransform::Of(display)->Place({1, 1}, {-28, -560}, {380, 76});
    kit::Sliced(display, "art/ui/hud/chip.svg", 30, kColors.ink.WithAlpha(0.92f))->raycastTarget = false;
    GameObject* dIcon = CreateUIObject("Icon", display);
    RectTransform::Of(dIcon)->Place({0, 0.5f}, {8, 0}, {62, 62});
    kit::Picture(dIcon, "art/ui/hud/strip.svg");
    // One line each: the words shrink to fit, the time keeps its size.
    Text* label = kit::Label(display, "Label", Tr("strip.running"), Style().Sized(32).Colored(kColors.goldText).Aligned(TextAnchor::MiddleLeft).Bold());
    // The two texts split the 380 width: the label runs from 76 to 230 and the time starts at 232.
    // Because the label doesn't wrap, shrinking to 18 is what keeps it out of the time.
    RectTransform::Of(label->gameObject())->Stretch(76, 150, 0, 4);
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 18;
    Text* time = kit::Label(display, "Time", "05:00", Style().Sized(42).Colored(Color::White()).Aligned(TextAnchor::MiddleRight).Bold());
    RectTransform::Of(time->gameObject())->Stretch(232, 16, 0, 4);
    time->horizontalOverflow = HorizontalWrapMode::Overflow;
    strip->m_display = display;
    strip->m_displayTimeText = time;
    // Hidden until a strip is running; the offer button is left as built.
    display->SetActive(false);
}

}  // namespace

// The panel must not be null. Everything is built as a child of it, and its booster icons and
// event fields are filled in at the end.
void BuildRewardedOffers(MS::UI::MainPanel* panel, const Game::Services& services) {
    GameObject* root = panel->gameObject();
    // Left column under the map button; each timer hangs below its button.
    float y = -566;
    // The buttons land at -566, -706 and -846. A button of 110 plus the 26 its timer hangs down
    // uses 136 of each 140 step, so only 4 are left before the next one.
    for (const BoosterEntry& e : kBoosters) {
        BuildPermanentBooster(root, e, y, services);
        y -= 140;
    }
    for (const BoosterEntry& e : kBoosters) BuildLimitedOffer(root, e, services);
    BuildStrip(root, services);

    // The running booster's icon on the panel's booster strip.
    for (size_t i = 0; i < panel->m_boosterIcons.size(); ++i)
        if (Image* icon = panel->m_boosterIcons[i].get()) icon->sprite = Sprite(BoosterIcon(static_cast<int32_t>(i)));

    MainGameEvents& events = GameEvents();
    // These are the fields BuildMissionsHud also sets when it gets a panel. Here they are set
    // whether or not there is a mission pack.
    panel->m_aliensEvent = CountedEvent(events.aliens);
    panel->m_goldenEvent = CountedEvent(events.golden);
    panel->m_bulldozerEvent = CountedEvent(events.bulldozer);
    panel->m_vipEvent = CountedEvent(events.vip);
    panel->m_stripEvent = CountedEvent(events.strip);
}

}  // namespace scenes
