// The screens of the game, one row each. Builders set the player up, build
// what the screen belongs to and open it; the stage steps a few frames
// afterwards so tweens settle and every label holds its text.
#include "scenes/screens/ScreenCatalog.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "ads/EditorAdTemplates.h"
#include "app/ApplicationManager.h"
#include "app/GDPRPanel.h"
#include "app/LoadingScreen.h"
#include "app/VeltraneRemoteData.h"
#include "core/BigInteger.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Language.h"
#include "engine/core/Engine.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Template.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/EventSystem.h"
#include "game/Toll.h"
#include "game/Upgrade.h"
#include "scenes/InitScene.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneHeadless.h"
#include "scenes/MainSceneUI.h"
#include "scenes/StandaloneServices.h"
#include "sdk/GDPRCanvas.h"
#include "ui/CollectPopup.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/InformationPopup.h"
#include "ui/JackpotPopup.h"
#include "ui/LeaveGamePopup.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/MapPanel.h"
#include "ui/OfflineEarningPopup.h"
#include "ui/RatingPopup.h"
#include "ui/SettingsPanel.h"
#include "ui/StationOpenedBanner.h"
#include "ui/Strip.h"
#include "ui/TabButton.h"
#include "ui/UIMissionNotification.h"
#include "ui/UIMissionsPack.h"
#include "ui/UIMissionsPopup.h"
#include "ui/UnlockPopup.h"
#include "ui/UpgradeButton.h"
#include "ui/VipPopup.h"

