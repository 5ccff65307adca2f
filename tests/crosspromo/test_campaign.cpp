// Campaign download, cache reuse and the strict reading of the document,
// through the SDK bundle's kit against a loopback server.
#include "support/TestSupport.h"
#include "tests/crosspromo/CPTestSupport.h"

namespace cp_test {
namespace {

using SDKBundle::CPAdFormat;
using SDKBundle::CPJSONManager;

// Runs the cross-promotion kit against a loopback campaign server and checks what it requests,
// caches, accepts and refuses. StandardCampaign supplies one ad per format, and CampaignTest
// serves it with matching media. A test changes the document, the settings or the save file first
// and only then calls StartBundle, because the kit starts on the bundle's first frame; it then
// steps frames until the kit is ready or has failed and looks at the server's hits, the log and
// the files on disk. The CampaignSchema tests skip the server and hand text straight to
// CPJSONManager::LoadJSON.
json StandardCampaign() {
    return Campaign({Ad(1, "interstitial", 1, 3, "inter.mp4"), Ad(2, "square", 1, 3, "square.mp4"),
                     Ad(3, "native", 1, 3, "native.svg", "image")});
}

class CampaignTest : public CPTest {
protected:
    void SetUp() override {
        // The base set-up starts the server and points the kit's address at it, so it has to run
        // before anything is served.
        CPTest::SetUp();
        Serve(StandardCampaign());
        // Two different shades give two different files, so a mix-up between the cached videos
        // would show in a byte comparison.
        ServeMedia("inter.mp4", TinyVideo(10));
        ServeMedia("square.mp4", TinyVideo(20));
        ServeMedia("native.svg", TinyPicture());
    }
};

TEST_F(CampaignTest, PostsTheGameIdAndCachesEveryFormatsMedia) {
    StartBundle();
    ASSERT_TRUE(RunUntil([&] { return game().initialized(); }));
    const auto posts = server.HitsOn(testsupport::CampaignServer::kPlacementsPath);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].gameId, "4242");
    // The kit can be initialised before its media have arrived, so each format is waited for
    // separately.
    EXPECT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    EXPECT_TRUE(WaitReady("game_end", CPAdFormat::interstitial));
    EXPECT_TRUE(WaitReady("homescreen", CPAdFormat::native));
    EXPECT_EQ(ReadAll(CacheFile("square.mp4")), TinyVideo(20));
    EXPECT_EQ(ReadAll(CacheFile("native.svg")), TinyPicture());
    // A placement the ad does not list is never ready, cached media or not.
    EXPECT_FALSE(game().Ready("app_start", CPAdFormat::square));
}

// The server's texts reach the screen and the log: on screen they are cut to
// a label's worth, in the log a newline or an escape code cannot forge a line.
TEST_F(CampaignTest, CampaignTextsAreCutForTheScreenAndEscapedInTheLog) {
    json doc = Campaign({Ad(2, "square", 1, 3, "square.mp4")});
    std::string huge;
    while (huge.size() < 300000) huge += "\xC3\xA9";
    // The title is over 300,000 bytes of a two-byte character. The cut at 256 counts bytes and
    // leaves 128 whole characters, since 256 is even.
    doc["results"]["ads"][0]["media"]["title"] = huge;
    doc["results"]["ads"][0]["media"]["app_name"] = "Game\n[Error] forged line \x1b[31mred";
    Serve(doc);
    StartBundle();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    // The cast also checks that an ad of format "square" was read into a SquareVideo.
    auto media = std::dynamic_pointer_cast<SDKBundle::SquareVideo>(kit().ads->Campaign->Ads[0]->AdMedia);
    ASSERT_TRUE(media);
    EXPECT_EQ(media->VideoTitle, huge.substr(0, 256));
    EXPECT_EQ(media->AppName, "Game\n[Error] forged line \x1b[31mred") << "a short text is kept whole";
    ASSERT_TRUE(Logged("JSON Source : "));
    // Looks at each line the log sink has captured since set-up, not just the one that prints the
    // document.
    for (const auto& l : logs) {
        EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find('\x1b'), std::string::npos) << l.text;
        EXPECT_LT(l.text.size(), 4096u) << "a whole document in one log line";
    }
}

