// `tollway simulate`: plays the real game (the executable's scenes, the
// start-up scene's application manager, the shipped configuration and
// tuning) at a fixed frame time and as fast as the machine allows, with a
// scripted player that only presses what a finger reaches, and writes a
// timeline CSV and, on request, the time of each level, station and mission
// pack. Nothing is drawn unless a screenshot is asked for. Designers use it
// to tune the content; it never writes the player's save.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "ads/management/AdsManager.h"
#include "app/ApplicationManager.h"
#include "app/LoadingScreen.h"
#include "app/RatingPrompt.h"
#include "app/VeltraneRemoteData.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StopSignals.h"
#include "engine/core/Time.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/Font.h"
#include "engine/net/Clock.h"
#include "engine/net/Reachability.h"
#include "engine/net/Region.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/Toll.h"
#include "game/Upgrade.h"
#include "game/Vehicle.h"
#include "scenes/MainScene.h"
#include "scenes/ProcessState.h"
#include "scenes/screens/ScreenCatalog.h"
#include "sdk/GDPRController.h"
#include "sdk/sim/SimAnalyticsService.h"
#include "sdk/sim/SimAttribution.h"
#include "sdk/sim/SimSocialAnalytics.h"
#include "tools/Commands.h"
#include "tools/SimPlayer.h"
#include "ui/Localization.h"
#include "ui/SystemLanguage.h"

namespace tools {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: tollway simulate --hours H [options]\n"
    "  --hours H           game time to simulate, in hours (required, >= 0)\n"
    "  --policy P          the player: player (default), no-ads, idle, lanes-first, hoarder\n"
    "  --offers LIST       offers taken, comma separated: x3, jackpot, boosters, limited, vip, strip,\n"
    "                      upgrade-videos, missions; or all, none (default: the policy's)\n"
    "  --tap-rate R        player taps per second on the booths (0: never taps)\n"
    "  --collect-every S   seconds between collects of the pending coins (0: never)\n"
    "  --upgrade P         upgrade choice: cheapest, round-robin or none\n"
    "  --prefer LIST       upgrades bought first when affordable, comma separated\n"
    "                      (UnlockedVehicle, SpawnRate, TollTier, UnlockedLanes, CashRate)\n"
    "  --max-lanes N       lanes the player buys at most per station (default 6)\n"
    "  --no-unlock         never buy further stations\n"
    "  --config FILE       play with this configuration instead of the content's config.json\n"
    "  --tuning FILE       play with this tuning document instead of the content's tuning.json\n"
    "  --data-dir D        start from the player data in D (never written); default: a fresh player\n"
    "  --content-dir D     content folder (config.json, tuning.json and art)\n"
    "  --set NAME=VALUE    a game setting on top of the content's settings.json\n"
    "  --out FILE.csv      timeline file (default: standard output)\n"
    "  --milestones FILE   time of each level, station unlock and mission pack (CSV)\n"
    "  --sample S          seconds of game time between timeline rows (default 60)\n"
    "  --fps N             simulated frames per second of game time (default 5)\n"
    "  --seed N            random seed (default 12345)\n"
    "  --progress          progress lines on standard error (for tollway report)\n"
    "  --language L        the player's language, by name or code (default: the system's, as at a first start)\n"
    "  --check-layout      check the layout of the frame on screen every few seconds of game time and\n"
    "                      print each fault once (exit 1 when there was one)\n"
    "  --check-every S     seconds of game time between layout checks (default 5)\n"
    "  --screenshot FILE   write a PNG of the scene at the end of the run\n"
    "  --size WxH          screen size (default 540x960)\n";

// A fixed start so the day changes and the ad pacing fall on the same game
// time in every run.
constexpr int64_t kStartUtc = 1767261600;  // 2026-01-01 10:00:00 UTC

struct SimOptions {
    double hours = -1;
    sim::Policy policy;
    std::optional<std::string> dataDir, contentDir, out, screenshot, milestones, config, tuning;
    std::vector<std::string> sets;
    double sample = 60;
    // Five frames a second: the steps the whole-game tests play traffic at,
    // and what keeps a day of game time under a minute and a half.
    int fps = 5;
    uint32_t seed = 12345;
    bool progress = false;
    int width = 540, height = 960;
    std::optional<std::string> language;
    bool checkLayout = false;
    double checkEvery = 5;
};

// Thrown by the parsing functions and caught in RunSimulateCommand, which turns it into exit code
// 2. An empty message is the signal for --help and gives exit code 0.
struct UsageError {
    std::string message;
};

// Accepts a number only when the whole text is used and the value lies in the closed range from
// min to max. Callers that cast the result to an integer drop the fraction: --fps 7.9 runs at 7.
double ParseNumber(std::string_view flag, const std::string& v, double min, double max) {
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // An empty text needs its own test, because strtod then leaves end on the terminating zero, as
    // after a full match. The finite test catches NaN, which passes both range comparisons since
    // they are false for it.
    if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(d) || d < min || d > max) {
        std::ostringstream m;
        m << std::string(flag) << ": '" << v << "' is not a number between " << min << " and " << max;
        throw UsageError{m.str()};
    }
    return d;
}

