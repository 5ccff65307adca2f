// `tollway simulate`: plays the main scene headless, at a fixed frame time
// and as fast as the machine allows, with a scripted player (taps on the
// booths, collects, upgrades, station unlocks, mission claims), and writes a
// timeline CSV and, on request, when each mission pack was completed.
// Designers use it to tune the content; it never writes the player's save.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/VeltraneRemoteData.h"
#include "data/GameConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/ui/EventHandlers.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/NextStepButton.h"
#include "game/Toll.h"
#include "game/Upgrade.h"
#include "game/Vehicle.h"
#include "scenes/MainSceneHeadless.h"
#include "tools/Commands.h"

namespace tools {

namespace {

constexpr const char* kUsage =
    "usage: tollway simulate --hours H [options]\n"
    "  --hours H           game time to simulate, in hours (required, > 0)\n"
    "  --data-dir D        start from the player data in D (never written); default: a fresh player\n"
    "  --content-dir D     content folder (config.json and art)\n"
    "  --out FILE.csv      timeline file (default: standard output)\n"
    "  --milestones FILE   when each mission pack was completed (CSV: pack, time, level, income, rewards)\n"
    "  --sample S          seconds of game time between timeline rows (default 60)\n"
    "  --fps N             simulated frames per second of game time (default 30)\n"
    "  --tap-rate R        player taps per second on the booths (default 3; 0: never taps)\n"
    "  --collect-every S   seconds between collects of the pending coins (default 20; 0: never)\n"
    "  --upgrade P         upgrade policy: cheapest (default), round-robin or none\n"
    "  --max-lanes N       lanes the player buys at most per station (default 6)\n"
    "  --no-unlock         never unlock further stations\n"
    "  --seed N            random seed (default 12345)\n"
    "  --screenshot FILE   write a PNG of the scene at the end of the run\n"
    "  --size WxH          screenshot size (default 540x960)\n";

enum class UpgradePolicy { Cheapest, RoundRobin, None };

struct SimOptions {
    double hours = 0;
    std::optional<std::string> dataDir, contentDir, out, screenshot, milestones;
    double sample = 60;
    int fps = 30;
    double tapRate = 3;
    double collectEvery = 20;
    UpgradePolicy upgrade = UpgradePolicy::Cheapest;
    int maxLanes = 6;
    bool unlock = true;
    uint32_t seed = 12345;
    int width = 540, height = 960;
};

struct UsageError {
    std::string message;
};

double ParseNumber(std::string_view flag, const std::string& v, double min, double max) {
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(d) || d < min || d > max) {
        std::ostringstream m;
        m << std::string(flag) << ": '" << v << "' is not a number between " << min << " and " << max;
        throw UsageError{m.str()};
    }
    return d;
}

SimOptions Parse(int argc, char** argv) {
    SimOptions o;
    bool haveHours = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError{a + ": missing value"};
            return argv[++i];
        };
        if (a == "--hours") {
            o.hours = ParseNumber(a, value(), 0, 24 * 365);
            if (o.hours <= 0) throw UsageError{"--hours: must be greater than 0"};
            haveHours = true;
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--content-dir") {
            o.contentDir = value();
        } else if (a == "--out") {
            o.out = value();
        } else if (a == "--milestones") {
            o.milestones = value();
        } else if (a == "--sample") {
            o.sample = ParseNumber(a, value(), 0.01, 1e7);
        } else if (a == "--fps") {
            o.fps = static_cast<int>(ParseNumber(a, value(), 1, 1000));
        } else if (a == "--tap-rate") {
            o.tapRate = ParseNumber(a, value(), 0, 60);
        } else if (a == "--collect-every") {
            o.collectEvery = ParseNumber(a, value(), 0, 1e7);
        } else if (a == "--upgrade") {
            const std::string p = value();
            if (p == "cheapest") o.upgrade = UpgradePolicy::Cheapest;
            else if (p == "round-robin") o.upgrade = UpgradePolicy::RoundRobin;
            else if (p == "none") o.upgrade = UpgradePolicy::None;
            else throw UsageError{"--upgrade: '" + p + "' is not one of cheapest, round-robin, none"};
        } else if (a == "--max-lanes") {
            o.maxLanes = static_cast<int>(ParseNumber(a, value(), 1, 64));
        } else if (a == "--no-unlock") {
            o.unlock = false;
        } else if (a == "--seed") {
            o.seed = static_cast<uint32_t>(ParseNumber(a, value(), 0, 4294967295.0));
        } else if (a == "--screenshot") {
            o.screenshot = value();
        } else if (a == "--size") {
            const std::string v = value();
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                throw UsageError{"--size: '" + v + "' is not WIDTHxHEIGHT (16 to 8192)"};
            }
            o.width = w;
            o.height = h;
        } else if (a == "--help" || a == "-h") {
            throw UsageError{""};
        } else {
            throw UsageError{"unknown option '" + a + "'"};
        }
    }
    if (!haveHours) throw UsageError{"--hours is required"};
    return o;
}

