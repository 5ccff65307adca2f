// Remote tuning against a server the test starts on 127.0.0.1: a good file,
// partial overrides, the A/B draw kept for good, HTTP errors, a server that
// never answers, the offline cache and a corrupt cache.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app/RatingPrompt.h"
#include "app/VeltraneRemoteData.h"
#include "core/RunState.h"
#include "data/GameConfig.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/net/WebRequest.h"
#include "nrbf/Nrbf.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

namespace {

using Game::VeltraneRemoteData;

// Serves one text (or a status) on /tuning.json from a thread.
class TuningServer {
public:
    // The route is registered before Start, so the first request already finds it. The handler
    // reads `status` and `body` anew for each request, which lets a test change the answer between
    // launches. Neither field is locked or atomic, so change them while no request is running.
    TuningServer() {
        m_http.routes().Get("/tuning.json", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = status;
            res.set_content(body, "application/json");
        });
        m_http.Start();
    }
    std::string url() const { return m_http.Url("/tuning.json"); }

    std::string body = "{}";
    int status = 200;
    std::atomic<int> hits{0};

private:
    // Last, so the server thread stops before the fields its route reads go.
    testsupport::LocalHttpServer m_http;
};

using testsupport::SilentServer;

class RemoteDataTest : public ::testing::Test {
protected:
    std::optional<core::RunState> m_run;
    void SetUp() override {
        engine::Engine::StartFreshWorld();
        Game::Settings::ResetValues();
        m_run.emplace();  // each test is a game run of its own
        // Out of range of every default so a write shows.
        config.ads.lifetimeCollectBeforeInterstitial = -1;
        config.ads.delayBetweenInterstitials = -1;
        config.ads.delayFirstInterstitial = -1;
    }
    void TearDown() override {
        engine::WebRequest::AbortAll();
        engine::Engine::StartFreshWorld();
        Game::Settings::ResetValues();
    }

    // One launch: a fresh loader fetching `url`, run until it reports.
    VeltraneRemoteData& Launch(const std::string& url, double wallSeconds = 5.0) {
        // The engine is not reset here, so a second call acts as a later start of the same
        // installation. The returned reference points to the component on the engine's object and
        // must not be used after Engine::ResetForTests.
        engine::GameObject* go = engine::GameObject::Create("Remote");
        auto* remote = go->AddComponent<VeltraneRemoteData>();
        remote->url = url;
        remote->config = &config;
        remote->ratebox = &rating;
        loadedCount = 0;
        // Subscribed before RetrieveData so that a report made inside that call, as could happen
        // with an empty address, is counted too.
        subscription = remote->onDataLoaded.Subscribe([this] { ++loadedCount; });
        remote->RetrieveData();
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        // The loop ends on the report or at the wall-clock limit, and it returns in both cases.
        // Callers therefore check done() where a timeout would make the later checks misleading.
        // The short sleep keeps the loop from spinning while the server thread works.
        while (!remote->done() && std::chrono::steady_clock::now() < until) {
            engine::Engine::Get().Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return *remote;
    }

    static bool CacheExists() { return std::filesystem::exists(VeltraneRemoteData::CachePath()); }

    Game::GameConfig config;
    Game::RatingPrompt rating;
    // Set back to zero by each Launch, so a value of 1 means that the latest launch reported
    // exactly once.
    int loadedCount = 0;
    engine::Subscription subscription;
};

// What applies before any download: the built-in values under the content's
// own tuning document.
VeltraneRemoteData::DefaultValues Shipped() { return VeltraneRemoteData::ShippedValues(); }
// The rating prompt's event count in the shipped document.
constexpr int32_t kShippedEventCount = 5;

TEST_F(RemoteDataTest, GoodFileSetsPacingSwitchesAndIdAndIsCached) {
    TuningServer server;
    server.body = R"({
        "ratebox": {"level_count": 4, "time_between_show": 12, "time_before_show": 30},
        "defaultValues": {"interstitials_lifetime_collect": 5, "interstitials_frequecy": 90,
                          "interstitials_time_after_start": 30, "timeBetweenVips": 20.5,
                          "navigationButtons": true, "furyMode": true, "useMissions": true,
                          "jackpotMode": 2, "upgradeViaRewardedMinDelay": 7,
                          "upgradeViaRewardedPercentage": 25},
        "json_info": {"json_id": "tuning-42"}
    })";
    VeltraneRemoteData& remote = Launch(server.url());
    ASSERT_TRUE(remote.done());
    EXPECT_EQ(loadedCount, 1);

    EXPECT_EQ(rating.levelCount, 4);
    EXPECT_FLOAT_EQ(rating.timeBetweenShow, 12);
    // The document gives time_before_show in minutes and the prompt keeps hours: 30 / 60 = 0.5.
    // The value of time_between_show is in hours already and stays 12.
    EXPECT_FLOAT_EQ(rating.timeBeforeShow, 0.5f);  // 30 minutes

    // SetUp put -1 in these three pacing fields, so each match shows that this launch wrote the
    // field.
    EXPECT_EQ(config.ads.lifetimeCollectBeforeInterstitial, 5);
    EXPECT_FLOAT_EQ(config.ads.delayBetweenInterstitials, 90);
    EXPECT_FLOAT_EQ(config.ads.delayFirstInterstitial, 30);
    EXPECT_FLOAT_EQ(config.game.timeBetweenVips, 20.5f);
    EXPECT_TRUE(config.game.navigationButtons);
    EXPECT_TRUE(config.game.furyMode);
    EXPECT_TRUE(config.game.useMissions);
    EXPECT_EQ(config.game.jackpotMode, 2);
    EXPECT_EQ(config.game.upgradeViaRewardedMinDelay, 7);
    EXPECT_EQ(config.game.upgradeViaRewardedPercentage, 25);
    EXPECT_EQ(config.application.jsonID, "tuning-42");

    // The cache holds the downloaded text exactly as served, spacing included, and not a document
    // written out again from the parsed values.
    ASSERT_EQ(VeltraneRemoteData::ReadCache(), server.body);
    // No "ABTests": no group is decided yet.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("InABTests"));
}

