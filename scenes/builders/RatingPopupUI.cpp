// The rating popup: the like page, then the rate page with five stars.
#include <string>

#include "app/RatingPrompt.h"
#include "data/Settings.h"
#include "engine/net/UrlOpener.h"
#include "scenes/builders/ScreenParts.h"
#include "scenes/builders/WorldScreens.h"
#include "ui/Localization.h"
#include "ui/RatingPopup.h"

namespace scenes::ui {

using namespace engine;
using namespace engine::ui;
using namespace scenes::uiparts;
using Game::UI::PushButton;
using Game::UI::Tr;
using Image = engine::ui::Image;
using Text = engine::ui::Text;

namespace {

// Builds the rating popup as two pages on one card and connects its answers to the rating prompt.
// Both pages fill the same area below the title, so one is shown at a time: the like page is
// active at first and the rate page is not. The popup component receives the pages, their buttons
// and the three answer callbacks, and the popup is returned inactive.
GameObject* Page(GameObject* card, const char* name, const std::string& message) {
    GameObject* page = CreateUIObject(name, card);
    RectTransform::Of(page)->Stretch(0, 0, 80, 0);
    Text* msg = kit::Label(page, "Message", message,
                           Style().Sized(48).Colored(kColors.ink).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(msg->gameObject())->Place({0.5f, 1}, {0, -40}, {800, 140});
    msg->resizeTextForBestFit = true;
    msg->resizeTextMinSize = 28;
    return page;
}

PushButton* PageButton(GameObject* page, const char* name, Color tint, const std::string& caption, float x) {
    PushButton* b = Button(page, name, tint, {380, 140}, caption, 50);
    // The pages pass x as -200 and 200, so two buttons of 380 reach from -390 to -10 and from 10
    // to 390, with a gap of 20.
    RectTransform::Of(b->gameObject())->Place({0.5f, 0}, {x, 60}, {380, 140});
    b->m_bounceOnClick = true;
    b->m_text->resizeTextForBestFit = true;
    b->m_text->resizeTextMinSize = 26;
    return b;
}

}  // namespace

Game::UI::RatingPopup* BuildRatingPopup(GameObject* canvas, const Game::Services& services) {
    GameObject* go = CreateUIObject("RatingPopup", canvas);
    go->SetActive(false);
    auto* popup = go->AddComponent<Game::UI::RatingPopup>(services);
    GameObject* card = PopupCard(go, 760, Tr("rating.title"));

    GameObject* like = Page(card, "LikePage", Tr("rating.like"));
    GameObject* heart = CreateUIObject("Heart", like);
    RectTransform::Of(heart)->Place({0.5f, 0.5f}, {0, 10}, {200, 200});
    kit::Picture(heart, "art/ui/settings/heart.svg");
    popup->m_likeLayout = like;
    popup->m_noLikeButton = PageButton(like, "NoLike", kColors.slate, Tr("rating.notReally"), -200);
    popup->m_yesLikeButton = PageButton(like, "YesLike", kColors.good, Tr("rating.yes"), 200);

    GameObject* rate = Page(card, "RatePage", Tr("rating.rate"));
    GameObject* stars = CreateUIObject("Stars", rate);
    RectTransform::Of(stars)->Place({0.5f, 0.5f}, {0, 10}, {800, 150});
    for (int i = 0; i < 5; ++i) {
        GameObject* star = CreateUIObject("Star " + std::to_string(i + 1), stars);
        // A step of 156 leaves 16 between stars of 140. The fifth starts at 20 + 4 x 156 = 644 and
        // ends at 784, inside the row's 800; a sixth would not fit.
        RectTransform::Of(star)->Place({0, 0.5f}, {20.f + 156.f * static_cast<float>(i), 0}, {140, 140});
        kit::Picture(star, "art/ui/settings/star.svg");
    }
    popup->m_topLayout = stars;
    popup->m_rateLayout = rate;
    popup->m_noRateButton = PageButton(rate, "Later", kColors.slate, Tr("rating.later"), -200);
    popup->m_yesRateButton = PageButton(rate, "Rate", kColors.orange, Tr("rating.rateNow"), 200);
    rate->SetActive(false);

    // The answers go to the rating prompt; a rating also opens the store page.
    popup->onPositive = [] {
        // Recorded before the store page is tried, so the rating counts even when there is no page
        // to open. An unregistered or empty setting opens nothing.
        Game::RatingPrompt::Main().Rated();
        const std::string store =
            Game::Settings::IsRegistered("storePageUrl") ? Game::Settings::GetString("storePageUrl") : "";
        if (!store.empty()) engine::UrlOpener::Open(store);
    };
    // A negative and a neutral answer have the same effect: the prompt is postponed and no page
    // opens.
    popup->onNegative = [] { Game::RatingPrompt::Main().Postpone(); };
    popup->onNeutral = [] { Game::RatingPrompt::Main().Postpone(); };
    return popup;
}

}  // namespace scenes::ui
