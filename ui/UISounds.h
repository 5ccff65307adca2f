// The interface click sound, one per scene.
#pragma once

#include "core/RunState.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/fx/AudioSource.h"

namespace Game::UI {

class UISounds : public engine::Component {
public:
    engine::Ref<engine::AudioSource> m_clicSound;

    static UISounds* singleton() { return s_singleton.get(); }
    static void PlayClickSound();
    // How many clicks this game run played (sound or not), for the interface
    // tests.
    struct RunData {
        int clickCount = 0;
    };
    static int& clickCount() { return core::CurrentRun<RunData>().clickCount; }

    void Start() override;

private:
    static inline engine::Ref<UISounds> s_singleton;
};

}  // namespace Game::UI
