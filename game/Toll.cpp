// One lane: spawn timing, the linked line, payment, fever, barrier, aliens,
// the bulldozer column and the off-screen count.
#include "game/Toll.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/ui/Canvas.h"
#include "game/Alien.h"
#include "game/Economy.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/Upgrade.h"

namespace Game {

using Boosters::BoosterType;

namespace {

// Runs a lane as a linked line with payment at its head and arrivals at its tail. On screen,
// Update spawns, checks the barrier, advances the payment, then runs either the fever meter or the
// fever timer. A finished payment goes from AutoPayment to NextStep, which calls CashIn and hands
// the booth to the following vehicle. Focus switches between this and plain counting, with
// m_outVehicles carrying the number of vehicles across. Vehicles and aliens share the two way
// points, so spawning and fever code calls EnsureWayPoints before using them.
constexpr int32_t kMaxRebuiltVehicles = 16;

// Falls back to 1, so the timers run at normal speed when there is no GameManager.
float SpeedMultiplier() {
    GameManager* gm = GameManager::Instance();
    return gm ? static_cast<float>(gm->speedMultiplier) : 1.f;
}

int32_t SelectedFarm(const GameDatas& datas) { return datas.selectedFarm(); }

// A component on the object itself wins over one in a child. Null gives null, so the result of an
// instantiation can be passed in unchecked.
Vehicle* VehicleOf(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* v = go->GetComponent<Vehicle>()) return v;
    return go->GetComponentInChildren<Vehicle>(true);
}

}  // namespace

void Toll::Awake() {
    m_subscriptions += GameDatas::OnBoosterTimeIncreased.Subscribe([this](BoosterType t) { GetBoostersEffects(t); });
    m_subscriptions += GameDatas::OnBoosterEnd.Subscribe([this](BoosterType t) { GetBoostersEffects(t); });
}

void Toll::Start() {
    m_animator = GetComponent<engine::Animator>();
    EnsureWayPoints();
    if (m_queueUI) {
        if (auto* canvas = m_queueUI->GetComponentInParent<engine::ui::Canvas>())
            canvas->worldCamera = engine::Camera::main();
    }
    if (auto* farm = gameObject()->GetComponentInParent<Stations::Farm>()) m_farmIndex = farm->Index();
    // Picks up an invasion that is already active; the subscriptions made in Awake report only
    // later changes.
    GetBoostersEffects(BoosterType::AlienInvasion);
    m_buldozerSubscription = GameManager::onBuldozerEventStarted.Subscribe([this] { StartBuldozerEvent(); });
}

void Toll::OnDestroy() {
    // The handlers capture this, so they must be dropped before the toll goes away, or an event
    // would call into a dead object.
    m_subscriptions.Clear();
    m_buldozerSubscription.Reset();
}

void Toll::EnsureWayPoints() {
    // Vehicles can be asked for before the first frame (a lane bought on the
    // station on screen gains focus at once), so the points are made on demand.
    if (!m_payingWayPoint) {
        const engine::Vec2 p = m_payingPoint ? engine::Vec2(m_payingPoint->position()) : engine::Vec2{0, 0};
        m_payingWayPoint = std::make_shared<Vehicle::WayPoint>(p, 0.f);
    }
    if (!m_exitWayPoint) {
        const engine::Vec2 p = m_exitPoint ? engine::Vec2(m_exitPoint->position()) : engine::Vec2{0, -10};
        m_exitWayPoint = std::make_shared<Vehicle::WayPoint>(p, 10.f);
    }
}

bool Toll::StationUnlocked() const {
    GameDatas& datas = m_services.datas();
    return datas.IsFarmUnlocked(m_farmIndex);
}

engine::Vec2 Toll::SpawnPosition() const {
    return m_spawnPoint ? engine::Vec2(m_spawnPoint->position()) : engine::Vec2(transform().position());
}

engine::Vec2 Toll::ScreenTopPoint() const {
    return m_screenTop ? engine::Vec2(m_screenTop->position()) : SpawnPosition();
}

