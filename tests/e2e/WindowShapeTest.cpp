// The game in every window shape, the window resized while it runs: in a
// window wider than the portrait design the game keeps the full height
// between two plain bands, in a narrower or taller one it fills the window;
// the camera, the interface and its panels and popups follow the game area,
// taps reach buttons at their new places and taps on the bands reach
// nothing. Screenshots of the main scene and of a popup at each shape are
// left in the data folder (TOLLWAY_E2E_KEEP=1 keeps it).
#include <string>

#include "GameRun.h"
#include "app/ApplicationManager.h"
#include "data/GameDatas.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/RectTransform.h"
#include "ui/GameSounds.h"
#include "ui/LeaveGamePopup.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/SettingsPanel.h"

namespace e2e {
namespace {

using Game::ApplicationManager;
using Game::Scene::MainScene::UI::MainPanel;
using Game::UI::MainSceneUIManager;
using Game::UI::SettingsPanel;

MainSceneUIManager* Ui() { return engine::GameObject::FindObjectOfType<MainSceneUIManager>(); }
MainPanel* Panel() { return Ui() ? Ui()->GetPanel<MainPanel>() : nullptr; }

class WindowShape : public GameRun {
protected:
    // The widget lies on the game area (a pixel of slack for rounding): all
    // of it, or, in windows narrower than the design whose canvases keep
    // their own fit, at least its centre, where a tap lands.
    static void ExpectOnTheGameArea(const engine::Component* c, const std::string& what) {
        engine::ui::Canvas::ForceUpdateCanvases();
        const engine::Rect r =
            engine::ui::RectTransformUtility::ScreenRect(engine::ui::RectTransform::Of(c->gameObject()));
        const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
        const bool narrow = w * 1920 < h * 1080;
        const bool whole = r.x >= -1 && r.y >= -1 && r.x + r.w <= w + 1 && r.y + r.h <= h + 1;
        EXPECT_TRUE(r.w > 0 && r.h > 0 && (whole || narrow) && engine::Screen::ContainsScreenPoint(r.center()))
            << what << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h << " in a game area of " << w << "x"
            << h;
    }

    // Presses and releases at a screen point, as Tap does at a widget.
    static void TapAt(engine::Vec2 p) {
        engine::Input::InjectPointerDown(p, 0);
        Step();
        engine::Input::InjectPointerUp(p, 0);
        Step();
    }
};

TEST_F(WindowShape, ResizedWhileRunningTheGameFollowsItsAreaAndItsButtonsAnswerAtTheirNewPlaces) {
    ASSERT_TRUE(BootToMainScene());
    ApplicationManager::datas()->haveCompleteTutorial(true);
    QuitProcess();
    ASSERT_TRUE(BootToMainScene());
    ASSERT_NE(Panel(), nullptr);
    ASSERT_NE(Game::UI::GameSounds::Main(), nullptr);

    struct Shape {
        int w, h;
        engine::Rect area;  // in the window's pixels
    };
    const Shape shapes[] = {
        {1280, 720, {437, 0, 405, 720}},   {540, 960, {0, 0, 540, 960}},   {1920, 1080, {656, 0, 608, 1080}},
        {2560, 1080, {976, 0, 608, 1080}}, {720, 1600, {0, 0, 720, 1600}},
    };
    for (const Shape& s : shapes) {
        const std::string name = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(name);
        ResizeWindow(s.w, s.h);
        ASSERT_EQ(engine::Screen::frameWidth(), s.w);
        ASSERT_EQ(engine::Screen::frameHeight(), s.h);
        EXPECT_EQ(engine::Screen::gameArea(), s.area);

        // The camera frames the station for the game area's shape.
        const engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        EXPECT_FLOAT_EQ(cam->aspect(), s.area.w / s.area.h);
        EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), s.area.h / (2 * cam->orthographicSize));