// The scripted player: taps the booths at a steady rate, collects on a
// period, claims its mission rewards when it collects (they are reported,
// not spent: the timeline stays the one of the game without missions),
// spends its coins on upgrades of the station it plays and moves to the next
// station as soon as it can buy it.
class ScriptedPlayer {
public:
    ScriptedPlayer(const SimOptions& o, scenes::HeadlessPanel& panel, Game::GameDatas& datas)
        : m_o(o), m_panel(panel), m_datas(datas) {}

    struct Milestone {
        double time;
        int32_t level;
        int32_t stations;
        core::BigInteger income;
        scenes::HeadlessPanel::PackClaim claim;
    };

    void Step(float dt) {
        m_time += dt;
        m_tapDebt += m_o.tapRate * dt;
        while (m_tapDebt >= 1) {
            m_tapDebt -= 1;
            Tap();
        }
        if (m_o.collectEvery > 0) {
            m_sinceCollect += dt;
            if (m_sinceCollect >= m_o.collectEvery) {
                m_sinceCollect = 0;
                m_panel.Collect();
                Spend();
                for (const auto& claim : m_panel.ClaimMissions())
                    milestones.push_back({m_time, m_datas.level(), m_datas.UnlockedFarmCount(),
                                          Game::Upgrade::GetOfflineEarning(), claim});
            }
        }
    }

    int64_t taps = 0;
    std::vector<Milestone> milestones;

private:
    // A tap on the tap area of the lane whose turn it is, through the same
    // call the touch dispatch makes.
    void Tap() {
        Game::GameDatas* datas = &m_datas;
        Game::GameManager* gm = Game::GameManager::Instance();
        if (!datas || !gm) return;
        const int32_t f = datas->selectedFarm();
        if (f < 0 || f >= static_cast<int32_t>(gm->m_farms.size()) || !gm->m_farms[static_cast<size_t>(f)]) return;
        const auto& tolls = gm->m_farms[static_cast<size_t>(f)]->m_tollPosts;
        if (tolls.empty()) return;
        Game::Toll* toll = tolls[static_cast<size_t>(m_nextLane++ % tolls.size())].get();
        if (!toll || !toll->m_nextStepButton) return;
        auto* button = toll->m_nextStepButton->GetComponent<Game::NextStepButton>();
        if (!button) return;
        engine::ui::PointerEventData e;
        button->OnPointerClick(e);
        ++taps;
    }

    void Spend() {
        if (m_o.unlock) {
            while (m_panel.UnlockNextFarm()) {
            }
        }
        // Bounded so one collect never spins on a degenerate price table.
        for (int i = 0; i < 200; ++i) {
            std::optional<Game::UpgradeType> pick = Pick();
            if (!pick || !m_panel.BuyUpgrade(*pick)) break;
        }
    }

