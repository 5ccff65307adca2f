// Interface particles.
#include "ui/UiParticles.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"

namespace Game::UI {

// Clears the fraction left by an earlier run, so the stream starts counting afresh after the
// burst.
void UiParticles::Play() {
    m_playing = true;
    m_pending = 0;
    for (int i = 0; i < burst; ++i) Emit();
}

// Ends only the stream; particles already flying age and fade in Update.
void UiParticles::Stop() { m_playing = false; }

// At maxParticles the request is dropped, not queued. colors needs at least one entry, as one is
// picked by index.
void UiParticles::Emit() {
    if (static_cast<int>(m_live.size()) >= maxParticles) return;
    engine::GameObject* go = engine::ui::CreateUIObject("Particle", gameObject());
    auto* r = engine::ui::RectTransform::Of(go);
    r->Place({0.5f, 0.5f}, {0, 0}, {size, size});
    auto* img = go->AddComponent<engine::ui::Image>(engine::Sprite(sprite));
    img->raycastTarget = false;
    img->color = colors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(colors.size())))];
    const float angle = engine::Random::Range(0.f, 6.2831853f);
    const float speed = engine::Random::Range(speedMin, speedMax);
    // The extra 0.4 of the speed tilts the spray upwards: at speed 500, straight up starts at 700
    // and straight down at -300.
    m_live.push_back({go,
                      {std::cos(angle) * speed, std::sin(angle) * speed + speed * 0.4f},
                      0,
                      engine::Random::Range(-360.f, 360.f)});
}

void UiParticles::Update() {
    const float dt = engine::Time::deltaTime();
    if (m_playing && rate > 0) {
        // Carries fractions between frames: rate 30 over 0.05 s adds 1.5, so one particle leaves
        // and 0.5 remains.
        m_pending += rate * dt;
        while (m_pending >= 1) {
            Emit();
            m_pending -= 1;
        }
    }
    for (size_t i = 0; i < m_live.size();) {
        Particle& p = m_live[i];
        engine::GameObject* go = p.go.get();
        p.age += dt;
        if (!go || p.age >= lifetime) {
            if (go) engine::Destroy(go);
            // The last particle fills the gap and i stays put, so the moved one is still handled
            // this frame.
            m_live[i] = m_live.back();
            m_live.pop_back();
            continue;
        }
        p.velocity.y -= gravity * dt;
        auto* r = engine::ui::RectTransform::Of(go);
        r->anchoredPosition = r->anchoredPosition + p.velocity * dt;
        go->transform().localRotation += p.spin * dt;
        // Replaces the colour's own alpha: age 0.3 of lifetime 1.2 gives 0.75.
        if (auto* img = go->GetComponent<engine::ui::Image>()) img->color.a = 1 - p.age / lifetime;
        ++i;
    }
}

}  // namespace Game::UI