namespace scenes::screens {

namespace {

using core::BigInteger;
using Game::UI::Tr;

// The heads-up display of a player at `level` with `stations` stations.
std::function<void(ScreenStage&)> Hud(int level, int stations, int64_t coins, int64_t pending) {
    // Nothing is built yet: the values are captured by copy and used when the returned function
    // runs. The player and both amounts are set before BuildMainScene, so the display is built
    // from them.
    return [=](ScreenStage& s) {
        s.SetPlayer(level, stations);
        s.datas().coins(BigInteger(coins));
        s.datas().pendingCoins(BigInteger(pending));
        s.BuildMainScene();
    };
}

// A popup of the main scene opened over a player at level 17.
template <class P>
std::function<void(ScreenStage&)> Popup(std::function<void(ScreenStage&, P*)> fill = {}) {
    // `fill` is copied into the returned function, because the temporary passed in a table row is
    // gone by the time the screen is opened.
    return [fill](ScreenStage& s) {
        s.SetPlayer(17, 2);
        s.datas().coins(BigInteger(98765432));
        s.datas().pendingCoins(BigInteger(4321987));
        // Set before the scene is built, so popups that offer a rewarded video find one available
        // from the start.
        s.standalone().rewardedVideoAvailable = true;
        s.BuildMainScene();
        P* p = s.ui() ? s.ui()->template OpenPopup<P>() : nullptr;
        // `fill` runs only once the popup is open; without an interface manager or a popup the
        // screen simply stays at the main display.
        if (p && fill) fill(s, p);
    };
}

// The panel counterpart of Popup: same player and coins, but no pending amount and no step for
// filling it in.
template <class P>
std::function<void(ScreenStage&)> Panel() {
    return [](ScreenStage& s) {
        s.SetPlayer(17, 2);
        s.datas().coins(BigInteger(98765432));
        s.BuildMainScene();
        if (s.ui()) s.ui()->template OpenPanel<P>(true, false);
    };
}

// Every booth of the station in fury mode with a queue waiting: the world's
// own labels over the road.
void BusyRoad(ScreenStage& s, int level, int stations) {
    // The second pair of parentheses runs the function Hud returns, so the scene is built here and
    // everything below works on live booths. Whatever the display must start with has to be set
    // before calling BusyRoad.
    Hud(level, stations, 1234567, 45678)(s);
    const std::string selected = "Farm " + std::to_string(s.datas().selectedFarm());
    for (Game::Toll* toll : engine::GameObject::FindObjectsOfType<Game::Toll>()) {
        // Climbs from the booth to its nearest ancestor whose name starts with "Farm "; rfind with
        // position 0 tests only the beginning of the name.
        engine::Transform* farm = toll->transform().parent();
        while (farm && farm->gameObject()->name().rfind("Farm ", 0) != 0) farm = farm->parent();
        // Skips booths of other stations. The name must match whole, so "Farm 1" does not also
        // catch "Farm 10".
        if (!farm || farm->gameObject()->name() != selected) continue;
        toll->fever = true;
        // A full meter and a long timer keep fury mode running through the frames stepped
        // afterwards.
        toll->m_feverMeter = 1;
        toll->m_feverTimer = 60;
        if (toll->m_queueText) toll->m_queueText->SetText("+12");
        if (toll->m_queueUI) toll->m_queueUI->SetActive(true);
    }
}

// A station of `lanes` lanes (four fill the screen's width).
void Lanes(ScreenStage& s, int lanes) {
    // Only prepares the player data and builds nothing. Callers follow it with BusyRoad at the
    // same level 40 and two stations, so the selected station stays the same when SetPlayer runs
    // again.
    s.SetPlayer(40, 2);
    // Starts at 1 because lane 0 is taken as already open: Lanes(s, 4) unlocks 1, 2 and 3, and
    // Lanes(s, 1) unlocks nothing.
    for (int lane = 1; lane < lanes; ++lane) s.datas().UnlockLane(lane);
}
void FourLanes(ScreenStage& s) { Lanes(s, 4); }

// The road at `lanes` lanes in fury mode, queues waiting, with every booster
// running, the doubling timer and its extension offer and a limited offer:
// everything the interface can put over the road at once.
std::function<void(ScreenStage&)> RoadWithOffers(int lanes) {
    return [lanes](ScreenStage& s) {
        Lanes(s, lanes);
        // The boosters and the doubling time go into the player data before BusyRoad builds the
        // scene, so the interface comes up with them already running.
        s.datas().IncreaseBoosterTime(Game::Boosters::BoosterType::GoldenVehicle, 1);
        s.datas().IncreaseBoosterTime(Game::Boosters::BoosterType::AlienInvasion, 1);
        s.datas().moneyMultiplierRemainingTime(299);
        BusyRoad(s, 40, 2);
        // Raised after the scene is built, since an event invoked earlier would find no panel
        // listening.
        Game::Scene::MainScene::UI::MainPanel::OnDisplayLimitedBooster.Invoke(Game::Boosters::BoosterType::Buldozer);
        // The strip's button is switched on directly, without waiting for the game to decide to
        // offer it.
        for (auto* strip : engine::GameObject::FindObjectsOfType<Game::Scene::MainScene::UI::Strip>())
            if (auto* b = strip->m_button.get()) b->gameObject()->SetActive(true);
        s.Step(30);
    };
}

// Goes through the panel's own collect handler rather than OpenPopup, so the popup is opened the
// way the game does it. The pending amount must be set first.
void OpenCollect(ScreenStage& s, int64_t pending) {
    s.SetPlayer(17, 2);
    s.datas().pendingCoins(BigInteger(pending));
    s.BuildMainScene();
    if (s.panel()) s.panel()->OnCollectCoins();
}

// A row holds an identifier, a title and the function that builds the screen; the two ad rows add
// a final flag. Calls such as Hud(...) here only return functions, so making the table touches
// neither the player nor the engine's world.
std::vector<Screen> Table() {
    return {
        {"hud_level1", "Heads-up display: first start", Hud(1, 1, 0, 0)},
        {"missions_pack", "Mission pack sliding in",
         [](ScreenStage& s) {
             // Must come before Hud, because BuildMainScene reads the flag while it runs and would
             // otherwise slide the pack away.
             s.keepMissionPack = true;
             Hud(3, 1, 1234, 56)(s);
             s.Step(90);  // its missions revealed
         }},
        {"missions_popup", "Missions popup",
         Popup<Game::UI::UIMissionsPopup>([](ScreenStage& s, Game::UI::UIMissionsPopup*) { s.Step(120); })},
        {"missions_popup_claimed", "Missions popup with a reward claimed",
         [](ScreenStage& s) {
             // Reaches the current pack through the notification component, the same route
             // mission_notice uses. Only missions that are already completed are marked claimed;
             // empty slots and unfinished ones are passed over.
             s.SetPlayer(17, 2);
             s.BuildMainScene();
             auto* notice = engine::GameObject::FindObjectOfType<Game::UI::UIMissionNotification>();
             if (Game::Missions::CurrentMissionPack* pack = notice ? notice->m_currentMissions.get() : nullptr)
                 for (int i = 0; i < Game::Missions::MissionPack::kMissionCount; ++i)
                     if (Game::Missions::Mission* m = (*pack)[i]; m && m->completed()) m->claimed(true);
             // Opened after the claims, so the popup shows the reward as already taken.
             if (s.ui()) s.ui()->OpenPopup<Game::UI::UIMissionsPopup>();
             s.Step(120);
         }},
        {"mission_notice", "A mission just completed: its notice over the top bar",
         [](ScreenStage& s) {
             Hud(3, 1, 1234, 56)(s);
             auto* notice = engine::GameObject::FindObjectOfType<Game::UI::UIMissionNotification>();
             Game::Missions::CurrentMissionPack* pack = notice ? notice->m_currentMissions.get() : nullptr;
             // A non-null pack implies a non-null notice, so checking the pack and its first
             // mission is enough. The mission need not be completed for the notice to be
             // requested.
             if (pack && (*pack)[0]) notice->Notify((*pack)[0]);
             s.Step(20);
         }},
        {"hud_level17", "Heads-up display: level 17, two stations", Hud(17, 2, 1234567, 45678)},
        {"hud_level1234", "Heads-up display: level 1234, every station",
         Hud(1234, 99, 987654321987654321, 123456789123456)},
        {"hud_level9999", "Heads-up display: level 9999", Hud(9999, 99, 0, 0)},
        {"tutorial", "First start: the tutorial's hint",
         [](ScreenStage& s) {
             // The stage's constructor marks the tutorial as completed; this undoes it before the
             // scene is built.
             s.datas().haveCompleteTutorial(false);
             Hud(1, 1, 0, 0)(s);
         }},
        {"upgrade_milestone", "Upgrades: a gold price for the first time, and what it means",
         [](ScreenStage& s) {
             s.SetPlayer(17, 2);
             s.datas().coins(BigInteger(98765432));
             // Four spawn rate levels are added directly to the selected station, so SetPlayer has
             // to have chosen that station first.
             for (int i = 0; i < 4; ++i)
                 s.datas().IncreaseUpgradeLevel(s.datas().selectedFarm(), Game::UpgradeType::SpawnRate);
             // Forgets that the hint was shown before. The preference must be gone before the
             // buttons are built, or a hint already seen would not come up again.
             engine::PlayerPrefs::DeleteKey(Game::Scene::MainScene::UI::UpgradeButton::kStepHintShownKey);
             s.BuildMainScene();
         }},
        {"road_busy", "Road: fury mode and a queue, one lane", [](ScreenStage& s) { BusyRoad(s, 3, 1); }},
        {"road_busy_lanes", "Road: fury mode and queues, every lane",
         [](ScreenStage& s) {
             // The lanes are unlocked first, because BusyRoad builds the road from the player data
             // and fills the booths it finds.
             FourLanes(s);
             BusyRoad(s, 40, 2);
         }},
        {"road_offers", "Road at four lanes with boosters, the strip and a limited offer running", RoadWithOffers(4)},
        {"road_lanes1", "Road at one lane, offers up", RoadWithOffers(1)},
        {"road_lanes6", "Road at six lanes, offers up", RoadWithOffers(6)},
        {"road_lanes10", "Road at ten lanes, offers up", RoadWithOffers(10)},
        {"hud_stations_tab", "Heads-up display: stations tab",
         [](ScreenStage& s) {
             Hud(17, 2, 1234567, 0)(s);
             // Without a panel there are no tabs to press. Otherwise the stations tab is chosen by
             // invoking its click event, which runs the same handlers as a press.
             if (!s.panel()) return;
             for (auto& tab : s.panel()->m_tabButtons)
                 if (tab && tab->m_tabType == Game::UI::TabButton::Tab::Farms && tab->m_tabButton)
                     tab->m_tabButton->onClick.Invoke();
         }},
        {"collect", "Collect popup", [](ScreenStage& s) { OpenCollect(s, 4321987); }},
        {"collect_jackpot", "Collect popup, jackpot variant",
         Popup<Game::UI::CollectPopupJackpot1>([](ScreenStage&, Game::UI::CollectPopupJackpot1* p) {
             // A spin is ready: the button takes the gauge's place.
             if (p->m_jackpotButton) p->m_jackpotButton->gameObject()->SetActive(true);
             if (p->m_jackpotProgressFrame) p->m_jackpotProgressFrame->SetActive(false);
         })},
        {"jackpot", "Jackpot machine", Popup<Game::UI::JackpotPopup>()},
        {"offline", "Offline earnings popup",
         Popup<Game::UI::OfflineEarningPopup>(
             [](ScreenStage&, Game::UI::OfflineEarningPopup* p) { p->SetValue(BigInteger(7654321)); })},
        {"vip", "VIP popup", Popup<Game::UI::VipPopup>()},
        {"unlock", "Locked station popup",
         Popup<Game::UI::UnlockPopup>([](ScreenStage&, Game::UI::UnlockPopup* p) { p->Init(2); })},
        {"leave", "Leave the game popup", Popup<Game::UI::LeaveGamePopup>()},
        {"information", "Information popup",
         Popup<Game::UI::InformationPopup>([](ScreenStage&, Game::UI::InformationPopup* p) {
             // The texts are borrowed from existing translations, which lets the popup follow the
             // stage's language.
             p->title(Tr("stations.title"));
             p->message(Tr("unlock.locked"));
         })},
        {"processing", "Processing (loading an ad)",
         [](ScreenStage& s) {
             Hud(17, 2, 1234567, 0)(s);
             if (s.ui()) s.ui()->OpenProcessingPopup(Tr("processing.loadingAd"));
         }},
        {"map", "World map", Panel<Game::UI::MapPanel>()},
        {"station_opened", "A station just bought: its banner and confetti",
         [](ScreenStage& s) {
             Hud(10, 2, 1234, 0)(s);
             if (auto* b = engine::GameObject::FindObjectOfType<Game::UI::StationOpenedBanner>()) {
                 // Stations count from zero: the player above owns two, so index 1 is the one just
                 // bought and the one selected.
                 b->Celebrate(1);
                 // Waits out the banner's delay plus 0.4 seconds, counted at 60 frames a second.
                 // With a delay of 0.6 that is 1.0 * 60 = 60 frames.
                 s.Step(static_cast<int>((b->m_delay + 0.4f) * 60));
             }
         }},
        {"settings", "Settings", Panel<Game::UI::SettingsPanel>()},
        {"rating_like", "Rating: do you like the game?", Popup<Game::UI::RatingPopup>()},
        {"rating_rate", "Rating: rate us",
         Popup<Game::UI::RatingPopup>([](ScreenStage&, Game::UI::RatingPopup* p) { p->OpenRatePanel(); })},
        {"consent", "Consent popup",
         [](ScreenStage&) { engine::Instantiate(SDKBundle::GDPRCanvasTemplate(scenes::ConsentTexts())); }},
        {"consent_game", "Consent panel (the game's own look)",
         [](ScreenStage&) {
             // The panel is activated here, since building it does not by itself put it on show; a
             // null result leaves the screen empty.
             if (Game::GDPRPanel* p = scenes::BuildConsentPanel()) p->gameObject()->SetActive(true);
         }},
        {"loading", "Loading screen",
         [](ScreenStage&) {
             // The screen has to exist before the static calls that follow can act on it. Hiding
             // the splash first leaves the plain loading view.
             scenes::BuildLoadingScreen();
             Game::UI::LoadingScreen::HideSplashScreen();
             Game::UI::LoadingScreen::Show("");
         }},
        {"splash", "Splash screen",
         [](ScreenStage&) {
             scenes::BuildLoadingScreen();
             Game::UI::LoadingScreen::ShowSplashScreen();
         }},
        {"ad_interstitial", "Simulated interstitial ad",
         [](ScreenStage&) {
             // The words are set before the template is loaded and instantiated, so the ad comes
             // up with its texts.
             AdsManagement::EditorAdTemplates::SetWords(scenes::AdWords());
             engine::Instantiate(AdsManagement::EditorAdTemplates::Load("EditorIniterstitial"));
         },
         true},
        {"ad_rewarded", "Simulated rewarded video ad",
         [](ScreenStage&) {
             AdsManagement::EditorAdTemplates::SetWords(scenes::AdWords());
             engine::Instantiate(AdsManagement::EditorAdTemplates::Load("EditorRewardedVideo"));
         },
         true},
    };
}

}  // namespace

// Built on the first call and kept until the program ends, so references to rows stay valid.
// Initialization of a local static happens once even with several threads.
const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = Table();
    return screens;
}