void Toll::Update() {
    GameManager* gm = GameManager::Instance();
    if (!StationUnlocked() || !gm || !gm->uiInitialized) return;
    const float dt = engine::Time::deltaTime();
    if (!m_focused) {
        // Off screen a lane is only a number: at a filling rate of 0.5, ten seconds add 5
        // vehicles. The return below also freezes spawning, payment and the fever timer until the
        // station is focused again.
        m_outVehicles += m_fillingRate * dt;
        return;
    }
    Spawning();
    // The barrier is held open during fever and the bulldozer event, so the clearance check must
    // not close it then.
    if (m_fenceIsOpen && !m_bulldozerRunning && !fever) CheckFenceClearance();
    AutoPayment(false);
    if (m_alienBooster) SpawnAlien();
    if (!fever && m_services.config().game.furyMode) {
        FeverUpdate();
    } else {
        FeverTimer();
    }
}

void Toll::Spawning() {
    if (m_bulldozerRunning) return;
    m_lastSpawnTime += engine::Time::deltaTime() * SpeedMultiplier();
    // The queue is served before the arrival timer is looked at, so a waiting vehicle takes a free
    // gap ahead of a new arrival.
    if (m_queueCounter > 0 && SpawnZoneIsFree()) SpawnVehicle(false, false);
    if (m_lastSpawnTime >= m_nextVehicleTime) {
        if (SpawnZoneIsFree()) {
            SpawnVehicle(false, false);
            m_outVehicles += 1;
        } else {
            QueueUdpdate(1);
        }
        // The timer restarts whether the arrival got in or joined the queue, so each due arrival
        // is counted once. A new interval is drawn only by SpawnVehicle; a blocked arrival keeps
        // the old one.
        m_lastSpawnTime = 0;
    }
}

bool Toll::SpawnZoneIsFree() const {
    Vehicle* tail = m_lastSpawnedVehicle.get();
    if (!tail) return true;
    // Vehicles drive towards lower y, so the entrance is free once the tail is more than its own
    // length below the spawn point. With the spawn point at 6 and a length of 1, a tail at 5.5
    // blocks it and one at 4.9 does not.
    return (tail->transform().position().y - SpawnPosition().y) < -tail->SizeY();
}

void Toll::SetNextVehicleTime() {
    const float lanes = static_cast<float>(Upgrade::GetUnlockedLanes(m_farmIndex));
    const float rate = Upgrade::GetSpawnRate(m_farmIndex);
    const float u = engine::Random::Range(0.8f, 1.2f);
    // The spawn rate is shared by the station's lanes, then varied by up to 20 percent. Four lanes
    // at a rate of 2 give 4 / 2 = 2 seconds, so between 1.6 and 2.4.
    m_nextVehicleTime = lanes / rate * u;
    // A tap on a payment since the last draw stretches this one interval by m_spawnNerf. While
    // vehicles are queued that factor is 8, turning 2 seconds into 16. The flag is used up here,
    // so the next interval is normal unless the player taps again.
    if (m_playerMashing) {
        m_nextVehicleTime *= m_spawnNerf;
        m_playerMashing = false;
    }
}

