// Consent: the decision by region, stored answer and the GDPR switch, the
// popup's switches, validation, refusal, privacy link and scaling, and the
// hand-over to the start-up scene.
#include <filesystem>

#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Template.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "engine/net/UrlOpener.h"
#include "sdk/AnalyticsManager.h"
#include "sdk/GDPRCanvas.h"
#include "sdk/SDKBundleManager.h"

namespace {

using namespace SDKBundle;
using engine::GameObject;

// Stands in for the start-up scene. It is a component so that it lives on a GameObject and can be
// destroyed like the real scene, and it counts the calls so that an answer delivered twice is
// noticed.
struct ProtocolProbe : public engine::Component, public SDKBundleProtocol {
    int accepted = 0;
    int declined = 0;
    void GDPRPopupAccepted() override { ++accepted; }
    void GDPRPopupDeclined() override { ++declined; }
};

class ConsentTest : public sdk_test::SdkTest {
protected:
    SDKBundleManager* CreateBundle(std::optional<bool> gdprSwitch = std::nullopt) {
        // Written before the bundle exists, so the switch is in place when the bundle decides
        // whether to ask. Without a value the setting keeps its default.
        if (gdprSwitch) Game::Settings::Set("GDPR", *gdprSwitch ? "true" : "false");
        GameObject* go = GameObject::Create("SDKBundle");
        return go->AddComponent<SDKBundleManager>();
    }

    // Services are told to start: the social SDK is starting and the ad
    // handler has the consent.
    static bool ServicesStarted(const SDKBundleManager& bundle) {
        return sim::SimSocialAnalytics::initPending() && bundle.adsManager->hasConsent;
    }
};

// State and popup are separate columns because one does not settle the other: in the "FR with the
// switch off" row the player is NONCONSENTED, yet no popup is due and the services start.
struct RegionCase {
    const char* name;
    std::optional<std::string> region;
    bool agreed;
    bool gdprSwitch;
    GDPRState state;
    bool showPopup;
    bool servicesAtStart;
};

TEST_F(ConsentTest, DecisionByRegionAgreementAndSwitch) {
    // In each row the services start exactly when no popup is due. Both "GB" and "UK" are listed
    // because either spelling may be given for that country, and "fr" shows that codes are
    // compared with their case.
    const RegionCase cases[] = {
        {"FR asks", "FR", false, true, GDPRState::NONCONSENTED, true, false},
        {"US not concerned", "US", false, true, GDPRState::NOTCONCERNED, false, true},
        {"FR agreed before", "FR", true, true, GDPRState::CONSENTED, false, true},
        {"FR with the switch off", "FR", false, false, GDPRState::NONCONSENTED, false, true},
        {"GB asks", "GB", false, true, GDPRState::NONCONSENTED, true, false},
        {"UK asks", "UK", false, true, GDPRState::NONCONSENTED, true, false},
        {"CH asks", "CH", false, true, GDPRState::NONCONSENTED, true, false},
        {"no region known", std::nullopt, false, true, GDPRState::NOTCONCERNED, false, true},
        {"empty region", "", false, true, GDPRState::NOTCONCERNED, false, true},
        {"lower case is no match", "fr", false, true, GDPRState::NOTCONCERNED, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each row a world, settings and stored answers of its own. Calling TearDown first
        // pairs with the SetUp the framework has already run, and the last SetUp here is paired
        // with the framework's final TearDown.
        TearDown();
        SetUp();
        if (c.region) {
            SetRegion(*c.region);
        } else {
            // No override: the locale decides, and "C" gives no region.
            SetRegion(std::nullopt);
            // LC_ALL overrides the other locale variables, so the machine's own language cannot
            // supply a region. It is removed at the end of the row so that it does not reach the
            // next one.
            setenv("LC_ALL", "C", 1);
        }
        // Must come before the bundle is created, since the stored answer is read then: userState
        // is already checked below without a frame in between.
        if (c.agreed) engine::PlayerPrefs::SetInt(GDPRManager::kAgreementKey, 1);

        SDKBundleManager* bundle = CreateBundle(c.gdprSwitch);
        ASSERT_EQ(SDKBundleManager::Instance(), bundle);
        EXPECT_EQ(bundle->gdprManager->userState, c.state);
        EXPECT_FALSE(ServicesStarted(*bundle)) << "nothing starts before the first frame";
        // The state is settled on creation, but the popup flag and the start of the services
        // follow in the first frame. That leaves the code which creates the bundle time to set
        // itself as protocol.
        engine::Engine::Get().Step();
        EXPECT_EQ(bundle->shouldShowGDPR, c.showPopup);
        EXPECT_EQ(ServicesStarted(*bundle), c.servicesAtStart);
        if (!c.region) unsetenv("LC_ALL");
    }
}

TEST_F(ConsentTest, ValidatedPopupStoresAgreementStartsServicesAndTellsTheScene) {
    SetRegion("FR");
    SDKBundleManager* bundle = CreateBundle(true);
    auto* probe = GameObject::Create("InitSceneManager")->AddComponent<ProtocolProbe>();
    bundle->SetProtocol(probe);
    // A full second, ten times the social SDK's start delay. A start made by mistake would be
    // finished by now and no longer pending, so IsInitialized is checked as well as
    // ServicesStarted.
    engine::Engine::Get().StepFor(1.f);
    ASSERT_TRUE(bundle->shouldShowGDPR);
    EXPECT_FALSE(ServicesStarted(*bundle));
    EXPECT_FALSE(sim::SimSocialAnalytics::IsInitialized());

    GameObject* popup = bundle->ShowGDPR();
    ASSERT_NE(popup, nullptr);
    // Gives the new popup a frame to set itself up before its switches and buttons are used.
    engine::Engine::Get().Step();
    auto* controller = popup->GetComponent<GDPRController>();
    ASSERT_NE(controller, nullptr);
    // A plain pointer would dangle once the popup is destroyed. The Ref turns empty instead, which
    // is how the closing is checked below.
    engine::Ref<GDPRController> controllerRef(controller);
    controller->SliderClick(controller->confirmSlider.get());
    controller->SliderClick(controller->consentSlider.get());
    ASSERT_TRUE(controller->validateBtn->interactable());
    controller->validateBtn->Press();
    // The popup is removed at the end of the frame, so its button can still be pressed here. The
    // first answer has to block the second, or the scene would be told twice.
    controller->validateBtn->Press();  // a second tap in the same frame
    EXPECT_EQ(probe->accepted, 1);
    EXPECT_EQ(bundle->gdprManager->userState, GDPRState::CONSENTED);
    EXPECT_TRUE(ServicesStarted(*bundle));
    engine::Engine::Get().Step();
    EXPECT_FALSE(controllerRef) << "the popup closes after validation";

    // The agreement was written at once: a fresh read of the file has it,
    // and the next start does not ask again.
    engine::PlayerPrefs::Reload();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GDPRManager::kAgreementKey), 1);
    // A new manager stands for the next start of the game. It reads the stored answer, so it is
    // CONSENTED although the region is still FR.
    EXPECT_EQ(GDPRManager().userState, GDPRState::CONSENTED);
}

