// The media cache: safe file names, conditional downloads, the growing retry,
// size bounds, and the state file's form (also the fixtures the runtime wrote).
#include "tests/crosspromo/CPTestSupport.h"

namespace cp_test {
namespace {

using SDKBundle::CPAdFormat;
using SDKBundle::CPFileManager;
using SDKBundle::CPSaveSystem;

// Runs each URL through SafeFileName and holds the result to the same rules: not empty, not a dot
// entry, free of separators and NUL, bounded in length, clear of the state file's name and the
// same on a second call. The names go into a set, so a collision between any two URLs shows at the
// end as a missing element.
TEST(CPFileNames, HostileNamesStayInTheFolderAndNeverHitTheStateFile) {
    const std::vector<std::string> hostile = {"http://h/",
                                              "http://h/.",
                                              "http://h/..",
                                              "http://h/a\\..\\..\\x",
                                              std::string("http://h/a\0b", 12),
                                              "http://h/" + std::string(300, 'v'),
                                              "http://h/CPData.save",
                                              "http://h/cpdata.SAVE.tmp",
                                              "http://h/~0123456789abcdef.mp4",
                                              "http://h/.hidden",
                                              "http://h/a b.mp4",
                                              "http://h/%2F..%2F..",
                                              "nothing-like-a-url",
                                              "http://h/x\n.mp4"};
    std::set<std::string> names;
    for (const std::string& url : hostile) {
        SCOPED_TRACE(url);
        const std::string name = CPFileManager::SafeFileName(url);
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_EQ(name.find('\\'), std::string::npos);
        EXPECT_EQ(name.find('\0'), std::string::npos);
        EXPECT_LE(name.size(), CPFileManager::kMaxFileNameLength);
        // Compared in lower case, since a file system that ignores case would take "cpdata.SAVE"
        // for the state file. The cast to unsigned char matters because std::tolower is undefined
        // for negative char values other than EOF.
        std::string lower = name;
        for (char& c : lower) c = char(std::tolower((unsigned char)c));
        // With a start of 0, rfind can match only at the front, so this means "does not start
        // with". It rules out longer names such as "cpdata.save.tmp" too.
        EXPECT_NE(lower.rfind("cpdata.save", 0), 0u);
        EXPECT_EQ(name, CPFileManager::SafeFileName(url));  // same URL, same file
        names.insert(name);
    }
    EXPECT_EQ(names.size(), hostile.size());  // no two hostile URLs share a file
    // Two URLs ending alike are two videos: two files, each keeping the
    // extension decoders go by.
    const std::string a = CPFileManager::SafeFileName("http://a/x/video.mp4");
    const std::string b = CPFileManager::SafeFileName("http://a/y/video.mp4");
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.ends_with(".mp4")) << a;
    // The name is 17 characters followed by the extension, so "CPData.save" itself is gone while
    // ".save" stays. Had the 11-character name come back unchanged, substr(17) would throw
    // std::out_of_range.
    EXPECT_EQ(CPFileManager::SafeFileName("http://h/CPData.save").substr(17), ".save");
}

class FilesTest : public CPTest {};

// The creative's URL ends in the state file's own name. The state file is there before the start
// and empty, so a download written over it would show as video bytes where nothing should be.
TEST_F(FilesTest, MediaNamedLikeTheStateFileDoesNotReplaceIt) {
    Serve(Campaign({Ad(1, "square", 1, 3, "CPData.save")}));
    ServeMedia("CPData.save", TinyVideo(11));
    WriteAll(CPSaveSystem::SavePath(), "");  // an empty state file: no state
    StartBundle();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    EXPECT_EQ(ReadAll(CPSaveSystem::SavePath()), "");
    const std::string path = kit().ads->Campaign->Ads[0]->AdMedia->Path.value();
    // parent_path turns "/c/" into "/c", so taking it on both sides drops the separator that
    // CPCachePath ends with. Without that separator the right side would name the folder above the
    // cache.
    EXPECT_EQ(std::filesystem::path(path).parent_path(),
              std::filesystem::path(CPSaveSystem::CPCachePath()).parent_path());
    EXPECT_EQ(ReadAll(path), TinyVideo(11));
}

// The server fails twice and then delivers, which gives two warnings and three requests. Each
// pause is measured in game time from the warning that announces it: the first up to the next
// warning, the second up to the ready line.
TEST_F(FilesTest, FailedDownloadsAreRetriedAfterGrowingPauses) {
    Serve(Campaign({Ad(1, "square", 1, 3, "sq.mp4")}));
    testsupport::CampaignServer::Media m;
    m.body = TinyVideo();
    m.failuresLeft = 2;
    server.SetMedia("sq.mp4", m);
    StartBundle();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square, 10));
    std::vector<LogLine> warnings;
    for (const auto& l : logs)
        if (l.text.find("Download request failed") != std::string::npos) warnings.push_back(l);
    // Fatal on a mismatch, because the lines below index both warnings.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].text.find("will try again in 2 seconds"), std::string::npos);
    EXPECT_NE(warnings[1].text.find("will try again in 4 seconds"), std::string::npos);
    // Waits of 2 s and then 4 s of game time between the attempts.
    const double gap = warnings[1].gameTime - warnings[0].gameTime;
    EXPECT_GE(gap, 2.0);  // at least the pause; network round trips only add frames
    // If no ready line was logged, readyAt stays 0 and the check below fails, as 0 minus the
    // warning's time cannot reach 4.
    double readyAt = 0;
    for (const auto& l : logs)
        if (l.text.find("is ready.") != std::string::npos) readyAt = l.gameTime;
    EXPECT_GE(readyAt - warnings[1].gameTime, 4.0);
    EXPECT_EQ(server.HitsOn("/media/sq.mp4").size(), 3u);
}

