// `Toll`: one lane of a station. It times the arrival of vehicles, keeps them
// in a linked line from the booth (`m_payingVehicle`) to the tail
// (`m_lastSpawnedVehicle`), runs the payment at the booth (by itself, faster
// with taps), turns taps into the fever meter and fever mode, drives the
// barrier, spawns aliens during the alien invasion and takes part in the
// bulldozer event. Off screen it only counts the vehicles that would have
// arrived (`m_outVehicles`) and rebuilds the line from that count when its
// station comes back on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/BoosterType.h"
#include "data/Language.h"
#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animator.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Slider.h"
#include "engine/gfx/ui/Text.h"
#include "game/Vehicle.h"

namespace Game {

class Toll : public engine::Component {
public:
    explicit Toll(Services services) : m_services(services) {}
    // Vehicles the bulldozer pushes through each lane at once.
    static constexpr int32_t kBulldozerColumn = 20;
    static inline engine::Event<> onTap;           // a player tap sped up a payment
    static inline engine::Event<> OnFeverStarted;  // any toll entered fever mode

    // ---- Set on the toll template ----
    std::vector<engine::Template> m_vehicleModels;  // by vehicle kind
    engine::Template m_buldozer;
    engine::Template m_vip;
    engine::Template m_alien;
    engine::Transform* m_spawnPoint = nullptr;
    engine::Transform* m_payingPoint = nullptr;  // vehicles are created as its children
    engine::Transform* m_exitPoint = nullptr;
    engine::Transform* m_screenTop = nullptr;
    engine::Ref<engine::GameObject> m_queueUI;
    engine::Ref<engine::ui::RectTransform> m_nextStepButton;  // tap area, scaled by the station
    engine::Ref<engine::ui::Text> m_queueText;
    // The queue label's plate turns to the warning colour while the queue
    // holds more than `m_queueWarnSeconds` of one booth's work: the sign
    // that traffic outgrows the booths (a faster booth or a lane helps).
    engine::Ref<engine::ui::Image> m_queuePlate;
    engine::Color m_queueColor, m_queueWarnColor;
    float m_queueWarnSeconds = 30;
    engine::Ref<engine::ui::Slider> m_paymentJauge;
    engine::Ref<engine::ui::Slider> m_feverJauge;
    engine::Ref<engine::ui::Text> m_feverText;
    engine::Color m_feverBarColorMin, m_feverBarColorMax;
    engine::Color m_feverFlameColorMin, m_feverFlameColorMax;
    engine::Ref<engine::ui::Image> m_feverBar;
    engine::Ref<engine::SpriteRenderer> m_feverFlame;
    engine::Ref<engine::SpriteRenderer> m_tollPost;
    int32_t m_maxLevel = 20;
    std::vector<engine::Sprite> m_tollPostSpites;  // booth pictures by tier group

    // ---- Fixed values of the component ----
    float m_alienSpawnRate = 2;
    float m_feverDownSpeed = 0.5f;
    float m_feverHitAmount = 0.2f;
    float m_feverDuration = 5;

    // ---- Run-time state ----
    float m_autoStepTime = 0;
    float m_outVehicles = 0;
    engine::Ref<Vehicle> m_lastSpawnedVehicle;
    engine::Ref<Vehicle> m_lastPayingVehicle;
    engine::Ref<engine::Animator> m_animator;
    float m_lastSpawnTime = 0;
    std::shared_ptr<Vehicle::WayPoint> m_payingWayPoint;
    std::shared_ptr<Vehicle::WayPoint> m_exitWayPoint;
    engine::Ref<Vehicle> m_payingVehicle;
    int32_t m_queueCounter = 0;
    bool m_queueOverloaded = false;
    bool m_fenceIsOpen = false;
    bool m_waitingForAction = false;
    bool m_bulldozerRunning = false;
    float m_paymentDuration = 0;
    float m_fillingRate = 0;
    float m_nextVehicleTime = 0;
    int32_t m_farmIndex = 0;
    bool m_playerMashing = false;
    int32_t vehicleCounter = 0;
    float m_lastAlienSpawn = 0;
    bool m_alienBooster = false;
    int32_t m_hiddenVehicleCount = 0;
    float m_feverTimer = 0;
    float m_feverMeter = 0;
    bool fever = false;
    bool m_focused = false;
    float m_spawnNerf = 1;

    engine::Event<bool> onFarmFocusChange;
    engine::Event<bool> onFeverToggle;

    bool Focused() const { return m_focused; }
    // The vehicles waiting beyond the visible road: the number its queue label shows.
    int32_t QueueLength() const { return m_queueCounter + m_hiddenVehicleCount; }
    bool QueueOverloaded() const { return m_queueOverloaded; }
    void Focused(bool value) { Focus(value); }
    void Focus(bool _focused);
    engine::Vec2 SpawnPosition() const;
    engine::Vec2 ScreenTopPoint() const;

    void AutoPayment(bool _fromPlayer);
    void NextStep(bool _fromPlayer);
    void EnterToll();
    void CashIn(Vehicle* _vehicle);
    void RemoveVehicle(Vehicle* _vehicle);
    void UpdateHiddenCount(int32_t _count);
    void SetLevel(int32_t _level);
    void UpdateQueueUIPosition(float _yPos);
    void SpawnVehicle(bool _fromBulldozer, bool _onFocus);
    void EndBuldozerEvent();
    void StartBuldozerEvent();
    void GetBoostersEffects(Boosters::BoosterType type);
    bool SpawnZoneIsFree() const;
    // A vehicle of this lane that left the road, kept for a later spawn.
    void TakeBack(Vehicle* _vehicle);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Services m_services;
    // The fever word on show (0 none, 1 "GREAT", 2 "FURY") and the language
    // it was looked up in: the tables are read only when either changes.
    int m_feverWord = 0;
    Types::Language m_feverWordLanguage{};
    void Spawning();
    void CheckFenceClearance();
    void SpawnAlien();
    void FeverUpdate();
    void UpdateFeverWord(int word);
    void FeverTimer();
    void QueueUdpdate(int32_t _delta);
    void SpawnBuldozer();
    void FenceToggle(bool _isopen);
    void FeverUp();
    void SetNextVehicleTime();
    bool StationUnlocked() const;
    void EnsureWayPoints();

    engine::SubscriptionBag m_subscriptions;
    engine::Subscription m_buldozerSubscription;
    // Hidden vehicles by template, shown again instead of making new ones.
    std::vector<std::vector<engine::Ref<Vehicle>>> m_vehiclePool;
    engine::GameObject* TakePooledVehicle(size_t model);
};

}  // namespace Game