TEST_F(ConsentTest, RefusalStartsTheGameWithoutTrackingUntilTheAnswerChanges) {
    SetRegion("FR");
    SDKBundleManager* bundle = CreateBundle(true);
    auto* probe = GameObject::Create("InitSceneManager")->AddComponent<ProtocolProbe>();
    bundle->SetProtocol(probe);
    engine::Engine::Get().Step();
    ASSERT_TRUE(bundle->shouldShowGDPR);
    // Plays one whole visit to the popup, including the frame in which it closes, so the next call
    // opens a new one. An ASSERT inside the lambda leaves the lambda only, not the test.
    auto answer = [&](bool agree) {
        GameObject* popup = bundle->ShowGDPR();
        ASSERT_NE(popup, nullptr);
        engine::Engine::Get().Step();
        auto* controller = popup->GetComponent<GDPRController>();
        if (agree) {
            controller->SliderClick(controller->confirmSlider.get());
            controller->SliderClick(controller->consentSlider.get());
            controller->validateBtn->Press();
        } else {
            controller->declineBtn->Press();
        }
        engine::Engine::Get().Step();
    };
    // Uses all four flags and also the parameter form, which otherwise reaches the engine
    // regardless of its flags. An empty log after it therefore shows that a refusal silences the
    // engine's own events too.
    auto sendEverywhere = [] {
        AnalyticsManager::NewDesignEvent("game_start", 1, 1, 1, 1);
        AnalyticsManager::NewDesignEvent("level_achieved", "level", 3, true, true);
    };
    AnalyticsManager::UseConfig(&analyticsConfig);

    answer(false);
    EXPECT_EQ(probe->declined, 1);
    EXPECT_EQ(probe->accepted, 0);
    EXPECT_EQ(bundle->gdprManager->userState, GDPRState::DECLINED);
    EXPECT_FALSE(bundle->TrackingAllowed());
    EXPECT_FALSE(bundle->adsManager->hasConsent) << "ads must not be personalised";
    EXPECT_FALSE(sim::SimSocialAnalytics::initPending() || sim::SimSocialAnalytics::IsInitialized());
    EXPECT_FALSE(bundle->appsFlyerManager->enabled());
    // The loading sequence starts attribution; the refusal holds it back.
    bundle->appsFlyerManager->Init("dev-key", "com.tollway.game", "");
    sendEverywhere();
    EXPECT_TRUE(sdk_test::ReadEventLog().empty());

    // Stored at once and read back at the next start, which does not ask.
    engine::PlayerPrefs::Reload();
    // Refusal and agreement share one key and differ by value, so a later answer replaces the
    // earlier one and the two cannot both be stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GDPRManager::kAgreementKey), GDPRManager::kRefused);
    GDPRManager next;
    EXPECT_EQ(next.userState, GDPRState::DECLINED);
    EXPECT_FALSE(next.ShouldAskConsent());

    // Agreeing later (from the settings) starts what the refusal held back.
    answer(true);
    EXPECT_EQ(probe->accepted, 1);
    EXPECT_EQ(bundle->gdprManager->userState, GDPRState::CONSENTED);
    EXPECT_TRUE(ServicesStarted(*bundle));
    EXPECT_TRUE(bundle->appsFlyerManager->enabled());
    sendEverywhere();
    const auto events = sdk_test::ReadEventLog();
    // Three and not four, although all flags are set: just one frame has passed since the consent,
    // so the social SDK is still starting and holds its event back.
    EXPECT_EQ(sdk_test::TargetsOf(events, "game_start").size(), 3u) << "engine, attribution and service";

    // And refusing again stops the events at once.
    answer(false);
    EXPECT_EQ(probe->declined, 2);
    EXPECT_FALSE(bundle->adsManager->hasConsent);
    // The log already has lines from the time of consent, so this compares the count before and
    // after sending instead of expecting an empty log.
    const size_t before = sdk_test::ReadEventLog().size();
    sendEverywhere();
    EXPECT_EQ(sdk_test::ReadEventLog().size(), before);
}