// Checks whatever is in the world at the moment of the call, so a screen must be opened and
// stepped first.
std::vector<engine::ui::LayoutFault> CheckScreenLayout() {
    engine::ui::LayoutCheckOptions options;
    // Objects inside these three are excused for covering others: the mission pack, its notice and
    // the station banner are meant to slide over the display for a moment.
    options.coversByDesign = [](const engine::GameObject* go) {
        return go->GetComponentInParent<Game::UI::UIMissionsPack>() != nullptr ||
               go->GetComponentInParent<Game::UI::UIMissionNotification>() != nullptr ||
               go->GetComponentInParent<Game::UI::StationOpenedBanner>() != nullptr;
    };
    // The amounts a payment sends rising from the booth (the gain effect's
    // own world canvas).
    options.fliesByDesign = [](const engine::GameObject* go) {
        // Looks at the canvas the object belongs to, matched by name; renaming that canvas would
        // make the rising amounts count as faults.
        const auto* canvas = go->GetComponentInParent<engine::ui::Canvas>();
        return canvas && canvas->gameObject()->name() == "Gain";
    };
    return engine::ui::CheckLayout(options);
}

// Works from the live game, not from a stage. After the level 17 display with two stations the
// text begins "level 17, station 2", since the stored index 1 is shown counting from one.
std::string DescribeScreenState() {
    std::string out;
    if (const Game::GameDatas* d = Game::ApplicationManager::datas()) {
        const int farm = d->selectedFarm();
        out = "level " + std::to_string(d->level()) + ", station " + std::to_string(farm + 1) + ", " +
              std::to_string(Game::Upgrade::GetUnlockedLanes(farm)) + " lanes";
    }
    if (auto* ui = engine::GameObject::FindObjectOfType<Game::UI::MainSceneUIManager>()) {
        if (Game::UI::AUIPanel* p = ui->currentPanel.get()) out += ", panel " + p->gameObject()->name();
        if (Game::UI::AUIPopup* p = ui->GetActivePopup()) out += ", popup " + p->gameObject()->name();
    }
    // Nothing was added when there is neither player data nor a main scene interface, as on the
    // consent and loading screens of a game not yet running.
    return out.empty() ? "start-up" : out;
}