TEST_F(FilesTest, CreativesEndingInTheSameNameKeepTheirOwnFiles) {
    Serve(Campaign({Ad(1, "square", 1, 3, "a/clip.mp4"), Ad(2, "interstitial", 1, 3, "b/clip.mp4")}));
    // Two different (playable) videos: each ad must end up with its own.
    const std::map<int, std::string> videos = {{1, TinyVideo(60)}, {2, TinyVideo(200)}};
    // Guards the test itself: with equal bytes, two ads that had swapped or shared a file would
    // still pass the comparison at the end.
    ASSERT_NE(videos.at(1), videos.at(2));
    ServeMedia("a/clip.mp4", videos.at(1));
    ServeMedia("b/clip.mp4", videos.at(2));
    StartBundle();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::interstitial));
    for (const auto& ad : kit().ads->Campaign->Ads) {
        SCOPED_TRACE(ad->Id);
        EXPECT_EQ(ReadAll(ad->AdMedia->Path.value()), videos.at(ad->Id));
    }
}

// Four refreshes, each campaign naming other media: the cache holds the
// current campaign's files and the state file, nothing more.
TEST_F(FilesTest, MediaOfCampaignsThatAreGoneLeaveTheCache) {
    std::set<std::string> kept;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const std::string sq = "sq" + std::to_string(round) + ".mp4", in = "in" + std::to_string(round) + ".mp4";
        // New names are served before each start, so a round passes only if the kit takes up the
        // new campaign rather than staying with the one before.
        Serve(Campaign({Ad(1, "square", 1, 3, sq), Ad(2, "interstitial", 1, 3, in)}, /*cacheHours=*/0));
        // The seeds run from 40 to 43 here and from 140 to 143 for the interstitial, so no seed is
        // used twice and all fit in a uint8_t.
        ServeMedia(sq, TinyVideo(static_cast<uint8_t>(40 + round)));
        ServeMedia(in, TinyVideo(static_cast<uint8_t>(140 + round)));
        // Only the first round starts the bundle from nothing. The later ones restart it over the
        // cache the round before left, which is what gives the kit old files to remove.
        if (round == 0) {
            StartBundle();
        } else {
            Restart();
        }
        ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
        ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::interstitial));
        // Both ads being ready is not enough to list the folder: a transfer still running could
        // add or replace files while it is read.
        ASSERT_TRUE(RunUntil([&] { return kit().files->downloadsInFlight() == 0; }));
        std::set<std::string> names;
        // The prefix skips the state file and names built on it, such as an unreadable copy set
        // aside. Full paths are collected because CacheFile returns full paths.
        for (const auto& e : std::filesystem::directory_iterator(CPSaveSystem::CPCachePath()))
            if (!e.path().filename().string().starts_with("CPData.save")) names.insert(e.path().string());
        EXPECT_EQ(names, (std::set<std::string>{CacheFile(sq), CacheFile(in)}));
        // File dates are keyed by "date_" plus the cached path. The loop looks for keys left over
        // from earlier rounds, so an old file's date must go along with the file.
        for (const auto& [key, date] : kit().files->AssetsTimeStamp)
            EXPECT_TRUE(key == "date_" + CacheFile(sq) || key == "date_" + CacheFile(in)) << key;
    }
}