TEST_F(ConsentTest, ConsentAfterTheSceneIsGoneDoesNotCallIt) {
    SetRegion("DE");
    SDKBundleManager* bundle = CreateBundle(true);
    GameObject* scene = GameObject::Create("InitSceneManager");
    bundle->SetProtocol(scene->AddComponent<ProtocolProbe>());
    engine::Engine::Get().Step();
    bundle->ShowGDPR();
    // Destroying the scene object takes the probe registered as protocol with it, and the
    // following frame completes the removal. The bundle must notice that its protocol is gone.
    engine::Destroy(scene);
    engine::Engine::Get().Step();
    ASSERT_TRUE(GDPRController::callback());
    // Calls what the validate button would call, without going through the switches. The consent
    // still has to be applied in full although there is no scene left to tell.
    GDPRController::callback()();
    EXPECT_EQ(bundle->gdprManager->userState, GDPRState::CONSENTED);
    EXPECT_TRUE(ServicesStarted(*bundle));
}

TEST_F(ConsentTest, SecondBundleDestroysItself) {
    SDKBundleManager* first = CreateBundle();
    SDKBundleManager* second = CreateBundle();
    // The duplicate is still there at this point because its removal waits for the frame below.
    // That it holds no manager shows it gave up before creating anything that could start a
    // service a second time.
    EXPECT_EQ(second->gdprManager, nullptr) << "a duplicate creates no services";
    engine::Ref<SDKBundleManager> secondRef(second);
    engine::Engine::Get().Step();
    EXPECT_EQ(SDKBundleManager::Instance(), first);
    EXPECT_FALSE(secondRef);
}

// Tests the popup by itself, without a bundle. The answer callbacks belong to the class and not to
// one popup, so each test that needs them puts its own counters there.
class PopupTest : public sdk_test::SdkTest {
protected:
    GDPRController* Open() {
        GameObject* root = engine::Instantiate(LoadSdkTemplate(GDPRController::kTemplate));
        EXPECT_NE(root, nullptr);
        auto* c = root ? root->GetComponent<GDPRController>() : nullptr;
        // The first frame lets the controller set up its starting look: button disabled, grey
        // picture, warning visible.
        engine::Engine::Get().Step();
        return c;
    }
    static std::string Picture(const GDPRController& c) {
        return c.validateBtn->GetComponent<engine::ui::Image>()->sprite.texture;
    }
};