TEST_F(RemoteDataTest, DefaultValuesOverridingOneFieldKeepTheOthers) {
    TuningServer server;
    server.body = R"({"defaultValues": {"interstitials_frequecy": 120}})";
    VeltraneRemoteData& remote = Launch(server.url());
    VeltraneRemoteData::DefaultValues expected = Shipped();
    expected.interstitials_frequecy = 120;
    EXPECT_EQ(remote.appliedValues(), expected);
    EXPECT_FLOAT_EQ(config.ads.delayBetweenInterstitials, 120);
    EXPECT_EQ(config.ads.lifetimeCollectBeforeInterstitial, 3);
    EXPECT_FLOAT_EQ(config.ads.delayFirstInterstitial, Shipped().interstitials_time_after_start);
    // No "ratebox": the shipped pacing stays.
    EXPECT_EQ(rating.levelCount, kShippedEventCount);
    EXPECT_FLOAT_EQ(rating.timeBetweenShow, 48);
    EXPECT_FLOAT_EQ(rating.timeBeforeShow, 0.5f);
}

// A download that does not check out in full (broken JSON, a wrong type, a
// value past its field's range) is not applied at all: the shipped values
// and pacing stay, exactly as when the server cannot be reached.
TEST_F(RemoteDataTest, BrokenDownloadsApplyNothing) {
    struct Case {
        const char* name;
        const char* body;
    };
    const int S = kShippedEventCount;
    const Case cases[] = {
        {"not json", "{ this is not json"},
        {"not an object", "[1, 2, 3]"},
        {"wrong type after a good field", R"({"defaultValues": {"interstitials_frequecy": 80, "furyMode": "yes"}})"},
        {"ratebox of the wrong type", R"({"ratebox": 3, "defaultValues": {"interstitials_frequecy": 80}})"},
        {"integer past int32 after a good field",
         R"({"defaultValues": {"interstitials_frequecy": 80, "jackpotMode": 4294967297}})"},
        {"negative integer past int32", R"({"defaultValues": {"interstitials_frequecy": -3000000000}})"},
        {"number past float", R"({"defaultValues": {"interstitials_frequecy": 80, "timeBetweenVips": 1e300}})"},
        {"event count past int32",
         R"({"ratebox": {"level_count": 1e12}, "defaultValues": {"interstitials_frequecy": 80}})"},
        {"pacing hours past float", R"({"ratebox": {"time_between_show": 1e39}})"},
        {"a group's override of the wrong type",
         R"({"defaultValues": {"interstitials_frequecy": 80}, "ABTests": {"A": {"furyMode": 1}}})"},
    };
    TuningServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.body = c.body;
        rating.SetPacing(0, 0, 0);
        VeltraneRemoteData& remote = Launch(server.url());
        ASSERT_TRUE(remote.done());
        EXPECT_EQ(loadedCount, 1);
        EXPECT_EQ(remote.appliedValues(), Shipped());
        EXPECT_FLOAT_EQ(config.ads.delayBetweenInterstitials, static_cast<float>(Shipped().interstitials_frequecy));
        EXPECT_EQ(rating.levelCount, S);
        EXPECT_FALSE(VeltraneRemoteData::ReadCache().has_value()) << "nothing usable was cached";
    }
}