// Inputs kept from fuzzing the campaign reader: each reads or is refused.
TEST(CampaignSchema, FuzzRegressionInputsReadOrAreRefused) {
    const std::filesystem::path dir = std::filesystem::path(TOLLWAY_SOURCE_DIR) / "fuzz" / "regressions-campaign";
    size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // The result is dropped on purpose: an input may be read or refused, and the test only
        // needs the call to return.
        SCOPED_TRACE(entry.path().filename().string());
        (void)CPJSONManager::LoadJSON(testsupport::ReadFile(entry.path()));
        ++seen;
    }
    // Without this an empty folder would let the test pass with nothing read.
    EXPECT_GT(seen, 0u);
}

TEST_F(CampaignTest, KitOffSendsNothing) {
    StartBundle(false);
    // Sixty frames give a kit that had started by mistake time to send something.
    engine::Engine::Get().StepFrames(60);
    EXPECT_TRUE(server.hits().empty());
    EXPECT_FALSE(std::filesystem::exists(SDKBundle::CPSaveSystem::CPCachePath()));
    EXPECT_EQ(SDKBundle::CPKitGame::Instance(), nullptr);
    kit().AskCreative("homescreen", CPAdFormat::square);  // silently nothing
    EXPECT_TRUE(server.hits().empty());
}

TEST_F(CampaignTest, EmptyServerAddressSendsNothingAndFails) {
    Game::Settings::Set("crossPromoProdUrl", "");
    StartBundle();
    // No waiting here: the single frame that StartBundle runs is enough for the kit to fail.
    EXPECT_TRUE(game().failed());
    EXPECT_TRUE(server.hits().empty());
}

TEST_F(CampaignTest, CachedDocumentReuseFollowsItsDurationAppIdAndServer) {
    // The app id must match the 4242 from the set-up, and the age must be below the 24 hours in
    // the cached document: 23 hours is reused, exactly 24 is not.
    struct Case {
        const char* name;
        int hoursAgo;
        int32_t appId;
        const char* environment;
        bool reused;
    } cases[] = {
        {"fresh", 23, 4242, "PROD", true},
        {"expired", 24, 4242, "PROD", false},
        {"other app", 1, 7, "PROD", false},
        {"other server", 1, 4242, "PREPROD", false},
        {"unknown server name", 1, 4242, "STAGING", false},
    };
    // The clock is fixed so that each age is exact; 23 hours back is 82,800 seconds earlier.
    const int64_t now = 1'800'000'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::StartFreshWorld();
        engine::Clock::SetForTests(now);
        SDKBundle::CPSaveSystem::CPSaveData saved;
        // One ad in the saved document against three on the server, so the number of ads tells
        // which of the two was used.
        json cached = Campaign({Ad(9, "square", 1, 3, "square.mp4")});
        saved.LastJSON = cached.dump();
        saved.LastJSONSavedDate = SDKBundle::CPDateHandler::StringFromDate(now - c.hoursAgo * 3600);
        saved.JSONAppId = c.appId;
        saved.JSONEnvironment = c.environment;
        saved.UDID = "cpfeed";
        const auto bytes = SDKBundle::CPSaveSystem::Encode(saved);
        // Written before the bundle starts, because the kit reads its save file as it starts.
        WriteAll(SDKBundle::CPSaveSystem::SavePath(), std::string(bytes.begin(), bytes.end()));
        // The server goes on counting across the cases, so each case looks at the difference.
        const size_t postsBefore = server.HitsOn(testsupport::CampaignServer::kPlacementsPath).size();
        // Otherwise the reuse message from the first case would count for the later ones.
        logs.clear();
        StartBundle();
        ASSERT_TRUE(RunUntil([&] { return game().initialized() || game().failed(); }));
        const size_t posts = server.HitsOn(testsupport::CampaignServer::kPlacementsPath).size() - postsBefore;
        EXPECT_EQ(posts, c.reused ? 0u : 1u);
        EXPECT_EQ(Logged("Cached JSON will be used"), c.reused);
        // The reused document is the cached one (one square ad, id 9).
        ASSERT_TRUE(kit().ads->Campaign);
        EXPECT_EQ(kit().ads->Campaign->Ads.size(), c.reused ? 1u : 3u);
        // This holds in each case: the identifier survives even when the saved document is
        // discarded.
        EXPECT_EQ(SDKBundle::CPUdid::udid(), "cpfeed");  // the saved identifier is kept
        // Media downloads may still be running; they are stopped before the next case begins with
        // a new world.
        engine::WebRequest::AbortAll();
    }
}