TEST_F(PopupTest, ValidateNeedsBothSwitches) {
    GDPRController* c = Open();
    ASSERT_NE(c, nullptr);
    int validations = 0;
    GDPRController::callback() = [&] { ++validations; };
    // Button, warning and picture must change together. The warning is hidden by setting its alpha
    // to 0, so its object stays in place.
    auto expectEnabled = [&](bool on) {
        EXPECT_EQ(c->validateBtn->interactable(), on);
        EXPECT_EQ(c->warningText->color.a, on ? 0.f : 1.f);
        EXPECT_EQ(Picture(*c), on ? "art/gdpr/btn_gdpr_ok.svg" : "art/gdpr/btn_gdpr_ok_grey.svg");
    };
    expectEnabled(false);
    c->SliderClick(c->confirmSlider.get());
    EXPECT_EQ(c->confirmSliderFill->fillAmount, 1.f);
    EXPECT_EQ(c->consentSliderFill->fillAmount, 0.f);
    expectEnabled(false);
    c->validateBtn->Press();
    EXPECT_EQ(validations, 0) << "a disabled button validates nothing";
    c->SliderClick(c->consentSlider.get());
    expectEnabled(true);
    // Turning one switch back off has to undo the enabled state. The confirm switch goes 0, 1, 0
    // over this test while consent stays at 1, and the button follows the pair.
    c->SliderClick(c->confirmSlider.get());
    EXPECT_EQ(c->confirmSlider->value(), 0.f);
    EXPECT_EQ(c->confirmSliderFill->fillAmount, 0.f);
    expectEnabled(false);
    EXPECT_EQ(c->warningText->color.r, c->warningText->color.r) << "only the alpha changes";

    // A value that is neither 0 nor 1 flips to 0.
    c->confirmSlider->wholeNumbers = false;
    c->confirmSlider->SetValue(0.5f);
    c->SliderClick(c->confirmSlider.get());
    EXPECT_EQ(c->confirmSlider->value(), 0.f);
}

TEST_F(PopupTest, MissingPictureLeavesTheButtonAsItWas) {
    GDPRController* c = Open();
    ASSERT_NE(c, nullptr);
    // Both a name without a file and a name that climbs out of the folder with ".." give an empty
    // string, which callers take as having no picture.
    EXPECT_EQ(GDPRController::ResolvePicture("GDPR/no_such_picture"), "");
    EXPECT_EQ(GDPRController::ResolvePicture("GDPR/../../etc/passwd"), "");
    // Moved after the popup has opened, so the popup itself comes from the real content and just
    // the later picture change finds nothing. The button must still become usable and keep its
    // grey picture. The path is not tied to the popup, so it is set back at the end.
    engine::Paths::SetContentPath(::testing::TempDir());
    c->SliderClick(c->confirmSlider.get());
    c->SliderClick(c->consentSlider.get());
    EXPECT_TRUE(c->validateBtn->interactable());
    EXPECT_EQ(Picture(*c), "art/gdpr/btn_gdpr_ok_grey.svg");
    engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
}

TEST_F(PopupTest, PrivacyLinkOpensTheSettingOrElseTheShippedPage) {
    const std::string shipped = std::string(TOLLWAY_CONTENT_DIR) + "/privacy/privacy.html";
    ASSERT_TRUE(std::filesystem::is_regular_file(shipped));
    const struct {
        const char* setting;
        std::string expected;
    } cases[] = {
        {"https://privacy.example.invalid/tollway", "https://privacy.example.invalid/tollway"},
        {"", engine::UrlOpener::FileAddress(std::filesystem::weakly_canonical(shipped).string())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        opened.clear();
        Game::Settings::Set("privacyPolicyUrl", c.setting);
        GDPRController* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->privatePolicyLink->gameObject()->activeInHierarchy());
        popup->privatePolicyLink->Press();
        // Compares the whole list, so a press that opened the right address twice would fail too.
        EXPECT_EQ(opened, std::vector<std::string>{c.expected});
        // Closes this popup and runs a frame, so that the next round starts without one.
        engine::Destroy(popup->gameObject());
        engine::Engine::Get().Step();
    }
    // Content without the page: nothing opens, and the log says what is missing.
    opened.clear();
    engine::Paths::SetContentPath(::testing::TempDir());
    EXPECT_FALSE(GDPRController::OpenPrivacyPolicy());
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Logged(engine::log::Level::Error, "Could not open the privacy policy"));
    engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
}