TEST_F(RemoteDataTest, ABGroupIsDrawnOnceAndKeptForGood) {
    TuningServer server;
    server.body = R"({"defaultValues": {"interstitials_frequecy": 110},
                      "ABTests": {"A": {"interstitials_frequecy": 50}, "B": {"interstitials_frequecy": 70}}})";
    Launch(server.url());
    // The fallback "?" marks a missing key. An empty string would be ambiguous, because that is
    // what is stored for a player who is in no group.
    const std::string group = engine::PlayerPrefs::GetString("InABTests", "?");
    ASSERT_TRUE(group == "A" || group == "B") << group;
    // The groups use 50 and 70 and the base value is 110, so the resulting delay alone tells which
    // override was applied.
    const float groupFrequency = group == "A" ? 50.f : 70.f;
    EXPECT_FLOAT_EQ(config.ads.delayBetweenInterstitials, groupFrequency);

    // Later files change the filter and the groups: the player keeps the
    // group, and when it disappears only "defaultValues" apply.
    for (int launch = 0; launch < 5; ++launch) {
        // With a filter of 0 a new draw would leave the player without a group, so keeping the
        // name shows that the stored group wins and the filter is not consulted again.
        server.body = R"({"defaultValues": {"InABTestsFilter": 0},
                          "ABTests": {"A": {"interstitials_frequecy": 50}, "B": {"interstitials_frequecy": 70}}})";
        Launch(server.url());
        EXPECT_EQ(engine::PlayerPrefs::GetString("InABTests", "?"), group);
        EXPECT_FLOAT_EQ(config.ads.delayBetweenInterstitials, groupFrequency);
    }
    // Neither A nor B is offered any more. The 115 shows that the base values apply, and the fever
    // staying on shows that the player was not moved to C. The stored name is kept even though it
    // matches nothing in this file.
    server.body = R"({"defaultValues": {"interstitials_frequecy": 115}, "ABTests": {"C": {"furyMode": false}}})";
    Launch(server.url());
    EXPECT_EQ(engine::PlayerPrefs::GetString("InABTests", "?"), group);
    EXPECT_FLOAT_EQ(config.ads.delayBetweenInterstitials, 115);
    EXPECT_TRUE(config.game.furyMode) << "a group's override would turn the shipped fever off";
}

TEST_F(RemoteDataTest, FilterZeroKeepsThePlayerOutOfEveryTest) {
    TuningServer server;
    server.body = R"({"defaultValues": {"InABTestsFilter": 0},
                      "ABTests": {"A": {"furyMode": false}, "B": {"furyMode": false}}})";
    Launch(server.url());
    // The key exists with an empty value: the decision was made and the answer was no group. That
    // differs from a missing key, which means no decision yet, and it is what keeps the player out
    // at the next launch.
    ASSERT_TRUE(engine::PlayerPrefs::HasKey("InABTests"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("InABTests", "?"), "");
    EXPECT_TRUE(config.game.furyMode) << "a group's override would turn the shipped fever off";

    // Out for good, even when a later file lets everyone in.
    server.body = R"({"ABTests": {"A": {"furyMode": false}}})";
    Launch(server.url());
    EXPECT_EQ(engine::PlayerPrefs::GetString("InABTests", "?"), "");
    EXPECT_TRUE(config.game.furyMode) << "a group's override would turn the shipped fever off";
}

