// The settings panel: sound, vibration, fullscreen and privacy, the two volumes, the
// language and the store page.
#include <string>

#include "data/GameDatas.h"
#include "data/Language.h"
#include "engine/gfx/ui/Slider.h"
#include "scenes/builders/ScreenParts.h"
#include "scenes/builders/WorldScreens.h"
#include "ui/FullscreenButton.h"
#include "ui/Localization.h"
#include "ui/PrivacyButton.h"
#include "ui/RatingButton.h"
#include "ui/SettingsPanel.h"
#include "ui/SoundButton.h"
#include "ui/UISettingsButton.h"
#include "ui/VibrateButton.h"

namespace scenes::ui {

using namespace engine;
using namespace engine::ui;
using namespace scenes::uiparts;
using Game::UI::PushButton;
using Game::UI::Tr;
using Image = engine::ui::Image;
using Text = engine::ui::Text;

namespace {

// `top` is the distance down from the body's upper edge, negated because y grows upwards. Callers
// stack the cards by hand: 40 to 460, 490 to 790 and 820 to 1460, so a change in one card's height
// means moving those under it.
GameObject* Card(GameObject* body, const std::string& name, float top, float height) {
    GameObject* card = CreateUIObject(name, body);
    RectTransform::Of(card)->Place({0.5f, 1}, {0, -top}, {1000, height});
    kit::Sliced(card, "art/ui/panel.svg", 36, Color::White());
    return card;
}

// The label spans the whole card and only its text sits in the upper left corner. It reserves no
// space, so content must be placed below it with offsets of its own.
Text* CardTitle(GameObject* card, const std::string& text) {
    Text* t =
        kit::Label(card, "Title", text, Style().Sized(46).Colored(kColors.ink).Aligned(TextAnchor::UpperLeft).Bold());
    RectTransform::Of(t->gameObject())->Stretch(40, 40, 26, 0);
    return t;
}

// A volume slider with a track, a fill and a round handle.
Slider* VolumeSlider(GameObject* parent, const std::string& name, float y) {
    GameObject* sg = CreateUIObject(name, parent);
    // Starts at 300, just past the labels that end at 290, and runs to 940 on the 1000-wide card.
    RectTransform::Of(sg)->Place({0, 1}, {300, y}, {640, 56});
    kit::Sliced(sg, "art/ui/track.svg", 16, kColors.soft.WithAlpha(0.6f));
    auto* slider = sg->AddComponent<Slider>();
    GameObject* fillArea = CreateUIObject("Fill Area", sg);
    RectTransform::Of(fillArea)->Stretch();
    GameObject* fill = CreateUIObject("Fill", fillArea);
    RectTransform::Of(fill)->sizeDelta = {0, 0};
    // The fill takes no pointer hits, which leaves them to the track under it.
    kit::Sliced(fill, "art/ui/track.svg", 16, kColors.accent)->raycastTarget = false;
    GameObject* handleArea = CreateUIObject("Handle Area", sg);
    RectTransform::Of(handleArea)->Stretch();
    GameObject* handle = CreateUIObject("Handle", handleArea);
    RectTransform::Of(handle)->sizeDelta = {84, 84};
    handle->AddComponent<Image>(Sprite("art/ui/knob.svg"))->preserveAspect = true;
    // The slider moves the fill and the handle through these two rects, so both objects have to
    // exist before they are assigned. The knob's image is the graphic that shows the slider's
    // pressed state.
    slider->fillRect = RectTransform::Of(fill);
    slider->handleRect = RectTransform::Of(handle);
    slider->targetGraphic = handle->GetComponent<Image>();
    return slider;
}

// Icon button with a caption under the icon, for the two switches.
PushButton* SwitchButton(GameObject* parent, const std::string& name, Vec2 at, const char* icon) {
    // Created without a caption: the caller or the component it adds has to supply one.
    PushButton* b = Button(parent, name, kColors.accentDark, {440, 150}, "", 40);
    RectTransform::Of(b->gameObject())->Place({0, 1}, at, {440, 150});
    b->m_bounceOnClick = true;
    GameObject* go = CreateUIObject("Icon", b->gameObject());
    // The icon covers 24 to 124 from the left and the caption below starts at 136, so a long
    // translation shrinks, down to size 24, instead of running over the icon.
    RectTransform::Of(go)->Place({0, 0.5f}, {24, 4}, {100, 100});
    b->m_icon = kit::Picture(go, icon);
    RectTransform::Of(b->m_text->gameObject())->Stretch(136, 16, 0, 10);
    b->m_text->resizeTextForBestFit = true;
    b->m_text->resizeTextMinSize = 24;
    return b;
}

}  // namespace

Game::UI::SettingsPanel* BuildSettingsPanel(GameObject* canvas, const Game::Services& services) {
    GameObject* root = CreateUIObject("SettingsPanel", canvas);
    PushButton* back = nullptr;
    GameObject* body = PanelFrame(root, Tr("settings.title"), &back);
    // The panel is returned inactive and whoever opens it must activate it. Until then nothing
    // here is on show, so the references assigned below are all in place before the object first
    // becomes active.
    root->SetActive(false);
    auto* panel = root->AddComponent<Game::UI::SettingsPanel>(services);
    panel->m_backButton = back;

    // Switches.
    GameObject* switches = Card(body, "Switches", 40, 420);
    // The four switches form a grid: columns at 40 and 520, rows at -50 and -220. With buttons of
    // 440 by 150 this leaves 40 units at the card's sides and 50 at its top and bottom.
    PushButton* sound = SwitchButton(switches, "Sound", {40, -50}, "art/ui/settings/sound_on.svg");
    auto* soundState = sound->gameObject()->AddComponent<Game::UI::UISettingsButton>();
    soundState->m_button = sound;
    soundState->m_enabledImage = Sprite("art/ui/settings/sound_on.svg");
    soundState->m_disableImage = Sprite("art/ui/settings/sound_off.svg");
    // These are localization keys, not translated text, unlike the captions passed through Tr
    // elsewhere in this function.
    soundState->m_enableTooltip = "settings.soundOn";
    soundState->m_disableTooltip = "settings.soundOff";
    // SoundButton shares the object with the on/off look built above and reaches the images and
    // tooltips through it.
    sound->gameObject()->AddComponent<Game::UI::SoundButton>(services)->m_settingsButton = soundState;
    PushButton* vibrate = SwitchButton(switches, "Vibration", {520, -50}, "art/ui/settings/vibrate_on.svg");
    auto* vib = vibrate->gameObject()->AddComponent<Game::UI::VibrateButton>(services);
    vib->m_pushButton = vibrate;
    // The component gets the picture SwitchButton created, so swapping its two sprites changes the
    // icon already on the button.
    vib->m_image = vibrate->m_icon;
    vib->m_vibration = Sprite("art/ui/settings/vibrate_on.svg");
    vib->m_noVibration = Sprite("art/ui/settings/vibrate_off.svg");
    PushButton* fullscreen = SwitchButton(switches, "Fullscreen", {40, -220}, "art/ui/settings/fullscreen.svg");
    fullscreen->gameObject()->AddComponent<Game::UI::FullscreenButton>()->m_pushButton = fullscreen;
    PushButton* privacy = SwitchButton(switches, "Privacy", {520, -220}, "art/ui/settings/privacy.svg");
    // The one switch whose caption is set here.
    privacy->text(Tr("settings.privacy"));
    privacy->gameObject()->AddComponent<Game::UI::PrivacyButton>(services)->m_pushButton = privacy;

    // Volumes.
    GameObject* volumes = Card(body, "Volumes", 490, 300);
    CardTitle(volumes, Tr("settings.volumes"));
    Text* music = kit::Label(volumes, "MusicLabel", Tr("settings.music"),
                             Style().Sized(42).Colored(kColors.muted).Aligned(TextAnchor::MiddleLeft).Bold());
    // Label and slider are placed by their top edges but share a middle line: 110 + 35 and 117 +
    // 28 both give 145. The effects row matches in the same way at 235.
    RectTransform::Of(music->gameObject())->Place({0, 1}, {40, -110}, {250, 70});
    panel->m_musicSlider = VolumeSlider(volumes, "MusicSlider", -117);
    Text* sfx = kit::Label(volumes, "SfxLabel", Tr("settings.effects"),
                           Style().Sized(42).Colored(kColors.muted).Aligned(TextAnchor::MiddleLeft).Bold());
    RectTransform::Of(sfx->gameObject())->Place({0, 1}, {40, -200}, {250, 70});
    panel->m_sfxSlider = VolumeSlider(volumes, "SfxSlider", -207);
    for (Text* t : {music, sfx}) {
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 24;
    }

    // Languages: two columns of buttons under their names.
    GameObject* languages = Card(body, "Languages", 820, 640);
    CardTitle(languages, Tr("settings.language"));
    // Buttons fill the grid row by row. For i = 5, x is 520 and y is -100 - 2 * 128 = -356. The
    // fourth row ends at 594 on the 640-high card, so eight languages fit; a ninth needs a taller
    // card and a lower store button.
    for (size_t i = 0; i < Game::Types::kLanguageNames.size(); ++i) {
        const std::string name(Game::Types::kLanguageNames[i]);
        PushButton* b = Button(languages, "Language " + name, Color::White(), {440, 110}, Tr("language." + name), 42);
        const float x = i % 2 == 0 ? 40.f : 520.f;
        const float y = -100.f - static_cast<float>(i / 2) * 128.f;
        RectTransform::Of(b->gameObject())->Place({0, 1}, {x, y}, {440, 110});
        // With the button's own state tint off, it keeps whatever colour it is given and the
        // selected language can stay highlighted.
        b->transition = Selectable::Transition::None;
        // The list follows the order of kLanguageNames, so a button's index is also its language's
        // index.
        panel->m_languageButtons.emplace_back(b);
    }
    // The two states are inverses: dark caption on white normally, white caption on the dark
    // accent when selected.
    panel->m_languageColor = Color::White();
    panel->m_languageSelectedColor = kColors.accentDark;
    panel->m_languageCaption = kColors.accentDark;
    panel->m_languageSelectedCaption = Color::White();

    // Store page.
    PushButton* store = Button(body, "RateButton", kColors.orange, {640, 140}, Tr("settings.rate"), 50);
    // Begins 40 units under the language card and ends at 1640, inside the 1700 units the body has
    // on a 1920-high canvas.
    RectTransform::Of(store->gameObject())->Place({0.5f, 1}, {0, -1500}, {640, 140});
    store->m_bounceOnClick = true;
    GameObject* storeIcon = CreateUIObject("Icon", store->gameObject());
    RectTransform::Of(storeIcon)->Place({0, 0.5f}, {30, 4}, {90, 90});
    kit::Picture(storeIcon, "art/ui/settings/store.svg");
    RectTransform::Of(store->m_text->gameObject())->Stretch(130, 30, 0, 10);
    store->gameObject()->AddComponent<Game::UI::RatingButton>()->m_button = store;
    return panel;
}

}  // namespace scenes::ui