void Toll::SpawnVehicle(bool _fromBulldozer, bool _onFocus) {
    EnsureWayPoints();
    Vehicle* tail = m_lastSpawnedVehicle.get();
    // When the line is rebuilt, any tail means the new vehicle stands behind it. Otherwise that
    // happens only if the entrance is blocked, as when the bulldozer column spawns many vehicles
    // in a single frame.
    const bool behindTail = _onFocus ? tail != nullptr : !SpawnZoneIsFree();
    engine::GameObject* parent = m_payingPoint ? m_payingPoint->gameObject() : gameObject();

    GameManager* gm = GameManager::Instance();
    engine::GameObject* go = nullptr;
    int32_t kind = 0;
    // A waiting VIP takes the place of an ordinary vehicle, only on the selected station, and
    // keeps kind 0. Without a VIP template the normal choice is made and the VIP stays waiting.
    if (gm && gm->VipWaiting() && m_farmIndex == SelectedFarm(m_services.datas()) && m_vip) {
        go = engine::Instantiate(m_vip, parent);
        gm->VipSpawned();
    } else {
        // At least one kind is assumed, so the random range is never empty. Its upper bound is
        // exclusive: with 3 unlocked the kinds are 0 to 2, and a kind just unlocked is shown first
        // as number 2.
        const int32_t unlocked = std::max(1, Upgrade::GetUnlockedVehicle(m_farmIndex));
        if (gm && gm->TakeJustUnlockedVehicle()) {
            kind = unlocked - 1;
        } else {
            kind = engine::Random::Range(0, unlocked);
        }
        if (m_vehicleModels.empty()) {
            engine::log::Error("Toll: no vehicle templates on " + gameObject()->name());
            return;
        }
        // A kind beyond the templates still pays as its own kind; it borrows
        // the last picture rather than failing the spawn.
        const size_t model = std::min(static_cast<size_t>(kind), m_vehicleModels.size() - 1);
        go = TakePooledVehicle(model);
        if (!go) {
            go = engine::Instantiate(m_vehicleModels[model], parent);
            // Only a vehicle whose component sits on the root object gets a pool index, because
            // the pool reactivates vehicle->gameObject(), which must be the whole vehicle.
            // TakeBack ignores a negative index.
            if (Vehicle* made = VehicleOf(go); made && made->gameObject() == go && !made->m_vip)
                made->m_poolModel = static_cast<int32_t>(model);
        }
    }
    Vehicle* vehicle = VehicleOf(go);
    if (!vehicle) {
        engine::log::Error("Toll: the vehicle template has no Vehicle component");
        if (go) engine::Destroy(go);
        return;
    }

    // Linking comes after the early returns, so a failed spawn leaves the line as it was. With no
    // tail the line is empty, and the new vehicle becomes the one at the head.
    if (tail) {
        tail->nextVehicle = vehicle;
    } else {
        m_payingVehicle = vehicle;
    }
    go->SetName("VEHICLE_" + std::to_string(vehicleCounter));
    ++vehicleCounter;
    vehicle->Init(this, m_payingWayPoint, m_exitWayPoint, kind, tail, false, _fromBulldozer);

    if (behindTail && tail) {
        // A rebuilt line is spaced by a full tail length, a live one is packed tighter. Behind a
        // tail at y 3 with length 2, the new vehicle stands at 5 or at 4.4.
        const float f = _onFocus ? 1.f : 0.7f;
        engine::Vec3 p = tail->transform().position();
        p.y += tail->SizeY() * f;
        vehicle->transform().SetPosition(p);
    } else if (_onFocus && m_payingPoint) {
        // The first vehicle of a rebuilt line has nobody to stand behind, so it starts right at
        // the booth.
        vehicle->transform().SetPosition(m_payingPoint->position());
    }
    m_lastSpawnedVehicle = vehicle;
    // Bulldozer vehicles do not come out of the queue. For an arrival that never queued the
    // counter is already 0 and QueueUdpdate keeps it there. This runs before SetNextVehicleTime,
    // which reads the m_spawnNerf it may change.
    if (!_fromBulldozer) QueueUdpdate(-1);
    SetNextVehicleTime();
}

// Takes the most recently returned vehicle of this template. References whose vehicle has since
// been destroyed are dropped on the way, and null tells SpawnVehicle to instantiate a new one.
engine::GameObject* Toll::TakePooledVehicle(size_t model) {
    if (model >= m_vehiclePool.size()) return nullptr;
    auto& pool = m_vehiclePool[model];
    while (!pool.empty()) {
        Vehicle* vehicle = pool.back().get();
        pool.pop_back();
        if (!vehicle) continue;
        engine::GameObject* go = vehicle->gameObject();
        // Where a new one would stand in the frame's order.
        engine::Renew(go);
        go->SetActive(true);
        vehicle->PrepareReuse();
        return go;
    }
    return nullptr;
}

void Toll::TakeBack(Vehicle* _vehicle) {
    if (!_vehicle || _vehicle->m_poolModel < 0) return;
    if (!m_focused) {
        // It left as its station left the screen.
        engine::Destroy(_vehicle->gameObject());
        return;
    }
    const auto model = static_cast<size_t>(_vehicle->m_poolModel);
    // Pools are made on the first return of a template, so TakePooledVehicle has to accept an
    // index beyond the end.
    if (model >= m_vehiclePool.size()) m_vehiclePool.resize(model + 1);
    m_vehiclePool[model].emplace_back(_vehicle);
}

