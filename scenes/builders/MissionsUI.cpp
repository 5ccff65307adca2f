// Builds the missions interface for the 1080x1920 reference screen: the
// widget template, the popup, the pack panel, the notice and the badge, and
// hands the interface's game-event assets to the parts that raise them.
#include "scenes/builders/MissionsUI.h"

#include <string>

#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/RectTransform.h"
#include "missions/MissionsContent.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneUIParts.h"
#include "ui/CollectPopup.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/JackpotPopup.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/UIGameMission.h"
#include "ui/UIMissionBadge.h"
#include "ui/UIMissionNotification.h"
#include "ui/UIMissionsPack.h"
#include "ui/UIMissionsPopup.h"

namespace scenes {

using namespace engine;
using namespace engine::ui;
using namespace scenes::uiparts;
using Game::UI::PushButton;
using Game::UI::Tr;
using Image = engine::ui::Image;
using Text = engine::ui::Text;

namespace {

// Assembles the mission screens as object trees and gives each component the parts it drives. One
// builder makes a mission's widget in two sizes, and it is passed on as a template: the large size
// to the popup, the compact one to the pack panel and the notice. Popup, badge, pack panel and
// notice all receive the same shared mission pack, so they work from one state. The HUD step
// connects the counted game events first and goes on only with both a panel and a pack. It looks
// up the collect popups in the interface manager, so they must be there before it runs.
Game::Missions::CurrentMissionPack* Pack() { return Game::Missions::MissionsContent::sharedCurrentPack(); }

// Lays out one mission in fixed units, 900x150 compact or 860x220 full, and stores the parts in
// its UIGameMission component. The description runs along the top, progress and reward along the
// foot, and the claim button or the claimed marker stands at the right. Texts such as "(0/1)" and
// "$0" are only starting values.
GameObject* BuildMissionWidget(GameObject* parent, const Game::Services& services, bool compact) {
    const float w = compact ? 900.f : 860.f;
    const float h = compact ? 150.f : 220.f;
    GameObject* go = CreateUIObject("Mission", parent);
    RectTransform::Of(go)->sizeDelta = {w, h};
    go->AddComponent<CanvasGroup>();
    // MissionList does not stretch its rows, so this is the height that a row asks for in the
    // list. Keep it equal to the height in sizeDelta.
    go->AddComponent<LayoutElement>()->SetPreferredHeight(h);
    auto* widget = go->AddComponent<Game::UI::UIGameMission>(services);
    // Only the claim button takes taps: a widget passing by over the scene
    // leaves the buttons under it usable.
    widget->m_background = kit::Sliced(go, "art/ui/panel.svg", 36, Color::White());
    widget->m_background->raycastTarget = false;

    const float buttonW = compact ? 190.f : 210.f;
    // The 80 is the text's left margin of 30, the button's right margin of 24 and a gap of 26
    // between them. Compact: 900 - 190 - 80 = 630, so the text ends at 660 and the button begins
    // at 686.
    const float textW = w - buttonW - 80;
    const float low = compact ? 12.f : 28.f;
    Text* desc =
        kit::Label(go, "Description", "",
                   Style().Sized(compact ? 33.f : 36.f).Colored(kColors.ink).Aligned(TextAnchor::UpperLeft).Bold());
    // The compact size has almost no height to spare. The text covers 14 to 88 from the top,
    // leaving 62 of the 150, and the progress row reaches 12 + 48 = 60 from the bottom. A taller
    // box or a higher row would make them overlap.
    RectTransform::Of(desc->gameObject())
        ->Place({0, 1}, {30, compact ? -14.f : -20.f}, {textW, compact ? 74.f : 104.f});
    desc->resizeTextForBestFit = true;
    desc->resizeTextMinSize = 24;
    widget->m_descriptionText = desc;

    // Progress: a bar and the value over the target.
    GameObject* progress = CreateUIObject("Completion", go);
    RectTransform::Of(progress)->Place({0, 0}, {30, low}, {380, 48});
    GameObject* track = CreateUIObject("Track", progress);
    RectTransform::Of(track)->Place({0, 0.5f}, {0, 0}, {220, 36});
    kit::Sliced(track, "art/ui/hud/chip.svg", 18, Color{1, 1, 1, 0.9f})->raycastTarget = false;
    widget->completionBar = PillBar(track, kColors.good, 5);
    Text* value = kit::Label(progress, "Value", "(0/1)",
                             Style().Sized(32).Colored(kColors.muted).Aligned(TextAnchor::MiddleLeft).Bold());
    // Starts 14 past the 220 wide track and ends exactly at the row's 380 (234 + 146). Larger
    // counts shrink, down to size 20, to stay inside that width.
    RectTransform::Of(value->gameObject())->Place({0, 0.5f}, {234, 0}, {146, 48});
    value->resizeTextForBestFit = true;
    value->resizeTextMinSize = 20;
    widget->m_completionText = value;
    widget->m_completion = progress;

    // Reward, left of the claim button.
    GameObject* reward = CreateUIObject("Reward", go);
    // The 44 is the button's margin of 24 plus a gap of 20. In the full size the box runs from 860
    // - 254 - 180 = 426 to 606, only 16 past the end of the progress row at 410. Going 4 lower
    // centres its 56 height on the row's 48.
    RectTransform::Of(reward)->Place({1, 0}, {-(buttonW + 44), low - 4}, {180, 56});
    GameObject* coin = CreateUIObject("Coin", reward);
    RectTransform::Of(coin)->Place({0, 0.5f}, {0, 0}, {52, 52});
    kit::Picture(coin, "art/ui/hud/coin.svg");
    Text* gain = kit::Label(reward, "Gain", "$0",
                            Style().Sized(38).Colored(kColors.orangeText).Aligned(TextAnchor::MiddleLeft).Bold());
    RectTransform::Of(gain->gameObject())->Place({0, 0.5f}, {60, 0}, {120, 56});
    gain->resizeTextForBestFit = true;
    gain->resizeTextMinSize = 22;
    widget->m_coinGainText = gain;

    const float buttonH = compact ? 100.f : 130.f;
    PushButton* claim = Button(go, "ClaimButton", kColors.good, {buttonW, buttonH}, Tr("missions.claim"), 42);
    // "Récupérer", "Abholen", "受け取る": the caption shrinks to its button.
    claim->m_text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    claim->m_text->resizeTextForBestFit = true;
    claim->m_text->resizeTextMinSize = 22;
    RectTransform::Of(claim->gameObject())->Place({1, 0.5f}, {-24, 0}, {buttonW, buttonH});
    claim->m_bounceOnClick = true;
    widget->m_claimButton = claim;

    GameObject* marker = CreateUIObject("Claimed", go);
    // Uses the claim button's offset and width, so the two cover each other and should not show
    // together; the marker starts inactive. Compact, it is 150 - 30 = 120 high, and the 76 kept
    // for the check mark leaves 44 for the word.
    RectTransform::Of(marker)->Place({1, 0.5f}, {-24, 0}, {buttonW, h - 30});
    GameObject* check = CreateUIObject("Check", marker);
    RectTransform::Of(check)->Place({0.5f, 1}, {0, 0}, {72, 72});
    kit::Picture(check, "art/ui/check.svg");
    Text* claimedText = kit::Label(marker, "Text", Tr("missions.claimed"),
                                   Style().Sized(32).Colored(kColors.good).Aligned(TextAnchor::LowerCenter).Bold());
    // Under the check mark, never behind it; long words shrink.
    RectTransform::Of(claimedText->gameObject())->Stretch(0, 0, 76, 0);
    claimedText->resizeTextForBestFit = true;
    claimedText->resizeTextMinSize = 16;
    marker->SetActive(false);
    widget->m_claimedMarker = marker;
    return go;
}

// Adds a title ribbon across the card's top edge. Both callers pass an empty title and take the
// label through titleOut, to give it to their component as the header text; titleOut may be null.
GameObject* Ribbon(GameObject* card, const std::string& title, Text** titleOut) {
    GameObject* head = CreateUIObject("Header", card);
    auto* headRect = RectTransform::Of(head);
    headRect->anchorMin = {0, 1};
    headRect->anchorMax = {1, 1};
    headRect->pivot = {0.5f, 0.5f};
    // The anchors span the card's width, so -120 means 120 narrower than the card: 840 on a card
    // of 960. With the pivot in the middle, half of the 124 height hangs over the edge, and
    // content must start more than 62 below the card's top.
    headRect->sizeDelta = {-120, 124};
    headRect->anchoredPosition = {0, 0};
    // The border keeps 60 units at the left and right ends unstretched, so only the ribbon's
    // middle widens with the card.
    kit::Sliced(head, "art/ui/hud/ribbon.svg", 0, kColors.purple)->border = {60, 0, 60, 0};
    Text* t = kit::Label(
        head, "Title", title,
        Style().Sized(56).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold().OneLine().ShrinkTo(30));
    RectTransform::Of(t->gameObject())->Stretch(70, 70, 10, 26);
    if (titleOut) *titleOut = t;
    return head;
}

// Makes the column that holds the widgets. Nothing here scrolls or clips, so the caller's size has
// to fit the rows: in the popup 3 x 220 + 2 x 20 = 700, in the pack panel 3 x 150 + 2 x 12 = 474.
// More rows need a taller list and a taller card.
GameObject* MissionList(GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size, float spacing) {
    GameObject* list = CreateUIObject("Missions", parent);
    RectTransform::Of(list)->Place(anchor, position, size);
    auto* vl = list->AddComponent<VerticalLayoutGroup>();
    vl->spacing = spacing;
    // With fewer rows than the list has room for, the spare height stays empty instead of being
    // shared out among them.
    vl->childForceExpandHeight = false;
    return list;
}

}  // namespace

Template MissionWidgetTemplate(const Game::Services& services, bool compact) {
    // The function holds its own copy of the services and the size flag, so it can be called after
    // the caller's reference is gone. Each call builds a new widget under the given parent.
    return [services, compact](GameObject* parent) { return BuildMissionWidget(parent, services, compact); };
}

Game::UI::UIMissionsPopup* BuildMissionsPopup(GameObject* canvas, const Game::Services& services) {
    GameObject* go = CreateUIObject("MissionsPopup", canvas);
    // Set inactive before the component and the children are added, so all the fields below are
    // filled while the popup is still inactive.
    go->SetActive(false);
    auto* popup = go->AddComponent<Game::UI::UIMissionsPopup>(services);
    RectTransform::Of(go)->Stretch();
    GameObject* veil = CreateUIObject("Veil", go);
    RectTransform::Of(veil)->Stretch();
    kit::Sliced(veil, "art/ui/hud/veil.svg", 0, Color{0.04f, 0.07f, 0.14f, 0.72f});
    GameObject* card = CreateUIObject("Card", go);
    // Heights on the 1340 card, from the bottom: buttons 80 to 220, amount 300 to 420, reward
    // label 440 to 500, and the list from 540 to 1240. Moving one block means checking its
    // neighbours.
    RectTransform::Of(card)->Place({0.5f, 0.5f}, {0, 20}, {960, 1340});
    kit::Sliced(card, "art/ui/panel.svg", 36, kColors.sheet);
    Text* header = nullptr;
    Ribbon(card, "", &header);
    popup->m_headerText = header;

    PushButton* close = Button(card, "CloseButton", kColors.danger, {110, 110}, "", 10);
    RectTransform::Of(close->gameObject())->Place({1, 1}, {-20, -10}, {110, 110});
    close->m_bounceOnClick = true;
    GameObject* cross = CreateUIObject("Icon", close->gameObject());
    RectTransform::Of(cross)->Stretch(24, 24, 20, 28);
    close->m_icon = kit::Picture(cross, "art/ui/hud/close.svg");
    popup->m_closeButton = close;

    GameObject* list = MissionList(card, {0.5f, 1}, {0, -100}, {860, 700}, 20);
    popup->m_missionsContainer = list;
    popup->m_uiGameMissionTemplate = MissionWidgetTemplate(services, false);

    Text* rewardLabel = kit::Label(card, "RewardLabel", Tr("missions.reward"),
                                   Style().Sized(40).Colored(kColors.muted).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(rewardLabel->gameObject())->Place({0.5f, 0}, {0, 440}, {760, 60});
    GameObject* row = CreateUIObject("Amount", card);
    RectTransform::Of(row)->Place({0.5f, 0}, {0, 300}, {560, 120});
    kit::Sliced(row, "art/ui/hud/chip.svg", 30, Color::White());
    GameObject* coin = CreateUIObject("Coin", row);
    RectTransform::Of(coin)->Place({0, 0.5f}, {0, 0}, {130, 130});
    kit::Picture(coin, "art/ui/hud/coin.svg");
    Text* amount = kit::Label(row, "Value", "$0",
                              Style().Sized(70).Colored(kColors.goldText).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(amount->gameObject())->Stretch(110, 30, 0, 0);
    amount->resizeTextForBestFit = true;
    amount->resizeTextMinSize = 36;
    popup->m_coinGainText = amount;

    PushButton* plain = Button(card, "CollectButton", kColors.good, {380, 140}, Tr("collect.button"), 54);
    RectTransform::Of(plain->gameObject())->Place({0.5f, 0}, {-210, 80}, {380, 140});
    plain->m_bounceOnClick = true;
    popup->m_collectCoinsButton = plain;
    PushButton* triple = Button(card, "TripleButton", kColors.orange, {380, 140}, Tr("collect.triple"), 54);
    triple->MakeAdButton(services.App());
    triple->m_bounceOnClick = true;
    // The caption starts 110 from the left to make room for the video icon, which covers 24 to
    // 112.
    RectTransform::Of(triple->m_text->gameObject())->Stretch(110, 20, 0, 10);
    GameObject* video = CreateUIObject("Video", triple->gameObject());
    RectTransform::Of(video)->Place({0, 0.5f}, {24, 4}, {88, 88});
    kit::Picture(video, "art/ui/hud/video.svg");
    RectTransform::Of(triple->gameObject())->Place({0.5f, 0}, {210, 80}, {380, 140});
    popup->m_collectCoinsRewardButton = triple;
    // The parts that make up the view of a running pack, grouped so the popup can treat them as
    // one. The ribbon and the close button are left out, as they belong to the finished view too.
    // Anything new that concerns only a running pack belongs in this list.
    popup->m_packParts = {list, rewardLabel->gameObject(), row, plain->gameObject(), triple->gameObject()};

    Text* done = kit::Label(card, "FinishedMessage", Tr("missions.done"),
                            Style().Sized(52).Colored(kColors.ink).Aligned(TextAnchor::MiddleCenter).Bold());
    // Covers the card's middle, where the list and the reward label stand, so it must not show
    // together with the pack's parts. It starts inactive.
    RectTransform::Of(done->gameObject())->Place({0.5f, 0.5f}, {0, 0}, {800, 400});
    done->resizeTextForBestFit = true;
    done->resizeTextMinSize = 30;
    done->gameObject()->SetActive(false);
    popup->m_finishedMessage = done->gameObject();

    popup->m_currentMissions = Pack();
    return popup;
}

void BuildMissionsHud(GameObject* canvas, Game::Scene::MainScene::UI::MainPanel* panel,
                      Game::UI::MainSceneUIManager* uiManager, const Game::Services& services) {
    MainGameEvents& events = GameEvents();
    // The interface raises these where the player does what they count.
    if (panel) {
        // BuildRewardedOffers sets these same five fields from the same events. A change to one of
        // them has to be made in both places, or the result depends on which builder runs last.
        panel->m_aliensEvent = CountedEvent(events.aliens);
        panel->m_goldenEvent = CountedEvent(events.golden);
        panel->m_bulldozerEvent = CountedEvent(events.bulldozer);
        panel->m_vipEvent = CountedEvent(events.vip);
        panel->m_stripEvent = CountedEvent(events.strip);
    }
    if (uiManager) {
        uiManager->m_rvColect_Event = CountedEvent(events.rewardedCollect);
        uiManager->m_jackpotEvent = CountedEvent(events.jackpot);
        // The three popups share one collect event, so collecting counts the same in each. A popup
        // the manager does not have is skipped.
        if (auto* p = uiManager->GetPopup<Game::UI::CollectPopup>()) p->m_collectEvent = CountedEvent(events.collect);
        if (auto* p = uiManager->GetPopup<Game::UI::CollectPopupJackpot1>())
            p->m_collectEvent = CountedEvent(events.collect);
        if (auto* p = uiManager->GetPopup<Game::UI::JackpotPopup>()) p->m_collectEvent = CountedEvent(events.collect);
    }
    Game::Missions::CurrentMissionPack* pack = Pack();
    // The events above are connected even when there is no pack; only the visible parts are left
    // out.
    if (!pack || !panel) return;
    // Part of the panel's screen: over the panel, under every popup.
    GameObject* hud = panel->gameObject();
    (void)canvas;

    // Badge on the mission button.
    {
        // Without a mission button only the badge is skipped; the pack panel and the notice are
        // still built.
        if (PushButton* button = panel->m_missionButton.get()) {
            GameObject* badge = CreateUIObject("Badge", button->gameObject());
            RectTransform::Of(badge)->Place({1, 1}, {-6, -6}, {64, 64});
            kit::Picture(badge, "art/ui/hud/mission_badge.svg");
            Text* counter =
                kit::Label(badge, "Count", "0",
                           Style().Sized(36).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold());
            RectTransform::Of(counter->gameObject())->Stretch(0, 0, 0, 2);
            badge->SetActive(false);
            // The component sits on the button and not on the badge, so it stays active while the
            // badge graphics are hidden.
            auto* b = button->gameObject()->AddComponent<Game::UI::UIMissionBadge>();
            b->m_graphics = badge;
            b->m_counter = counter;
            b->m_missions = pack;
        }
    }

    // The pack panel, under the top bar; it waits above the screen.
    GameObject* packGo = CreateUIObject("MissionsPack", hud);
    RectTransform::Of(packGo)->Place({0.5f, 1}, {0, -300}, {960, 590});
    // Taps on the panel's face reach what lies under it (the mission button,
    // the booth): it only passes by. Its claim buttons still take taps.
    kit::Sliced(packGo, "art/ui/panel.svg", 36, kColors.sheet.WithAlpha(0.97f))->raycastTarget = false;
    auto* packPanel = packGo->AddComponent<Game::UI::UIMissionsPack>(services);
    Text* packHeader = nullptr;
    Ribbon(packGo, "", &packHeader);
    packPanel->m_headerText = packHeader;
    packPanel->m_missionsContainer = MissionList(packGo, {0.5f, 1}, {0, -92}, {900, 3 * 150 + 2 * 12}, 12);
    packPanel->m_uiGameMissionTemplate = MissionWidgetTemplate(services, true);
    packPanel->m_currentMissions = pack;
    packPanel->m_raceStartEvents = {Game::Events::GameEventListener(CountedEvent(events.levelUp)),
                                    Game::Events::GameEventListener(CountedEvent(events.city))};
    // At rest the panel's foot is 300 + 590 = 890 below the top of its parent. A slide of 1100
    // therefore carries it 210 past that edge; a lower or taller panel needs a longer slide.
    packPanel->m_slideDistance = 1100;

    // The notice of a completed mission, over the top bar's middle (the coins
    // and the station's name) between its corner buttons: never over the
    // road's booths or a button, for its two and a half seconds.
    GameObject* notice = CreateUIObject("MissionNotification", hud);
    RectTransform::Of(notice)->Place({0.5f, 1}, {0, -60}, {900, 150});
    // The mission's widget at the pack's size, shown smaller to fit there.
    notice->transform().localScale = {0.82f, 0.82f, 1};
    auto* notification = notice->AddComponent<Game::UI::UIMissionNotification>();
    notification->m_currentMissions = pack;
    notification->m_missionWidget = MissionWidgetTemplate(services, true);
    notification->m_notifDuration = 2.5f;
    // The notice and the pack panel know each other: the notice holds the panel, and the panel
    // asks through noticeShowing whether a notice is up.
    notification->m_packPanel = packPanel;
    engine::Ref<Game::UI::UIMissionNotification> noticeRef(notification);
    // The Ref is tested before use, so once the notice is destroyed the answer is simply false.
    packPanel->noticeShowing = [noticeRef] { return noticeRef && noticeRef->currentNotif() != nullptr; };
}

}  // namespace scenes