// The body of 2000 bytes is twice the budget set below. The file already in the cache must
// survive, so the refusal has to come before anything is written over it.
TEST_F(FilesTest, MediaPastTheCacheBudgetIsNotKept) {
    Serve(Campaign({Ad(1, "square", 1, 3, "sq.mp4")}));
    ServeMedia("sq.mp4", std::string(2000, 'v'));
    WriteAll(CacheFile("sq.mp4"), "old");
    StartBundle();
    // The file manager exists only once the bundle has started, and the budget must be in place
    // before RunUntil runs the frames that finish the download.
    kit().files->cacheBudgetBytes = 1000;
    ASSERT_TRUE(RunUntil([&] { return Logged("the media cache would pass 1000 bytes"); }));
    EXPECT_EQ(ReadAll(CacheFile("sq.mp4")), "old");
}

TEST_F(FilesTest, OversizedMediaIsRefusedAndTheCachedCopyKept) {
    Serve(Campaign({Ad(1, "native", 1, 3, "big.svg", "image")}));
    ServeMedia("big.svg", std::string(3u << 20, 'x'));
    WriteAll(CacheFile("big.svg"), "<svg>old</svg>");
    StartBundle();
    auto* files = bundle->gameObject()->transform().Find("CPKit")->gameObject()->GetComponent<CPFileManager>();
    // The limit is 1,048,576 bytes and the body is three times that, 3,145,728 bytes.
    files->maxMediaBytes = 1u << 20;
    ASSERT_TRUE(RunUntil([&] { return Logged("refused: larger than"); }));
    EXPECT_EQ(ReadAll(CacheFile("big.svg")), "<svg>old</svg>");
    // Keeping the old file on disk does not make the ad ready: after the refusal it is not
    // offered.
    EXPECT_FALSE(game().Ready("homescreen", CPAdFormat::native));
    EXPECT_EQ(server.HitsOn("/media/big.svg").size(), 1u);  // not retried
}

// Seeds tell the sources apart: 30 is what the server holds, 40 is the local edit. Finding 40
// after the second start proves the file was left alone, and finding 30 after the third proves it
// was downloaded anew.
TEST_F(FilesTest, NotModifiedKeepsTheFileButAMissingFileIsFetchedAgain) {
    Serve(Campaign({Ad(1, "square", 1, 3, "sq.mp4")}));
    ServeMedia("sq.mp4", TinyVideo(30), "Wed, 27 Nov 2024 17:40:02 GMT");
    StartBundle();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    // Next run, with the local copy edited: 304 keeps it as it is.
    WriteAll(CacheFile("sq.mp4"), TinyVideo(40));
    Restart();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    EXPECT_EQ(ReadAll(CacheFile("sq.mp4")), TinyVideo(40));
    // And with the copy gone, the 304 is not trusted: the file is asked for again.
    std::filesystem::remove(CacheFile("sq.mp4"));
    Restart();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    EXPECT_EQ(ReadAll(CacheFile("sq.mp4")), TinyVideo(30));
    const auto hits = server.HitsOn("/media/sq.mp4");
    // One request for the first start, one answered by 304 for the second, and two for the third:
    // the conditional one and the repeat after the file was found missing.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[2].ifModifiedSince, "Wed, 27 Nov 2024 17:40:02 GMT");
    // The repeat carries the earliest possible date instead of the saved one, so the server's copy
    // counts as newer and is sent in full.
    EXPECT_EQ(hits[3].ifModifiedSince, "Mon, 01 Jan 0001 00:00:00 GMT");
}