void Toll::QueueUdpdate(int32_t _delta) {
    m_queueCounter = std::max(0, m_queueCounter + _delta);
    const int32_t n = m_queueCounter + m_hiddenVehicleCount;
    const float rate = Upgrade::GetTollSpeedRate(m_farmIndex);
    // Compares the seconds of work waiting with the limit. At the default of 30, 40 vehicles at a
    // rate of 1 per second are an overload, while at 2 per second they need only 20 seconds. A
    // rate of 0 never counts as overloaded, which also avoids the division.
    const bool overloaded = n > 0 && rate > 0 && static_cast<float>(n) / rate > m_queueWarnSeconds;
    if (overloaded != m_queueOverloaded) {
        m_queueOverloaded = overloaded;
        if (m_queuePlate) m_queuePlate->color = overloaded ? m_queueWarnColor : m_queueColor;
    }
    if (n <= 0) {
        if (m_queueUI) m_queueUI->SetActive(false);
        m_spawnNerf = 1;
    } else {
        if (m_queueText) m_queueText->SetText("+" + std::to_string(n));
        if (m_queueUI) m_queueUI->SetActive(true);
        // Hidden vehicles alone do not raise the factor; it then keeps its last value until the
        // whole count reaches 0.
        if (m_queueCounter > 0) m_spawnNerf = 8;
    }
}

void Toll::UpdateHiddenCount(int32_t _count) {
    m_hiddenVehicleCount += _count;
    // A delta of 0 leaves the queue counter alone but refreshes the label and the overload colour
    // with the new hidden count.
    QueueUdpdate(0);
}

void Toll::AutoPayment(bool _fromPlayer) {
    if (m_waitingForAction) {
        float step;
        if (_fromPlayer) {
            m_playerMashing = true;
            onTap.Invoke();
            // A tap is worth 40 percent of the payment whatever its duration, so three taps finish
            // one from the start: 0.4, 0.8, 1.2.
            step = m_paymentDuration * 0.4f;
        } else {
            step = engine::Time::deltaTime() * SpeedMultiplier();
        }
        m_autoStepTime += step;
        if (m_autoStepTime >= m_paymentDuration) NextStep(_fromPlayer);
        // Comes after NextStep, which resets the time, so the gauge drops to empty in the same
        // call that completes a payment.
        if (m_paymentJauge && m_paymentDuration > 0) m_paymentJauge->SetValue(m_autoStepTime / m_paymentDuration);
    } else if (_fromPlayer) {
        // With no payment under way, a tap hurries the head of the line towards the booth instead.
        if (Vehicle* head = m_payingVehicle.get()) head->GoFast();
    }
    // Any tap on an unlocked station charges the fever meter, including one that found no payment
    // to speed up.
    if (_fromPlayer && StationUnlocked()) {
        FeverUp();
        if (m_animator) m_animator->SetTrigger("tap");
    }
}

void Toll::NextStep(bool /*_fromPlayer*/) {
    Vehicle* head = m_payingVehicle.get();
    if (!head) return;
    CashIn(head);
    head->Exit();
    m_lastPayingVehicle = head;
    Vehicle* next = head->nextVehicle.get();
    m_payingVehicle = next;
    m_waitingForAction = false;
    if (next) {
        next->EnterToll();
        // A follower already close to the booth starts its payment now; otherwise the payment
        // waits for EnterToll.
        if (next->IsClose(*m_payingWayPoint, 5)) m_waitingForAction = true;
    } else {
        // The line is empty, so the tail must be forgotten too. The next spawn would otherwise
        // link itself behind a vehicle that has paid, and never become the head.
        m_lastSpawnedVehicle.reset();
    }
    FenceToggle(true);
    m_autoStepTime = 0;
}

void Toll::EnterToll() {
    m_waitingForAction = true;
    // During fever nobody waits at the booth. The flag is set before this call because NextStep
    // settles it for the vehicle that follows.
    if (fever) NextStep(false);
}