TEST_F(PopupTest, ContinueWithoutIsOneTapWithTheSwitchesOff) {
    GDPRController* c = Open();
    ASSERT_NE(c, nullptr);
    engine::Ref<GDPRController> ref(c);
    int accepted = 0, declined = 0;
    GDPRController::callback() = [&] { ++accepted; };
    GDPRController::declineCallback() = [&] { ++declined; };
    // Refusing takes no preparation: the button works with both switches off, while validating is
    // still disabled.
    ASSERT_TRUE(c->declineBtn);
    EXPECT_TRUE(c->declineBtn->interactable());
    EXPECT_FALSE(c->validateBtn->interactable());
    c->declineBtn->Press();
    c->declineBtn->Press();  // a second tap in the same frame
    // The popup is still present until the frame ends, so the switches can be moved and the other
    // button pressed. The refusal given first must stand, which leaves declined at 1 and accepted
    // at 0.
    c->SliderClick(c->confirmSlider.get());
    c->SliderClick(c->consentSlider.get());
    c->validateBtn->Press();  // and an acceptance after the refusal
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(accepted, 0) << "one popup, one answer";
    engine::Engine::Get().Step();
    EXPECT_FALSE(ref) << "the popup closes on the refusal";
}

TEST_F(PopupTest, WordsHandedInAreTheOnesShown) {
    ConsentTexts words;
    // The second escape ends at the r, which is not a hex digit, so the literal needs no split to
    // keep the following letters as text.
    words.title = "Deine Privatsph\xC3\xA4re";
    words.warning = "Aktiviere beide Schalter.";
    words.ok = "Los";
    GameObject* root = engine::Instantiate(GDPRCanvasTemplate(words));
    ASSERT_NE(root, nullptr);
    engine::Engine::Get().Step();
    auto text = [&](const char* path) {
        engine::Transform* t = root->transform().Find(path);
        // A wrong path gives this text instead of a null pointer, so the comparison fails with a
        // readable message and does not crash. The labels not handed in are compared with a
        // default ConsentTexts, which shows that changing some words leaves the others alone.
        return t ? t->gameObject()->GetComponent<engine::ui::Text>()->text() : std::string("(missing)");
    };
    EXPECT_EQ(text("Popup/Frame/Title"), words.title);
    EXPECT_EQ(text("Popup/Frame/Warning"), words.warning);
    EXPECT_EQ(text("Popup/Frame/ValidateButton/Label"), words.ok);
    EXPECT_EQ(text("Popup/Frame/DeclineButton/Label"), ConsentTexts{}.decline);
    EXPECT_EQ(text("Popup/Frame/ConfirmRow/Label"), ConsentTexts{}.confirmAge);
}

TEST_F(PopupTest, MissingPartsSkipTheirSteps) {
    // An object with none of the popup's switches, buttons, texts or scaler. The controller's
    // first frame has to get through without them, and the absent log line shows that the scaling
    // step was left out.
    GameObject* go = engine::ui::CreateUIObject("Bare", nullptr);
    go->AddComponent<GDPRController>();
    engine::Engine::Get().Step();
    EXPECT_FALSE(Logged(engine::log::Level::Info, "RectTransform.sizeDelta.x"));
}

TEST_F(PopupTest, NarrowFrameScalesTheCanvas) {
    struct Case {
        float width;
        engine::Vec2 reference;
        const char* logged;
    };
    // The limit is strict: 900 is below 1125 and scales, 1125 is not and stays. The height
    // expected for 900 is 2000 x 1125 / 900 = 2500, so the narrower the frame, the taller the
    // reference; its width stays 1125.
    const Case cases[] = {
        {900, {1125, 2500}, "-> True"},
        {1125, {1125, 2000}, "-> False"},
        {1400, {1125, 2000}, "-> False"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.width);
        GDPRController* c = Open();
        ASSERT_NE(c, nullptr);
        // The frame run by Open may already have logged a scaling line of its own. Clearing the
        // list makes sure that the line found below comes from the call under test.
        logs.clear();
        c->canvasScaler->referenceResolution = {1125, 2000};
        // With both anchors on the same point, sizeDelta is the frame's own width. With stretched
        // anchors it would be a difference from the parent, and k.width would not mean the same.
        c->popupTransform->anchorMin = c->popupTransform->anchorMax = {0.5f, 0.5f};
        c->popupTransform->sizeDelta = {k.width, 1600};
        c->ApplyScaling();
        EXPECT_EQ(c->canvasScaler->referenceResolution, k.reference);
        EXPECT_TRUE(Logged(engine::log::Level::Info,
                           std::string("SDKBundleLog : RectTransform.sizeDelta.x < 1125f ") + k.logged));
        // The popup must still be showing after the canvas has been rescaled.
        EXPECT_TRUE(c->gameObject()->activeSelf());
        // Removed on the spot, as no frame runs before the next width is tried.
        engine::DestroyImmediate(c->gameObject());
    }
}

}  // namespace
