// Frames shared by the map, settings and rating screens.
#pragma once

#include <string>

#include "scenes/MainSceneUIParts.h"

namespace scenes::ui {

// A full-screen panel: a sheet, a title ribbon and a back button; returns
// the body area under the ribbon. `back` receives the button.
inline engine::GameObject* PanelFrame(engine::GameObject* panel, const std::string& title,
                                      Game::UI::PushButton** back) {
    using namespace engine;
    using namespace engine::ui;
    using namespace scenes::uiparts;
    // The panel fills its parent, so the sheet set as its background covers everything behind the
    // screen.
    RectTransform::Of(panel)->Stretch();
    kit::Sliced(panel, "art/ui/hud/veil.svg", 0, kColors.sheet);
    GameObject* head = CreateUIObject("Header", panel);
    auto* hr = RectTransform::Of(head);
    // Both anchors sit on the panel's top edge and the pivot is the header's own top, so it hangs
    // down 220 units. A width delta of 0 keeps it as wide as the panel.
    hr->anchorMin = {0, 1};
    hr->anchorMax = {1, 1};
    hr->pivot = {0.5f, 1};
    hr->sizeDelta = {0, 220};
    hr->anchoredPosition = {0, 0};
    kit::Sliced(head, "art/ui/hud/topbar.svg", 44, Color::White());
    Text* t = kit::Label(head, "Title", title,
                         Style().Sized(64).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    // The 200-unit side insets keep the title clear of the back button, which covers 40 to 164
    // from the left.
    RectTransform::Of(t->gameObject())->Stretch(200, 200, 40, 40);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 36;
    Game::UI::PushButton* b = IconButton(head, "Back", kColors.accentDark, {124, 124}, "art/ui/hud/nav.svg");
    RectTransform::Of(b->gameObject())->Place({0, 0.5f}, {40, 0}, {124, 124});
    if (b->m_icon) b->m_icon->transform().localScale = {-1, 1, 1};  // the chevron points back
    if (back) *back = b;
    GameObject* body = CreateUIObject("Body", panel);
    // The top inset equals the header's height of 220; change the two together or the body slides
    // under the ribbon.
    RectTransform::Of(body)->Stretch(0, 0, 220, 0);
    return body;
}

// A popup's veil and centred white card with a title ribbon; returns the card.
inline engine::GameObject* PopupCard(engine::GameObject* popup, float height, const std::string& title) {
    using namespace engine;
    using namespace engine::ui;
    using namespace scenes::uiparts;
    RectTransform::Of(popup)->Stretch();
    GameObject* veil = CreateUIObject("Veil", popup);
    RectTransform::Of(veil)->Stretch();
    kit::Sliced(veil, "art/ui/hud/veil.svg", 0, Color{0.04f, 0.07f, 0.14f, 0.72f});
    GameObject* card = CreateUIObject("Card", popup);
    RectTransform::Of(card)->Place({0.5f, 0.5f}, {0, 40}, {920, height});
    kit::Sliced(card, "art/ui/panel.svg", 36, Color::White());
    GameObject* head = CreateUIObject("Header", card);
    auto* hr = RectTransform::Of(head);
    hr->anchorMin = {0, 1};
    hr->anchorMax = {1, 1};
    // A centred pivot on the card's top edge makes the ribbon straddle it: of its 124 units, 62
    // stand above the card. The delta of -120 makes it 800 wide on the 920 card.
    hr->pivot = {0.5f, 0.5f};
    hr->sizeDelta = {-120, 124};
    hr->anchoredPosition = {0, 0};
    kit::Sliced(head, "art/ui/hud/ribbon.svg", 0, kColors.accentDark)->border = {60, 0, 60, 0};
    Text* t = kit::Label(head, "Title", title,
                         Style().Sized(54).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
    // Insets of 10 above and 26 below lift the title 8 units over the ribbon's middle.
    RectTransform::Of(t->gameObject())->Stretch(70, 70, 10, 26);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 30;
    return card;
}

}  // namespace scenes::ui