void Toll::CashIn(Vehicle* _vehicle) {
    if (!_vehicle) return;
    GameManager* gm = GameManager::Instance();
    const core::BigInteger* gain = nullptr;
    try {
        gain = &Upgrade::GetVehicleGain(_vehicle->Level(), m_farmIndex);
    } catch (const std::out_of_range&) {
        // The gain table is filled at start and on upgrades; a kind or station
        // it does not hold yet is added rather than losing the payment.
        Upgrade::AddVehicleGains();
        try {
            gain = &Upgrade::GetVehicleGain(_vehicle->Level(), m_farmIndex);
        } catch (const std::out_of_range&) {
            engine::log::Error("Toll: no gain for vehicle kind " + std::to_string(_vehicle->Level()) + " at station " +
                               std::to_string(m_farmIndex));
        }
    }
    if (gm && gain) {
        // Over the paying vehicle in the middle of its lane, between this
        // booth and the next lane's: at four lanes and more a text beside
        // the booth sat over its neighbour.
        engine::Vec3 at = transform().position();
        at.x += 0.5f;
        if (m_payingPoint) at = m_payingPoint->position() + engine::Vec3{0, 0.7f, 0};
        gm->CashIn(*gain, at);
    }
    // The count falls even when no gain was found, since the vehicle leaves the booth either way.
    // It can drop below 0, which Focus handles.
    m_outVehicles -= 1;
}

// Repairs only the two ends of the line: a removed head passes the booth to its follower, a
// removed tail gives its place to the vehicle ahead. One removed from the middle changes neither
// end.
void Toll::RemoveVehicle(Vehicle* _vehicle) {
    if (!_vehicle) return;
    if (m_payingVehicle.get() == _vehicle) {
        m_payingVehicle = _vehicle->nextVehicle;
        // The payment under way was this vehicle's; the next one starts its own
        // when it reaches the booth.
        m_waitingForAction = false;
        m_autoStepTime = 0;
        if (m_paymentJauge) m_paymentJauge->SetValue(0);
    }
    if (m_lastSpawnedVehicle.get() == _vehicle) m_lastSpawnedVehicle = _vehicle->previousVehicle;
}

void Toll::FenceToggle(bool _isopen) {
    m_fenceIsOpen = _isopen;
    if (m_animator) {
        m_animator->SetFloat("fenceSpeed", SpeedMultiplier());
        m_animator->SetBool("isOpen", _isopen);
    }
}

void Toll::CheckFenceClearance() {
    Vehicle* last = m_lastPayingVehicle.get();
    const float payY = m_payingPoint ? m_payingPoint->position().y : 0.f;
    // The barrier closes once the last payer is more than its own length past the booth, or no
    // longer exists.
    if (!last || last->transform().position().y < payY - last->SizeY()) FenceToggle(false);
}

void Toll::FeverUp() {
    // The meter drains between taps. At the default values, taps 0.1 seconds apart gain 0.2 and
    // lose 0.05, so the seventh one fills it.
    m_feverMeter += m_feverHitAmount;
    if (m_feverMeter >= 1) {
        const bool starts = !fever;
        m_feverMeter = 1;
        // Update stops calling FeverUpdate once fever is on, so this call sets the look for its
        // whole duration: the top word, the full colours and a hidden gauge. The meter must be
        // exactly 1 at this point.
        FeverUpdate();
        FenceToggle(true);
        EnsureWayPoints();
        // The way point is one shared object, so this single write reaches whoever holds it.
        // FeverTimer sets the limit back to 0.
        m_payingWayPoint->speedLimit = 10;
        fever = true;
        onFeverToggle.Invoke(true);
        // Sent only on entering fever. Later taps during fever come through here as well, but just
        // repeat onFeverToggle and restart the timer.
        if (starts) OnFeverStarted.Invoke();
        m_feverTimer = m_feverDuration;
    }
}

// "FURY" and "GREAT" in English; the tables are read only when the word or
// the player's language changes.
void Toll::UpdateFeverWord(int word) {
    if (!m_feverText) return;
    const Types::Language language = m_services.datas().language();
    if (word == m_feverWord && (word == 0 || language == m_feverWordLanguage)) return;
    m_feverWord = word;
    m_feverWordLanguage = language;
    m_feverText->SetText(word == 0 ? std::string() : m_services.App().Words(word == 2 ? "fever.fury" : "fever.great"));
}