        // The interface's canvas covers the game area, its buttons on it.
        auto* canvas = Panel()->gameObject()->GetComponentInParent<engine::ui::Canvas>();
        ASSERT_NE(canvas, nullptr);
        engine::ui::Canvas::ForceUpdateCanvases();
        const engine::Rect c = engine::ui::RectTransformUtility::ScreenRect(canvas->rootCanvas()->rectTransform());
        EXPECT_NEAR(c.x, 0, 0.5f);
        EXPECT_NEAR(c.w, s.area.w, 0.5f);
        EXPECT_NEAR(c.h, s.area.h, 0.5f);
        ExpectOnTheGameArea(Panel()->m_collectButton.get(), "the collect button");
        ExpectOnTheGameArea(Panel()->m_settingsButton.get(), "the settings button");

        // The frame drawn right after the resize is the new one: the bands
        // plain, the game between them.
        const std::string shot = Screenshot("main_" + name);
        const engine::Image frame = engine::Graphics::Get().renderer().ReadPixels();
        ASSERT_EQ(frame.width, s.w);
        ASSERT_EQ(frame.height, s.h);
        if (s.area.x > 0) {
            EXPECT_EQ(frame.At(2, 2), frame.At(s.w - 3, s.h - 3)) << shot;
            EXPECT_EQ(frame.At(2, 2), frame.At(2, s.h / 2)) << shot;
        }

        // A tap on a band, level with the settings button, reaches nothing.
        const engine::Vec2 settingsAt = CentreOf(Panel()->m_settingsButton.get());
        const int clicks = Game::UI::GameSounds::Main()->player().playCount("click");
        if (s.area.x > 0) {
            TapAt({-s.area.x / 2, settingsAt.y});
            TapAt({s.area.w + s.area.x / 2, settingsAt.y});
            EXPECT_EQ(Game::UI::GameSounds::Main()->player().playCount("click"), clicks);
            SettingsPanel* settings = Ui()->GetPanel<SettingsPanel>();
            EXPECT_FALSE(settings && settings->gameObject()->activeInHierarchy()) << "a tap beside the game opened it";
        }

        // The settings button at its new place opens the settings, laid out
        // on the game area; their back button closes them.
        Tap(Panel()->m_settingsButton.get());
        Step();
        SettingsPanel* settings = Ui()->GetPanel<SettingsPanel>();
        ASSERT_TRUE(settings && settings->gameObject()->activeInHierarchy()) << "the settings did not open";
        EXPECT_GT(Game::UI::GameSounds::Main()->player().playCount("click"), clicks);
        StepSeconds(0.3f);
        ExpectOnTheGameArea(settings->m_musicSlider.get(), "the music slider");
        ExpectOnTheGameArea(settings->m_backButton.get(), "the settings' back button");
        Tap(settings->m_backButton.get());
        StepSeconds(0.3f);
        EXPECT_FALSE(settings->gameObject()->activeInHierarchy()) << "the back button left the settings open";
        EXPECT_TRUE(Panel()->gameObject()->activeInHierarchy());

        // A popup: the back key asks to leave; declining closes it.
        engine::Input::InjectKey(SDLK_ESCAPE, true);
        Step();
        engine::Input::InjectKey(SDLK_ESCAPE, false);
        StepSeconds(0.5f);
        auto* leave = dynamic_cast<Game::UI::LeaveGamePopup*>(Ui()->GetActivePopup());
        ASSERT_NE(leave, nullptr) << "the back key opened no popup";
        ExpectOnTheGameArea(leave->m_acceptButton.get(), "the leave popup's accept button");
        ExpectOnTheGameArea(leave->m_declineButton.get(), "the leave popup's decline button");
        Screenshot("popup_" + name);
        Tap(leave->m_declineButton.get());
        StepSeconds(0.5f);
        EXPECT_EQ(Ui()->GetActivePopup(), nullptr) << "declining left the popup up";
    }
}

}  // namespace
}  // namespace e2e