// Each required member, missing or of the wrong type, rejects the whole campaign.
TEST(CampaignSchema, EveryRequiredMemberIsChecked) {
    const json valid = Campaign({Ad(1, "square", 1, 3, "a.mp4"), Ad(2, "native", 2, 3, "b.svg")});
    // The unchanged document must be accepted first, otherwise the refusals below would prove
    // nothing about the changes.
    ASSERT_TRUE(CPJSONManager::LoadJSON(valid.dump()));
    struct Case {
        std::string name;
        std::function<void(json&)> mutate;
    };
    std::vector<Case> cases = {
        {"not json", [](json& d) { d = "{"; }},
        {"results missing", [](json& d) { d.erase("results"); }},
        {"results empty", [](json& d) { d["results"] = json::object(); }},
        {"campaign too new", [](json& d) { d["results"]["version_min"] = 3; }},
        {"campaign version text", [](json& d) { d["results"]["version_min"] = "1"; }},
        {"ads not an array", [](json& d) { d["results"]["ads"] = json::object(); }},
        {"capping duration float", [](json& d) { d["results"]["capping_duration"] = 2.5; }},
    };
    // The name is captured by value because the change is applied later, after this loop has moved
    // on.
    for (const char* member : {"capping_duration", "cache_duration", "ads", "version_min"})
        cases.push_back({std::string("results without ") + member, [member](json& d) { d["results"].erase(member); }});
    // Takes the member from the second ad only: one incomplete ad rejects the campaign although
    // the first is whole.
    for (const char* member : {"id", "app_id", "format", "capping", "priority", "media", "placement"})
        cases.push_back(
            {std::string("ad without ") + member, [member](json& d) { d["results"]["ads"][1].erase(member); }});
    cases.push_back({"capping as text", [](json& d) { d["results"]["ads"][0]["capping"] = "5"; }});
    // The largest signed 32-bit number is 2,147,483,647.
    cases.push_back({"id beyond 32 bits", [](json& d) { d["results"]["ads"][0]["id"] = 5'000'000'000LL; }});
    cases.push_back({"placement as array", [](json& d) { d["results"]["ads"][0]["placement"] = json::array(); }});
    cases.push_back(
        {"placement member not an object", [](json& d) { d["results"]["ads"][0]["placement"]["homescreen"] = "x"; }});
    cases.push_back({"media value not text", [](json& d) { d["results"]["ads"][0]["media"]["title"] = 3; }});
    cases.push_back({"app id as number", [](json& d) { d["results"]["ads"][0]["app_id"] = 12; }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own copy, so changes do not add up.
        json doc = valid;
        c.mutate(doc);
        // The "not json" case replaces the document with a string. Its raw content, a lone brace,
        // is passed on; dump() would put quotes around it and make it valid JSON.
        const std::string text = doc.is_string() ? doc.get<std::string>() : doc.dump();
        EXPECT_FALSE(CPJSONManager::LoadJSON(text));
    }
}

TEST(CampaignSchema, AdsForANewerKitAreLeftOutAndNoAdsIsACampaign) {
    json doc = Campaign({Ad(1, "square", 1, 3, "a.mp4"), Ad(2, "native", 2, 3, "b.svg")});
    // The same version number that rejects a whole campaign under results only drops the single ad
    // here.
    doc["results"]["ads"][0]["version_min"] = 3;
    auto content = CPJSONManager::LoadJSON(doc.dump());
    ASSERT_TRUE(content);
    ASSERT_EQ(content->Ads.size(), 1u);
    EXPECT_EQ(content->Ads[0].Id, 2);
    // The reader leaves the link as written, {base} included.
    EXPECT_EQ(content->Ads[0].Placements.at("homescreen").Click_Link, "{base}/click/2");
    // An empty list of ads is a valid campaign, while a missing one is refused.
    auto empty = CPJSONManager::LoadJSON(Campaign({}).dump());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Ads.empty());
}

TEST_F(CampaignTest, RejectedDocumentAndHttpErrorFailTheKit) {
    // Variant 0 answers normally with a document that has a text where a number belongs; variant 1
    // sends a valid document with status 503, so only the status can make it fail.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        engine::Engine::StartFreshWorld();
        json bad = StandardCampaign();
        bad["results"]["ads"][0]["priority"] = "1";
        if (variant == 0)
            server.SetCampaign(bad.dump());
        else
            server.SetCampaign(StandardCampaign().dump(), 503);
        StartBundle();
        ASSERT_TRUE(RunUntil([&] { return game().failed(); }));
        EXPECT_FALSE(game().initialized());
        EXPECT_TRUE(Logged(variant == 0 ? "Mismatched type in ad source attributes" : "JSON Request failed : 503"));
        // Nothing to save without a campaign.
        EXPECT_FALSE(kit().SaveCrosspromotion());
        EXPECT_FALSE(std::filesystem::exists(SDKBundle::CPSaveSystem::SavePath()));
    }
}

TEST_F(CampaignTest, OversizedDocumentIsRefused) {
    json big = StandardCampaign();
    // The padding alone is 2 MiB and the rest of the document is valid, so the size is the only
    // reason to refuse it.
    big["results"]["padding"] = std::string(2u << 20, 'x');  // past the 1 MiB bound
    server.SetCampaign(big.dump());
    StartBundle();
    ASSERT_TRUE(RunUntil([&] { return game().failed(); }));
    EXPECT_TRUE(Logged("body larger than the allowed size"));
    // That line appears when a document is read, so its absence shows that the body was dropped
    // before parsing.
    EXPECT_FALSE(Logged("JSON Source"));
}

TEST_F(CampaignTest, ServerThatNeverAnswersEndsInFailure) {
    testsupport::SilentServer silent;
    Game::Settings::Set("crossPromoProdUrl", silent.Url(""));
    // The kit sets its own timeouts on every request, so the short ones go
    // through its settings; the wait allows several times the total timeout.
    Game::Settings::Apply("webConnectTimeoutSeconds=0.5");
    // The whole request may take one second; the wait below allows ten.
    Game::Settings::Apply("webTimeoutSeconds=1");
    StartBundle();
    EXPECT_TRUE(RunUntil([&] { return game().failed(); }, 10));
    // Status 0 stands for no HTTP answer at all.
    EXPECT_TRUE(Logged("JSON Request failed : 0"));
}

TEST(CPSettings, AppIdIsA32BitInteger) {
    // No fixture resets the settings here, so the test does it at both ends.
    Game::Settings::ResetValues();
    Game::Settings::Set("crossPromoGameId", "2147483647");
    EXPECT_EQ(Game::Settings::GetInt("crossPromoGameId"), 2147483647);
    // Negative numbers are refused as well, although 32 bits could hold them; 2147483648 is one
    // above the maximum.
    for (const char* bad : {"tollway", "-1", "2147483648", "1.5"})
        EXPECT_THROW(Game::Settings::Set("crossPromoGameId", bad), Game::SettingError) << bad;
    Game::Settings::ResetValues();
}

}  // namespace
}  // namespace cp_test