void Toll::FeverUpdate() {
    // The word and the gauge's visibility are taken before the drain below; after it, a full meter
    // would already read as less than 1.
    UpdateFeverWord(m_feverMeter >= 1 ? 2 : (m_feverMeter >= 0.5f ? 1 : 0));
    if (m_feverJauge) m_feverJauge->gameObject()->SetActive(m_feverMeter > 0 && m_feverMeter < 1);
    m_feverMeter = std::max(0.f, m_feverMeter - m_feverDownSpeed * engine::Time::deltaTime());
    if (m_feverJauge) m_feverJauge->SetValue(m_feverMeter);
    const engine::Color bar = engine::Color::Lerp(m_feverBarColorMin, m_feverBarColorMax, m_feverMeter);
    if (m_feverBar) m_feverBar->SetColor(bar);
    if (m_feverText) m_feverText->SetColor(bar);
    if (m_feverFlame)
        m_feverFlame->color = engine::Color::Lerp(m_feverFlameColorMin, m_feverFlameColorMax, m_feverMeter);
}

void Toll::FeverTimer() {
    UpdateFeverWord(m_feverWord);  // the same word, in a language chosen meanwhile
    m_feverTimer -= engine::Time::deltaTime();
    if (m_feverTimer <= 0) {
        m_feverMeter = 0;
        EnsureWayPoints();
        m_payingWayPoint->speedLimit = 0;
        fever = false;
        onFeverToggle.Invoke(false);
    }
}

void Toll::SetLevel(int32_t _level) {
    const int32_t t = std::min(m_maxLevel, _level);
    const float rate = Upgrade::GetTollSpeedRate(m_farmIndex);
    // The level given only picks the booth picture. Payment time and filling rate are computed
    // from the upgrade values and stored, so an upgrade reaches them only through another call.
    m_paymentDuration = Economy::PaymentDuration(rate);
    if (m_tollPost && !m_tollPostSpites.empty()) {
        const int32_t picture =
            std::clamp(t / Economy::kTiersPerBoothPicture, 0, static_cast<int32_t>(m_tollPostSpites.size()) - 1);
        m_tollPost->sprite = m_tollPostSpites[static_cast<size_t>(picture)];
    }
    m_fillingRate =
        Economy::FillingRate(Upgrade::GetSpawnRate(m_farmIndex), Upgrade::GetUnlockedLanes(m_farmIndex), rate);
}

void Toll::Focus(bool _focused) {
    // Re-selecting the station already on screen must not rebuild: its line
    // is on the road, and a second one from the same count would be vehicles
    // (and payments) out of nothing.
    if (_focused && m_focused) return;
    if (_focused) {
        EnsureWayPoints();
        const float x = m_outVehicles;
        // Caps how many vehicles are put on the road at once. A count of 21.5 adds 5 to the queue
        // counter, the fraction being dropped, and leaves 16 for the loop below.
        if (x > static_cast<float>(kMaxRebuiltVehicles)) {
            QueueUdpdate(static_cast<int32_t>(x - static_cast<float>(kMaxRebuiltVehicles)));
            m_outVehicles = static_cast<float>(kMaxRebuiltVehicles);
        } else if (x < 0) {
            // A negative count means more payments than counted arrivals, so the difference comes
            // off the queue: -2.7 removes 2. The road stays empty, and m_focused must be set here
            // because of the early return.
            QueueUdpdate(static_cast<int32_t>(x));
            m_outVehicles = 0;
            m_focused = _focused;
            return;
        } else {
            QueueUdpdate(0);
            if (x <= 0) {
                m_focused = _focused;
                return;
            }
        }
        // A fraction rounds up: a count of 2.3 makes three vehicles.
        for (int32_t spawned = 0; static_cast<float>(spawned) < m_outVehicles; ++spawned) SpawnVehicle(false, true);
    } else {
        // Sent while m_focused is still true, so a vehicle handed to TakeBack during the event
        // lands in a pool and is destroyed by the loop below.
        onFarmFocusChange.Invoke(false);
        for (auto& pool : m_vehiclePool)
            for (auto& vehicle : pool)
                if (vehicle) engine::Destroy(vehicle->gameObject());
        m_vehiclePool.clear();
        // Leaving the screen cuts the bulldozer event short, and the manager has to be told, as no
        // bulldozer will finish it here.
        if (m_bulldozerRunning) {
            m_autoStepTime = 0;
            m_waitingForAction = false;
            FenceToggle(false);
            m_bulldozerRunning = false;
            if (GameManager* gm = GameManager::Instance()) gm->EndBuldozerEvent();
        }
        m_payingVehicle.reset();
        m_lastSpawnedVehicle.reset();
        m_lastPayingVehicle.reset();
        m_autoStepTime = 0;
        m_waitingForAction = false;
    }
    m_focused = _focused;
}

