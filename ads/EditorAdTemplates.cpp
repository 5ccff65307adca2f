// Builders of the editor agent's simulated interstitial, rewarded video and
// banner strips.
#include "ads/EditorAdTemplates.h"

#include <map>

#include "ads/AdWidgets.h"
#include "ads/EditorAgentInterstitial.h"
#include "ads/EditorAgentRewardedVideo.h"
#include "engine/core/Log.h"
#include "engine/gfx/ui/RectTransform.h"

using namespace engine;
using namespace engine::ui;

namespace AdsManagement {

using Image = engine::ui::Image;

namespace {

const Color kBackdrop = Color::FromHex("#1B2436F5");
const Color kText = Color::FromHex("#F4F7FB");
const Color kMuted = Color::FromHex("#AAB6CC");
const Color kGreen = Color::FromHex("#3CC37A");
const Color kGrey = Color::FromHex("#7A8AA3");
const Color kBanner = Color::FromHex("#FFFFFF");
const Color kInk = Color::FromHex("#24344D");

// The parts both full-screen templates share; returns the placement label.
// The picture rasteriser drops text, so the words on the creative's sign, if
// any, are a label over it.
Text* FullScreenFrame(GameObject* root, const std::string& title, const std::string& creative,
                      const std::string& signWords) {
    Image* backdrop = widgets::Picture(root, "Backdrop", "", kBackdrop);
    backdrop->GetComponent<RectTransform>()->Stretch();
    Image* badge = widgets::Picture(root, "Badge", "art/ads/badge.svg", Color::White());
    widgets::PlaceAt(badge->gameObject(), {0, 1}, {110, -90}, {140, 70});
    Text* t = widgets::Label(root, "Title", title, 64, kText, true);
    widgets::PlaceAt(t->gameObject(), {0.5f, 1}, {0, -220}, {900, 90});
    Image* art = widgets::Picture(root, "Creative", creative, Color::White());
    widgets::PlaceAt(art->gameObject(), {0.5f, 0.5f}, {0, 80}, {820, 820});
    if (!signWords.empty()) {
        Text* sign = widgets::Label(art->gameObject(), "SignWords", signWords, 56, kInk, true);
        widgets::PlaceAt(sign->gameObject(), {0.5f, 0.5f}, {0, 40}, {430, 120});
    }
    Text* placement = widgets::Label(root, "PlacementId", "Placement: ", 40, kMuted);
    widgets::PlaceAt(placement->gameObject(), {0.5f, 0}, {0, 420}, {900, 60});
    return placement;
}

GameObject* BuildInterstitial(GameObject* parent) {
    GameObject* root = widgets::FullScreenCanvas("EditorIniterstitial", widgets::kFullScreenSortingOrder);
    if (parent) root->transform().SetParent(&parent->transform(), false);
    Text* placement = FullScreenFrame(root, "Test interstitial", "art/ads/creative.svg", "Your ad here");
    auto* c = root->AddComponent<EditorAgentInterstitial>();
    c->m_placementIdText = placement;
    Button* close = widgets::IconButton(root, "CloseButton", "art/ads/close.svg", Color::White());
    widgets::PlaceAt(close->gameObject(), {1, 1}, {-90, -90}, {120, 120});
    Ref<EditorAgentInterstitial> ref(c);
    close->onClick.Subscribe([ref] {
        if (ref) ref->OnClickClose();
    }).Release();
    Button* pill = widgets::PillButton(root, "CloseAdButton", "Close ad", kGreen);
    widgets::PlaceAt(pill->gameObject(), {0.5f, 0}, {0, 240}, {520, 130});
    pill->onClick.Subscribe([ref] {
        if (ref) ref->OnClickClose();
    }).Release();
    return root;
}

GameObject* BuildRewardedVideo(GameObject* parent) {
    GameObject* root = widgets::FullScreenCanvas("EditorRewardedVideo", widgets::kFullScreenSortingOrder);
    if (parent) root->transform().SetParent(&parent->transform(), false);
    Text* placement = FullScreenFrame(root, "Test rewarded video", "art/ads/video.svg", "");
    auto* c = root->AddComponent<EditorAgentRewardedVideo>();
    c->m_placementIdText = placement;
    Ref<EditorAgentRewardedVideo> ref(c);
    Button* skip = widgets::PillButton(root, "SkipButton", "Skip", kGrey);
    widgets::PlaceAt(skip->gameObject(), {0.5f, 0}, {-290, 240}, {460, 130});
    skip->onClick.Subscribe([ref] {
        if (ref) ref->OnClickSkip();
    }).Release();
    Button* close = widgets::PillButton(root, "CloseButton", "Watched: close", kGreen);
    widgets::PlaceAt(close->gameObject(), {0.5f, 0}, {290, 240}, {460, 130});
    close->onClick.Subscribe([ref] {
        if (ref) ref->OnClickClose();
    }).Release();
    return root;
}

enum class Width { Phone, Tablet, Smart };

Template Banner(std::string name, bool top, Width width, bool tablet) {
    return [name, top, width, tablet](GameObject* parent) -> GameObject* {
        GameObject* root = widgets::PointCanvas(name, widgets::kBannerSortingOrder);
        if (parent) root->transform().SetParent(&parent->transform(), false);
        Image* strip = widgets::Picture(root, "Strip", "art/ads/banner.svg", kBanner, true);
        auto* rt = strip->GetComponent<RectTransform>();
        const float y = top ? 1.f : 0.f;
        if (width == Width::Smart) {
            // Smart banners span the screen's width.
            rt->anchorMin = {0, y};
            rt->anchorMax = {1, y};
            rt->pivot = {0.5f, y};
            rt->anchoredPosition = {0, 0};
            rt->sizeDelta = {0, tablet ? EditorAdTemplates::kSmartTabletBannerHeight
                                       : EditorAdTemplates::kSmartPhoneBannerHeight};
        } else {
            const bool big = width == Width::Tablet;
            rt->Place({0.5f, y}, {0, 0},
                      {big ? EditorAdTemplates::kTabletBannerWidth : EditorAdTemplates::kPhoneBannerWidth,
                       big ? EditorAdTemplates::kTabletBannerHeight : EditorAdTemplates::kPhoneBannerHeight});
        }
        Image* badge = widgets::Picture(strip->gameObject(), "Badge", "art/ads/badge.svg", Color::White());
        auto* brt = badge->GetComponent<RectTransform>();
        brt->anchorMin = brt->anchorMax = brt->pivot = {0, 0.5f};
        brt->anchoredPosition = {6, 0};
        brt->sizeDelta = {36, 18};
        Text* t = widgets::Label(strip->gameObject(), "Label", name.substr(6), 16, kInk, true);
        t->GetComponent<RectTransform>()->Stretch(48, 8, 4, 4);
        return root;
    };
}

std::map<std::string, Template, std::less<>>& Table() {
    static std::map<std::string, Template, std::less<>> t = [] {
        std::map<std::string, Template, std::less<>> m;
        m["EditorIniterstitial"] = BuildInterstitial;
        m["EditorRewardedVideo"] = BuildRewardedVideo;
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

}  // namespace

Template EditorAdTemplates::Load(std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) {
        log::Error("No ad template named \"" + std::string(name) + "\"");
        return {};
    }
    return it->second;
}

void EditorAdTemplates::Register(std::string name, Template t) { Table()[std::move(name)] = std::move(t); }

std::vector<std::string> EditorAdTemplates::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table()) out.push_back(k);
    return out;
}

}  // namespace AdsManagement