// Keeps the order of the list, which is the order of preference, and keeps duplicates. Empty words
// are skipped, so "SpawnRate,,CashRate" gives two entries and an empty list gives none.
std::vector<Game::UpgradeType> ParseUpgrades(const std::string& list) {
    std::vector<Game::UpgradeType> out;
    std::stringstream in(list);
    std::string word;
    while (std::getline(in, word, ',')) {
        if (word.empty()) continue;
        const auto t = Game::UpgradeTypeFromName(word);
        if (!t) throw UsageError{"--prefer: '" + word + "' is not an upgrade"};
        out.push_back(*t);
    }
    return out;
}

SimOptions Parse(int argc, char** argv) {
    SimOptions o;
    // The policy first, so the single options refine it whatever their order.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) != "--policy") continue;
        const std::string name = argv[i + 1];
        const auto p = sim::Policy::Named(name);
        if (!p) throw UsageError{"--policy: '" + name + "' is not one of " + sim::Policy::Names()};
        o.policy = *p;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError{a + ": missing value"};
            return argv[++i];
        };
        if (a == "--hours") {
            o.hours = ParseNumber(a, value(), 0, 24 * 365);
        } else if (a == "--policy") {
            value();
        } else if (a == "--offers") {
            std::string bad;
            if (!o.policy.SetOffers(value(), &bad)) throw UsageError{"--offers: '" + bad + "' is not an offer"};
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--content-dir") {
            o.contentDir = value();
        } else if (a == "--config") {
            o.config = value();
        } else if (a == "--tuning") {
            o.tuning = value();
        } else if (a == "--set") {
            const std::string s = value();
            if (s.find('=') == std::string::npos) throw UsageError{"--set: '" + s + "' is not NAME=VALUE"};
            o.sets.push_back(s);
        } else if (a == "--out") {
            o.out = value();
        } else if (a == "--milestones") {
            o.milestones = value();
        } else if (a == "--sample") {
            o.sample = ParseNumber(a, value(), 0.01, 1e7);
        } else if (a == "--fps") {
            o.fps = static_cast<int>(ParseNumber(a, value(), 1, 1000));
        } else if (a == "--tap-rate") {
            o.policy.tapRate = ParseNumber(a, value(), 0, 60);
        } else if (a == "--collect-every") {
            o.policy.collectEvery = ParseNumber(a, value(), 0, 1e7);
        } else if (a == "--upgrade") {
            const std::string p = value();
            if (p == "cheapest")
                o.policy.upgrade = sim::UpgradePick::Cheapest;
            else if (p == "round-robin")
                o.policy.upgrade = sim::UpgradePick::RoundRobin;
            else if (p == "none")
                o.policy.upgrade = sim::UpgradePick::None;
            else
                throw UsageError{"--upgrade: '" + p + "' is not one of cheapest, round-robin, none"};
        } else if (a == "--prefer") {
            o.policy.prefer = ParseUpgrades(value());
        } else if (a == "--max-lanes") {
            o.policy.maxLanes = static_cast<int>(ParseNumber(a, value(), 1, 64));
        } else if (a == "--no-unlock") {
            o.policy.unlock = false;
        } else if (a == "--seed") {
            o.seed = static_cast<uint32_t>(ParseNumber(a, value(), 0, 4294967295.0));
        } else if (a == "--progress") {
            o.progress = true;
        } else if (a == "--screenshot") {
            o.screenshot = value();
        } else if (a == "--language") {
            const std::string v = value();
            const std::string name = Game::UI::LanguageNamed(v);
            if (name.empty()) throw UsageError{"--language: '" + v + "' is not a language of the game"};
            o.language = name;
        } else if (a == "--check-layout") {
            o.checkLayout = true;
        } else if (a == "--check-every") {
            o.checkEvery = ParseNumber(a, value(), 0.05, 1e7);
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
    if (o.hours < 0) throw UsageError{"--hours is required"};
    return o;
}

