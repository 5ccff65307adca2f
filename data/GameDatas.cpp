// Operations of the player data: property setters with their side effects,
// stations and upgrades, missions, booster timers, loading and saving.
#include "data/GameDatas.h"

#include <string>

#include "engine/core/Log.h"

namespace Game {

namespace {

constexpr int32_t kDefaultMaxFarmCount = 2;
constexpr float kMutedDecibels = -80.0f;

// Linear map from a 0..1 slider to decibels: 0 gives -80, 0.5 gives -40 and 1 gives 0, so a zero
// volume lands on the same level as kMutedDecibels. Values outside 0..1 are not clamped.
float VolumeToDecibels(float volume) { return volume * 80.0f - 80.0f; }

std::string Describe(std::string_view what, int32_t a) { return std::string(what) + std::to_string(a); }

}  // namespace

// ---- Hooks ----

int32_t GameDatas::MaxFarmCount() const {
    // The default matters for tools and tests that wire no configuration; LoadDatas passes this
    // count on when it reads the local save.
    return m_services.maxFarmCount ? m_services.maxFarmCount() : kDefaultMaxFarmCount;
}

void GameDatas::RequestSave() const {
    if (m_services.requestSave) m_services.requestSave();
}

void GameDatas::SetMixer(std::string_view parameter, float decibels) const {
    if (m_services.setMixerFloat) m_services.setMixerFloat(parameter, decibels);
}

// ---- Properties ----

const MissionPackData& GameDatas::currentMissionPack() const {
    static const MissionPackData kEmpty{};
    return m_savedDatas.currentMissionPack ? *m_savedDatas.currentMissionPack : kEmpty;
}

void GameDatas::currentMissionPack(MissionPackData value) {
    m_savedDatas.currentMissionPack = std::move(value);
    dirty = true;
}

int32_t GameDatas::currentMissionPackNumber() const { return currentMissionPack().index; }

void GameDatas::currentMissionPackNumber(int32_t value) {
    // Starting from a default pack drops the values, completions and claims of the previous
    // missions together with the old number.
    MissionPackData pack;
    pack.index = value;
    m_savedDatas.currentMissionPack = pack;
    dirty = true;
}

void GameDatas::isSoundActive(bool value) {
    m_playerPrefDatas.soundActive = value;
    dirty = true;
    // Mute acts on the Master parameter alone. Music and Sfx keep their own levels, so turning the
    // sound back on needs no volume to be restored.
    SetMixer("Master", value ? 0.0f : kMutedDecibels);
}

void GameDatas::musicVolume(float value) {
    m_playerPrefDatas.musicVolume = value;
    dirty = true;
    SetMixer("Music", VolumeToDecibels(value));
}

void GameDatas::sfxVolume(float value) {
    m_playerPrefDatas.sfxVolume = value;
    dirty = true;
    SetMixer("Sfx", VolumeToDecibels(value));
}

void GameDatas::language(Language value) {
    m_playerPrefDatas.language = value;
    dirty = true;
    const std::string_view name = Types::LanguageName(value);
    // A language counts as known only when its value lies inside the enumeration and the tables
    // confirm the name. The choice is stored above in either case; this test decides only whether
    // the tables are switched.
    const bool known = !name.empty() && m_services.hasLanguage && m_services.hasLanguage(name);
    if (!known) {
        // Without localization tables wired (tools, tests) there is nothing to switch.
        if (!m_services.hasLanguage && !name.empty()) return;
        engine::log::Error("Language " +
                           (name.empty() ? std::to_string(static_cast<int32_t>(value)) : std::string(name)) +
                           " does not exist in the localization tables");
        return;
    }
    if (m_services.setCurrentLanguage) m_services.setCurrentLanguage(name);
}

int32_t GameDatas::UnlockedFarmCount() const {
    return m_savedDatas.unlockedFarms ? static_cast<int32_t>(m_savedDatas.unlockedFarms->size()) : 0;
}

int32_t GameDatas::FarmCount() const {
    return m_savedDatas.Farms ? static_cast<int32_t>(m_savedDatas.Farms->size()) : 0;
}

// ---- Stations, lanes and upgrades ----

Farm* GameDatas::FarmAt(int32_t farmIndex) {
    // Callers may pass an index straight from a calculation: UnlockedFarmCount() - 1 is -1 with
    // nothing unlocked and yields nullptr here. The returned pointer refers into the current
    // records, so it must not be kept across LoadDatas, which replaces them.
    if (!m_savedDatas.Farms || farmIndex < 0 || farmIndex >= FarmCount()) return nullptr;
    return &(*m_savedDatas.Farms)[static_cast<size_t>(farmIndex)];
}

// The cast lets both overloads share one bounds check. The non-const version changes nothing
// itself, and the result becomes const again on return.
const Farm* GameDatas::FarmAt(int32_t farmIndex) const { return const_cast<GameDatas*>(this)->FarmAt(farmIndex); }

void GameDatas::UnlockFarm(int32_t farmIndex) {
    if (!m_savedDatas.unlockedFarms) m_savedDatas.unlockedFarms.emplace();
    // UnlockedFarmCount is the length of this list and nothing here looks for duplicates, so a
    // station must be passed only once; IsFarmUnlocked tells whether it is already listed.
    m_savedDatas.unlockedFarms->push_back(farmIndex);
    dirty = true;
    // Runs after the list has grown, so a hook that asks for UnlockedFarmCount already gets the
    // new station counted.
    if (m_services.addVehicleGains) m_services.addVehicleGains();
    RequestSave();
}

void GameDatas::UnlockLane(int32_t laneIndex) {
    Farm* farm = FarmAt(m_savedDatas.selectedFarm);
    if (!farm) {
        engine::log::Error(Describe("UnlockLane: no station at selected index ", m_savedDatas.selectedFarm));
        return;
    }
    farm->unlockedLanes.push_back(laneIndex);
    dirty = true;
    RequestSave();
}

bool GameDatas::IsFarmUnlocked(int32_t farmIndex) const {
    if (!m_savedDatas.unlockedFarms) return false;
    for (int32_t f : *m_savedDatas.unlockedFarms) {
        if (f == farmIndex) return true;
    }
    return false;
}

bool GameDatas::IsFarmlLevelReached() const {
    const int32_t unlocked = UnlockedFarmCount();
    // Stations are numbered from 0, so the unlocked count is also the index of the next one. With
    // 2 unlocked out of 5, the level asked for below is that of station 2; with 5 out of 5 there
    // is no next station and the answer is false.
    const int32_t maxCount = m_services.getMaxFarmCount ? m_services.getMaxFarmCount() : MaxFarmCount();
    if (unlocked >= maxCount) return false;
    if (!m_services.getFarmUnlockLevel) return false;
    return m_savedDatas.level >= m_services.getFarmUnlockLevel(unlocked);
}

bool GameDatas::IsNextFarmShown() const {
    // The flag sits on the record at position count - 1: with 3 stations unlocked, record 2
    // remembers whether station 3 was shown.
    const Farm* farm = FarmAt(UnlockedFarmCount() - 1);
    return farm && farm->nextFarmShown;
}

void GameDatas::SetNextFarmShown() {
    if (Farm* farm = FarmAt(UnlockedFarmCount() - 1)) farm->nextFarmShown = true;
}

int32_t GameDatas::GetUpgradeLevel(int32_t farmIndex, UpgradeType type) const {
    const Farm* farm = FarmAt(farmIndex);
    const auto t = static_cast<int32_t>(type);
    // The bound is the record's own length, not kUpgradeTypeCount, because a loaded record can
    // hold fewer levels than there are upgrade types.
    if (!farm || t < 0 || t >= static_cast<int32_t>(farm->upgrades.size())) {
        engine::log::Error("GetUpgradeLevel: no upgrade " + std::to_string(t) + " at station " +
                           std::to_string(farmIndex));
        return 0;
    }
    return farm->upgrades[static_cast<size_t>(t)];
}

int32_t GameDatas::GetLaneLevel(int32_t farmIndex, int32_t index) const {
    const Farm* farm = FarmAt(farmIndex);
    if (!farm || index < 0 || index >= static_cast<int32_t>(farm->unlockedLanes.size())) {
        engine::log::Error("GetLaneLevel: no lane " + std::to_string(index) + " at station " +
                           std::to_string(farmIndex));
        return 0;
    }
    return farm->unlockedLanes[static_cast<size_t>(index)];
}

int32_t GameDatas::GetLaneCount(int32_t farmIndex) const {
    const Farm* farm = FarmAt(farmIndex);
    return farm ? static_cast<int32_t>(farm->unlockedLanes.size()) : 0;
}

void GameDatas::IncreaseUpgradeLevel(int32_t farmIndex, UpgradeType type) {
    Farm* farm = FarmAt(farmIndex);
    const auto t = static_cast<int32_t>(type);
    // Here the bound is the number of upgrade types: a valid type missing from a short record is
    // added below rather than refused. With 2 stored levels and type 4, the list grows to 5
    // entries, and entry 4 goes from 0 to 1.
    if (!farm || t < 0 || t >= kUpgradeTypeCount) {
        engine::log::Error("IncreaseUpgradeLevel: no upgrade " + std::to_string(t) + " at station " +
                           std::to_string(farmIndex));
        return;
    }
    dirty = true;
    // A station record from an old or hand-edited file may hold fewer levels.
    if (farm->upgrades.size() <= static_cast<size_t>(t)) farm->upgrades.resize(static_cast<size_t>(t) + 1, 0);
    farm->upgrades[static_cast<size_t>(t)] += 1;
    // Two upgrades also change the lanes, whose entries are levels. From lanes {0, 0}, TollTier
    // gives {1, 1}, and a following UnlockedLanes gives {1, 1, 0}: a new lane starts at 0 whatever
    // the others have reached.
    if (type == UpgradeType::UnlockedLanes) {
        farm->unlockedLanes.push_back(0);
    } else if (type == UpgradeType::TollTier) {
        for (int32_t& lane : farm->unlockedLanes) lane += 1;
    }
    RequestSave();
}

// ---- Missions ----

MissionPackData& GameDatas::MissionPack() {
    // Creates the pack on first write access. This does not set dirty; the mission setters do so
    // once they have stored their value.
    if (!m_savedDatas.currentMissionPack) m_savedDatas.currentMissionPack.emplace();
    return *m_savedDatas.currentMissionPack;
}

MissionData* GameDatas::MissionAt(int32_t missionIndex) {
    // Checked before MissionPack() is called, so a bad index leaves the save without a newly
    // created pack.
    if (missionIndex < 0 || missionIndex >= static_cast<int32_t>(MissionPackData::kMissionCount)) {
        engine::log::Error(Describe("No mission at index ", missionIndex));
        return nullptr;
    }
    return &MissionPack().missions[static_cast<size_t>(missionIndex)];
}

const MissionData* GameDatas::MissionAt(int32_t missionIndex) const {
    if (missionIndex < 0 || missionIndex >= static_cast<int32_t>(MissionPackData::kMissionCount)) {
        engine::log::Error(Describe("No mission at index ", missionIndex));
        return nullptr;
    }
    return &currentMissionPack().missions[static_cast<size_t>(missionIndex)];
}

float GameDatas::GetMissionValue(int32_t missionIndex) const {
    const MissionData* m = MissionAt(missionIndex);
    return m ? m->value : 0.0f;
}

void GameDatas::SetMissionValue(int32_t missionIndex, float value) {
    if (MissionData* m = MissionAt(missionIndex)) {
        m->value = value;
        dirty = true;
    }
}

bool GameDatas::GetMissionCompletion(int32_t missionIndex) const {
    const MissionData* m = MissionAt(missionIndex);
    return m && m->completed;
}

void GameDatas::SetMissionCompletion(int32_t missionIndex, bool value) {
    if (MissionData* m = MissionAt(missionIndex)) {
        m->completed = value;
        dirty = true;
    }
}

bool GameDatas::GetMissionClaim(int32_t missionIndex) const {
    const MissionData* m = MissionAt(missionIndex);
    return m && m->claimed;
}

void GameDatas::SetMissionClaim(int32_t missionIndex, bool value) {
    if (MissionData* m = MissionAt(missionIndex)) {
        m->claimed = value;
        dirty = true;
    }
}

// ---- Boosters ----

float* GameDatas::BoosterTimer(BoosterType type) {
    const auto i = static_cast<int32_t>(type);
    if (i < 0 || i >= static_cast<int32_t>(m_savedDatas.bonusesTimers.size())) return nullptr;
    return &m_savedDatas.bonusesTimers[static_cast<size_t>(i)];
}

void GameDatas::UpdateBoostersTime(float time) {
    for (int32_t i = 0; i < Boosters::kBoosterTypeCount; ++i) {
        const auto type = static_cast<BoosterType>(i);
        float* timer = BoosterTimer(type);
        // Skips timers that have already run out, which makes OnBoosterEnd fire once per expiry.
        // With 0.5 s left and a step of 0.7 s the timer becomes -0.2 and the event fires; the next
        // update passes over it. The negated comparison skips NaN too.
        if (!timer || !(*timer > 0.0f)) continue;
        *timer -= time;
        // The pointer is not used after the event and is fetched anew on each pass, since a
        // listener may call IncreaseBoosterTime, which can resize the list.
        if (*timer <= 0.0f) OnBoosterEnd.Invoke(type);
    }
}

void GameDatas::IncreaseBoosterTime(BoosterType clickedBoosterType, float boostFactor) {
    const auto i = static_cast<int32_t>(clickedBoosterType);
    if (i < 0 || i >= Boosters::kBoosterTypeCount) {
        engine::log::Error(Describe("IncreaseBoosterTime: no booster of type ", i));
        return;
    }
    // Timers of a record that was never repaired may be missing.
    if (m_savedDatas.bonusesTimers.size() <= static_cast<size_t>(i))
        m_savedDatas.bonusesTimers.resize(static_cast<size_t>(i) + 1, 0.0f);
    float& timer = m_savedDatas.bonusesTimers[static_cast<size_t>(i)];
    // A finished timer usually rests slightly below zero. Without this reset, adding 30 s to -0.2
    // would give 29.8.
    if (timer < 0.0f) timer = 0.0f;
    const float duration = m_services.boosterTimer ? m_services.boosterTimer(clickedBoosterType) : 0.0f;
    // Time stacks on what is left: 10 s remaining plus a 30 s booster at factor 2 gives 70 s. With
    // no boosterTimer hook nothing is added, yet the event and the save request still follow.
    timer += duration * boostFactor;
    dirty = true;
    OnBoosterTimeIncreased.Invoke(clickedBoosterType);
    RequestSave();
}

bool GameDatas::IsBoosterActive(BoosterType type) const { return BoosterRemainingTime(type) > 0.0f; }

float GameDatas::BoosterRemainingTime(BoosterType type) const {
    // Going through uint32_t turns a negative type into a huge index (-1 becomes 4294967295), so
    // the single size check rejects both ends.
    const auto i = static_cast<size_t>(static_cast<uint32_t>(type));
    return i < m_savedDatas.bonusesTimers.size() ? m_savedDatas.bonusesTimers[i] : 0.0f;
}

// ---- Loading and saving ----

void GameDatas::LoadDatas() {
    m_playerPrefDatas = PlayerPrefDatas::LoadDatas();
    // The player's stored choice wins. Taking the localization tables' current
    // language instead would lose it at every start: the tables start in
    // English and only learn the choice from this very value. The tables'
    // language is the choice only on a first start with nothing stored.
    std::optional<Language> language = PlayerPrefDatas::StoredLanguage();
    // A table name that matches no enumeration member leaves the value empty, and English is used
    // below.
    if (!language && m_services.currentLanguage) language = Types::LanguageFromName(m_services.currentLanguage());
    m_playerPrefDatas.language = language.value_or(Language::English);

    // onLoadComplete is raised as soon as this call returns, so its listeners see the loaded
    // records only if the callback has run by then.
    SavedDatas::LoadCloudDatas([this](std::optional<SavedDatas> cloud) {
        if (cloud) {
            m_savedDatas = std::move(*cloud);
            SavedDatas::SaveDatas(m_savedDatas);
            // A record from the cloud counts as loaded; otherwise no later
            // save of this run would ever reach the file.
            SavedDatas::s_dataLoaded = true;
        } else {
            // Without a cloud record the local save is read. The two counts are the station
            // records to keep and the configured stations, with 0 when the latter is not wired.
            m_savedDatas =
                SavedDatas::LoadDatas(MaxFarmCount(), m_services.getMaxFarmCount ? m_services.getMaxFarmCount() : 0);
        }
    });
    onLoadComplete.Invoke();
}

void GameDatas::LoadSettings() {
    // Re-applying the stored settings is no change of its own, but a change
    // made before it (the session count, a consent just given) must still be
    // saved, so the flag goes back to what it was rather than to clear.
    const bool pending = dirty;
    // Each setter is called with the value already stored, purely for its side effect on the mixer
    // or the localization tables. LoadDatas must therefore have run first, or the defaults are
    // applied.
    isSoundActive(m_playerPrefDatas.soundActive);
    musicVolume(m_playerPrefDatas.musicVolume);
    sfxVolume(m_playerPrefDatas.sfxVolume);
    language(m_playerPrefDatas.language);
    dirty = pending;
}

bool GameDatas::SaveDatas() {
    // True means that no write failed, not that something was written.
    if (!dirty) return true;
    // Before the first load the records are defaults: writing them (file or
    // settings) would overwrite what the player has. The change stays pending.
    if (!SavedDatas::s_dataLoaded) return true;
    const bool written = SavedDatas::SaveDatas(m_savedDatas);
    // The preferences are written even when the save file failed; as dirty then stays set, the
    // next call writes both again.
    m_playerPrefDatas.SaveDatas();
    // A failed write keeps the change pending so the next save retries it,
    // instead of losing the progress if nothing else changes before quitting.
    if (written) dirty = false;
    return written;
}

}  // namespace Game