TEST_F(RemoteDataTest, FailedDownloadsFallBackToCacheOrDefaults) {
    TuningServer server;
    server.body = R"({"defaultValues": {"interstitials_frequecy": 140}})";
    Launch(server.url());
    ASSERT_TRUE(CacheExists());

    // A server error and no address at all both use the cached copy.
    for (const bool noAddress : {false, true}) {
        SCOPED_TRACE(noAddress ? "no address" : "HTTP 500");
        server.status = 500;
        server.body = R"({"defaultValues": {"interstitials_frequecy": 1}})";
        config.ads.delayBetweenInterstitials = -1;
        VeltraneRemoteData& remote = Launch(noAddress ? std::string() : server.url());
        ASSERT_TRUE(remote.done());
        EXPECT_FLOAT_EQ(config.ads.delayBetweenInterstitials, 140);
    }
    // The error page never replaced the cache.
    EXPECT_EQ(VeltraneRemoteData::ReadCache(), R"({"defaultValues": {"interstitials_frequecy": 140}})");

    // Without a cache: the built-in defaults.
    std::filesystem::remove(VeltraneRemoteData::CachePath());
    VeltraneRemoteData& remote = Launch(server.url());
    EXPECT_EQ(remote.appliedValues(), Shipped());
    EXPECT_FLOAT_EQ(config.ads.delayBetweenInterstitials, Shipped().interstitials_frequecy);
    EXPECT_EQ(loadedCount, 1);
}

// A captive portal answers 200 with its sign-in page: the good cache stays,
// this start plays with it, and so does the next start without a network.
TEST_F(RemoteDataTest, PageThatIsNoTuningNeverReplacesAGoodCache) {
    TuningServer server;
    const std::string good = R"({"defaultValues": {"interstitials_frequecy": 140}})";
    server.body = good;
    Launch(server.url());
    ASSERT_EQ(VeltraneRemoteData::ReadCache(), good);

    const std::string portal = "<!DOCTYPE html><html><body>Sign in to the network</body></html>";
    // Two ways to be unusable with status 200: text that is no JSON at all, and proper JSON with a
    // wrong type in a known field.
    for (const std::string& body : {portal, std::string(R"({"defaultValues": {"furyMode": "yes"}})")}) {
        SCOPED_TRACE(body);
        server.body = body;
        config.ads.delayBetweenInterstitials = -1;
        VeltraneRemoteData& remote = Launch(server.url());
        ASSERT_TRUE(remote.done());
        EXPECT_FLOAT_EQ(config.ads.delayBetweenInterstitials, 140) << "the cached tuning applies";
        EXPECT_EQ(VeltraneRemoteData::ReadCache(), good);
    }

    // Here the connection itself fails, where the cases above got an answer that was turned down.
    // Both lead to the cached 140.
    testsupport::ClosedPort offline;
    config.ads.delayBetweenInterstitials = -1;
    Launch("http://127.0.0.1:" + std::to_string(offline.port()) + "/tuning.json");
    EXPECT_FLOAT_EQ(config.ads.delayBetweenInterstitials, 140);
}

// "tuningMaxBytes" bounds the answer: a larger one fails like a network
// error (cache or shipped values apply, nothing is cached).
TEST_F(RemoteDataTest, AnswerOverTheSizeSettingFailsLikeANetworkError) {
    TuningServer server;
    // The body comes to a little over 4000 bytes, between the two limits used below. It is valid
    // tuning, so its size is the one reason to refuse it.
    server.body = R"({"defaultValues": {"interstitials_frequecy": 140}, "json_info": {"json_id": ")" +
                  std::string(4000, 'x') + R"("}})";
    // Set before the launch whose request it has to bound.
    Game::Settings::Set("tuningMaxBytes", "1000");
    VeltraneRemoteData& remote = Launch(server.url());
    ASSERT_TRUE(remote.done());
    EXPECT_EQ(remote.appliedValues(), Shipped());
    EXPECT_FALSE(CacheExists());

    // The same body passes under the higher limit, which shows that the first refusal was about
    // size and not content.
    Game::Settings::Set("tuningMaxBytes", "5000");
    Launch(server.url());
    EXPECT_EQ(VeltraneRemoteData::ReadCache(), server.body);
}

