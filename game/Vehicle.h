// `Vehicle`: one car, van, truck or bus on the road of a toll, and also the
// VIP vehicle and the bulldozer. It drives down (toward smaller y) with a
// smoothed speed that brakes in time for its target, closes up behind the
// vehicle ahead, waits at the booth while it is paid, then runs to the exit.
// The line of a toll is a doubly linked list through `previousVehicle`
// (toward the booth) and `nextVehicle` (toward the spawn point); the links are
// weak handles, so a destroyed vehicle reads as none everywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/RunState.h"
#include "data/BoosterType.h"
#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/EventHandlers.h"
#include "game/IGameClickable.h"

namespace Game {

class Toll;

// Taps come through the game's touch dispatch, which reaches every tap area
// under the finger: the booth's tap area covers the whole visible line, and
// would otherwise take every tap on a VIP in it.
class Vehicle : public engine::Component, public IGameClickable {
public:
    explicit Vehicle(Services services) : m_services(services) {}
    enum class State : int32_t {
        Running = 0,
        Waiting = 1,
        Exiting = 2,
        Pushed = 3,
        WaitForPush = 4,
    };

    // A point of the road shared by a toll and its vehicles: the speed a
    // vehicle keeps when it reaches it (0 stops there).
    class WayPoint {
    public:
        WayPoint(engine::Vec2 position, float limit) : m_postion(position), speedLimit(limit) {}
        engine::Vec2 Position() const { return m_postion; }
        engine::Vec2 m_postion;
        float speedLimit = 0;
    };

    static inline engine::Event<Vehicle*> onVipClicked;
    // Coin effect for vehicles created later; toggled by the game manager.
    // One per game run.
    struct RunData {
        bool coinFxActive = false;
    };
    static bool CoinFxActive() { return core::CurrentRun<RunData>().coinFxActive; }
    static void SetCoinFxActive(bool on) { core::CurrentRun<RunData>().coinFxActive = on; }

    // ---- Fixed values of the component ----
    float m_baseMaxSpeed = 10;
    float m_baseAcceleration = 20;
    float m_buldozerSpeed = 6;
    float m_braking = -4;

    // ---- Set on the template ----
    bool m_vip = false;
    engine::Ref<engine::ParticleSystem> m_moneyParticles;
    engine::Ref<engine::ParticleSystem> m_moneyTrails;
    engine::Ref<engine::Animator> m_vipAnimator;
    engine::Ref<engine::ParticleSystem> m_speedParticles;
    engine::Ref<engine::ParticleSystem> m_coinParticles;
    engine::Sprite m_goldenSprite;
    engine::Ref<engine::SpriteRenderer> m_topSprite;

    // ---- Run-time state ----
    float m_speed = 0;
    float m_maxSpeed = 10;
    float m_acceleration = 20;
    int32_t m_vehicleLevel = 0;
    float m_currentA = 0;
    float m_sizeY = 0;
    engine::Ref<Vehicle> previousVehicle;  // ahead, closer to the booth
    engine::Ref<Vehicle> nextVehicle;      // behind
    bool m_stuck = false;
    float m_lifeSpan = 0;
    engine::Ref<Toll> m_toll;
    State m_state = State::Running;
    std::shared_ptr<WayPoint> m_payingWayPoint;
    std::shared_ptr<WayPoint> m_exitWayPoint;
    bool m_fast = false;
    bool m_offscreen = true;
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::SpriteRenderer> m_spriteRenderer;
    engine::Color m_vehicleColor;
    engine::Sprite m_vehicleSprite;
    bool m_goldenBooster = false;
    bool m_buldozerBooster = false;
    bool m_buldozer = false;
    bool m_hasPaid = false;

    int32_t Level() const { return m_vehicleLevel; }
    float SizeY() const { return m_sizeY; }
    State state() const { return m_state; }

    void Init(Toll* _toll, std::shared_ptr<WayPoint> _payingWayPoint, std::shared_ptr<WayPoint> _exitWayPoint,
              int32_t _level, Vehicle* _previousVehicle, bool _bulldozer, bool _fromBulldozer);
    void EnterToll();
    bool IsClose(const WayPoint& _wayPoint, float _distance) const;
    void Exit();
    void GoFast();
    void Push(engine::Vec3 _pos);
    void Remove();
    void SetNotVIP();
    void MoneyFX();
    // A tap on the vehicle's collider.
    void OnClick();
    void OnPointerClick(engine::ui::PointerEventData& e) override;

    // Event handlers.
    void GetBoostersEffects(Boosters::BoosterType type);
    void StartBuldozerEvent();
    void FocusChange(bool _focus);
    void FeverToggle(bool isActive);
    void ToggleCoinFx(bool isActive);
    void ToggleVipFxs(bool videoAvailable);

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A vehicle of a lane's template `model` leaves the road hidden and goes
    // back to its lane for a later spawn instead of being destroyed (-1: VIP
    // and bulldozer, destroyed as always).
    int32_t m_poolModel = -1;
    // Taken again from the lane's pool: back to the state of a new one.
    void PrepareReuse();

    // Exposed for tests of the motion model.
    void SpeedAtPosition(float _targetSpeed, engine::Vec2 _targetPos, bool _fast);
    static float Smooth(float current, float goal, float& velocity, float smoothTime, float dt);

private:
    Services m_services;
    void Run();
    void CheckScreen();
    void CheckStuck();
    void GotoExit();
    void MakeGold(bool isGold, bool isInstant);
    void DestroySelf();
    void CaptureParts();
    void Subscribe();
    void BulldozerRun();
    float Y() const;

    engine::SubscriptionBag m_subscriptions;
    engine::Subscription m_vipSubscription;
    bool m_subscribed = false;
    bool m_releasing = false;
    engine::Vec3 m_madeScale{1, 1, 1};
    std::vector<engine::Ref<engine::ParticleSystem>> m_playingWhenMade;
    std::vector<engine::WorldDrawable*> m_drawables;  // its own, looked up at the first reuse
};

}  // namespace Game