    bool Buyable(Game::UpgradeType t) const {
        const Game::GameDatas* datas = &m_datas;
        return datas->GetUpgradeLevel(datas->selectedFarm(), t) < scenes::HeadlessPanel::MaxUpgradeLevel(t, m_o.maxLanes);
    }

    std::optional<Game::UpgradeType> Pick() {
        const Game::GameDatas* datas = &m_datas;
        if (!datas) return std::nullopt;
        if (m_o.upgrade == UpgradePolicy::None) return std::nullopt;
        if (m_o.upgrade == UpgradePolicy::RoundRobin) {
            for (int k = 0; k < Game::kUpgradeTypeCount; ++k) {
                const auto t = Game::kAllUpgradeTypes[static_cast<size_t>((m_rr + k) % Game::kUpgradeTypeCount)];
                if (Buyable(t)) {
                    if (datas->coins() < m_panel.UpgradeCost(t)) return std::nullopt;  // save up for it
                    m_rr = (m_rr + k + 1) % Game::kUpgradeTypeCount;
                    return t;
                }
            }
            return std::nullopt;
        }
        std::optional<Game::UpgradeType> best;
        core::BigInteger bestCost;
        for (Game::UpgradeType t : Game::kAllUpgradeTypes) {
            if (!Buyable(t)) continue;
            core::BigInteger c = m_panel.UpgradeCost(t);
            if (!best || c < bestCost) {
                best = t;
                bestCost = c;
            }
        }
        if (!best || datas->coins() < bestCost) return std::nullopt;
        return best;
    }

    const SimOptions& m_o;
    scenes::HeadlessPanel& m_panel;
    Game::GameDatas& m_datas;
    double m_tapDebt = 0;
    double m_sinceCollect = 0;
    double m_time = 0;
    size_t m_nextLane = 0;
    int m_rr = 0;
};

void WriteHeader(std::ostream& out) {
    out << "time,level,coins,pendingCoins,xp,incomePerSecond,upgradesBought,stationsUnlocked,selectedFarm,"
           "lanes,vehiclesOnRoad,taps,packsCompleted\n";
}

void WriteRow(std::ostream& out, double time, const Game::GameDatas& datas, const scenes::HeadlessPanel& panel,
              const ScriptedPlayer& player) {
    const Game::GameDatas* d = &datas;
    const int32_t f = d->selectedFarm();
    out << static_cast<int64_t>(std::llround(time)) << ',' << d->level() << ',' << d->coins().ToString() << ','
        << d->pendingCoins().ToString() << ',' << d->xp().ToString() << ','
        << Game::Upgrade::GetOfflineEarning().ToString() << ',' << panel.upgradesBought << ','
        << d->UnlockedFarmCount() << ',' << f << ',' << Game::Upgrade::GetUnlockedLanes(f) << ','
        << engine::GameObject::FindObjectsOfType<Game::Vehicle>().size() << ',' << player.taps << ','
        << panel.packsCompleted << '\n';
}

// The rewards of a pack in seconds of the income at its completion: how much
// the pack is worth to the player when they get it.
std::string SecondsOfIncome(const core::BigInteger& reward, const core::BigInteger& income) {
    if (income <= core::BigInteger(0)) return "";
    return (reward / income).ToString();
}

bool WriteMilestones(const std::string& path, const std::vector<ScriptedPlayer::Milestone>& rows) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) return false;
    out << "pack,time,level,stationsUnlocked,incomePerSecond,missionRewards,packReward,rewardSecondsOfIncome\n";
    for (const auto& m : rows) {
        const core::BigInteger total = m.claim.missionRewards + m.claim.packReward;
        out << m.claim.pack << ',' << static_cast<int64_t>(std::llround(m.time)) << ',' << m.level << ','
            << m.stations << ',' << m.income.ToString() << ',' << m.claim.missionRewards.ToString() << ','
            << m.claim.packReward.ToString() << ',' << SecondsOfIncome(total, m.income) << '\n';
    }
    out.flush();
    return static_cast<bool>(out);
}