// Copies the names into strings the caller owns. Each one can be passed as the language of a
// ScreenStage.
std::vector<std::string> Languages() {
    std::vector<std::string> out;
    for (std::string_view name : Game::Types::kLanguageNames) out.emplace_back(name);
    return out;
}

// The order matters: a fresh world first, then screen size and language, then the session with its
// player data. Screens that never call BuildMainScene rely on this setup alone.
ScreenStage::ScreenStage(int width, int height, const std::string& language) : m_language(language) {
    engine::EngineOptions options;
    options.isolatedDataFolder = false;
    engine::Engine::StartFreshWorld(options);
    // Kept so that the destructor can put the design size back; it has to be read before the next
    // line changes it.
    m_designBefore = engine::Screen::designSize();
    engine::Screen::SetDesignSize(kDesignWidth, kDesignHeight);  // as the game lays its screens out
    engine::Screen::SetResolution(width, height);
    // The texts are loaded once and reused by later stages; only the current language is set each
    // time.
    if (!Game::UI::Localization::loaded()) Game::UI::Localization::Load();
    Game::UI::Localization::SetCurrentLanguage(language);
    m_session = std::make_unique<MainSceneSession>(Game::VeltraneRemoteData::LoadShippedConfig());
    // A name that matches no language gives the player data English.
    m_session->datas().language(Game::Types::LanguageFromName(language).value_or(Game::Types::Language::English));
    // Keeps the tutorial out of the screens; the row that shows it turns this off again.
    m_session->datas().haveCompleteTutorial(true);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
}