void Toll::GetBoostersEffects(BoosterType /*type*/) {
    GameDatas& datas = m_services.datas();
    if (datas.IsBoosterActive(BoosterType::AlienInvasion)) {
        m_alienBooster = true;
        // At the default rate of 2 the first alien comes after 0.5 to 0.7 seconds. A change to
        // another booster also lands here and draws the wait again while the invasion is active.
        m_lastAlienSpawn = engine::Random::Range(1.f, 1.4f) / m_alienSpawnRate;
    } else {
        m_alienBooster = false;
    }
}

void Toll::SpawnAlien() {
    if (m_lastAlienSpawn <= 0) {
        EnsureWayPoints();
        engine::GameObject* parent = m_spawnPoint ? m_spawnPoint->gameObject() : gameObject();
        if (m_alien) {
            if (engine::GameObject* go = engine::Instantiate(m_alien, parent)) {
                Alien* alien = go->GetComponent<Alien>();
                if (!alien) alien = go->GetComponentInChildren<Alien>(true);
                if (alien) {
                    alien->Init(m_payingWayPoint, m_exitWayPoint, m_farmIndex);
                } else {
                    engine::log::Error("Toll: the alien template has no Alien component");
                    engine::Destroy(go);
                }
            }
        }
        m_lastAlienSpawn = engine::Random::Range(1.f, 1.3f) / m_alienSpawnRate;
    }
    m_lastAlienSpawn -= engine::Time::deltaTime();
}

void Toll::StartBuldozerEvent() {
    if (!StationUnlocked() || m_farmIndex != SelectedFarm(m_services.datas())) return;
    SpawnBuldozer();
    FenceToggle(true);
    m_waitingForAction = false;
    // From here Spawning returns at once and the barrier stays open, until EndBuldozerEvent or a
    // loss of focus clears the flag.
    m_bulldozerRunning = true;
}

void Toll::SpawnBuldozer() {
    for (int32_t i = 0; i < kBulldozerColumn; ++i) {
        SpawnVehicle(true, false);
        m_outVehicles += 1;
    }
    Vehicle* tail = m_lastSpawnedVehicle.get();
    engine::GameObject* parent = m_payingPoint ? m_payingPoint->gameObject() : gameObject();
    engine::GameObject* go = m_buldozer ? engine::Instantiate(m_buldozer, parent) : nullptr;
    Vehicle* bulldozer = VehicleOf(go);
    if (!bulldozer) {
        engine::log::Error("Toll: no bulldozer template with a Vehicle component");
        if (go) engine::Destroy(go);
    } else {
        go->SetName("BULDOZER");
        bulldozer->Init(this, m_payingWayPoint, m_exitWayPoint, 0, tail, true, false);
        if (tail) tail->nextVehicle = bulldozer;
    }
    // The bulldozer closes this line. Forgetting the tail makes the first vehicle spawned
    // afterwards begin a new line as its head.
    m_lastSpawnedVehicle.reset();
}

void Toll::EndBuldozerEvent() {
    m_autoStepTime = 0;
    m_waitingForAction = false;
    FenceToggle(false);
    m_bulldozerRunning = false;
}

void Toll::UpdateQueueUIPosition(float _yPos) {
    if (!m_queueUI) return;
    engine::Vec3 p = m_queueUI->transform().position();
    // `_yPos` is the lower edge of the interface's top bar: the label hangs
    // just under it, whole, whatever its pivot and the station's scale.
    float above = 0;
    if (auto* rt = engine::ui::RectTransform::Of(m_queueUI.get())) {
        const auto corners = rt->GetWorldCorners();
        above = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y}) - p.y;
    }
    constexpr float kGap = 0.08f;
    // The height of the label above its pivot is taken off as well. With the bar at 4 and 0.3
    // above the pivot, the pivot goes to 4 - 0.3 - 0.08 = 3.62 and m_screenTop to 3.02.
    p.y = _yPos - std::max(0.f, above) - kGap;
    m_queueUI->transform().SetPosition(p);
    if (m_screenTop) m_screenTop->SetPosition(engine::Vec3{p.x, p.y - 0.6f, p.z});
}

}  // namespace Game