int Run(const SimOptions& o) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);

    engine::EngineOptions eo;
    eo.fixedStep = 1.f / static_cast<float>(o.fps);
    eo.seed = o.seed;
    eo.isolatedDataFolder = false;
    engine::Engine::ResetForTests(eo);
    engine::log::SetLevel(engine::log::Level::Warning);
    if (o.contentDir) {
        engine::Paths::SetContentPath(*o.contentDir);
    } else if (!std::getenv("TOLLWAY_CONTENT_DIR")) {
#ifdef TOLLWAY_CONTENT_DIR
        std::error_code ec;
        if (std::filesystem::is_directory(TOLLWAY_CONTENT_DIR, ec)) engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
#endif
    }

    Game::GameConfig config;
    try {
        config = Game::VeltraneRemoteData::LoadShippedConfig();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tollway simulate: %s\n", e.what());
        return 1;
    }

    std::ofstream file;
    if (o.out) {
        file.open(*o.out, std::ios::out | std::ios::trunc);
        if (!file) {
            std::fprintf(stderr, "tollway simulate: cannot write '%s': %s\n", o.out->c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::ostream& out = o.out ? static_cast<std::ostream&>(file) : std::cout;

    int rc = 0;
    {
        std::optional<scenes::MainSceneSession> session;
        try {
            session.emplace(std::move(config), o.dataDir);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tollway simulate: %s\n", e.what());
            return 1;
        }
        scenes::HeadlessPanel* panel = scenes::BuildHeadlessMainScene(session->services());
        ScriptedPlayer player(o, *panel, session->datas());
        engine::Engine& engine = engine::Engine::Get();

        WriteHeader(out);
        engine.Step();  // first frame: every component starts
        // Whole frames, so the rows fall on exact times whatever the step.
        const int64_t frames = std::max<int64_t>(1, std::llround(o.hours * 3600.0 * o.fps));
        const int64_t sampleFrames = std::max<int64_t>(1, std::llround(o.sample * o.fps));
        const float dt = 1.f / static_cast<float>(o.fps);
        for (int64_t frame = 0; frame < frames; ++frame) {
            if (frame % sampleFrames == 0) WriteRow(out, static_cast<double>(frame) / o.fps, session->datas(), *panel, player);
            player.Step(dt);
            engine.Step();
        }
        const double time = static_cast<double>(frames) / o.fps;
        WriteRow(out, time, session->datas(), *panel, player);
        out.flush();
        if (!out) {
            std::fprintf(stderr, "tollway simulate: writing the timeline failed\n");
            rc = 1;
        }
        if (o.milestones && !WriteMilestones(*o.milestones, player.milestones)) {
            std::fprintf(stderr, "tollway simulate: cannot write '%s': %s\n", o.milestones->c_str(), std::strerror(errno));
            rc = 1;
        }

        if (o.screenshot) {
            engine::GraphicsOptions go;
            go.headless = true;
            go.width = o.width;
            go.height = o.height;
            go.screenshot = *o.screenshot;
            if (!engine::Graphics::Init(go)) {
                std::fprintf(stderr, "tollway simulate: cannot start headless rendering\n");
                rc = 1;
            } else {
                engine.StepFrames(3);
                engine::Graphics::Shutdown();
            }
        }
        engine::Engine::ResetForTests(eo);  // tears the scene down before the session goes
    }
    return rc;
}

}  // namespace

int RunSimulateCommand(int argc, char** argv) {
    SimOptions o;
    try {
        o = Parse(argc, argv);
    } catch (const UsageError& e) {
        if (e.message.empty()) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "tollway simulate: %s\n%s", e.message.c_str(), kUsage);
        return 2;
    }
    return Run(o);
}

}  // namespace tools
