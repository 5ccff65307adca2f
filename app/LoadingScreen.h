// `LoadingScreen`: the one loading and splash screen, kept across scene
// loads in front of everything. The splash stays up for at least the
// configured number of seconds and then fades out; `Hide` is ignored while it
// is shown, so no scene can cut the splash short.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Text.h"

namespace Game::UI {

class LoadingScreen : public engine::Component {
public:
    static LoadingScreen* singleton() { return s_singleton.get(); }

    // ---- Set with the scene ----
    engine::Ref<engine::GameObject> m_loader;
    engine::Ref<engine::ui::Text> m_loadingText;
    engine::Sprite m_splashScreen;
    engine::Ref<engine::ui::Image> m_viewPortFront;
    engine::Ref<engine::ui::Image> m_viewPortBack;
    // The bar at the foot of the screen: it fills over the splash's time,
    // and while a scene loads it runs towards full.
    engine::Ref<engine::ui::Image> m_progressFill;
    float m_swapDelay = 0;
    float m_fadeSpeed = 0;
    int screensCount = 0;
    int currenFront = 0;
    int currenBack = 0;
    // Minimum whole seconds the splash stays up; read from the application
    // configuration when the splash is hidden, this value when there is none.
    int splashScreenDuration = 2;

    // ---- State ----
    float m_splashScreenApparitionTime = 0;
    float m_shownSince = 0;  // unscaled seconds
    bool m_splashScreenActivated = false;

    // All act on the live instance; without one they do nothing.
    static void Show(std::string_view text);
    static void Hide();
    static void ShowSplashScreen();
    static void HideSplashScreen();
    static bool isShown();

    // How full the bar stands now, from 0 to 1.
    float Progress() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine HideSplashRoutine();
    void Activate(bool active);
    bool m_duplicate = false;
    bool m_showRequested = false;  // Show came after the last Hide
    static inline engine::Ref<LoadingScreen> s_singleton;
};

}  // namespace Game::UI
