// Builders of the editor agent's simulated interstitial, rewarded video and
// banner strips.
#include "ads/EditorAdTemplates.h"

#include <map>

#include "ads/AdWidgets.h"
#include "ads/EditorAgentInterstitial.h"
#include "ads/EditorAgentRewardedVideo.h"
#include "data/Palette.h"
#include "engine/core/Log.h"
#include "engine/gfx/ui/Kit.h"

using namespace engine;
using namespace engine::ui;

namespace AdsManagement {

namespace {

// The reference is bound while the program's globals are initialized, so builders read the palette
// without looking it up again.
const Game::Palette& kColors = Game::Palette::Standard();
// Words on an ad shrink rather than spill out of their box.
const kit::TextStyle kWords = kit::TextStyle().Aligned(TextAnchor::MiddleCenter).ShrinkTo(10);

// The parts both full-screen templates share; returns the placement label.
// The picture rasteriser drops text, so the words on the creative's sign, if
// any, are a label over it.
Text* FullScreenFrame(GameObject* root, const std::string& title, const std::string& creative,
                      const std::string& signWords) {
    GameObject* backdrop = kit::Child(root, "Backdrop");
    kit::Flat(backdrop, kColors.adBackdrop);
    kit::Stretch(backdrop);
    GameObject* badge = kit::Child(root, "Badge");
    kit::Plain(badge, "art/ads/badge.svg");
    kit::At(badge, {0, 1}, {110, -90}, {140, 70});
    Text* t = kit::Label(root, "Title", title, kit::TextStyle(kWords).Sized(64).Colored(kColors.onDark).Bold());
    kit::At(t, {0.5f, 1}, {0, -220}, {900, 90});
    GameObject* art = kit::Child(root, "Creative");
    kit::Plain(art, creative);
    kit::At(art, {0.5f, 0.5f}, {0, 80}, {820, 820});
    // The sign is a child of the picture, so its offset of 40 counts from the picture's own centre
    // and it moves along with the picture. An empty signWords creates no label object at all.
    if (!signWords.empty()) {
        Text* sign = kit::Label(art, "SignWords", signWords, kit::TextStyle(kWords).Sized(56).Bold());
        kit::At(sign, {0.5f, 0.5f}, {0, 40}, {430, 120});
    }
    // The label starts blank because a screen is built before its request is known. The builder
    // stores the returned pointer in m_placementIdText, through which SetPlacementId later fills
    // the text and activates the object.
    Text* placement =
        kit::Label(root, "PlacementId", "", kit::TextStyle(kWords).Sized(40).Colored(kColors.onDarkMuted));
    kit::At(placement, {0.5f, 0}, {0, 420}, {900, 60});
    // Shown once a request names its placement: never an empty "Placement:".
    placement->gameObject()->SetActive(false);
    return placement;
}

// A close cross in the corner.
Button* CloseCross(GameObject* root, Vec2 position, Vec2 size) {
    GameObject* go = kit::Child(root, "CloseButton");
    kit::Plain(go, "art/ads/close.svg");
    kit::At(go, {1, 1}, position, size);
    // The button comes back without a handler; the caller has to subscribe to onClick.
    return go->AddComponent<Button>();
}

// Builds the whole screen in code and wires two ways out, the corner cross and the pill, to the
// same OnClickClose. Closing counts once per screen, so pressing both still raises onClose a
// single time. A null parent leaves the canvas without a parent.
GameObject* BuildInterstitial(GameObject* parent) {
    GameObject* root = widgets::FullScreenCanvas("EditorIniterstitial", widgets::kFullScreenSortingOrder);
    if (parent) root->transform().SetParent(&parent->transform(), false);
    Text* placement = FullScreenFrame(root, EditorAdTemplates::words().interstitialTitle, "art/ads/creative.svg",
                                      EditorAdTemplates::words().interstitialSign);
    auto* c = root->AddComponent<EditorAgentInterstitial>();
    // Without this link SetPlacementId returns early and the placement is not displayed.
    c->m_placementIdText = placement;
    Button* close = CloseCross(root, {-90, -90}, {120, 120});
    // Handlers capture this Ref by value and test it on each click, so a click does nothing once
    // the Ref is empty.
    Ref<EditorAgentInterstitial> ref(c);
    // The builder returns straight after wiring and keeps no subscription handle, so it gives the
    // handle up with Release.
    close->onClick
        .Subscribe([ref] {
            if (ref) ref->OnClickClose();
        })
        .Release();
    Button* pill = kit::MakeButton(root, "CloseAdButton", EditorAdTemplates::words().closeAd,
                                   widgets::PillStyle(kColors.goodLight))
                       .button;
    kit::At(pill->gameObject(), {0.5f, 0}, {0, 240}, {520, 130});
    pill->onClick
        .Subscribe([ref] {
            if (ref) ref->OnClickClose();
        })
        .Release();
    return root;
}

// Same frame as the interstitial, but with two different endings: skip raises onSkip and close
// raises onClose. Both pass through Finish, so one screen raises one of them at most. For example,
// Skip followed by Close raises onSkip, and the second tap finds m_done set.
GameObject* BuildRewardedVideo(GameObject* parent) {
    GameObject* root = widgets::FullScreenCanvas("EditorRewardedVideo", widgets::kFullScreenSortingOrder);
    if (parent) root->transform().SetParent(&parent->transform(), false);
    Text* placement = FullScreenFrame(root, EditorAdTemplates::words().rewardedTitle, "art/ads/video.svg", "");
    auto* c = root->AddComponent<EditorAgentRewardedVideo>();
    c->m_placementIdText = placement;
    Ref<EditorAgentRewardedVideo> ref(c);
    Button* skip =
        kit::MakeButton(root, "SkipButton", EditorAdTemplates::words().skip, widgets::PillStyle(kColors.mutedLight))
            .button;
    // Skip and close sit at -290 and 290 from the middle, 580 apart; at 460 wide each, that leaves
    // a gap of 120 between them.
    kit::At(skip->gameObject(), {0.5f, 0}, {-290, 240}, {460, 130});
    skip->onClick
        .Subscribe([ref] {
            if (ref) ref->OnClickSkip();
        })
        .Release();
    Button* close = kit::MakeButton(root, "CloseButton", EditorAdTemplates::words().watchedClose,
                                    widgets::PillStyle(kColors.goodLight))
                        .button;
    kit::At(close->gameObject(), {0.5f, 0}, {290, 240}, {460, 130});
    close->onClick
        .Subscribe([ref] {
            if (ref) ref->OnClickClose();
        })
        .Release();
    return root;
}

// Phone and Tablet strips have a fixed width and height, while Smart fixes only the height and
// takes its width from the screen.
enum class Width { Phone, Tablet, Smart };

// Returns a builder rather than a banner; nothing is created until the template is run. The tablet
// flag matters only for Smart, where it picks the height: Smart with tablet true is 90 points
// high, with false 50. The fixed sizes go by width alone.
Template Banner(std::string name, bool top, Width width, bool tablet) {
    // Everything is captured by value, since the lambda is kept in the table long after Banner's
    // arguments are gone.
    return [name, top, width, tablet](GameObject* parent) -> GameObject* {
        GameObject* root = widgets::PointCanvas(name, widgets::kBannerSortingOrder);
        if (parent) root->transform().SetParent(&parent->transform(), false);
        GameObject* strip = kit::Child(root, "Strip");
        kit::Sliced(strip, "art/ads/banner.svg", 24, kColors.paper);
        // As a vertical anchor, 1 is the top edge of the canvas and 0 the bottom edge.
        const float y = top ? 1.f : 0.f;
        if (width == Width::Smart) {
            // Smart banners span the screen's width.
            kit::Band(
                strip, top ? Edge::Top : Edge::Bottom,
                tablet ? EditorAdTemplates::kSmartTabletBannerHeight : EditorAdTemplates::kSmartPhoneBannerHeight);
        } else {
            const bool big = width == Width::Tablet;
            kit::At(strip, {0.5f, y}, {0, 0},
                    {big ? EditorAdTemplates::kTabletBannerWidth : EditorAdTemplates::kPhoneBannerWidth,
                     big ? EditorAdTemplates::kTabletBannerHeight : EditorAdTemplates::kPhoneBannerHeight});
        }
        GameObject* badge = kit::Child(strip, "Badge");
        kit::Plain(badge, "art/ads/badge.svg");
        kit::At(badge, {0, 0.5f}, {6, 0}, {36, 18});
        // Drops the six letters of "Editor", so "EditorPhoneBannerTop" is labelled
        // "PhoneBannerTop". Names must be at least six characters long, or substr throws. This
        // label does not come from EditorAdWords, so SetWords leaves it alone.
        Text* t = kit::Label(strip, "Label", name.substr(6),
                             kit::TextStyle(kWords).Sized(Theme::Standard().type.strip).Bold());
        // The inset of 48 keeps the words clear of the badge, which is offset by 6 and is 36 wide,
        // 42 together.
        kit::Stretch(t, 48, 8, 4, 4);
        return root;
    };
}

// Built on first use, so it does not depend on the order in which globals are initialized. The
// transparent comparator std::less<> lets Load search with a string_view without making a string
// first.
std::map<std::string, Template, std::less<>>& Table() {
    static std::map<std::string, Template, std::less<>> t = [] {
        std::map<std::string, Template, std::less<>> m;
        m["EditorIniterstitial"] = BuildInterstitial;
        m["EditorRewardedVideo"] = BuildRewardedVideo;
        // A banner's name is given twice, as the key and as the name of its canvas and source of
        // its label; keep the two equal.
        m["EditorPhoneBannerTop"] = Banner("EditorPhoneBannerTop", true, Width::Phone, false);
        m["EditorPhoneBannerBottom"] = Banner("EditorPhoneBannerBottom", false, Width::Phone, false);
        m["EditorTabletBannerTop"] = Banner("EditorTabletBannerTop", true, Width::Tablet, true);
        m["EditorTabletBannerBottom"] = Banner("EditorTabletBannerBottom", false, Width::Tablet, true);
        m["EditorPhoneSmartBannerTop"] = Banner("EditorPhoneSmartBannerTop", true, Width::Smart, false);
        m["EditorPhoneSmartBannerBottom"] = Banner("EditorPhoneSmartBannerBottom", false, Width::Smart, false);
        m["EditorTabletSmartBannerTop"] = Banner("EditorTabletSmartBannerTop", true, Width::Smart, true);
        m["EditorTabletSmartBannerBottom"] = Banner("EditorTabletSmartBannerBottom", false, Width::Smart, true);
        return m;
    }();
    return t;
}

EditorAdWords& Words() {
    static EditorAdWords w;
    return w;
}

}  // namespace

// Affects titles and buttons of screens built afterwards; those already built keep their text. The
// placement prefix is the exception, as SetPlacementId reads it at each call.
void EditorAdTemplates::SetWords(EditorAdWords words) { Words() = std::move(words); }
const EditorAdWords& EditorAdTemplates::words() { return Words(); }

// The name must match a key exactly, including case and the spelling "EditorIniterstitial". An
// unknown name is logged and gives an empty template, so callers must be ready for one.
Template EditorAdTemplates::Load(std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) {
        log::Error("No ad template named \"" + std::string(name) + "\"");
        return {};
    }
    return it->second;
}

// The names come out in the map's sorted order, not in the order they were added.
std::vector<std::string> EditorAdTemplates::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table()) out.push_back(k);
    return out;
}

}  // namespace AdsManagement
