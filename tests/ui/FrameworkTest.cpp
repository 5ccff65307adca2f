// Panels-and-popups framework: registry errors, panel history, the single
// active popup, the back action, and the push button's hold repeat and ad
// availability.
#include <stdexcept>

#include "UiFixture.h"
#include "engine/gfx/ui/Image.h"
#include "ui/AClosablePopup.h"
#include "ui/ASceneManager.h"
#include "ui/AUIManager.h"
#include "ui/AUIPanel.h"
#include "ui/AUIPopup.h"
#include "ui/ProcessingPopup.h"

namespace uitest {
namespace {

using namespace Game::UI;

// Exercises the panel and popup manager and the push button, frame by frame, in a small UI world
// built by each fixture. The empty classes matter only as distinct types: the manager finds a
// panel or popup by type, so the ones left out of its lists provoke its errors. FrameworkTest
// starts with RootPanel open and a scene that counts quit requests, while PushButtonTest counts
// clicks on one button. Timings are given in seconds but advanced in frames of 1/60 s, so changing
// the fixture's frame length would shift the expected click counts.
class TestUIManager : public AUIManager {};
class RootPanel : public AUIPanel {};
class OtherPanel : public AUIPanel {};
class UnregisteredPanel : public AUIPanel {};
class PopupA : public AClosablePopup {};
class PopupB : public AClosablePopup {};
class StickyPopup : public AUIPopup {};  // not closable by the back key
class UnregisteredPopup : public AUIPopup {};

class RecordingScene : public Game::Scene::ASceneManager {
public:
    using ASceneManager::ASceneManager;
    int quits = 0;
    // Counts the request instead of ending anything, so a test can tell whether a back action got
    // past every popup and reached the scene.
    void OnQuit() override { ++quits; }
};

class FrameworkTest : public UiFixture {
protected:
    // The order matters: the lists are filled before Initialize, and the scene is attached before
    // the first panel opens. Every test then begins with RootPanel open, which the history and
    // quit checks depend on.
    void SetUp() override {
        UiFixture::SetUp();
        engine::GameObject* root = engine::ui::CreateUIObject("UI", nullptr);
        root->AddComponent<engine::ui::Canvas>();
        manager = root->AddComponent<TestUIManager>();
        rootPanel = Make<RootPanel>(root, "Root");
        other = Make<OtherPanel>(root, "Other");
        a = Make<PopupA>(root, "A");
        b = Make<PopupB>(root, "B");
        sticky = Make<StickyPopup>(root, "Sticky");
        engine::GameObject* proc = engine::ui::CreateUIObject("Processing", root);
        // The processing overlay has its own field and is not in m_popups. It starts inactive, so
        // no test begins with an overlay for Back to close.
        manager->m_processingPopup = proc->AddComponent<ProcessingPopup>();
        proc->SetActive(false);
        manager->m_panels = {rootPanel, other};
        manager->m_popups = {a, b, sticky};
        manager->Initialize();
        scene = engine::GameObject::Create("Scene")->AddComponent<RecordingScene>(services());
        manager->SetSceneManager(scene);
        manager->OpenPanel<RootPanel>();
    }
    template <class T>
    T* Make(engine::GameObject* parent, const char* name) {
        return engine::ui::CreateUIObject(name, parent)->AddComponent<T>();
    }
    // Reads the object's own active flag, which does not depend on whether its parents are active.
    bool Open(engine::Component* c) const { return c->gameObject()->activeSelf(); }