std::string MakeTempDir(const char* what) {
    // In memory when the system offers it: the game saves about once a
    // second of game time, and each save waits for the disk.
    // TMPDIR, when set, is where the caller wants scratch files.
    std::error_code ec;
    const char* tmpdir = std::getenv("TMPDIR");
    const fs::path base = tmpdir && *tmpdir ? fs::path(tmpdir)
                          : fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string pattern = (base / (std::string("tollway-") + what + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// The order of precedence is the option, then a non-empty environment variable, then the folder
// set at build time, or "content" relative to the working directory when the build set none.
std::string BaseContentDir(const SimOptions& o) {
    if (o.contentDir) return *o.contentDir;
    if (const char* env = std::getenv("TOLLWAY_CONTENT_DIR"); env && *env) return env;
#ifdef TOLLWAY_CONTENT_DIR
    return TOLLWAY_CONTENT_DIR;
#else
    return "content";
#endif
}

// A problem with the input files or folders, thrown while the run is being prepared. Run prints it
// without the usage text and returns 1.
struct RunError {
    std::string message;
};

// A broken document stops the run with its own name in the message: a run on
// half a configuration answers the wrong question.
void CheckConfig(const std::string& path) {
    // The loaded configuration is dropped; only its exceptions matter here. The path is put in
    // front of the message just when the loader has not named it already, so it does not appear
    // twice.
    try {
        (void)Game::GameConfig::LoadFromFile(path);
    } catch (const std::exception& e) {
        const std::string what = e.what();
        throw RunError{what.find(path) == std::string::npos ? path + ": " + what : what};
    }
}

void CheckTuning(const std::string& path) {
    const engine::Files::ReadResult file =
        engine::Files::ReadBounded(path, Game::VeltraneRemoteData::kMaxShippedBytes, "a tuning document");
    if (file.status == engine::Files::ReadStatus::Missing) throw RunError{path + ": cannot open the tuning document"};
    if (!file.ok()) throw RunError{path + ": cannot read the tuning document: " + file.error};
    const nlohmann::json doc = nlohmann::json::parse(file.bytes, nullptr, false);
    if (doc.is_discarded()) throw RunError{path + ": the tuning document is not JSON"};
    if (!doc.is_object()) throw RunError{path + ": the tuning document is not a JSON object"};
    if (auto it = doc.find("defaultValues"); it != doc.end() && !it->is_object())
        throw RunError{path + ": \"defaultValues\" is not an object"};
}

// The content folder the run plays: the real one, or a scratch copy of its
// entries (links) with the configuration or tuning document replaced.
std::string PrepareContent(const SimOptions& o, const std::string& scratch) {
    // The replacement documents are checked before anything is created in the scratch folder.
    // Without replacements the base folder itself is returned and no links are made.
    const std::string base = BaseContentDir(o);
    std::error_code ec;
    if (!fs::is_directory(base, ec)) throw RunError{base + ": no content folder there"};
    if (o.config) CheckConfig(*o.config);
    if (o.tuning) CheckTuning(*o.tuning);
    if (!o.config && !o.tuning) return base;
    const fs::path dir = fs::path(scratch) / "content";
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(base)) {
        const std::string name = entry.path().filename().string();
        // An entry about to be replaced must not be linked. The copy below does not overwrite, so
        // it would fail on a name that is already taken.
        if ((o.config && name == Game::GameConfig::kFileName) || (o.tuning && name == "tuning.json")) continue;
        // The target has to be absolute, since a relative link is resolved from the scratch folder
        // and not from the working directory. Only top-level entries are linked; a linked folder
        // brings everything beneath it.
        fs::create_symlink(fs::absolute(entry.path()), dir / name);
    }
    if (o.config) fs::copy_file(*o.config, dir / std::string(Game::GameConfig::kFileName));
    if (o.tuning) fs::copy_file(*o.tuning, dir / "tuning.json");
    return dir.string();
}

// The scene goes while its run is current, then the run ends.
void EndRun(std::optional<core::RunState>& run) { scenes::EndGameRun(run); }

const char* const kColumns =
    "time,level,coins,pendingCoins,xp,incomePerSecond,upgradesBought,stationsUnlocked,selectedFarm,lanes,"
    "vehiclesOnRoad,taps,collects,packsCompleted,fevers,boostersTaken,vipTaken,stripVideos,jackpots,"
    "videosWatched,interstitials,maxQueue,maxQueueSeconds\n";

// The longest a queue of the station on screen grew since the last row, in
// vehicles and in seconds of one booth's work without taps (the measure the
// balance targets use). Growth counts from the queue the station had when it
// came on screen, or the shortest since: a station left with more traffic
// than its booths fills its queue while away, and that is not the queue the
// player is building now.
struct QueueWatch {
    int32_t vehicles = 0;
    double seconds = 0;
    int32_t farm = -1;
    std::vector<int32_t> base;  // by lane

    void Sample() {
        const Game::GameDatas* d = Game::ApplicationManager::datas();
        const Game::GameManager* gm = Game::GameManager::Instance();
        if (!d || !gm) return;
        const int32_t f = d->selectedFarm();
        if (f < 0 || static_cast<size_t>(f) >= gm->m_farms.size() || !gm->m_farms[f]) return;
        const auto& tolls = gm->m_farms[f]->m_tollPosts;
        if (f != farm) {
            farm = f;
            base.clear();
        }
        const double rate = Game::Upgrade::GetTollSpeedRate(f);
        for (size_t lane = 0; lane < tolls.size(); ++lane) {
            if (!tolls[lane]) continue;
            const int32_t n = tolls[lane]->QueueLength();
            if (base.size() <= lane) base.resize(lane + 1, n);
            base[lane] = std::min(base[lane], n);
            const int32_t grown = n - base[lane];
            vehicles = std::max(vehicles, grown);
            if (rate > 0) seconds = std::max(seconds, grown / rate);
        }
    }
};

void WriteRow(std::ostream& out, double time, const sim::Counters& c, QueueWatch& queue) {
    const Game::GameDatas* d = Game::ApplicationManager::datas();
    const int32_t f = d->selectedFarm();
    out << static_cast<int64_t>(std::llround(time)) << ',' << d->level() << ',' << d->coins().ToString() << ','
        << d->pendingCoins().ToString() << ',' << d->xp().ToString() << ','
        << Game::Upgrade::GetOfflineEarning().ToString() << ',' << c.upgradesBought << ',' << d->UnlockedFarmCount()
        << ',' << f << ',' << Game::Upgrade::GetUnlockedLanes(f) << ','
        << engine::GameObject::FindObjectsOfType<Game::Vehicle>().size() << ',' << c.taps << ',' << c.collects << ','
        << c.packsCompleted << ',' << c.fevers << ',' << c.boostersTaken << ',' << c.vipTaken << ',' << c.stripVideos
        << ',' << c.jackpots << ',' << c.videosWatched << ',' << c.interstitials << ',' << queue.vehicles << ','
        << static_cast<int64_t>(std::llround(queue.seconds)) << '\n';
    queue.vehicles = 0;
    queue.seconds = 0;
}

// Writes the rows in the order the player recorded them, replacing an existing file. An empty list
// still gives a file with the header.
bool WriteMilestones(const std::string& path, const std::vector<sim::Milestone>& rows) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) return false;
    out << "kind,index,time,level,stationsUnlocked,incomePerSecond,coins\n";
    for (const auto& m : rows) {
        out << m.kind << ',' << m.index << ',' << static_cast<int64_t>(std::llround(m.time)) << ',' << m.level << ','
            << m.stations << ',' << m.income.ToString() << ',' << m.coins.ToString() << '\n';
    }
    // Small outputs may sit in the stream's buffer until now. Flushing before the state is read
    // lets a full disk show up in the return value.
    out.flush();
    return static_cast<bool>(out);
}

