// Particle emitter simulation: cycle time, bursts, rate emission, shapes and
// the per-particle motion and colour over lifetime.
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Moves live particles and spawns new ones from a steady rate and timed bursts. Update hands the
// frame's time step to Simulate, which first ages, moves and removes particles, then walks the
// emission clock; bursts and rate both spawn through Emit and EmitOne. Because spawning comes
// last, a new particle first moves on the next step. The playing and emitting flags differ at the
// end of a one-shot cycle: emission is over, but the effect counts as playing until its particles
// are gone.
constexpr float kGravity = 9.81f;

Vec3 Rotated(Vec3 v, float degrees) {
    const float r = degrees * kDeg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

float ParticleRange::Sample() const {
    // Equal or reversed bounds give min without drawing a random number. The negated test also
    // catches NaN.
    if (!(max > min)) return min;
    return Random::Range(min, max);
}

// Relies on keys being in ascending time. With keys at 0.2 and 0.6, t = 0.3 blends a quarter of
// the way between them; outside the keys the nearer end colour holds.
Color ParticleGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            const auto& [t0, c0] = keys[i - 1];
            const auto& [t1, c1] = keys[i];
            const float span = t1 - t0;
            return Color::Lerp(c0, c1, span > 0 ? (t - t0) / span : 1.0f);
        }
    }
    return keys.back().second;
}

void ParticleSystem::Awake() {}

void ParticleSystem::OnEnable() {
    // Shown again after being hidden: a play-on-awake effect starts over.
    if (m_started && playOnAwake) Play(false);
}