    TestUIManager* manager = nullptr;
    RootPanel* rootPanel = nullptr;
    OtherPanel* other = nullptr;
    PopupA* a = nullptr;
    PopupB* b = nullptr;
    StickyPopup* sticky = nullptr;
    RecordingScene* scene = nullptr;
};

TEST_F(FrameworkTest, UnregisteredTypesFailWithTheManagersTextNamingThem) {
    // Turns the outcome into text: the error's message, or "no error" when nothing is thrown, so a
    // missing throw shows up as a readable mismatch. Another exception type is not caught here and
    // fails the test.
    auto message = [](auto&& fn) {
        try {
            fn();
        } catch (const UIManagerError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The text starts with the derived manager's name, not AUIManager, and ends with the requested
    // type. Closing an unknown type must fail just as opening it does.
    EXPECT_EQ(message([&] { manager->OpenPanel<UnregisteredPanel>(); }),
              "TestUIManager - Do not have panel [UnregisteredPanel].");
    EXPECT_EQ(message([&] { manager->ClosePanel<UnregisteredPanel>(); }),
              "TestUIManager - Do not have panel [UnregisteredPanel].");
    EXPECT_EQ(message([&] { manager->OpenPopup<UnregisteredPopup>(); }),
              "TestUIManager - Do not have popup [UnregisteredPopup].");
    EXPECT_EQ(message([&] { manager->ClosePopup<UnregisteredPopup>(); }),
              "TestUIManager - Do not have popup [UnregisteredPopup].");
}

TEST_F(FrameworkTest, PanelHistoryAndRootWarning) {
    EXPECT_EQ(manager->rootPanel.get(), rootPanel);
    // Closing the root is refused with a log line rather than an exception, and the panel stays
    // open.
    manager->ClosePanel<RootPanel>();
    EXPECT_TRUE(Open(rootPanel));
    EXPECT_TRUE(Logged("TestUIManager - You attempting to close manually the root panel"));

    // Only the last argument differs between the two openings in this test: with false the root is
    // hidden, with true it stays visible under the new panel.
    manager->OpenPanel<OtherPanel>(true, false);
    EXPECT_FALSE(Open(rootPanel));
    EXPECT_TRUE(Open(other));
    manager->Back();
    EXPECT_TRUE(Open(rootPanel));
    EXPECT_FALSE(Open(other));
    // Back has to restore the manager's current panel as well as the visible objects, or later
    // navigation would start from the wrong panel.
    EXPECT_EQ(manager->currentPanel.get(), rootPanel);

    // Additive: the panel below stays visible.
    manager->OpenPanel<OtherPanel>(true, true);
    EXPECT_TRUE(Open(rootPanel));
    EXPECT_TRUE(Open(other));
}

TEST_F(FrameworkTest, OpeningAPopupClosesThePreviousOneFirst) {
    int closedA = 0;
    manager->OpenPopup<PopupA>();
    // The callback is attached once, to the first opening only. Opening B has to close A and raise
    // the count to 1; the later reopening of A adds no new callback, so the count must stay there.
    a->onClosed = [&] { ++closedA; };
    manager->OpenPopup<PopupB>();
    EXPECT_EQ(closedA, 1);
    EXPECT_FALSE(Open(a));
    EXPECT_TRUE(Open(b));
    EXPECT_EQ(manager->GetActivePopup(), b);
    // The callback fired once and was dropped.
    manager->OpenPopup<PopupA>();
    manager->CloseActivePopup(true);
    EXPECT_EQ(closedA, 1);
    // Closing the active popup leaves none: B, which A replaced, does not come back.
    EXPECT_EQ(manager->GetActivePopup(), nullptr);
}

TEST_F(FrameworkTest, BackClosesOverlayThenPopupThenAsksTheScene) {
    manager->OpenPopup<PopupA>();
    manager->OpenProcessingPopup("Loading ad");
    // Each Back removes one layer. The first takes the overlay and leaves A open, the second
    // closes A, and only the third, with nothing left to close, reaches the scene.
    manager->Back();
    EXPECT_FALSE(manager->isProcessingPopupOpen());
    EXPECT_TRUE(Open(a));
    manager->Back();
    EXPECT_FALSE(Open(a));
    EXPECT_EQ(scene->quits, 0);
    manager->Back();
    EXPECT_EQ(scene->quits, 1);

    // A popup that is not closable stays open on back.
    manager->OpenPopup<StickyPopup>();
    manager->Back();
    EXPECT_TRUE(Open(sticky));
    // The sticky popup absorbs the back action: it stays open, and the request is not passed on to
    // the scene, so the count remains 1.
    EXPECT_EQ(scene->quits, 1);
}

TEST_F(FrameworkTest, BackKeyGoesThroughTheInputLayer) {
    manager->OpenPopup<PopupA>();
    // Press and release each get their own frame, so the input layer sees both states. Back is
    // never called directly here; A closes only if the key reaches the manager.
    engine::Input::InjectKey(SDLK_ESCAPE, true);
    Step();
    engine::Input::InjectKey(SDLK_ESCAPE, false);
    Step();
    EXPECT_FALSE(Open(a));
}

class PushButtonTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::GameObject* root = engine::ui::CreateUIObject("Canvas", nullptr);
        root->AddComponent<engine::ui::Canvas>();
        engine::ui::RectTransform::Of(root)->sizeDelta = {1080, 1920};
        engine::GameObject* go = engine::ui::CreateUIObject("Button", root);
        engine::ui::RectTransform::Of(go)->sizeDelta = {300, 120};
        // The image gives the button a graphic that can receive touches; the hide tests switch its
        // raycastTarget off and on.
        go->AddComponent<engine::ui::Image>();
        button = go->AddComponent<PushButton>();
        engine::GameObject* dis = engine::ui::CreateUIObject("Disabled", go);
        button->m_disableImage = dis->AddComponent<engine::ui::Image>();
        // The subscription is held in a member, so it lasts for the whole test rather than ending
        // with SetUp.
        subscription = button->onClick.Subscribe([this] { ++clicks; });
        Step();
    }
    PushButton* button = nullptr;
    engine::Subscription subscription;
    int clicks = 0;
};

TEST_F(PushButtonTest, HoldRepeatsAfterTheDelayAtTheFrequency) {
    // 60 frames per second: the 30th held frame passes the 0.49 s delay and
    // repeats at once; then a click each time more than 0.24 s (15 frames)
    // has accumulated.
    button->m_repeatOnHold = true;
    button->m_holdDelay = 0.49f;
    button->m_holdFrequency = 0.24f;
    Press(button);  // held frame 1
    // With the press this makes 29 held frames, about 0.483 s, still short of the 0.49 s delay.
    Step(28);
    EXPECT_EQ(clicks, 0);
    Step();  // held frame 30
    EXPECT_EQ(clicks, 1);
    // 14 frames add about 0.233 s, under the 0.24 s frequency; the next one brings 0.25 s and the
    // second click.
    Step(14);
    EXPECT_EQ(clicks, 1);
    Step();
    EXPECT_EQ(clicks, 2);
    Release(button);
    // The engine's own click on release still arrives; the repetition stops.
    EXPECT_EQ(clicks, 3);
    // One second would hold four more repeats of 15 frames each, so an unchanged count shows that
    // the release ended the repetition.
    Step(60);
    EXPECT_EQ(clicks, 3);
}

TEST_F(PushButtonTest, AdButtonFollowsRewardedVideoAvailability) {
    button->MakeAdButton(*standalone);
    button->gameObject()->SetActive(false);
    button->gameObject()->SetActive(true);  // reads availability when enabled
    EXPECT_FALSE(button->interactable());
    EXPECT_TRUE(button->m_disableImage->gameObject()->activeSelf());
    // The signal alone has to update the button, without another disable and enable. Interactable
    // and the disabled image move in opposite directions.
    standalone->onRewardedVideoAvailabilityChange().Invoke(true);
    EXPECT_TRUE(button->interactable());
    EXPECT_FALSE(button->m_disableImage->gameObject()->activeSelf());
    standalone->onRewardedVideoAvailabilityChange().Invoke(false);
    EXPECT_FALSE(button->interactable());
    Tap(button);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PushButtonTest, HideThenShowRestoresAlphaAndTouches) {
    auto* body = button->GetComponent<engine::ui::Image>();
    button->targetGraphic = body;
    engine::ui::Image* overlay = button->m_disableImage.get();
    button->Hide(0.2f);
    EXPECT_FALSE(button->interactable());
    EXPECT_FALSE(body->raycastTarget);  // at once, not after the fade
    // 20 frames are about 0.33 s, enough to finish the 0.2 s fade. Both the body and the overlay
    // must end transparent and stop catching touches.
    Step(20);
    EXPECT_FLOAT_EQ(body->color.a, 0);
    EXPECT_FLOAT_EQ(overlay->color.a, 0);
    EXPECT_FALSE(overlay->raycastTarget);
    EXPECT_FALSE(body->raycastTarget) << "the faded body still catches touches";
    Tap(button);
    EXPECT_EQ(clicks, 0);

    // A Show during a running Hide completes that fade first, then fades in.
    button->Show(0.2f);
    button->Hide(0.5f);
    // Three frames are only 0.05 s, so the 0.5 s Hide is still running when the next Show arrives.
    Step(3);
    button->Show(0.2f);
    // Touches come back as soon as Show is called, before the fade-in has finished, mirroring how
    // Hide removes them at once.
    EXPECT_TRUE(button->interactable());
    EXPECT_TRUE(body->raycastTarget);
    Step(20);
    EXPECT_FLOAT_EQ(body->color.a, 1);
    EXPECT_FLOAT_EQ(overlay->color.a, 1);
    EXPECT_TRUE(overlay->raycastTarget);
    Tap(button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PushButtonTest, AHiddenButtonLetsTouchesThroughToWhatLiesBehind) {
    // A button behind this one, drawn first, at the same place.
    engine::GameObject* go = engine::ui::CreateUIObject("Behind", button->transform().parent()->gameObject());
    go->transform().SetSiblingIndex(0);
    engine::ui::RectTransform::Of(go)->sizeDelta = {300, 120};
    go->AddComponent<engine::ui::Image>();
    auto* behind = go->AddComponent<PushButton>();
    int behindClicks = 0;
    engine::Subscription s = behind->onClick.Subscribe([&] { ++behindClicks; });
    Step();
    // Control case: while visible, the front button takes the tap and nothing reaches the one
    // behind.
    Tap(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behindClicks, 0);
    button->Hide(0.1f);
    // 12 frames are 0.2 s, twice the fade time. The same tap must now land on the button behind,
    // and the front count must not move.
    Step(12);
    Tap(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behindClicks, 1);
}

}  // namespace
}  // namespace uitest