// Copies the contents of one folder into another, subfolders included. A source that is missing or
// cannot be read stops the run instead of quietly starting a fresh player.
void CopyTree(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) throw RunError{from + ": no data folder there"};
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) throw RunError{from + ": cannot read the data folder: " + ec.message()};
}

// Owns the scratch folder and deletes it on every way out of Run, early returns included. Run
// declares it before its streams and the player, so it is destroyed after them.
class ScratchDir {
public:
    explicit ScratchDir(std::string path) : path(std::move(path)) {}
    ~ScratchDir() {
        std::error_code ec;
        // The empty path stands for a folder that was never created. Errors are ignored because a
        // destructor must not throw, and remove_all deletes the content links themselves without
        // following them to their targets.
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string path;
};

// The live layout check: each fault printed once, with where the game stood
// when it was first seen.
class LayoutWatch {
public:
    LayoutWatch(std::string language, int width, int height)
        : m_language(std::move(language)), m_width(width), m_height(height) {}
    void Check(double time) {
        std::string state;
        for (const auto& f : scenes::screens::CheckScreenLayout()) {
            if (!m_seen.insert(Key(f)).second) continue;
            if (state.empty()) state = scenes::screens::DescribeScreenState();
            std::fprintf(stderr, "layout: t=%llds, %s / %s / %dx%d / %s\n", static_cast<long long>(time), state.c_str(),
                         m_language.c_str(), m_width, m_height, f.Describe().c_str());
        }
    }
    size_t faults() const { return m_seen.size(); }

private:
    // Once per label and kind of fault: amounts and places change from one
    // check to the next, the fault stays the same.
    static std::string Key(const engine::ui::LayoutFault& f) {
        std::string key = f.path + "|";
        for (char c : f.problem)
            if (c == '(')
                break;
            else if (!std::isdigit(static_cast<unsigned char>(c)))
                key += c;
        return key;
    }