// A cache file past what the reader takes is refused unread, like a corrupt one.
TEST_F(RemoteDataTest, OversizedCacheIsDeletedWithoutBeingRead) {
    // The file starts with a well-formed record and is padded with zeros to one byte past the
    // limit, so a reader that looked at the front alone would find usable tuning.
    std::vector<uint8_t> bytes = nrbf::Write(nrbf::MakeString(R"({"defaultValues":{"furyMode":true}})"));
    bytes.resize(nrbf::ReadLimits{}.maxInputBytes + 1, 0);
    {
        // The inner scope closes the stream, so all bytes are on disk before ReadCache looks at
        // the file.
        std::ofstream out(VeltraneRemoteData::CachePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Deleting the file is a side effect of this call, so the check for the file has to follow it.
    EXPECT_FALSE(VeltraneRemoteData::ReadCache().has_value());
    EXPECT_FALSE(CacheExists());
}

TEST_F(RemoteDataTest, ServerThatNeverAnswersTimesOutAndDefaultsApply) {
    SilentServer silent;
    Game::Settings::Set("webConnectTimeoutSeconds", "0.2");
    Game::Settings::Set("webTimeoutSeconds", "0.3");
    const auto start = std::chrono::steady_clock::now();
    VeltraneRemoteData& remote = Launch(silent.Url("/tuning.json"), 5.0);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(remote.done());
    EXPECT_LT(elapsed, 3.0);  // the bound fired, not the test's own limit
    EXPECT_EQ(remote.appliedValues(), Shipped());
    EXPECT_FLOAT_EQ(config.ads.delayFirstInterstitial, Shipped().interstitials_time_after_start);
}

TEST_F(RemoteDataTest, CorruptCacheIsDeletedAndDefaultsApply) {
    const std::vector<uint8_t> good = nrbf::Write(nrbf::MakeString(R"({"defaultValues":{"furyMode":true}})"));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The cases fail at different depths: a record cut in half, JSON text without the NRBF
    // wrapping, no bytes at all, and a well-formed NRBF stream whose root is an array and not a
    // string.
    const std::vector<Case> cases = {
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"plain text", std::vector<uint8_t>{'{', '}', '\n'}},
        {"empty", {}},
        {"not a string", nrbf::Write(nrbf::MakeArray(nrbf::MemberType::OfObject(), {}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(VeltraneRemoteData::CachePath(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        // With no address there is nothing to download, so the loader turns to the damaged cache.
        // The file must be gone afterwards, and the damage must not keep the launch from
        // finishing.
        VeltraneRemoteData& remote = Launch("");
        ASSERT_TRUE(remote.done());
        EXPECT_FALSE(CacheExists());
        EXPECT_EQ(remote.appliedValues(), Shipped());
    }
}

TEST_F(RemoteDataTest, CacheIsOneNrbfStringWithTheDownloadedText) {
    TuningServer server;
    // The accented letters take more than one byte in UTF-8, so a length counted in characters
    // would come out wrong. The 300 filler bytes push the text past 127, where the NRBF length
    // prefix needs a second byte.
    server.body = std::string(R"({"json_info": {"json_id": "péage – été"}, "pad": ")") + std::string(300, 'x') + "\"}";
    Launch(server.url());
    std::ifstream in(VeltraneRemoteData::CachePath(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nrbf::ObjectPtr root = nrbf::Read(bytes);
    // Has to hold before the static_cast below, which does not check the object's kind itself.
    ASSERT_TRUE(root && root->kind() == nrbf::ObjectKind::String);
    EXPECT_EQ(static_cast<const nrbf::StringObject&>(*root).value, server.body);
    EXPECT_EQ(config.application.jsonID, "péage – été");
}

}  // namespace

TEST_F(RemoteDataTest, WithoutAServerTheShippedTuningPlaysAndIsWhatTheToolsUse) {
    // No address and no cache: a fresh install offline.
    VeltraneRemoteData& remote = Launch("");
    ASSERT_TRUE(remote.done());
    EXPECT_FALSE(CacheExists());
    EXPECT_TRUE(config.game.furyMode);
    EXPECT_TRUE(config.game.useMissions);
    EXPECT_EQ(config.game.jackpotMode, 1);
    EXPECT_EQ(rating.levelCount, kShippedEventCount);
    // The simulation and the economy tool start from the same values.
    const Game::GameConfig tools = VeltraneRemoteData::LoadShippedConfig();
    // Compared with what the launch above wrote into `config`, so this has to come before the
    // second launch changes it.
    EXPECT_EQ(tools.game.furyMode, config.game.furyMode);
    EXPECT_EQ(tools.game.useMissions, config.game.useMissions);
    EXPECT_EQ(tools.game.jackpotMode, config.game.jackpotMode);
    EXPECT_EQ(tools.game.navigationButtons, config.game.navigationButtons);
    EXPECT_FLOAT_EQ(tools.ads.delayBetweenInterstitials, config.ads.delayBetweenInterstitials);

    // A downloaded file still overrides the shipped one.
    TuningServer server;
    // Both values are the opposite of, or differ from, the shipped true and 1. useMissions is not
    // named and so keeps its shipped value.
    server.body = R"({"defaultValues": {"furyMode": false, "jackpotMode": 0}})";
    Launch(server.url());
    EXPECT_FALSE(config.game.furyMode);
    EXPECT_EQ(config.game.jackpotMode, 0);
    EXPECT_TRUE(config.game.useMissions);
}

// The layers with a shipped file of the test's own: it holds "ABTests" and a
// full "ratebox" but no "useMissions"; the downloads on top hold a part.
TEST_F(RemoteDataTest, ShippedFileDrawsNoGroupAndEachLayerSetsOnlyWhatItHolds) {
    testsupport::TempDir content;
    std::ofstream(content.path() / "tuning.json") << R"({
        "ratebox": {"level_count": 7, "time_between_show": 24, "time_before_show": 60},
        "defaultValues": {"jackpotMode": 1},
        "ABTests": {"Shipped": {"jackpotMode": 3}}})";
    const std::string previous = engine::Paths::contentPath();
    engine::Paths::SetContentPath(content.path().string());
    std::vector<std::string> lines;
    const engine::log::SinkId sink =
        engine::log::AddSink([&](engine::log::Level, std::string_view text) { lines.emplace_back(text); });
    auto logged = [&](const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    };

    Launch("");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("InABTests")) << "the shipped file assigned a group for good";
    EXPECT_EQ(config.game.jackpotMode, 1);
    EXPECT_FALSE(config.game.useMissions) << "missions are off unless a file turns them on";
    EXPECT_EQ(rating.levelCount, 7);
    EXPECT_TRUE(logged("the shipped tuning applies"));
    EXPECT_FALSE(logged("built-in values apply"));

    // A download with its own tests draws the group; its partial "ratebox"
    // changes one value and keeps the shipped others.
    TuningServer server;
    server.body = R"({"ratebox": {"level_count": 3}, "ABTests": {"A": {"jackpotMode": 4}}})";
    Launch(server.url());
    EXPECT_EQ(engine::PlayerPrefs::GetString("InABTests", "?"), "A");
    EXPECT_EQ(config.game.jackpotMode, 4);
    EXPECT_EQ(rating.levelCount, 3);
    EXPECT_FLOAT_EQ(rating.timeBetweenShow, 24);
    EXPECT_FLOAT_EQ(rating.timeBeforeShow, 1);

    // Offline next time: the cache applies on top of the shipped file, and
    // the log says so.
    lines.clear();
    server.status = 503;
    Launch(server.url());
    EXPECT_EQ(config.game.jackpotMode, 4);
    EXPECT_EQ(rating.levelCount, 3);
    EXPECT_TRUE(logged("the cached tuning applies"));

    engine::log::RemoveSink(sink);
    engine::Paths::SetContentPath(previous);
}

namespace {

// Every input kept from fuzzing the tuning parser: the check answers, and
// what it accepts goes through the game's own steps without an error.
TEST(TuningParser, KeptRegressionInputs) {
    const std::filesystem::path dir = std::filesystem::path(TOLLWAY_SOURCE_DIR) / "fuzz" / "regressions-tuning";
    // Asserted first because directory_iterator throws when the folder is missing, which would
    // hide the reason.
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An empty answer means that the document checks out. For a rejected input the test is
        // over at this point: it is enough that Problem returned.
        if (!Game::Tuning::Problem(text).empty()) continue;
        const nlohmann::json document = nlohmann::json::parse(text);
        EXPECT_NO_THROW(Game::Tuning::ReadPacing(document));
        // Fresh values for each input, so no document is applied on top of an earlier one.
        Game::TuningValues values;
        if (auto it = document.find("defaultValues"); it != document.end()) {
            EXPECT_NO_THROW(values.Override(*it));
        }
    }
    // These two fixed inputs, one refused and one accepted, keep the test meaningful even if the
    // folder holds no files, and they would expose a check that gives the same answer to
    // everything.
    EXPECT_FALSE(Game::Tuning::Problem("<!DOCTYPE html><html></html>").empty());
    EXPECT_TRUE(Game::Tuning::Problem(*VeltraneRemoteData::ShippedText()).empty()) << "the shipped document checks out";
}

}  // namespace