void ParticleSystem::Update() {
    if (!m_started) {
        // Templates configure the component after adding it, so the
        // play-on-awake choice is read on the first frame, not at creation.
        m_started = true;
        if (playOnAwake && !m_playing) Play(false);
    }
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::OnDisable() {
    m_playing = false;
    // m_started is left set, which is how OnEnable tells a later enable from the first one.
    m_emitting = false;
    m_particles.clear();
}

bool ParticleSystem::isEmitting() const { return m_playing && m_emitting; }

void ParticleSystem::Play(bool withChildren) {
    // The clock and the fractional carry reset only if emission was off, so Play in mid-cycle
    // neither loses its place nor repeats the opening bursts.
    if (!m_emitting) {
        m_time = 0;
        m_emitAccumulator = 0;
        m_emitting = true;
    }
    m_playing = true;
    // Without this, a Play and Stop made before the first Update would be undone there by
    // play-on-awake.
    m_started = true;
    if (withChildren && gameObject()) {
        for (auto* ps : gameObject()->GetComponentsInChildren<ParticleSystem>())
            if (ps != this) ps->Play(false);
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    // Particles that are left keep ageing, since Simulate moves them before it tests this flag.
    m_playing = false;
    m_emitting = false;
    if (clear) m_particles.clear();
    if (withChildren && gameObject()) {
        for (auto* ps : gameObject()->GetComponentsInChildren<ParticleSystem>())
            if (ps != this) ps->Stop(false, clear);
    }
}

void ParticleSystem::Clear(bool withChildren) {
    m_particles.clear();
    if (withChildren && gameObject()) {
        for (auto* ps : gameObject()->GetComponentsInChildren<ParticleSystem>())
            if (ps != this) ps->Clear(false);
    }
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap a new particle is dropped, not queued, and does not count towards the total.
    if (static_cast<int>(m_particles.size()) >= maxParticles) return;
    Vec3 offset{};
    Vec3 dir{0, 1, 0};
    switch (shape) {
        case ParticleShape::Point: {
            const float a = Random::Range(0.0f, 360.0f) * kDeg2Rad;
            dir = {std::cos(a), std::sin(a), 0};
            break;
        }
        case ParticleShape::Circle: {
            const float a = Random::Range(0.0f, 360.0f) * kDeg2Rad;
            // The square root spreads particles evenly over the disc's area instead of crowding
            // the centre: a draw of 0.25 lands at half the radius.
            const float r = radius * std::sqrt(Random::Value());
            dir = {std::cos(a), std::sin(a), 0};
            offset = dir * r;
            break;
        }
        case ParticleShape::Cone: {
            const float spread = Random::Range(-angle, angle);
            dir = Rotated(Vec3{0, 1, 0}, spread);
            // Half the radius to each side, so the base is `radius` wide in total.
            offset = Vec3{Random::Range(-radius, radius) * 0.5f, 0, 0};
            break;
        }
    }
    Particle p;
    const float speed = startSpeed.Sample();
    // World particles take the emitter's position and rotation once, at birth, and do not follow
    // it afterwards. Local ones stay relative to it until WorldPosition converts them.
    if (simulationSpace == ParticleSpace::World && gameObject()) {
        const float rot = transform().rotation();
        p.position = transform().position() + Rotated(offset, rot);
        p.velocity = Rotated(dir, rot) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    // The floor keeps age / lifetime defined in Simulate.
    p.lifetime = std::max(startLifetime.Sample(), 1e-4f);
    p.startSize = p.size = startSize.Sample();
    p.rotation = startRotation.Sample();
    p.angularVelocity = angularVelocity.Sample();
    p.startColor = startColor;
    p.color = colorOverLifetimeEnabled ? startColor * colorOverLifetime.Evaluate(0) : startColor;
    m_particles.push_back(p);
    ++m_totalEmitted;
}

void ParticleSystem::RunBursts(float from, float to) {
    for (const auto& b : bursts) {
        const int cycles = std::max(b.cycles, 1);
        for (int j = 0; j < cycles; ++j) {
            // Time 0.5 with 3 cycles and interval 0.2 is due at 0.5, 0.7 and 0.9. A repeat due at
            // or after the end of the cycle does not fire, since the caller's `to` stops there.
            const float t = b.time + static_cast<float>(j) * std::max(b.interval, 0.0f);
            if (t >= from && t < to) Emit(b.count);
        }
    }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSpace::World || !gameObject()) return p.position;
    const Vec2 w = transform().TransformPoint(Vec2{p.position.x, p.position.y});
    return Vec3{w.x, w.y, p.position.z};
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) return;
    const float g = gravityModifier * kGravity;
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity.y -= g * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        const float t = Clamp01(p.age / p.lifetime);
        p.color = colorOverLifetimeEnabled ? p.startColor * colorOverLifetime.Evaluate(t) : p.startColor;
        // With a multiplier of 0.5, a particle halfway through its life has 0.75 of its start
        // size.
        p.size = p.startSize * (1.0f + (endSizeMultiplier - 1.0f) * t);
    }
    m_particles.erase(
        std::remove_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        m_particles.end());
    // A one-shot emitter counts as playing until its last particle is gone.
    if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
    if (!m_playing || !m_emitting) return;
    const float cycle = std::max(duration, 1e-3f);
    float from = m_time;
    float remaining = dt;
    // Burst times split the time line into half-open frames [from, to), so
    // every burst fires exactly once per cycle whatever the frame length.
    for (int guard = 0; remaining > 0 && guard < 1000; ++guard) {
        // A step over the end of the cycle is split: at time 4.9 of 5, a step of 0.3 covers 4.9 to
        // 5 and then, when looping, 0 to 0.2.
        const float to = std::min(from + remaining, cycle);
        RunBursts(from, to);
        m_emitAccumulator += rateOverTime * (to - from);
        if (m_emitAccumulator >= 1.0f) {
            // The fraction carries over: a rate of 10 over 0.25 s gives 2.5, so two particles now
            // and 0.5 kept.
            const int n = static_cast<int>(m_emitAccumulator);
            m_emitAccumulator -= static_cast<float>(n);
            Emit(n);
        }
        remaining -= to - from;
        if (to < cycle) {
            m_time = to;
            return;
        }
        if (!loop) {
            m_time = cycle;
            m_emitting = false;
            return;
        }
        from = 0;
        m_time = 0;
    }
}

}  // namespace engine
