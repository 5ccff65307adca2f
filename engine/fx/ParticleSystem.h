// A simple particle emitter component: continuous emission and timed bursts
// from a point, circle or cone, with start colour/speed/size/lifetime, colour
// and size over lifetime and gravity. It only simulates; the renderer reads
// the live particles through particles() and draws them.
//
// Randomness comes from engine::Random, so a seeded run emits identically.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Particle {
    Vec3 position;  // world position (world space) or offset from the emitter (local space)
    Vec3 velocity;  // units per second, same space as position
    Color startColor;
    Color color;  // current: start colour x colour over lifetime
    float startSize = 1;
    float size = 1;             // current
    float rotation = 0;         // degrees
    float angularVelocity = 0;  // degrees per second
    float lifetime = 1;         // seconds this particle lives
    float age = 0;              // seconds lived
};

// `count` particles at `time` seconds into the emitter's cycle, then again
// every `interval` seconds, `cycles` times in all.
struct ParticleBurst {
    float time = 0;
    int count = 1;
    int cycles = 1;
    float interval = 0.01f;
};

// A value drawn uniformly between min and max for each particle.
struct ParticleRange {
    float min = 0, max = 0;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    float Sample() const;
};

// Colour keys over normalised lifetime (0..1), interpolated linearly.
struct ParticleGradient {
    std::vector<std::pair<float, Color>> keys;
    Color Evaluate(float t) const;  // white when empty
};

enum class ParticleShape {
    Point,   // from the centre, in any direction
    Circle,  // from anywhere inside `radius`, outwards from the centre
    Cone,    // from the centre (spread over `radius` across), within `angle` of the emitter's up
};

enum class ParticleSpace { World, Local };

class ParticleSystem : public Component {
public:
    // Main settings.
    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;
    ParticleRange startLifetime{1};
    ParticleRange startSpeed{5};
    ParticleRange startSize{1};
    ParticleRange startRotation{0};    // degrees
    ParticleRange angularVelocity{0};  // degrees per second
    Color startColor = Color::White();
    float gravityModifier = 0;  // times 9.81 units/s^2, downwards in world y
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::World;
    bool useUnscaledTime = false;

    // Emission.
    float rateOverTime = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;
    float angle = 25;  // cone half-angle, degrees

    // Over lifetime.
    bool colorOverLifetimeEnabled = false;
    ParticleGradient colorOverLifetime;
    float endSizeMultiplier = 1;  // size at the end of life, relative to the start size

    void SetBursts(std::vector<ParticleBurst> b) { bursts = std::move(b); }

    // Starts (or restarts, once the previous cycle is over) emitting. Play on
    // an emitter that is already emitting keeps it going.
    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once, playing or not.
    void Emit(int count);
    // Advances the emitter by `dt` seconds (the component does it each frame).
    void Simulate(float dt);

    bool isPlaying() const { return m_playing; }
    bool isEmitting() const;
    bool isStopped() const { return !m_playing && m_particles.empty(); }
    bool IsAlive() const { return isEmitting() || !m_particles.empty(); }
    size_t particleCount() const { return m_particles.size(); }
    const std::vector<Particle>& particles() const { return m_particles; }
    // Where a particle is in the world, whatever the simulation space.
    Vec3 WorldPosition(const Particle& p) const;
    float time() const { return m_time; }  // seconds into the current cycle
    uint64_t totalEmitted() const { return m_totalEmitted; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void EmitOne();
    void RunBursts(float from, float to);

    std::vector<Particle> m_particles;
    bool m_playing = false;
    bool m_emitting = false;
    bool m_started = false;
    float m_time = 0;
    float m_emitAccumulator = 0;
    uint64_t m_totalEmitted = 0;
};

}  // namespace engine
