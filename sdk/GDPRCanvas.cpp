// Builder of the consent popup "GDPR/GDPRCanvas" and the lookup of the
// bundle's templates by resource name.
#include "sdk/GDPRCanvas.h"

#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Slider.h"
#include "engine/gfx/ui/Text.h"
#include "sdk/GDPRController.h"

namespace SDKBundle {

namespace {

using namespace engine;
using namespace engine::ui;
using Image = engine::ui::Image;

const Color kInk = Color::FromHex("#1B2A3A");
const Color kMuted = Color::FromHex("#55657A");
const Color kOff = Color::FromHex("#C9CFD6");
const Color kOn = Color::FromHex("#3DBE4B");
const Color kLink = Color::FromHex("#1F6FD1");
const Color kWarning = Color::FromHex("#D23B2E");

// Places a child by its top-left corner inside the parent.
RectTransform* At(GameObject* go, float left, float top, float w, float h) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->Place({0, 1}, {left, -top}, {w, h});
    return rt;
}

Text* Label(GameObject* parent, const char* name, const std::string& text, float size, Color c, bool bold,
            TextAnchor align) {
    GameObject* go = CreateUIObject(name, parent);
    auto* t = go->AddComponent<Text>(text, size);
    t->color = c;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

// Turns a tap on a switch into the popup's SliderClick. The subscription
// dies with the tap area.
class SwitchTap : public Component {
public:
    void Bind(Button* button, GDPRController* owner, Slider* target) {
        Ref<GDPRController> o(owner);
        Ref<Slider> t(target);
        m_subscription = button->onClick.Subscribe([o, t] {
            if (o && t) o->SliderClick(t.get());
        });
    }

private:
    Subscription m_subscription;
};

struct Switch {
    Slider* slider;
    Image* fill;
};

// A switch: a slider from 0 to 1 that the player flips with a tap (the tap
// area's button calls SliderClick), the coloured fill shown when on, and
// the knob that the slider moves.
Switch MakeSwitch(GameObject* row, const char* name, GDPRController* controller) {
    GameObject* go = CreateUIObject(name, row);
    At(go, 0, 10, 160, 80);
    auto* track = go->AddComponent<Image>(Sprite("art/gdpr/switch_track.svg"));
    track->type = Image::Type::Sliced;
    track->border = {40, 40, 40, 40};
    track->color = kOff;
    auto* slider = go->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 1;
    slider->wholeNumbers = true;
    // Taps flip it; dragging is not a way to agree.
    slider->SetInteractable(false);
    slider->transition = Selectable::Transition::None;

    GameObject* fillGo = CreateUIObject("Fill", go);
    fillGo->GetComponent<RectTransform>()->Stretch();
    auto* fill = fillGo->AddComponent<Image>(Sprite("art/gdpr/switch_track.svg"));
    fill->type = Image::Type::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = int(OriginHorizontal::Left);
    fill->fillAmount = 0;
    fill->color = kOn;
    fill->raycastTarget = false;

    GameObject* handleArea = CreateUIObject("Handle Area", go);
    handleArea->GetComponent<RectTransform>()->Stretch(40, 40, 0, 0);
    GameObject* handle = CreateUIObject("Handle", handleArea);
    // The slider stretches the knob over the track height.
    handle->GetComponent<RectTransform>()->sizeDelta = {80, 0};
    handle->AddComponent<Image>(Sprite("art/gdpr/switch_knob.svg"))->raycastTarget = false;
    slider->handleRect = handle->GetComponent<RectTransform>();

    GameObject* tap = CreateUIObject("Tap", go);
    tap->GetComponent<RectTransform>()->Stretch();
    auto* tapImage = tap->AddComponent<Image>();
    tapImage->color = Color{1, 1, 1, 0};
    auto* tapButton = tap->AddComponent<Button>();
    tapButton->transition = Selectable::Transition::None;
    auto* binding = tap->AddComponent<SwitchTap>();
    binding->Bind(tapButton, controller, slider);
    return {slider, fill};
}

GameObject* Build(GameObject* parent) {
    GameObject* root = CreateUIObject("GDPRCanvas", parent);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kGDPRSortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {GDPRController::kReferenceWidth, GDPRController::kReferenceHeight};
    scaler->matchWidthOrHeight = 1.f;
    auto* controller = root->AddComponent<GDPRController>();
    controller->canvasScaler = scaler;

    // Dims the game and catches every tap behind the popup.
    GameObject* shade = CreateUIObject("Shade", root);
    shade->GetComponent<RectTransform>()->Stretch();
    shade->AddComponent<Image>()->color = Color{0.05f, 0.08f, 0.12f, 0.7f};

    GameObject* popup = CreateUIObject("Popup", root);
    popup->GetComponent<RectTransform>()->Stretch();
    controller->popupTransform = popup->GetComponent<RectTransform>();

    GameObject* frame = CreateUIObject("Frame", popup);
    frame->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1025, 1500});
    auto* panel = frame->AddComponent<Image>(Sprite("art/gdpr/panel.svg"));
    panel->type = Image::Type::Sliced;
    panel->border = {40, 40, 40, 40};

