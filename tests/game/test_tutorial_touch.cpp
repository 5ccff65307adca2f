// Tutorial steps and the touch dispatch that reaches every tap area under
// the finger.
#include "engine/gfx/Screen.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/Image.h"
#include "game/IGameClickable.h"
#include "game/MultipleUiDetector.h"
#include "game/TutoScript.h"
#include "sim_fixture.h"

namespace simtest {
namespace {

using core::BigInteger;

// Tests the tutorial and the tap dispatch, each with its own fixture on top of SimTest. The
// tutorial is driven by events: a toll tap moves it from the tap hint to the collect hint, and a
// change of coins completes it. The touch tests lay out areas on a canvas and inject a press and a
// release, which the detector hands to the clickable components under the point. In both, effects
// are read after a Step, since components do much of their work in the frame update.
class TutoTest : public SimTest {
protected:
    // Wires the finger, the hint and the animator after adding the component, so call it before
    // the next Step, in which the tutorial initialises.
    TutoScript* MakeTutorial() {
        engine::GameObject* go = engine::GameObject::Create("Tutorial");
        finger = engine::GameObject::Create("Finger", go);
        hint = engine::ui::CreateUIObject("Hint", go);
        hint->AddComponent<engine::ui::Text>("Tap toll post to speed up process !");
        auto* tuto = go->AddComponent<TutoScript>(services());
        tuto->m_fingerImage = finger;
        tuto->m_text = hint;
        tuto->m_animator = go->AddComponent<engine::Animator>();
        return tuto;
    }
    std::string HintText() { return hint->GetComponent<engine::ui::Text>()->text(); }
    engine::GameObject* finger = nullptr;
    engine::GameObject* hint = nullptr;
};

TEST_F(TutoTest, CompletedTutorialIsRemovedAtStart) {
    datas->haveCompleteTutorial(true);
    // Held through a Ref, because the tutorial destroys itself and a raw pointer could not be
    // tested afterwards.
    engine::Ref<TutoScript> tuto(MakeTutorial());
    Step(2);
    EXPECT_FALSE(tuto);
}

TEST_F(TutoTest, StepsFromTapToCollect) {
    engine::Ref<TutoScript> tuto(MakeTutorial());
    Step();
    ASSERT_TRUE(tuto && tuto->m_isInitialized);
    Toll::onTap.Invoke();
    EXPECT_EQ(tuto->m_actualTutorialStep, 1);
    Step();
    // The step number has already advanced, but the hint changes only once there are coins to
    // collect.
    EXPECT_EQ(HintText(), "Tap toll post to speed up process !");  // nothing pending yet
    datas->pendingCoins(BigInteger(5));
    Step();
    EXPECT_EQ(HintText(), "Collect your profits");
    EXPECT_TRUE(tuto->m_animator->GetBool("collect"));
    EXPECT_FALSE(tuto->m_animator->GetBool("tap"));

    // A popup hides it; a show request without a popup leaves it hidden
    // while that popup is open.
    standalone->popupOpened().Invoke(tuto.get());
    EXPECT_TRUE(tuto->onPause);
    EXPECT_FALSE(finger->activeSelf());
    tuto->ShowAll(nullptr);
    EXPECT_FALSE(finger->activeSelf());
    standalone->popupClosed().Invoke(tuto.get());
    EXPECT_TRUE(finger->activeSelf());

    // The change of coins stands for the collect: it stores completion at once, and the tutorial
    // object goes in the next frame.
    standalone->onCoinsChange().Invoke();
    EXPECT_TRUE(datas->haveCompleteTutorial());
    Step();
    EXPECT_FALSE(tuto);
}

// Records taps from the dispatch.
class TapProbe : public engine::Component, public IGameClickable {
public:
    // Counts calls, so an area reached twice by one tap would show as 2.
    int taps = 0;
    void OnPointerClick(engine::ui::PointerEventData&) override { ++taps; }
};

class TouchTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        engine::Screen::SetResolution(1080, 1920);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::GameObject* canvasGo = engine::ui::CreateUIObject("Canvas", nullptr);
        canvasGo->AddComponent<engine::ui::Canvas>();
        canvasGo->AddComponent<engine::ui::CanvasScaler>();
        canvas = canvasGo;
        engine::GameObject::Create("Detector")->AddComponent<MultipleUiDetector>();
    }
    // Both anchors sit in the parent's lower left corner, so the centre is measured from there and
    // the size is absolute.
    engine::GameObject* Area(const std::string& name, engine::Vec2 centre, engine::Vec2 size) {
        engine::GameObject* go = engine::ui::CreateUIObject(name, canvas);
        auto* rt = engine::ui::RectTransform::Of(go);
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        go->AddComponent<engine::ui::Image>();
        return go;
    }
    // Press and release fall in separate frames, so that each is seen by an update.
    void Tap(engine::Vec2 p) {
        engine::Input::InjectPointerDown(p);
        Step();
        engine::Input::InjectPointerUp(p);
        Step();
    }
    engine::GameObject* canvas = nullptr;
};

TEST_F(TouchTest, OverlappingAreasEachGetOneTapAndPopupsBlock) {
    Step();
    TapProbe* a = Area("A", {500, 500}, {400, 400})->AddComponent<TapProbe>();
    TapProbe* b = Area("B", {550, 550}, {400, 400})->AddComponent<TapProbe>();
    Step();
    // A covers 300 to 700 and B 350 to 750 on both axes, so 520 lies in both while 320 lies in A
    // alone.
    Tap({520, 520});
    EXPECT_EQ(a->taps, 1);
    EXPECT_EQ(b->taps, 1);
    Tap({320, 320});  // only A
    EXPECT_EQ(a->taps, 2);
    EXPECT_EQ(b->taps, 1);

    engine::GameObject* popup = Area("Popup", {500, 500}, {100, 100});
    popup->SetTag("Popup");
    // Without keeping its world position, the button moves to 50, 50 inside the popup, which is
    // 500, 500 on the canvas. The tap below lands on this untagged child, so the block has to hold
    // for children of a popup too.
    Area("Button", {50, 50}, {20, 20})->transform().SetParent(&popup->transform(), false);
    Step();
    Tap({500, 500});
    EXPECT_EQ(a->taps, 2);
    EXPECT_EQ(b->taps, 1);
}

}  // namespace
}  // namespace simtest
