// Vehicle motion (smoothed approach to a target speed), line following,
// payment hand-over, bulldozer pushes, golden look, VIP status.
#include "game/Vehicle.h"

#include <algorithm>

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/input/BoxCollider2D.h"
#include "game/GameManager.h"
#include "game/Toll.h"

namespace Game {

using Boosters::BoosterType;

namespace {
// Without a GameManager the vehicles drive at normal speed.
float SpeedMultiplier() {
    GameManager* gm = GameManager::Instance();
    return gm ? static_cast<float>(gm->speedMultiplier) : 1.f;
}
}  // namespace

// Traffic drives toward smaller y, so a vehicle ahead has the lower value and "reached" is tested
// with <=.
float Vehicle::Y() const { return transform().position().y; }

// Called from both Awake and Init, so it must bear repeating: the size is measured again each
// time, while parts already found are kept.
void Vehicle::CaptureParts() {
    if (auto* box = GetComponent<engine::BoxCollider2D>()) {
        // The length in world units along the road. The absolute value keeps it positive under a
        // mirrored scale: size 2 at scale -0.5 gives 1.
        m_sizeY = box->size.y * std::abs(transform().lossyScale().y);
    }
    if (!m_spriteRenderer) {
        m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
        if (m_spriteRenderer) {
            // Taken only when the renderer is first found. Reading these again later could store
            // the golden look as the normal one, and MakeGold(false, ...) would have nothing to go
            // back to.
            m_vehicleColor = m_spriteRenderer->color;
            m_vehicleSprite = m_spriteRenderer->sprite;
        }
    }
    if (!m_animator) m_animator = GetComponent<engine::Animator>();
}

void Vehicle::Awake() {
    CaptureParts();
    m_madeScale = transform().localScale;
    // The template starts some effects (the exhaust); a vehicle taken again
    // from the pool starts them again.
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        if (ps->isEmitting()) m_playingWhenMade.emplace_back(ps);
}

// Puts back what the previous trip changed. The toll, the way points and the place on the road are
// left to Init.
void Vehicle::PrepareReuse() {
    // Drawn where a new vehicle would be.
    if (m_drawables.empty()) m_drawables = engine::WorldDrawablesOf(gameObject());
    engine::RenewDrawOrder(m_drawables);
    transform().localPosition = engine::Vec3{};
    transform().localRotation = 0;
    transform().localScale = m_madeScale;
    // The handles to this object's own parts went none when it left.
    m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
    m_animator = GetComponent<engine::Animator>();
    if (m_animator) {
        m_animator->SetBool("onScreen", false);
        m_animator->SetBool("Pushed", false);
        m_animator->SetFloat("Speed", 0);
    }
    m_speed = 0;
    m_maxSpeed = m_baseMaxSpeed;
    m_acceleration = m_baseAcceleration;
    m_currentA = 0;
    previousVehicle.reset();
    nextVehicle.reset();
    m_stuck = false;
    m_lifeSpan = 0;
    m_state = State::Running;
    m_fast = false;
    m_offscreen = true;
    m_goldenBooster = false;
    m_buldozerBooster = false;
    m_buldozer = false;
    m_hasPaid = false;
    for (auto& ps : m_playingWhenMade)
        if (ps) ps->Play(false);
    // What a new vehicle's first frame does.
    ToggleCoinFx(CoinFxActive());
}

// Acts only on the hide that DestroySelf asked for; any other disabling leaves the vehicle with
// its lane. Subscriptions are dropped before TakeBack so that a pooled vehicle hears no events,
// and clearing m_subscribed lets the next Init subscribe again.
void Vehicle::OnDisable() {
    if (!m_releasing) return;
    m_releasing = false;
    m_subscriptions.Clear();
    m_vipSubscription.Reset();
    m_subscribed = false;
    if (Toll* toll = m_toll.get()) toll->TakeBack(this);
}

void Vehicle::Init(Toll* _toll, std::shared_ptr<WayPoint> _payingWayPoint, std::shared_ptr<WayPoint> _exitWayPoint,
                   int32_t _level, Vehicle* _previousVehicle, bool _bulldozer, bool _fromBulldozer) {
    // A template may add its collider and renderer after this component.
    CaptureParts();
    m_toll = _toll;
    previousVehicle = _previousVehicle;
    m_maxSpeed = _bulldozer ? m_buldozerSpeed : m_baseMaxSpeed;
    m_speed = 0;
    m_currentA = 0;
    m_acceleration = m_baseAcceleration;
    // onFeverToggle reports changes only, so a vehicle made during a fever has to pick up the
    // current state here.
    if (_toll && _toll->fever) FeverToggle(true);
    if (m_vip) {
        m_vipSubscription = m_services.App().onRewardedVideoAvailabilityChange().Subscribe(
            [this](bool available) { ToggleVipFxs(available); });
        // The marker starts off on the template and availability rarely
        // changes while a VIP drives, so take the current state at once.
        ToggleVipFxs(m_services.App().canWatchRewardedVideo());
    }
    if (_toll) {
        // When the spawn zone is taken, the bulldozer starts behind the last vehicle, overlapping
        // it by the same 0.7 of a length that pushing uses. Behind a vehicle at y 10 with size 2
        // it starts at 11.4.
        if (_bulldozer && _previousVehicle && !_toll->SpawnZoneIsFree()) {
            engine::Vec3 p = _previousVehicle->transform().position();
            p.y += _previousVehicle->m_sizeY * 0.7f;
            transform().SetPosition(p);
        } else {
            const engine::Vec2 s = _toll->SpawnPosition();
            transform().SetPosition(engine::Vec3{s.x, s.y, transform().position().z});
        }
    }
    m_payingWayPoint = std::move(_payingWayPoint);
    m_exitWayPoint = std::move(_exitWayPoint);
    // Marked stuck from the start, so CheckStuck never counts it, and CheckScreen takes one off
    // the hidden count when it appears. Init itself adds nothing to that count.
    if (_fromBulldozer) {
        m_state = State::WaitForPush;
        m_stuck = true;
    } else {
        m_state = State::Running;
    }
    if (_bulldozer) {
        m_buldozer = true;
        m_speed = m_buldozerSpeed;
    } else {
        m_buldozer = false;
        m_vehicleLevel = _level;
        GetBoostersEffects(BoosterType::GoldenVehicle);
    }
    // Listen from creation on, not from the first frame: a vehicle made in
    // the frame its station leaves the screen must still go with it.
    Subscribe();
}

void Vehicle::Subscribe() {
    // Init and Start both come here, and the flag stops the second call from doubling every
    // handler. m_toll must be set before the first call, since a later one will not add the toll's
    // two events.
    if (m_subscribed) return;
    m_subscribed = true;
    m_subscriptions += GameDatas::OnBoosterTimeIncreased.Subscribe([this](BoosterType t) { GetBoostersEffects(t); });
    m_subscriptions += GameDatas::OnBoosterEnd.Subscribe([this](BoosterType t) { GetBoostersEffects(t); });
    m_subscriptions += GameManager::onBuldozerEventStarted.Subscribe([this] { StartBuldozerEvent(); });
    if (Toll* toll = m_toll.get()) {
        m_subscriptions += toll->onFarmFocusChange.Subscribe([this](bool f) { FocusChange(f); });
        m_subscriptions += toll->onFeverToggle.Subscribe([this](bool on) { FeverToggle(on); });
    }
    m_subscriptions += GameManager::CoinEffect.Subscribe([this](bool on) { ToggleCoinFx(on); });
}

void Vehicle::Start() {
    Subscribe();
    ToggleCoinFx(CoinFxActive());
}

void Vehicle::OnDestroy() {
    m_subscriptions.Clear();
    m_vipSubscription.Reset();
    // A VIP that leaves the road without paying (station change, removal)
    // must let the VIP countdown run again.
    if (m_vip) {
        // SetNotVIP clears m_vip, so a VIP that has paid is not reported a second time here.
        if (GameManager* gm = GameManager::Instance()) gm->VipLeft();
    }
}

// Running becomes Waiting in Run, and Exit moves the vehicle on to Exiting. A bulldozer event puts
// it in WaitForPush, and the first Push makes it Pushed; from then on only Push moves it.
void Vehicle::Update() {
    Toll* toll = m_toll.get();
    if (!toll) return;
    switch (m_state) {
        case State::Running:
            if (toll->Focused()) {
                // Only time spent off screen while the station has focus counts toward being
                // stuck.
                if (!m_stuck && m_offscreen) CheckStuck();
                Run();
            }
            break;
        case State::Waiting:
            m_maxSpeed = m_baseMaxSpeed;
            m_acceleration = m_baseAcceleration;
            break;
        case State::Exiting: GotoExit(); break;
        case State::Pushed:
            if (toll->Focused()) CheckScreen();
            break;
        case State::WaitForPush: break;
    }
}

// Runs after Update, so the animator gets this frame's speed, as a fraction of the base maximum.
// The speed multiplier can take it above 1.
void Vehicle::LateUpdate() {
    if (m_animator) m_animator->SetFloat("Speed", m_speed / m_baseMaxSpeed);
}

// One step of a critically damped spring toward the goal, with k approximating exp(-x). The
// velocity is passed by reference because the step both reads and updates it.
float Vehicle::Smooth(float current, float goal, float& velocity, float smoothTime, float dt) {
    // The lower bound also covers a zero or negative time, which would break the division below.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - goal;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float out = goal + (change + temp) * k;
    // True when the step went past the goal, or when it was already there. Going from 0 to 5, a
    // result of 5.1 is cut back to 5 and the motion stops.
    if ((goal - current > 0.f) == (out > goal)) {
        out = goal;
        velocity = 0;
    }
    return out;
}

// Moves the vehicle by one frame so that it has the target speed on reaching the target's y. Only
// the y of the target is used.
void Vehicle::SpeedAtPosition(float _targetSpeed, engine::Vec2 _targetPos, bool _fast) {
    const float dt = engine::Time::deltaTime();
    const float m = SpeedMultiplier();
    const float diff = Y() - _targetPos.y;
    if (_fast) {
        // Within two frames of travel at full speed it snaps to the target instead of
        // overshooting. With dt 0.02, maximum 5 and multiplier 1, that is 0.2 units.
        if (diff <= dt * 2.f * m_baseMaxSpeed * m) {
            m_speed = _targetSpeed;
            engine::Vec3 p = transform().position();
            p.y = _targetPos.y;
            transform().SetPosition(p);
            return;
        }
        m_speed = m_baseMaxSpeed * m;
    } else {
        float a = (_targetSpeed - m_speed > 0) ? m_acceleration : m_braking;
        float T = (_targetSpeed - m_speed) / a;
        // The distance covered while the speed changes at a constant rate: time multiplied by the
        // mean speed. From 4 to 0 at -2 this takes 2 seconds and 4 units.
        const float D = T * (m_speed + _targetSpeed) * 0.5f;
        float goal;
        float start;
        // More road is left than the change of speed needs, so keep heading for the maximum speed.
        if (diff > D) {
            goal = m_maxSpeed * m;
            a = m_acceleration;
            T = (goal - m_speed) / a;
            // Less than one frame of travel is left, or the point is already behind, so the target
            // speed applies at once.
            start = m_speed;
        } else if (diff < m_speed * dt) {
            m_speed = _targetSpeed;
            goal = _targetSpeed;
            start = _targetSpeed;
        } else {
            goal = _targetSpeed;
            start = m_speed;
        }
        // Smooth takes this as the current rate of change of the speed. It is set anew every
        // frame, so the value Smooth writes back is not carried over.
        m_currentA = a;
        m_speed = Smooth(start, goal, m_currentA, T, dt);
    }
    transform().Translate(engine::Vec3{0, -(m_speed * dt), 0});
}

void Vehicle::Run() {
    if (m_buldozer) {
        BulldozerRun();
        return;
    }
    Toll* toll = m_toll.get();
    if (!toll || !m_payingWayPoint) return;
    const float dt = engine::Time::deltaTime();
    if (Vehicle* ahead = previousVehicle.get()) {
        // Stops at whichever comes first on the way down, the paying point or the place behind the
        // vehicle ahead. With paying at 2 and a vehicle of size 1.5 at 3, it stops at 4.5.
        const float yStop = std::max(m_payingWayPoint->Position().y, ahead->Y() + ahead->m_sizeY);
        SpeedAtPosition(0, engine::Vec2{0, yStop}, false);
    } else {
        SpeedAtPosition(m_payingWayPoint->speedLimit, m_payingWayPoint->Position(), m_fast);
        // One frame of travel is allowed as slack, so a vehicle about to arrive counts as arrived.
        // The state is set before EnterToll so that it cannot overwrite a state set during that
        // call.
        if (Y() <= m_payingWayPoint->Position().y + m_speed * dt) {
            m_state = State::Waiting;
            toll->EnterToll();
        }
    }
    CheckScreen();
}

void Vehicle::BulldozerRun() {
    Toll* toll = m_toll.get();
    if (!toll || !m_exitWayPoint) return;
    SpeedAtPosition(m_buldozerSpeed, m_exitWayPoint->Position(), false);
    if (Vehicle* ahead = previousVehicle.get()) {
        // Contact begins at 0.7 of the length of the vehicle ahead, which is then placed exactly
        // that far in front: with the bulldozer at 10 and size 2, at 8.6. Push passes the movement
        // on down the column.
        if (Y() <= ahead->Y() + ahead->m_sizeY * 0.7f) {
            engine::Vec3 p = transform().position();
            p.y -= ahead->m_sizeY * 0.7f;
            ahead->Push(p);
        }
    } else {
        // Nobody is left in front, so the column is cleared. Both the toll and the GameManager are
        // told before the bulldozer goes.
        toll->EndBuldozerEvent();
        if (GameManager* gm = GameManager::Instance()) gm->EndBuldozerEvent();
        DestroySelf();
    }
    if (Y() <= toll->ScreenTopPoint().y + m_speed * engine::Time::deltaTime() && m_offscreen) {
        m_offscreen = false;
        if (m_animator) m_animator->SetBool("onScreen", true);
        toll->UpdateHiddenCount(-1);
    }
}

void Vehicle::GotoExit() {
    // Without an exit point there is nothing to drive to, so the vehicle leaves at once instead of
    // staying in Exiting.
    if (!m_exitWayPoint) {
        DestroySelf();
        return;
    }
    SpeedAtPosition(m_exitWayPoint->speedLimit, m_exitWayPoint->Position(), true);
    if (Y() <= m_exitWayPoint->Position().y + m_speed * engine::Time::deltaTime()) DestroySelf();
}

// m_offscreen makes this happen once per trip. Only a stuck vehicle lowers the hidden count,
// because the others were never added to it.
void Vehicle::CheckScreen() {
    Toll* toll = m_toll.get();
    if (!toll) return;
    if (Y() <= toll->ScreenTopPoint().y + m_speed * engine::Time::deltaTime() && m_offscreen) {
        m_offscreen = false;
        if (m_stuck) toll->UpdateHiddenCount(-1);
        if (m_animator) m_animator->SetBool("onScreen", true);
    }
}

void Vehicle::CheckStuck() {
    m_lifeSpan += engine::Time::deltaTime();
    // After 5 seconds off screen the vehicle joins the hidden count. Update stops calling this
    // once m_stuck is set, so it is added once.
    if (m_lifeSpan >= 5) {
        m_stuck = true;
        if (Toll* toll = m_toll.get()) toll->UpdateHiddenCount(1);
    }
}

// A vehicle at the booth no longer follows anyone. One that is being pushed keeps its link,
// because Push needs it to reach the next vehicle.
void Vehicle::EnterToll() {
    if (!m_buldozerBooster) previousVehicle.reset();
}

bool Vehicle::IsClose(const WayPoint& _wayPoint, float _distance) const {
    return Y() <= _wayPoint.Position().y + _distance;
}

// m_hasPaid also makes StartBuldozerEvent pass this vehicle by, so it keeps driving out during the
// event.
void Vehicle::Exit() {
    m_state = State::Exiting;
    m_hasPaid = true;
    SetNotVIP();
}

void Vehicle::GoFast() { m_fast = true; }

// Moves this vehicle to the given place and calls itself for the one ahead, so a single push from
// the bulldozer runs through every vehicle in contact.
void Vehicle::Push(engine::Vec3 _pos) {
    const float dt = engine::Time::deltaTime();
    // True on the first push only, since the state changes here; the random tilt is therefore
    // started once.
    if (!m_buldozer && m_state == State::WaitForPush) {
        m_buldozerBooster = true;
        m_state = State::Pushed;
        if (m_animator) m_animator->SetBool("Pushed", true);
        const float r = engine::Random::Range(-20.f, 20.f);
        engine::Tween::LocalRotate(transform(), r, 1.5f);
    }
    // A pushed vehicle still pays on its way past the paying point. m_hasPaid keeps later pushes
    // from cashing in again.
    if (!m_hasPaid && m_payingWayPoint && Y() <= m_payingWayPoint->Position().y + m_speed * dt) {
        if (Toll* toll = m_toll.get()) toll->CashIn(this);
        m_hasPaid = true;
        SetNotVIP();
    }
    if (!previousVehicle && m_hasPaid && m_exitWayPoint && Y() <= m_exitWayPoint->Position().y + m_speed * dt) {
        DestroySelf();
        // The destroyed or pooled object can last until the end of the frame, so the link is cut
        // by hand to let the vehicle behind become the front one now.
        if (Vehicle* behind = nextVehicle.get()) behind->previousVehicle.reset();
    }
    transform().SetPosition(_pos);
    if (Vehicle* ahead = previousVehicle.get()) {
        // The same spacing as in BulldozerRun: from 8.6, a vehicle of size 2 ahead is moved to
        // 7.2.
        if (Y() <= ahead->Y() + ahead->m_sizeY * 0.7f) {
            engine::Vec3 p = _pos;
            p.y -= ahead->m_sizeY * 0.7f;
            ahead->Push(p);
        }
    } else if (m_hasPaid && m_exitWayPoint && Y() <= m_exitWayPoint->Position().y) {
        // The checks above use the position before this push; a front vehicle
        // pushed past the exit goes now rather than lingering below it until
        // the next push.
        DestroySelf();
        if (Vehicle* behind = nextVehicle.get()) behind->previousVehicle.reset();
    }
}

void Vehicle::Remove() {
    if (GameManager* gm = GameManager::Instance()) gm->VipLeft();
    Vehicle* ahead = previousVehicle.get();
    Vehicle* behind = nextVehicle.get();
    // Joins the neighbours before leaving: when the middle of three goes, the last one follows the
    // first.
    if (ahead) ahead->nextVehicle = behind;
    if (behind) behind->previousVehicle = ahead;
    if (Toll* toll = m_toll.get()) toll->RemoveVehicle(this);
    DestroySelf();
}

void Vehicle::SetNotVIP() {
    if (!m_vip) return;
    if (GameManager* gm = GameManager::Instance()) gm->VipLeft();
    // Cleared so that a second call, or OnDestroy later, does not report the same VIP again.
    m_vip = false;
    ToggleVipFxs(false);
    m_vipSubscription.Reset();
}

void Vehicle::MoneyFX() {
    if (m_goldenBooster && m_moneyParticles) m_moneyParticles->Play();
}

void Vehicle::OnClick() {
    if (!m_vip || m_services.App().isMapPanelOpen() || m_services.Popups().IsSomePopupOpened()) return;
    onVipClicked.Invoke(this);
}

void Vehicle::OnPointerClick(engine::ui::PointerEventData& /*e*/) { OnClick(); }

// The argument is ignored. Any booster's change leads here, and the golden state is read afresh,
// so repeated calls end in the same look.
void Vehicle::GetBoostersEffects(BoosterType /*type*/) {
    GameDatas& datas = m_services.datas();
    if (datas.IsBoosterActive(BoosterType::GoldenVehicle)) {
        m_goldenBooster = true;
        MakeGold(true, true);
        if (m_moneyTrails) m_moneyTrails->Play();
    } else {
        m_goldenBooster = false;
        MakeGold(false, true);
        if (m_moneyTrails) m_moneyTrails->Stop();
    }
}

void Vehicle::MakeGold(bool isGold, bool isInstant) {
    engine::SpriteRenderer* renderer = m_spriteRenderer.get();
    if (renderer) {
        if (isGold) {
            // Without a golden sprite the vehicle keeps its normal one, and only the colours
            // change.
            if (!m_goldenSprite.empty()) renderer->sprite = m_goldenSprite;
        } else {
            renderer->sprite = m_vehicleSprite;
        }
        // White leaves a sprite untinted, so the golden one shows its own colours. The normal look
        // needs the tint saved by CaptureParts.
        const engine::Color target = isGold ? engine::Color::White() : m_vehicleColor;
        if (isInstant) {
            renderer->color = target;
        } else {
            // Vehicles further up the road change later: y 10 takes 2.1 seconds, and the clamp
            // keeps the time between 0.1 and 3.1.
            const float seconds = std::clamp(transform().localPosition.y, 0.f, 15.f) * 0.2f + 0.1f;
            engine::Tween::To<engine::Color>([renderer] { return renderer->color; },
                                             [renderer](engine::Color c) { renderer->color = c; }, target, seconds)
                .SetTarget(renderer);
        }
    }
    // The top sprite is hidden through a zero alpha, not disabled, while the vehicle is golden.
    if (m_topSprite) m_topSprite->color = isGold ? engine::Color::White().WithAlpha(0) : engine::Color::White();
}

void Vehicle::StartBuldozerEvent() {
    // The bulldozer itself keeps driving: stopping it would leave its column
    // waiting for good.
    if (m_hasPaid || m_buldozer) return;
    m_state = State::WaitForPush;
    engine::Vec3 p = transform().position();
    // A single braking step. Update does not move a vehicle in WaitForPush, so it then stands
    // until it is pushed.
    SpeedAtPosition(0, engine::Vec2{p.x, p.y - 0.2f}, false);
}

void Vehicle::FocusChange(bool _focus) {
    if (_focus) return;
    // The station leaves the screen: its lane keeps no pool while off it.
    if (!m_releasing) m_poolModel = -1;
    // With m_poolModel at -1 this is a real destroy. A vehicle already on its way to the pool is
    // left alone by DestroySelf.
    DestroySelf();
}

void Vehicle::FeverToggle(bool isActive) {
    if (m_speedParticles) {
        if (isActive) {
            m_speedParticles->Play();
        } else {
            m_speedParticles->Stop();
        }
    }
    // Set even when there are no speed particles, because Run uses it to choose the fast approach
    // to the booth.
    m_fast = isActive;
}

void Vehicle::ToggleCoinFx(bool isActive) {
    if (!m_coinParticles) return;
    if (isActive) {
        m_coinParticles->Play();
    } else {
        m_coinParticles->Stop();
    }
}

void Vehicle::ToggleVipFxs(bool videoAvailable) {
    if (m_vipAnimator) m_vipAnimator->SetBool("vipOn", videoAvailable);
}

// A vehicle with a pool model and a toll is hidden, and OnDisable then hands it back to the toll;
// any other is destroyed. Callers may go on using the object for the rest of their call.
void Vehicle::DestroySelf() {
    if (m_poolModel >= 0 && m_toll && !m_releasing) {
        // Where a destroy would take it: the end of the frame, every handle
        // to it going none then.
        m_releasing = true;
        engine::HideLater(gameObject(), 0, true);
        return;
    }
    // While a release is pending, further calls do nothing, so a vehicle bound for the pool is not
    // destroyed as well.
    if (!m_releasing) engine::Destroy(gameObject());
}

}  // namespace Game
