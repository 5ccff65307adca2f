// Particles for screen canvases: small pictures thrown from the object's
// centre that fly, fall and fade, drawn with the interface above it (world
// particles would stay hidden under a popup's veil). Play emits a burst and
// then, while `rate` > 0, a steady stream until Stop.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Game::UI {

class UiParticles : public engine::Component {
public:
    std::string sprite = "art/ui/dot.svg";
    std::vector<engine::Color> colors{engine::Color::White()};
    int burst = 0;                         // particles at Play
    float rate = 0;                        // particles per second while playing
    float speedMin = 300, speedMax = 900;  // canvas units per second
    float gravity = 900;                   // canvas units per second squared, downwards
    float lifetime = 1.2f;
    float size = 34;
    int maxParticles = 120;

    void Play();
    void Stop();
    bool isPlaying() const { return m_playing; }
    size_t liveCount() const { return m_live.size(); }

    void Update() override;

private:
    struct Particle {
        engine::Ref<engine::GameObject> go;
        engine::Vec2 velocity;
        float age = 0;
        float spin = 0;
    };
    void Emit();
    std::vector<Particle> m_live;
    bool m_playing = false;
    float m_pending = 0;
};

}  // namespace Game::UI