    std::string m_language;
    int m_width, m_height;
    std::set<std::string> m_seen;
};

int Run(const SimOptions& o) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A fresh player speaks the system's language: the run picks it the way
    // a first start on such a device does.
    if (o.language) setenv("LC_ALL", (Game::UI::LanguageCode(*o.language) + ".UTF-8").c_str(), 1);

    // Caught from here on: a stop signal or a closed output pipe ends the run
    // at the next frame, and the scratch folder goes with it.
    engine::StopSignals::Install(/*brokenPipe=*/true);
    ScratchDir scratch(MakeTempDir("sim"));
    if (scratch.path.empty()) {
        std::fprintf(stderr, "tollway simulate: cannot create a temporary folder\n");
        return 1;
    }
    const std::string dataDir = scratch.path + "/data";
    std::string content;
    try {
        content = PrepareContent(o, scratch.path);
        fs::create_directories(dataDir);
        // The player's folder is read once, copied: the game saves into the copy.
        if (o.dataDir) CopyTree(*o.dataDir, dataDir);
    } catch (const RunError& e) {
        std::fprintf(stderr, "tollway simulate: %s\n", e.message.c_str());
        return 1;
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

    engine::EngineOptions eo;
    eo.fixedStep = 1.f / static_cast<float>(o.fps);
    eo.seed = o.seed;
    eo.isolatedDataFolder = false;
    eo.frameTimings = false;
    engine::Engine::StartFreshWorld(eo);
    // The simulated player's game is a run of its own, ended with its scene.
    std::optional<core::RunState> run;
    run.emplace();
    engine::log::SetLevel(engine::log::Level::Warning);
    engine::Paths::SetPersistentDataPath(dataDir);
    engine::Paths::SetContentPath(content);
    engine::PlayerPrefs::Reload();
    engine::Clock::SetForTests(kStartUtc);
    engine::Reachability::SetOverrideForTests(true);
    engine::Region::SetOverrideForTests("US");

    // The same check the start-up scene makes, with the message on the
    // command line instead of the log.
    try {
        (void)Game::VeltraneRemoteData::LoadShippedConfig();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tollway simulate: %s\n", e.what());
        return 1;
    }
    try {
        Game::Settings::ResetValues();
        Game::Settings::LoadFromContent();
        // Rewarded videos and interstitials close by themselves, watched.
        Game::Settings::Apply("adAutoCloseSeconds=1");
        for (const std::string& s : o.sets) Game::Settings::Apply(s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tollway simulate: settings: %s\n", e.what());
        return 1;
    }

    bool graphics = false;
    if (o.screenshot) {
        engine::GraphicsOptions go;
        go.headless = true;
        go.width = o.width;
        go.height = o.height;
        if (!engine::Graphics::Init(go)) {
            std::fprintf(stderr, "tollway simulate: cannot start headless rendering\n");
            return 1;
        }
        graphics = true;
        // Drawn once at the end, not every frame.
        engine::Engine::Get().RemoveSystem("graphics");
    }
    engine::Screen::SetResolution(o.width, o.height);

    int rc = 0;
    engine::Engine& engine = engine::Engine::Get();
    RegisterScenes();
    if (!engine::SceneManager::LoadSceneImmediate(engine::SceneManager::GetSceneNameByBuildIndex(0))) {
        std::fprintf(stderr, "tollway simulate: the start-up scene did not load\n");
        rc = 1;
    }
    // The start-up scene hands over to the main scene within seconds.
    const float bootLimit = engine::Time::unscaledTime() + 60.f;
    while (rc == 0 && !(engine::SceneManager::activeSceneName() == scenes::kMainSceneName &&
                        !Game::UI::LoadingScreen::isShown())) {
        if (engine::StopSignals::Caught()) {
            rc = 1;
            break;
        }
        if (engine.quitRequested() || engine::Time::unscaledTime() >= bootLimit) {
            std::fprintf(stderr, "tollway simulate: the game did not reach the main scene\n");
            rc = 1;
            break;
        }
        engine.Step();
    }

    sim::Player player(o.policy);
    if (rc == 0 && !player.Attach()) {
        std::fprintf(stderr, "tollway simulate: the main scene has no interface\n");
        rc = 1;
    }
    if (rc == 0) {
        out << kColumns;
        // Whole frames, so the rows fall on exact times whatever the step.
        const int64_t frames = std::llround(o.hours * 3600.0 * o.fps);
        const int64_t sampleFrames = std::max<int64_t>(1, std::llround(o.sample * o.fps));
        const float dt = 1.f / static_cast<float>(o.fps);
        const int64_t progressEvery = std::max<int64_t>(1, frames / 100);
        const int64_t checkFrames = std::max<int64_t>(1, std::llround(o.checkEvery * o.fps));
        LayoutWatch layout(Game::UI::Localization::CurrentLanguage(), o.width, o.height);
        QueueWatch queue;
        bool stopped = false;
        for (int64_t frame = 0; frame < frames; ++frame) {
            const double time = static_cast<double>(frame) / o.fps;
            if (o.checkLayout && frame % checkFrames == 0) layout.Check(time);
            // Once a game second is enough for queues that grow a vehicle at a time.
            if (frame % o.fps == 0) queue.Sample();
            if (frame % sampleFrames == 0) {
                WriteRow(out, time, player.counters, queue);
                // Whoever read the timeline has gone (`simulate | head`).
                if (!out && errno == EPIPE) engine::StopSignals::Note(SIGPIPE);
            }
            if (engine::StopSignals::Caught()) {
                stopped = true;
                break;
            }
            if (o.progress && frame % progressEvery == 0)
                std::fprintf(stderr, "progress %lld %lld\n", static_cast<long long>(frame),
                             static_cast<long long>(frames));
            player.Step(time, dt);
            engine.Step();
            // The wall clock follows the game clock, a second at a time.
            if ((frame + 1) % o.fps == 0) engine::Clock::AdvanceForTests(1);
        }
        if (stopped) {
            rc = 1;
        } else {
            const double end = static_cast<double>(frames) / o.fps;
            player.Step(end, 0);
            queue.Sample();
            WriteRow(out, end, player.counters, queue);
            if (o.progress)
                std::fprintf(stderr, "progress %lld %lld\n", static_cast<long long>(frames),
                             static_cast<long long>(frames));
            if (o.checkLayout) {
                layout.Check(end);
                if (layout.faults() > 0) {
                    std::fprintf(stderr, "tollway simulate: %zu layout faults\n", layout.faults());
                    rc = 1;
                }
            }
            out.flush();
            if (!out) {
                std::fprintf(stderr, "tollway simulate: writing the timeline failed\n");
                rc = 1;
            }
            if (o.milestones && !WriteMilestones(*o.milestones, player.milestones)) {
                std::fprintf(stderr, "tollway simulate: cannot write '%s': %s\n", o.milestones->c_str(),
                             std::strerror(errno));
                rc = 1;
            }
            if (o.screenshot) {
                // A few frames of normal length so the last effects settle.
                engine.StepFrames(3);
                engine::Graphics::Get().RenderFrame();
                if (!engine::Graphics::Get().SaveScreenshot(*o.screenshot)) {
                    std::fprintf(stderr, "tollway simulate: cannot write '%s'\n", o.screenshot->c_str());
                    rc = 1;
                }
            }
        }
    }
    if (graphics) engine::Graphics::Shutdown();
    // The layout check measures labels without a renderer: nothing else
    // closes the fonts it opened.
    engine::FontLibrary::CloseAll();
    EndRun(run);
    engine::Clock::SetForTests(std::nullopt);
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
    const int rc = Run(o);
    if (const int signal = engine::StopSignals::Caught(); signal != 0 && signal != SIGPIPE)
        std::fprintf(stderr, "tollway simulate: stopped by %s; nothing is left behind\n", strsignal(signal));
    // Everything is cleaned up: end as the signal would have.
    engine::StopSignals::RaiseCaught();
    return rc;
}

}  // namespace tools