TEST_F(FilesTest, UnreadableStateFileIsKeptAsideAndTheKitStartsFresh) {
    Serve(Campaign({Ad(1, "square", 1, 3, "sq.mp4")}));
    ServeMedia("sq.mp4", TinyVideo());
    // The explicit length is needed because the content begins with a NUL: 2 control bytes and the
    // 7 letters of "garbage" make 9.
    WriteAll(CPSaveSystem::SavePath(), std::string("\x00\x01garbage", 9));
    StartBundle();
    EXPECT_FALSE(CPSaveSystem::savedData());
    EXPECT_TRUE(Logged("starting without saved state"));
    bool aside = false;
    // The copy is found by its prefix, as the rest of its name is not fixed here, and its bytes
    // must be exactly those of the bad file.
    for (const auto& e : std::filesystem::directory_iterator(CPSaveSystem::CPCachePath()))
        if (e.path().filename().string().find("CPData.save.unreadable-") == 0)
            aside = ReadAll(e.path()) == std::string("\x00\x01garbage", 9);
    EXPECT_TRUE(aside);
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    // Saving is tried only after an ad is ready, since it returns false while no campaign is
    // loaded. Loading again then shows that the new file can be read where the old one could not.
    EXPECT_TRUE(kit().SaveCrosspromotion());
    CPSaveSystem::LoadCPData();
    EXPECT_TRUE(CPSaveSystem::savedData());
}

// The fixtures were written by the runtime's serializer: they read as their
// JSON says, and what the kit writes from them reads back the same.
TEST(CPSaveFixtures, ReadAndRewrittenAsTheRuntimeWroteThem) {
    for (const char* name : {"cpdata_full", "cpdata_empty", "cpdata_former_ns"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string(TOLLWAY_FIXTURES_DIR) + "/nrbf/" + name;
        std::ifstream in(base + ".nrbf", std::ios::binary);
        // Istreambuf iterators copy every byte, whitespace included. The extra parentheses around
        // the first argument keep the line from being parsed as a function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A fixture that cannot be opened also yields no bytes, so the test stops here instead of
        // decoding nothing.
        ASSERT_FALSE(bytes.empty());
        const nrbf::Json expected = nrbf::Json::parse(std::ifstream(base + ".json"));
        const CPSaveSystem::CPSaveData data = CPSaveSystem::Decode(bytes);
        const auto& v = expected["value"];
        EXPECT_EQ(data.JSONAppId, v["JSONAppId"].get<int32_t>());
        EXPECT_EQ(data.AdsDisplayNumbers.size(),
                  v["AdsDisplayNumbers"].is_array() ? v["AdsDisplayNumbers"].size() : 0u);
        const auto rewritten = CPSaveSystem::Encode(data);
        // The rewritten bytes are read by the general reader with the schema, not by Decode, so a
        // mistake made alike in Encode and Decode cannot hide itself.
        nrbf::Json again = nrbf::JsonConverter(SDKBundle::CPSaveSchema::Get()).ToJson(nrbf::Read(rewritten));
        // Null strings come back as empty ones and null maps as empty maps;
        // everything else is the same value.
        nrbf::Json want = expected;
        // Only null members are replaced, and the kind of replacement follows what was read back:
        // an empty array where that is an array, an empty string otherwise. A null that came back
        // holding data still fails the comparison.
        for (auto it = want["value"].begin(); it != want["value"].end(); ++it)
            if (it->is_null()) *it = again["value"][it.key()].is_array() ? nrbf::Json::array() : nrbf::Json("");
        EXPECT_EQ(again, want);
    }
}

}  // namespace
}  // namespace cp_test