    At(Label(frame, "Title", "Your privacy", 64, kInk, true, TextAnchor::MiddleCenter)->gameObject(), 60, 60, 905,
       100);
    At(Label(frame, "Body",
             "We use your data to measure how the game is played, to improve it and to show you ads that fit "
             "you. You can read how we handle your data in our privacy policy.",
             38, kMuted, false, TextAnchor::UpperLeft)
           ->gameObject(),
       70, 190, 885, 300);

    GameObject* confirmRow = CreateUIObject("ConfirmRow", frame);
    At(confirmRow, 70, 520, 885, 170);
    Switch confirm = MakeSwitch(confirmRow, "ConfirmSlider", controller);
    At(Label(confirmRow, "Label", "I confirm that I am 16 years of age or older.", 36, kInk, false,
             TextAnchor::MiddleLeft)
           ->gameObject(),
       200, 0, 685, 100);

    GameObject* consentRow = CreateUIObject("ConsentRow", frame);
    At(consentRow, 70, 710, 885, 170);
    Switch consent = MakeSwitch(consentRow, "ConsentSlider", controller);
    At(Label(consentRow, "Label",
             "I agree to the processing of my data for analytics and personalised ads.", 36, kInk, false,
             TextAnchor::MiddleLeft)
           ->gameObject(),
       200, 0, 685, 130);

    Text* warning = Label(frame, "Warning", "Please turn on both switches to continue.", 36, kWarning, true,
                          TextAnchor::MiddleCenter);
    At(warning->gameObject(), 60, 920, 905, 80);

    GameObject* link = CreateUIObject("PrivacyLink", frame);
    At(link, 262, 1030, 500, 90);
    link->AddComponent<Image>()->color = Color{1, 1, 1, 0};
    auto* linkButton = link->AddComponent<Button>();
    Label(link, "Label", "Privacy policy", 40, kLink, true, TextAnchor::MiddleCenter)
        ->GetComponent<RectTransform>()
        ->Stretch();

    GameObject* validate = CreateUIObject("ValidateButton", frame);
    At(validate, 252, 1170, 520, 150);
    auto* validateImage = validate->AddComponent<Image>(Sprite("art/gdpr/btn_gdpr_ok_grey.svg"));
    validateImage->preserveAspect = true;
    auto* validateButton = validate->AddComponent<Button>();
    validateButton->targetGraphic = validateImage;
    Label(validate, "Label", "OK", 56, Color::White(), true, TextAnchor::MiddleCenter)
        ->GetComponent<RectTransform>()
        ->Stretch(0, 0, 0, 10);

    controller->confirmSlider = confirm.slider;
    controller->confirmSliderFill = confirm.fill;
    controller->consentSlider = consent.slider;
    controller->consentSliderFill = consent.fill;
    controller->warningText = warning;
    controller->privatePolicyLink = linkButton;
    controller->validateBtn = validateButton;
    return root;
}

}  // namespace

engine::Template GDPRCanvasTemplate() { return Build; }

engine::Template LoadSdkTemplate(std::string_view resource) {
    if (resource == GDPRController::kTemplate) return GDPRCanvasTemplate();
    return {};
}

}  // namespace SDKBundle
