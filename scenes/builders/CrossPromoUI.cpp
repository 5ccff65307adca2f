// The kit's interstitial screen, the "More games" button and the main
// scene's cross-promotion layer.
#include "scenes/builders/CrossPromoUI.h"

#include "crosspromo/CPDisplay.h"
#include "crosspromo/CrossPromotionKit.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "engine/media/VideoPlayer.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneUIParts.h"
#include "scenes/builders/CPCreativeHost.h"
#include "scenes/builders/CPLevelUpInterstitial.h"
#include "scenes/builders/CrossPromoParts.h"
#include "scenes/builders/MoreGamesEntry.h"
#include "sdk/CPKitGame.h"
#include "ui/Localization.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::CreateUIObject;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using namespace uiparts;
using namespace cpparts;
using SDKBundle::CPKitGame;

// "Prefabs/InterCanvas": the full-screen interstitial.
GameObject* BuildInterCanvas(GameObject*) {
    // The parent handed to this builder is ignored, because the screen is a root canvas with its
    // own sorting order. The builder only assembles the parts and fills in InterDisplayer's
    // references; it neither loads a video nor starts one.
    GameObject* root = ScreenCanvas("CPInterCanvas", kInterSortingOrder);
    // The backdrop is the screen's own button: a tap anywhere opens the ad.
    auto* backdrop = root->AddComponent<engine::ui::Image>();
    backdrop->color = Color{0, 0, 0, 1};
    GameObject* video = CreateUIObject("Video", root);
    RectTransform::Of(video)->Stretch();
    VideoSurface(video)->isLooping = true;

    auto* inter = root->AddComponent<SDKBundle::InterDisplayer>();
    inter->videoPlayer = video->GetComponent<engine::VideoPlayer>();
    engine::ui::Button* mute = RoundButton(root, "MuteBtn", "art/crosspromo/sound_on.svg", {0, 1}, {36, -36}, 120);
    // The sound-off picture is a child stretched over the mute button's sound-on icon. Showing or
    // hiding this one object switches the icon, and it starts hidden, which matches sound being
    // on.
    GameObject* muted = CreateUIObject("Muted", mute->gameObject());
    RectTransform::Of(muted)->Stretch();
    kit::Picture(muted, "art/crosspromo/sound_off.svg");
    muted->SetActive(false);
    inter->muteButton = mute;
    inter->mutedIcon = muted->GetComponent<engine::ui::Image>();
    engine::ui::Button* close =
        RoundButton(root, SDKBundle::CPDemo::kInterCloseButton, "art/crosspromo/close.svg", {1, 1}, {-36, -36}, 120);
    inter->closeBtn = close;
    // Both buttons start inactive, so neither can be pressed until something activates them
    // through the references stored above.
    mute->gameObject()->SetActive(false);
    close->gameObject()->SetActive(false);
    return root;
}

}  // namespace

void RegisterCrossPromoResources() {
    // The function itself is handed over, not a finished canvas.
    SDKBundle::CPResources::Register(SDKBundle::CPResources::kInterCanvas, BuildInterCanvas);
}

Game::UI::PushButton* BuildMoreGamesButton(GameObject* parent) {
    Game::UI::PushButton* b = IconButton(parent, SDKBundle::CPDemo::kMoreGamesButton, kColors.good, {136, 136},
                                         "art/crosspromo/more_games.svg");
    engine::ui::Text* caption =
        kit::Label(b->gameObject(), "Label", Game::UI::Tr("cp.more_games"),
                   Style().Sized(30).Colored(kColors.ink).Aligned(TextAnchor::UpperCenter).Bold());
    // The negative offset from the bottom edge hangs the caption below the icon. It is wider than
    // the 136-unit button, and best fit shrinks longer translations from 30 down to 18.
    RectTransform::Of(caption->gameObject())->Place({0.5f, 0}, {0, -40}, {220, 40});
    caption->resizeTextForBestFit = true;
    caption->resizeTextMinSize = 18;
    auto* entry = b->gameObject()->AddComponent<MoreGamesEntry>();
    entry->target = b->gameObject();
    return b;
}

void BuildCrossPromoUI(MainSceneContext&) {
    CPKitGame* game = CPKitGame::Instance();
    if (!game) return;  // kit off: nothing is added, nothing asks the kit
    // The entry sits in the settings panel's last row, beside the store
    // button: the row of the two is centred, so neither covers the other.
    GameObject* canvas = GameObject::Find("Main UI");
    // Both lookups go by object name, so the settings panel must already be built and keep these
    // names. If either is missing, body is null and only the button is skipped; the host below is
    // still created.
    engine::Transform* body = canvas ? canvas->transform().Find("SettingsPanel/Body") : nullptr;
    if (body) {
        constexpr float kGap = 40, kEntry = 136;
        // These starting values apply when there is no store button: the entry's centre then lands
        // 0 + 40 + 68 = 108 units right of the middle.
        float rowTop = -1500, storeRight = 0;
        if (engine::Transform* store = body->Find("RateButton")) {
            RectTransform* r = RectTransform::Of(store->gameObject());
            const float width = r->sizeDelta.x;
            // Moving the store button left by half of the gap plus the entry keeps the pair
            // centred. For a store button 300 wide, its centre goes to -88 and its right edge to
            // 62, the entry's centre to 62 + 40 + 68 = 170, and the pair spans -238 to 238.
            r->anchoredPosition.x = -(kGap + kEntry) / 2;
            rowTop = r->anchoredPosition.y;
            storeRight = r->anchoredPosition.x + width / 2;
        }
        Game::UI::PushButton* more = BuildMoreGamesButton(body->gameObject());
        // BuildMoreGamesButton leaves the position to its caller, so the button is placed here on
        // the store button's row.
        RectTransform::Of(more->gameObject())
            ->Place({0.5f, 1}, {storeRight + kGap + kEntry / 2, rowTop}, {kEntry, kEntry});
    } else {
        engine::log::Error("Cross-promotion: no settings panel to hold the More games entry");
    }
    // The host is an object of its own, apart from the settings panel, so the tiles and the
    // level-up request do not depend on that panel being open or even found.
    GameObject* host = GameObject::Create("CPCreativeHost");
    host->AddComponent<CPCreativeHost>();
    host->AddComponent<CPLevelUpInterstitial>();
}

}  // namespace scenes