// A destructor's body runs before the members are destroyed, so m_session still holds the player
// data while the world is cleared.
ScreenStage::~ScreenStage() {
    engine::Engine::StartFreshWorld();  // the scene goes before the player data it points at
    engine::Screen::SetDesignSize(int(m_designBefore.x), int(m_designBefore.y));
}

// The session owns both objects, so these references are valid only as long as the stage.
Game::GameDatas& ScreenStage::datas() { return m_session->datas(); }
StandaloneServices& ScreenStage::standalone() { return m_session->standalone(); }

void ScreenStage::SetPlayer(int level, int stations) {
    Game::GameDatas& d = datas();
    d.level(level);
    // Limits the request to the number of stations in the configuration, which lets rows pass 99
    // to mean every station.
    const int count = std::min(stations, int(m_session->config().GetMaxFarmCount()));
    // Only ever unlocks: a later call with a smaller count leaves the earlier stations open.
    for (int i = 0; i < count; ++i)
        if (!d.IsFarmUnlocked(i)) d.UnlockFarm(i);
    // Selects the last station counted: with two stations that is index 1. A count of zero gives
    // index 0 rather than -1.
    d.selectedFarm(std::max(0, count - 1));
}

// Builds the world first, then the interface over the context it returns. SetPlayer and any
// amounts belong before this call; ui() and panel() are filled in only at its end.
void ScreenStage::BuildMainScene() {
    MainSceneContext context = BuildMainSceneWorld(m_session->services());
    // The shared ad player must be in the context before the interface is built from it.
    context.ads = &Game::AdsFacadePlayer::Shared();
    BuildMainSceneUI(context);
    // Half a second: the camera eases to the station's framing.
    Step(30);
    // The mission pack slides in at every start and leaves by itself: the
    // screens show the display as it stands once it has gone (the pack has
    // a screen of its own).
    if (auto* pack = engine::GameObject::FindObjectOfType<Game::UI::UIMissionsPack>(); pack && !keepMissionPack) {
        bool gone = false;
        // Subscribed before Hide, so an end raised at once is not missed. The callback writes to
        // the local flag by reference, so it must not be called after this block.
        engine::Subscription hidden = pack->onHideEnd.Subscribe([&gone] { gone = true; });
        pack->Hide();
        // Stops at the first frame after the pack reports it is gone. The limit of 300 frames,
        // five seconds at 60 a second, keeps a missing event from looping forever.
        for (int i = 0; i < 300 && !gone; ++i) Step(1);
    }
    // Looked up after the stepping; both pointers may be null, which is why the rows test ui() and
    // panel() before using them.
    m_ui = engine::GameObject::FindObjectOfType<Game::UI::MainSceneUIManager>();
    m_panel = m_ui ? m_ui->GetPanel<Game::Scene::MainScene::UI::MainPanel>() : nullptr;
}

// Advances the engine frame by frame before returning, so callers see the result at once. At 60
// frames a second, 30 steps make half a second.
void ScreenStage::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::Get().Step();
}

}  // namespace scenes::screens
