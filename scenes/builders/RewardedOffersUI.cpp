// Booster buttons and timers, limited offers and the strip offer of the main
// panel, for the 1080x1920 reference screen.
#include "scenes/builders/RewardedOffersUI.h"

#include <iterator>
#include <string>
#include <vector>

#include "data/BoosterType.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "scenes/HudLayout.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneUIParts.h"
#include "ui/BoosterButton.h"
#include "ui/BoosterCaption.h"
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

const char* BoosterIcon(int32_t boosterType) {
    switch (static_cast<BoosterType>(boosterType)) {
        case BoosterType::AlienInvasion: return "art/ui/boosters/alien_invasion.svg";
        case BoosterType::GoldenVehicle: return "art/ui/boosters/golden_vehicles.svg";
        case BoosterType::Buldozer: return "art/ui/boosters/bulldozer.svg";
    }
    return "art/ui/boosters/alien_invasion.svg";
}

namespace {

struct BoosterEntry {
    BoosterType type;
    const char* term;
    Color tint;
};
const BoosterEntry kBoosters[] = {
    {BoosterType::AlienInvasion, "booster.alien", Color::FromHex("#37507D")},
    {BoosterType::GoldenVehicle, "booster.golden", Color::FromHex("#C98A0C")},
    {BoosterType::Buldozer, "booster.bulldozer", Color::FromHex("#A9571C")},
};

// The small play badge of a video offer, at a widget's top-right corner.
void VideoBadge(GameObject* parent, float size) {
    GameObject* badge = CreateUIObject("Video", parent);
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
    RectTransform::Of(icon)->Stretch(size.x * 0.1f, size.x * 0.1f, size.y * 0.08f, size.y * 0.14f);
    b->m_icon = kit::Picture(icon, BoosterIcon(static_cast<int32_t>(e.type)));
    return b;
}

// A permanent booster button with its running timer across its foot.
// What BuildPermanentBooster made: the button (a limited offer steps it
// aside) and its caption (the offer hides it).
struct PermanentBooster {
    GameObject* button = nullptr;
    Game::UI::BoosterCaption* caption = nullptr;
};

PermanentBooster BuildPermanentBooster(GameObject* band, const BoosterEntry& e, const Game::Services& services) {
    constexpr float kSize = hud::kBoosterSize;
    PushButton* b = BoosterPictureButton(band, std::string("Booster ") + Tr(e.term), e, {kSize, kSize}, services);
    RectTransform::Of(b->gameObject())
        ->Place({0, 1}, {hud::BoosterLeft(static_cast<int>(e.type)), -hud::kBoosterTop}, {kSize, kSize});
    VideoBadge(b->gameObject(), 48);
    auto* button = b->gameObject()->AddComponent<Game::UI::BoosterButton>(services);
    button->button = b;
    button->upgradeType = e.type;
    button->m_limitedBonus = false;
    // What it gives, under it; the running timer takes its place.
    GameObject* captionChip = CreateUIObject("Caption", b->gameObject());
    RectTransform::Of(captionChip)->Place({0.5f, 0}, {0, -34}, {hud::kBoosterPitch - 4, 54});
    kit::Sliced(captionChip, "art/ui/hud/chip.svg", 20, kColors.ink.WithAlpha(0.85f))->raycastTarget = false;
    Text* caption = kit::Label(captionChip, "Text", "",
                               Style().Sized(24).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(caption->gameObject())->Stretch(3, 3, 1, 1);
    caption->resizeTextForBestFit = true;
    caption->resizeTextMinSize = 14;
    caption->raycastTarget = false;
    auto* captionPart = b->gameObject()->AddComponent<Game::UI::BoosterCaption>(services);
    captionPart->m_text = caption;
    captionPart->m_frame = captionChip;
    captionPart->m_boosterType = e.type;
    captionPart->m_hideWhileRunning = e.type != BoosterType::Buldozer;
    if (e.type == BoosterType::Buldozer)
        return {b->gameObject(), captionPart};  // the bulldozer runs as an event, without a timer

    GameObject* timer = CreateUIObject("Timer", b->gameObject());
    RectTransform::Of(timer)->Place({0.5f, 0}, {0, -24}, {kSize + 24, 48});
    kit::Sliced(timer, "art/ui/hud/chip.svg", 24, kColors.ink)->raycastTarget = false;
    Image* fill = PillBar(timer, kColors.good, 5);
    Text* text = kit::Label(timer, "Time", "00:00",
                            Style().Sized(32).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(text->gameObject())->Stretch(4, 4, 0, 4);
    auto* display = timer->AddComponent<MS::UI::BoosterDisplay>(services, false);
    display->m_boosterType = e.type;
    display->m_timerImage = fill;
    display->m_timerText = text;
    return {b->gameObject(), captionPart};
}

// A limited offer of one booster: a card with the booster's picture in an
// emptying ring; the whole card is the button that takes the offer. It
// stands over that booster's own button while it lasts, a better deal in the
// same place, so the road below stays clear.
GameObject* BuildLimitedOffer(GameObject* band, const BoosterEntry& e, GameObject* booster,
                              const Game::Services& services) {
    // No wider than the boosters' pitch and no taller than the band: two
    // offers side by side and the queue labels under the band stay clear.
    constexpr float kWidth = hud::kBoosterPitch, kHeight = hud::kBandHeight;
    GameObject* go = CreateUIObject(std::string("LimitedOffer ") + Tr(e.term), band);
    const float x = hud::BoosterLeft(static_cast<int>(e.type)) + (hud::kBoosterSize - kWidth) / 2;
    RectTransform::Of(go)->Place({0, 1}, {x, 0}, {kWidth, kHeight});
    auto* display = go->AddComponent<MS::UI::BoosterDisplay>(services, true);
    display->m_boosterType = e.type;
    display->m_coveredButton = booster;

    PushButton* b = Button(go, "Take", Color::White(), {kWidth, kHeight}, "", 10);
    RectTransform::Of(b->gameObject())->Stretch();
    b->MakeAdButton(services.App());
    b->m_isBouncing = true;
    GameObject* ring = CreateUIObject("Ring", b->gameObject());
    RectTransform::Of(ring)->Place({0.5f, 1}, {0, -4}, {80, 80});
    auto* ringImg = ring->AddComponent<Image>(Sprite("art/ui/ring.svg"));
    ringImg->type = Image::Type::Filled;
    ringImg->fillMethod = FillMethod::Radial360;
    ringImg->fillClockwise = false;
    ringImg->color = kColors.orange;
    ringImg->raycastTarget = false;
    display->m_progressRing = ringImg;
    GameObject* icon = CreateUIObject("Icon", ring);
    RectTransform::Of(icon)->Stretch(12, 12, 12, 12);
    kit::Picture(icon, BoosterIcon(static_cast<int32_t>(e.type)));
    // What the offer gives, between the picture and the tag.
    Text* caption = kit::Label(b->gameObject(), "Caption", "",
                               Style().Sized(22).Colored(kColors.ink).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(caption->gameObject())->Place({0.5f, 0}, {0, 52}, {kWidth - 8, 40});
    caption->resizeTextForBestFit = true;
    caption->resizeTextMinSize = 12;
    caption->raycastTarget = false;
    auto* captionPart = b->gameObject()->AddComponent<Game::UI::BoosterCaption>(services);
    captionPart->m_text = caption;
    captionPart->m_boosterType = e.type;
    GameObject* tag = CreateUIObject("Tag", b->gameObject());
    RectTransform::Of(tag)->Place({0.5f, 0}, {0, 8}, {kWidth - 12, 48});
    kit::Sliced(tag, "art/ui/hud/chip.svg", 24, kColors.orange)->raycastTarget = false;
    Text* free = kit::Label(tag, "Label", Tr("booster.limited"),
                            Style().Sized(32).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(free->gameObject())->Stretch(6, 6, 0, 4);
    free->resizeTextForBestFit = true;
    free->resizeTextMinSize = 18;
    VideoBadge(b->gameObject(), 48);

    auto* button = b->gameObject()->AddComponent<Game::UI::BoosterButton>(services);
    button->button = b;
    button->upgradeType = e.type;
    button->m_limitedBonus = true;
    button->m_hideOnClick = go;
    return go;
}

// The money-doubling offer and its running timer share the band's lower
// right row: the timer on the left, the offer (or its extension) beside it.
void BuildStrip(GameObject* band, const Game::Services& services) {
    constexpr float kButtonWidth = 292, kTimerWidth = 324;
    GameObject* go = CreateUIObject("Strip", band);
    RectTransform::Of(go)->Stretch();
    auto* strip = go->AddComponent<MS::UI::Strip>(services);

    PushButton* b =
        Button(go, "StripButton", kColors.good, {kButtonWidth, hud::kOfferRowHeight}, Tr("strip.offer"), 36);
    RectTransform::Of(b->gameObject())->Place({1, 1}, {0, -hud::kOfferRowTop}, {kButtonWidth, hud::kOfferRowHeight});
    b->MakeAdButton(services.App());
    b->m_isBouncing = true;
    b->m_bounceOnClick = true;
    RectTransform::Of(b->m_text->gameObject())->Stretch(76, 12, 0, 6);
    b->m_text->resizeTextForBestFit = true;
    b->m_text->resizeTextMinSize = 20;
    b->m_text->maxLines = 1;
    GameObject* icon = CreateUIObject("Icon", b->gameObject());
    RectTransform::Of(icon)->Place({0, 0.5f}, {8, 2}, {64, 64});
    kit::Picture(icon, "art/ui/hud/strip.svg");
    VideoBadge(b->gameObject(), 44);
    strip->m_button = b;
    strip->m_buttonText = b->m_text;

    GameObject* display = CreateUIObject("StripTimer", go);
    RectTransform::Of(display)->Place({0, 1}, {hud::kOffersLeft, -hud::kOfferRowTop - 4},
                                      {kTimerWidth, hud::kOfferRowHeight - 8});
    kit::Sliced(display, "art/ui/hud/chip.svg", 30, kColors.ink.WithAlpha(0.92f))->raycastTarget = false;
    GameObject* dIcon = CreateUIObject("Icon", display);
    RectTransform::Of(dIcon)->Place({0, 0.5f}, {8, 0}, {60, 60});
    kit::Picture(dIcon, "art/ui/hud/strip.svg");
    // The words shrink to fit, on two lines if need be; the time keeps its
    // size on one line.
    Text* label = kit::Label(
        display, "Label", Tr("strip.running"),
        Style().Sized(32).Colored(kColors.goldText).Aligned(TextAnchor::MiddleLeft).Bold().Lines(2).ShrinkTo(18));
    RectTransform::Of(label->gameObject())->Stretch(72, 148, 0, 4);
    Text* time =
        kit::Label(display, "Time", "05:00",
                   Style().Sized(36).Colored(Color::White()).Aligned(TextAnchor::MiddleRight).Bold().OneLine());
    RectTransform::Of(time->gameObject())->Stretch(180, 10, 0, 4);
    strip->m_display = display;
    strip->m_displayTimeText = time;
    display->SetActive(false);
}

}  // namespace

void BuildRewardedOffers(MS::UI::MainPanel* panel, const Game::Services& services) {
    // The band under the top bar: boosters on its left, each limited offer
    // over its booster, the doubling offer on the right.
    GameObject* band = panel->m_hudBand->gameObject();  // built with the main panel
    std::vector<PermanentBooster> boosters;
    for (const BoosterEntry& e : kBoosters) boosters.push_back(BuildPermanentBooster(band, e, services));
    // A limited offer stands over its booster's button, caption included:
    // the offer's own caption says it then.
    for (size_t i = 0; i < std::size(kBoosters); ++i) {
        GameObject* offer = BuildLimitedOffer(band, kBoosters[i], boosters[i].button, services);
        if (boosters[i].caption) boosters[i].caption->m_coveredBy = offer;
    }
    BuildStrip(band, services);

    // The running booster's icon on the panel's booster strip.
    for (size_t i = 0; i < panel->m_boosterIcons.size(); ++i)
        if (Image* icon = panel->m_boosterIcons[i].get()) icon->sprite = Sprite(BoosterIcon(static_cast<int32_t>(i)));

    MainGameEvents& events = GameEvents();
    panel->m_aliensEvent = CountedEvent(events.aliens);
    panel->m_goldenEvent = CountedEvent(events.golden);
    panel->m_bulldozerEvent = CountedEvent(events.bulldozer);
    panel->m_vipEvent = CountedEvent(events.vip);
    panel->m_stripEvent = CountedEvent(events.strip);
}

}  // namespace scenes
