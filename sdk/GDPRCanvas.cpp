// Builder of the consent popup "GDPR/GDPRCanvas" and the lookup of the
// bundle's templates by resource name.
#include "sdk/GDPRCanvas.h"

#include "data/Palette.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Kit.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Slider.h"
#include "engine/gfx/ui/Text.h"
#include "sdk/GDPRController.h"

namespace SDKBundle {

namespace {

using namespace engine;
using namespace engine::ui;
using Image = engine::ui::Image;

// Builds the consent popup in code and wires it to its GDPRController. GDPRCanvasTemplate wraps
// Build in a template that carries the texts, and LoadSdkTemplate finds that template by resource
// name. Build creates the canvas and the controller first, because each switch needs the
// controller for its tap handler, then lays out the frame from top to bottom. The controller's
// references to switches, warning and buttons are filled in last, once those objects exist.
const Game::Palette& kColors = Game::Palette::Standard();
const TypeScale& kType = Theme::Standard().type;
using Style = kit::TextStyle;

// Turns a tap on a switch into the popup's SliderClick. The subscription
// dies with the tap area.
class SwitchTap : public Component {
public:
    void Bind(Button* button, GDPRController* owner, Slider* target) {
        Ref<GDPRController> o(owner);
        Ref<Slider> t(target);
        // The handler holds Refs and tests both before the call, so a tap does nothing once the
        // controller or the slider is gone.
        m_subscription = button->onClick.Subscribe([o, t] {
            if (o && t) o->SliderClick(t.get());
        });
    }

private:
    Subscription m_subscription;
};

// The slider is given only the knob to move, so the fill is returned beside it for the controller
// to update.
struct Switch {
    Slider* slider;
    Image* fill;
};

// A switch: a slider from 0 to 1 that the player flips with a tap (the tap
// area's button calls SliderClick), the coloured fill shown when on, and
// the knob that the slider moves.
Switch MakeSwitch(GameObject* row, const char* name, GDPRController* controller) {
    GameObject* go = kit::Child(row, name);
    kit::TopLeft(go, 0, 10, 160, 80);
    kit::Sliced(go, "art/gdpr/switch_track.svg", 40, kColors.switchOff);
    auto* slider = go->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 1;
    // With the range 0 to 1, whole numbers leave just two positions, off and on.
    slider->wholeNumbers = true;
    // Taps flip it; dragging is not a way to agree.
    slider->SetInteractable(false);
    slider->transition = Selectable::Transition::None;

    GameObject* fillGo = kit::Child(go, "Fill");
    kit::Stretch(fillGo);
    // The fill amount starts at 0, matching a switch that is off.
    Image* fill = kit::Filled(fillGo, "art/gdpr/switch_track.svg", FillMethod::Horizontal, int(OriginHorizontal::Left),
                              0, kColors.switchOn);
    fill->raycastTarget = false;

    GameObject* handleArea = kit::Child(go, "Handle Area");
    // The knob's centre travels inside this area. Insets of 40 on a track 160 wide let it run from
    // 40 to 120, so the knob, 80 wide, ends flush with the track at both sides.
    kit::Stretch(handleArea, 40, 40, 0, 0);
    GameObject* handle = kit::Child(handleArea, "Handle");
    // The slider stretches the knob over the track height.
    handle->GetComponent<RectTransform>()->sizeDelta = {80, 0};
    kit::Plain(handle, "art/gdpr/switch_knob.svg")->raycastTarget = false;
    slider->handleRect = handle->GetComponent<RectTransform>();

    // Created after the fill and the knob so that it lies over them, and stretched so that the
    // whole 160 by 80 switch takes the tap.
    GameObject* tap = kit::Child(go, "Tap");
    kit::Stretch(tap);
    // Fully transparent, yet still a graphic, which gives the button something for a tap to hit.
    kit::Flat(tap, Color::White().WithAlpha(0));
    auto* tapButton = tap->AddComponent<Button>();
    tapButton->transition = Selectable::Transition::None;
    auto* binding = tap->AddComponent<SwitchTap>();
    binding->Bind(tapButton, controller, slider);
    return {slider, fill};
}

GameObject* Build(GameObject* parent, const ConsentTexts& texts) {
    GameObject* root = CreateUIObject("GDPRCanvas", parent);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kGDPRSortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {GDPRController::kReferenceWidth, GDPRController::kReferenceHeight};
    // Width on portrait phones, height on wider windows: never cut.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    // Added before its fields can be set: code that runs as the component is added must not rely
    // on the sliders, texts or buttons.
    auto* controller = root->AddComponent<GDPRController>();
    controller->canvasScaler = scaler;

    // Dims the game and catches every tap behind the popup.
    GameObject* shade = kit::Child(root, "Shade");
    kit::Stretch(shade);
    kit::Flat(shade, kColors.shade);

    GameObject* popup = kit::Child(root, "Popup");
    // The popup is a sibling of the shade, so moving or scaling popupTransform leaves the dimmed
    // background in place.
    controller->popupTransform = kit::Stretch(popup);

    GameObject* frame = kit::Child(popup, "Frame");
    kit::At(frame, {0.5f, 0.5f}, {0, 0}, {1025, 1500});
    kit::Sliced(frame, "art/gdpr/panel.svg", 40);

    // The labels may shrink to size 24, which leaves room for longer wording in other languages.
    const auto line = Style().Sized(kType.label).ShrinkTo(24);
    kit::TopLeft(
        kit::Label(frame, "Title", texts.title, Style().Sized(kType.headline).Aligned(TextAnchor::MiddleCenter).Bold()),
        60, 60, 905, 100);
    kit::TopLeft(kit::Label(frame, "Body", texts.body,
                            Style().Sized(38).ShrinkTo(28).Colored(kColors.mutedDark).Aligned(TextAnchor::UpperLeft)),
                 70, 190, 885, 300);

    GameObject* confirmRow = kit::Child(frame, "ConfirmRow");
    kit::TopLeft(confirmRow, 70, 520, 885, 170);
    Switch confirm = MakeSwitch(confirmRow, "ConfirmSlider", controller);
    // Starts at 200, which is 40 past the switch's width of 160, and ends at 885, the row's right
    // edge.
    kit::TopLeft(kit::Label(confirmRow, "Label", texts.confirmAge, line), 200, 0, 685, 100);

    GameObject* consentRow = kit::Child(frame, "ConsentRow");
    kit::TopLeft(consentRow, 70, 710, 885, 170);
    Switch consent = MakeSwitch(consentRow, "ConsentSlider", controller);
    kit::TopLeft(kit::Label(consentRow, "Label", texts.consent, line), 200, 0, 685, 130);

    const auto warningStyle =
        Style().Sized(kType.label).Colored(kColors.warning).Aligned(TextAnchor::MiddleCenter).Bold();
    Text* warning = kit::Label(frame, "Warning", texts.warning, kit::TextStyle(warningStyle).ShrinkTo(24));
    kit::TopLeft(warning, 60, 920, 905, 80);

    GameObject* link = kit::Child(frame, "PrivacyLink");
    // Centred by hand in the frame: (1025 - 500) / 2 is 262.5, written as 262.
    kit::TopLeft(link, 262, 1030, 500, 90);
    kit::Flat(link, Color::White().WithAlpha(0));
    auto* linkButton = link->AddComponent<Button>();
    kit::Stretch(kit::Label(link, "Label", texts.privacyLink,
                            Style()
                                .Sized(kType.body)
                                .Colored(kColors.link)
                                .Aligned(TextAnchor::MiddleCenter)
                                .Bold()
                                .OneLine()
                                .ShrinkTo(24)));

    // Refusing is one tap, like agreeing: the two answers stand side by
    // side at the same size, and only agreeing needs the switches.
    const auto buttonText =
        Style().Sized(46).OneLine().ShrinkTo(24).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold();
    GameObject* decline = kit::Child(frame, "DeclineButton");
    // The two buttons cover 50 to 500 and 525 to 975 of the frame's 1025, leaving margins of 50
    // and a gap of 25. Changing one width means moving the other button too.
    kit::TopLeft(decline, 50, 1170, 450, 150);
    Image* declineImage = kit::Plain(decline, "art/gdpr/btn_gdpr_without.svg");
    declineImage->preserveAspect = true;
    auto* declineButton = decline->AddComponent<Button>();
    declineButton->targetGraphic = declineImage;
    kit::Stretch(kit::Label(decline, "Label", texts.decline, buttonText), 50, 50, 0, 10);

    GameObject* validate = kit::Child(frame, "ValidateButton");
    kit::TopLeft(validate, 525, 1170, 450, 150);
    // The grey art is the starting look, in step with two switches that start off.
    Image* validateImage = kit::Plain(validate, "art/gdpr/btn_gdpr_ok_grey.svg");
    validateImage->preserveAspect = true;
    auto* validateButton = validate->AddComponent<Button>();
    validateButton->targetGraphic = validateImage;
    kit::Stretch(kit::Label(validate, "Label", texts.ok, buttonText), 50, 50, 0, 10);

    // Each slider must be paired with the fill from the same MakeSwitch call, or a tap on one row
    // would colour the other.
    controller->confirmSlider = confirm.slider;
    controller->confirmSliderFill = confirm.fill;
    controller->consentSlider = consent.slider;
    controller->consentSliderFill = consent.fill;
    controller->warningText = warning;
    controller->privatePolicyLink = linkButton;
    controller->validateBtn = validateButton;
    controller->declineBtn = declineButton;
    return root;
}

}  // namespace

// The texts are moved into the template, so it does not depend on the caller's strings and can
// build the popup again later.
engine::Template GDPRCanvasTemplate(ConsentTexts texts) {
    return [texts = std::move(texts)](GameObject* parent) { return Build(parent, texts); };
}

engine::Template LoadSdkTemplate(std::string_view resource, const ConsentTexts& texts) {
    if (resource == GDPRController::kTemplate) return GDPRCanvasTemplate(texts);
    // An unknown name gives an empty template, so the caller has to test the result before
    // building from it.
    return {};
}

}  // namespace SDKBundle
