// The current mission pack: loading it from the save, assigning the next
// pack, the claim count, saving every change and the analytics of
// completions and claims.
#include "missions/CurrentMissionPack.h"

#include <string>

#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/Log.h"

namespace Game::Missions {

GameDatas& CurrentMissionPack::Datas() const { return m_services.datas(); }

int32_t CurrentMissionPack::packNumber() const { return Datas().currentMissionPackNumber(); }

void CurrentMissionPack::packNumber(int32_t value) { Datas().currentMissionPackNumber(value); }

bool CurrentMissionPack::active() const {
    const MissionsTable* table = m_missionsTable.get();
    if (!table || packNumber() < 0 || packNumber() >= table->Count()) return false;
    for (const auto& m : m_missions)
        if (m) return true;
    return false;
}

bool CurrentMissionPack::finished() const {
    const MissionsTable* table = m_missionsTable.get();
    return table && packNumber() >= table->Count();
}

void CurrentMissionPack::Subscribe(int32_t index, Mission* mission) {
    auto& subs = m_subscriptions[static_cast<size_t>(index)];
    subs[0] = mission->onCompleted.Subscribe([this](Mission* m) { Mission_OnCompleted(m); });
    subs[1] = mission->onUpdated.Subscribe([this](Mission* m) { Mission_OnUpdated(m); });
    subs[2] = mission->onClaimed.Subscribe([this](Mission* m) { Mission_OnClaimed(m); });
}

void CurrentMissionPack::Unsubscribe(int32_t index) {
    for (auto& s : m_subscriptions[static_cast<size_t>(index)]) s.Reset();
}

void CurrentMissionPack::Load() {
    MissionsTable* table = m_missionsTable.get();
    if (!table) {
        engine::log::Error("CurrentMissionPack - no missions table; missions stay inactive");
        return;
    }
    // A pack still loaded (Load twice without Discard) would otherwise keep
    // its missions assigned and refuse the saved state, then save over it.
    Discard();
    if (packNumber() < 0) {
        // Only a damaged save gets here; starting over beats never having missions.
        engine::log::Warning("CurrentMissionPack - saved pack number " + std::to_string(packNumber()) +
                             " is invalid; starting from the first pack");
        packNumber(0);
    }
    if (packNumber() >= table->Count()) return;  // every pack is done

    // The in-memory state of every mission comes from the save only.
    for (const auto& pack : table->m_packs) {
        if (MissionPack* p = pack.get()) p->Reset();
    }
    MissionPack* pack = (*table)[packNumber()];
    if (!pack) {
        engine::log::Error("CurrentMissionPack - pack " + std::to_string(packNumber()) + " is missing from the table");
        return;
    }
    const MissionPackData saved = Datas().currentMissionPack();
    m_coinGain = pack->m_coinGain;
    for (int32_t i = 0; i < kMissionCount; ++i) {
        Mission* mission = (*pack)[i];
        if (!mission) continue;
        m_missions[static_cast<size_t>(i)] = mission;
        mission->Load(saved[static_cast<size_t>(i)]);
        Subscribe(i, mission);
        if (mission->completed()) mission->Discard();
    }
    if (onAssigned.Count() > 0) onAssigned.Invoke(this);
    engine::log::Info("CurrentMissionPack - Loaded");
    CheckCompleted(false);
    UpdateClaim();
}

void CurrentMissionPack::Discard() {
    m_coinGain = 0;
    for (int32_t i = 0; i < kMissionCount; ++i) {
        Mission* mission = m_missions[static_cast<size_t>(i)].get();
        if (!mission) continue;
        mission->Discard();
        Unsubscribe(i);
    }
}

void CurrentMissionPack::Assign(MissionPack* newPack) {
    Discard();
    if (!newPack) return;
    m_coinGain = newPack->m_coinGain;
    for (int32_t i = 0; i < kMissionCount; ++i) {
        Mission* mission = (*newPack)[i];
        m_missions[static_cast<size_t>(i)] = mission;
        if (!mission) continue;
        mission->Assign();
        Subscribe(i, mission);
    }
    if (onAssigned.Count() > 0) onAssigned.Invoke(this);
    engine::log::Info("CurrentMissionPack - Assigned");
}

void CurrentMissionPack::NextMission() {
    GameDatas& datas = Datas();
    MissionsTable* table = m_missionsTable.get();
    if (!table) return;
    packNumber(packNumber() + 1);
    if (packNumber() < table->Count()) {
        Assign((*table)[packNumber()]);
        engine::log::Info("CurrentMissionPack - Began MissionPack" + std::to_string(packNumber()));
    } else {
        Discard();
    }
    datas.SaveDatas();
}

void CurrentMissionPack::Claim() {
    if (CheckCompleted(false)) NextMission();
    UpdateClaim();
}

bool CurrentMissionPack::CheckCompleted(bool notify) {
    // After the last pack the array still holds its missions, claimed: no
    // reward waits any more (a collect would otherwise start pack after pack).
    if (!active()) return false;
    bool any = false;
    for (const auto& m : m_missions) {
        const Mission* mission = m.get();
        if (!mission) continue;
        any = true;
        if (!mission->claimed()) return false;
    }
    // A pack that holds no mission (none loaded, or every pack done) has no
    // reward waiting.
    if (!any) return false;
    if (notify && onCompleted.Count() > 0) onCompleted.Invoke(this);
    return true;
}

int32_t CurrentMissionPack::ClaimCount() {
    int32_t count = 0;
    for (const auto& m : m_missions) {
        const Mission* mission = m.get();
        if (mission && mission->completed() && !mission->claimed()) ++count;
    }
    if (CheckCompleted(false)) ++count;
    return count;
}

void CurrentMissionPack::UpdateClaim() {
    // A listener of the count (the game manager) raises events that can
    // complete missions, which recount from inside this raise. Delivered
    // then, the fresh count would reach the listeners after this one, and
    // this raise's stale count would overwrite it in the others (the badge
    // stayed at 0 with a reward waiting). So a nested recount waits: once
    // this raise is done, the count is taken again and raised again, until
    // nothing changed during a raise. Every listener sees the counts in the
    // order they happened, the last one fresh.
    if (m_raisingClaimCount) {
        m_claimCountStale = true;
        return;
    }
    struct Raising {
        bool& flag;
        explicit Raising(bool& f) : flag(f) { flag = true; }
        ~Raising() { flag = false; }
    } raising(m_raisingClaimCount);
    // Bounded: each round needs a mission completed during the one before,
    // and a pack holds three missions plus its reward.
    for (int round = 0; round < 8; ++round) {
        m_claimCountStale = false;
        const int32_t count = ClaimCount();
        if (m_onClaimUpdate.Count() > 0) m_onClaimUpdate.Invoke(count);
        if (!m_claimCountStale) return;
    }
    engine::log::Warning("CurrentMissionPack - the claim count kept changing while it was raised");
}

void CurrentMissionPack::SaveMissions() { SaveMissions(SaveNow::No); }

void CurrentMissionPack::SaveMissions(SaveNow now) {
    GameDatas& datas = Datas();
    for (int32_t i = 0; i < kMissionCount; ++i) {
        const Mission* mission = m_missions[static_cast<size_t>(i)].get();
        if (!mission) continue;
        // The best value of all attempts, not the attempt in progress. Only
        // what differs is written, so an observation that changed nothing
        // saved (a frozen or scoped value) costs no file write.
        if (datas.GetMissionValue(i) != mission->savedValue()) datas.SetMissionValue(i, mission->savedValue());
        if (datas.GetMissionCompletion(i) != mission->completed()) {
            datas.SetMissionCompletion(i, mission->completed());
            now = SaveNow::Yes;
        }
        if (datas.GetMissionClaim(i) != mission->claimed()) {
            datas.SetMissionClaim(i, mission->claimed());
            now = SaveNow::Yes;
        }
    }
    if (!datas.dirty) return;
    // Progress arrives with every paying vehicle: it goes through the
    // application's debounced save (at most one write a second, so a kill
    // loses at most the last second). A completion or a claim is rare and
    // worth a reward: it is written at once.
    if (now == SaveNow::Yes)
        datas.SaveDatas();
    else
        m_services.App().SaveGameDatas();
}

void CurrentMissionPack::Mission_OnCompleted(Mission* mission) {
    SaveMissions();
    UpdateClaim();
    engine::log::Info("Mission(" + mission->missionName() + ") - Completed.");
    m_services.Analytics().NewDesignEvent("mission_complete", {{"name", mission->missionName()}}, false, true, false,
                                          true);
}

void CurrentMissionPack::Mission_OnUpdated(Mission* /*mission*/) { SaveMissions(); }

void CurrentMissionPack::Mission_OnClaimed(Mission* mission) {
    CheckCompleted(true);
    SaveMissions();
    UpdateClaim();
    engine::log::Info("Mission(" + mission->missionName() + ") - Claimed.");
    m_services.Analytics().NewDesignEvent("mission_claimed", {{"name", mission->missionName()}}, false, true, false,
                                          true);
}

}  // namespace Game::Missions
