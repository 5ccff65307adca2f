// Selection by priority and capping, display records, tracking, click-through,
// the interstitial screen and the saved display counts, through the kit the SDK
// bundle runs.
#include "engine/gfx/ui/Button.h"
#include "engine/media/TestVideo.h"
#include "tests/crosspromo/CPTestSupport.h"

namespace cp_test {
namespace {

using SDKBundle::CPAdFormat;

// Adds to CPTest a helper that asks for squares one after another and returns their store ids in
// the order they were handed out. The selection test reads priority and capping from that order.
class SelectionTest : public CPTest {
protected:
    // Records handed to the game, by store id.
    std::vector<std::string> TakeSquares(int n) {
        std::vector<std::string> got;
        // The callback captures got by reference, so the subscription is declared after it and
        // goes away first.
        engine::Subscription sub = game().squareReceived.Subscribe(
            [&](std::shared_ptr<SDKBundle::CPDisplaySquare> r) { got.push_back(r->StoreId); });
        // Each request waits until a square is ready again. The last record must arrive within
        // AskCreative itself, as no frame runs after it. The wait uses EXPECT because the ASSERT
        // macros need a function that returns void.
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(WaitReady("homescreen", CPAdFormat::square)) << "display " << i;
            kit().AskCreative("homescreen", CPAdFormat::square);
        }
        return got;
    }
};

// Ads 1 and 2 have priority 1 and ad 3 has priority 2, each with a capping of 2. Seven requests
// therefore give four displays shared by ads 1 and 2, two of ad 3, and a seventh that finds all
// six used up and begins a new cycle.
TEST_F(SelectionTest, PriorityFirstThenCappingThenCycleReset) {
    Serve(
        Campaign({Ad(1, "square", 1, 2, "s1.mp4"), Ad(2, "square", 1, 2, "s2.mp4"), Ad(3, "square", 2, 2, "s3.mp4")}));
    ServeMedia("s1.mp4", TinyVideo(1));
    ServeMedia("s2.mp4", TinyVideo(2));
    ServeMedia("s3.mp4", TinyVideo(3));
    StartBundle();
    ASSERT_TRUE(RunUntil([&] { return game().initialized(); }));
    const auto got = TakeSquares(7);
    ASSERT_EQ(got.size(), 7u);
    // Only the totals are checked, since the order of two ads with equal priority is not part of
    // the rule.
    std::map<std::string, int> firstFour;
    for (int i = 0; i < 4; ++i) ++firstFour[got[size_t(i)]];
    EXPECT_EQ(firstFour["com.example.game1"], 2);
    EXPECT_EQ(firstFour["com.example.game2"], 2);
    EXPECT_EQ(got[4], "com.example.game3");
    EXPECT_EQ(got[5], "com.example.game3");
    // All three capped: every cycle starts again and priority 1 is aimed again.
    EXPECT_NE(got[6], "com.example.game3");
}

// Ad 1 would win on priority, 1 against 5, but its capping of 0 leaves it no display, so ad 2 is
// handed out. The second request names a placement the campaign does not list and must end in
// creativeFailed with that placement's name.
TEST_F(SelectionTest, ZeroCappingIsNeverShownAndUnlistedPlacementFails) {
    Serve(Campaign({Ad(1, "native", 1, 0, "n1.svg", "image"), Ad(2, "native", 5, 3, "n2.svg", "image")}));
    ServeMedia("n1.svg", TinyPicture("#111"));
    ServeMedia("n2.svg", TinyPicture("#222"));
    StartBundle();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::native));
    std::vector<std::string> natives, failed;
    engine::Subscription a = game().nativeReceived.Subscribe(
        [&](std::shared_ptr<SDKBundle::CPDisplayNative> r) { natives.push_back(r->StoreId); });
    engine::Subscription b = game().creativeFailed.Subscribe([&](CPAdFormat, std::string p) { failed.push_back(p); });
    kit().AskCreative("homescreen", CPAdFormat::native);
    kit().AskCreative("app_start", CPAdFormat::native);
    // Checked with no frame in between, so both the record and the failure have to be reported
    // during the AskCreative calls.
    EXPECT_EQ(natives, std::vector<std::string>{"com.example.game2"});
    EXPECT_EQ(failed, std::vector<std::string>{"app_start"});
}

TEST_F(SelectionTest, RecordsTrackImpressionsAndClicksWithTheDeviceId) {
    Serve(Campaign({Ad(7, "square", 1, 5, "sq.mp4")}));
    ServeMedia("sq.mp4", TinyVideo());
    StartBundle();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    std::shared_ptr<SDKBundle::CPDisplaySquare> record;
    engine::Subscription sub =
        game().squareReceived.Subscribe([&](std::shared_ptr<SDKBundle::CPDisplaySquare> r) { record = r; });
    kit().AskCreative("homescreen", CPAdFormat::square);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->VideoTitle, "Title 7");
    EXPECT_EQ(record->AppName, "Game 7");
    EXPECT_TRUE(record->UrgentStamp);
    EXPECT_EQ(record->Path, CacheFile("sq.mp4"));
    record->TrackImpression();
    // Both conditions are needed: the server notes the hit before the kit has dealt with the
    // answer, and the success line is expected only after that.
    ASSERT_TRUE(
        RunUntil([&] { return !server.HitsOn("/track/impression/7").empty() && kit().ads->trackingInFlight() == 0; }));
    EXPECT_TRUE(Logged("Event successfully tracked"));
    record->TrackClick();
    ASSERT_EQ(opened.size(), 1u);
    // The click address is the ad's own with the device id added as remote_click_id, so the server
    // can tie the click to the device.
    EXPECT_EQ(opened[0], server.base() + "/click/7?remote_click_id=" + SDKBundle::CrossPromotionKit::GetUDID());
    EXPECT_EQ(SDKBundle::CrossPromotionKit::GetUDID().rfind("cp", 0), 0u);
    // The id is the 2-character prefix "cp" and 32 more characters, 34 in all.
    EXPECT_EQ(SDKBundle::CrossPromotionKit::GetUDID().size(), 34u);
}

TEST_F(SelectionTest, InterstitialShowsMuteThenCloseFiveSecondsAfterThePictureIsReady) {
    // A real (tiny) video with sound: the screen waits for the player to prepare it.
    const std::string file = (std::filesystem::temp_directory_path() / "cp_inter_test.avi").string();
    std::string error;
    std::vector<mediatest::Rgb> colours(24, mediatest::Rgb{60, 100, 200});
    ASSERT_TRUE(mediatest::VideoWriter().Write(file, colours, 12, true, error)) << error;
    // The clip is written to a temporary file only to get its bytes. They are held in memory for
    // the server, so the file can go at once.
    const std::string video = ReadAll(file);
    std::filesystem::remove(file);
    Serve(Campaign({Ad(5, "interstitial", 1, 3, "inter.avi")}));
    ServeMedia("inter.avi", video);
    StartBundle();
    ASSERT_TRUE(WaitReady("game_end", CPAdFormat::interstitial));
    kit().AskCreative("game_end", CPAdFormat::interstitial);
    EXPECT_EQ(game().interstitialsStarted(), 1u);
    auto* inter = engine::GameObject::FindObjectOfType<SDKBundle::InterDisplayer>();
    ASSERT_NE(inter, nullptr);
    ASSERT_TRUE(RunUntil([&] { return inter->muteButton->gameObject()->activeInHierarchy(); }));
    // The clock starts on the frame where the mute button first shows, which is when the player
    // has prepared the video, so loading time does not count towards the five seconds.
    const double prepared = engine::Time::timeAsDouble();
    EXPECT_TRUE(inter->videoPlayer->isPrepared());
    EXPECT_FALSE(inter->closeBtn->gameObject()->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return inter->closeBtn->gameObject()->activeSelf(); }));
    // The tolerance is there because the condition is only looked at between frames, so the button
    // is noticed up to a frame late.
    EXPECT_NEAR(engine::Time::timeAsDouble() - prepared, 5.0, 0.1);
    EXPECT_TRUE(inter->videoPlayer->isPlaying());
    // The impression went out when the screen was set up; the display counted.
    ASSERT_TRUE(RunUntil([&] { return !server.HitsOn("/track/impression/5").empty(); }));
    EXPECT_EQ(kit().ads->Campaign->Ads[0]->DisplayNumber, 1);

    // Two presses take the sound off and back on, and the log must show them in that order.
    inter->muteButton->Press();
    inter->muteButton->Press();
    std::vector<std::string> sound;
    for (const auto& l : logs)
        if (l.text.find("Inter Sound ") != std::string::npos) sound.push_back(l.text);
    ASSERT_EQ(sound.size(), 2u);
    EXPECT_NE(sound[0].find("Inter Sound disabled"), std::string::npos);
    EXPECT_NE(sound[1].find("Inter Sound enabled"), std::string::npos);
    inter->closeBtn->Press();
    // The closed screen is looked for after one more frame, which gives its removal time to take
    // effect.
    engine::Engine::Get().Step();
    EXPECT_EQ(engine::GameObject::FindObjectOfType<SDKBundle::InterDisplayer>(), nullptr);
}

// Follows one state through three forms: the display counts in memory, the file written on pause,
// and what the next run loads from it. The square is shown twice and the native ad only made
// ready, so the counts to find are 2 and 0.
TEST_F(SelectionTest, SavedStateKeepsCountsSelectionsAndTimestampsAcrossRuns) {
    Serve(Campaign({Ad(11, "square", 1, 5, "sq.mp4"), Ad(12, "native", 1, 5, "n.svg", "image")}));
    ServeMedia("sq.mp4", TinyVideo(), "Wed, 27 Nov 2024 17:40:02 GMT");
    ServeMedia("n.svg", TinyPicture());
    StartBundle();
    EXPECT_FALSE(kit().SaveCrosspromotion());  // nothing loaded yet: nothing written
    EXPECT_FALSE(std::filesystem::exists(SDKBundle::CPSaveSystem::SavePath()));
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    kit().AskCreative("homescreen", CPAdFormat::square);
    // Also makes sure a square is selected again after the first display, so that the second
    // request is served and counted.
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    kit().AskCreative("homescreen", CPAdFormat::square);
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::native));
    const std::string udid = SDKBundle::CrossPromotionKit::GetUDID();
    engine::Engine::Get().SendApplicationPause(true);  // the bundle saves on pause

    const std::string path = SDKBundle::CPSaveSystem::SavePath();
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string bytes = ReadAll(path);
    // The file is checked twice, here through the kit's own Decode and further down through the
    // general reader, so the content and the stored layout are both covered.
    const auto saved = SDKBundle::CPSaveSystem::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(saved.AdsDisplayNumbers, (std::vector<std::pair<int32_t, int32_t>>{{11, 2}, {12, 0}}));
    EXPECT_EQ(saved.JSONAppId, 4242);
    EXPECT_EQ(saved.JSONEnvironment, "PROD");
    EXPECT_EQ(saved.UDID, udid);
    // Both files have a date, including the native picture that was never displayed: dates come
    // with downloads, not with displays.
    EXPECT_EQ(saved.AssetLastModified.size(), 2u);
    // The same file read as the runtime's serializer's form.
    const nrbf::Json doc = nrbf::JsonConverter(SDKBundle::CPSaveSchema::Get())
                               .ToJson(nrbf::Read(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    // The plus sign is how .NET names a nested type, so it belongs to the stored type name.
    EXPECT_EQ(doc["type"], "SDKBundle.CPSaveSystem+CPSaveData");
    EXPECT_EQ(doc["value"]["AdsDisplayNumbers"], nrbf::Json::parse("[[11, 2], [12, 0]]"));
    // The native ad is listed although its count is 0, because an ad is selected when it is made
    // ready, before any display.
    EXPECT_EQ(doc["value"]["SelectedAdsForFormat"], nrbf::Json::parse(R"([["native", 12], ["square", 11]])"));

    // Next run: counts, identifier and the media's date come back; the media
    // is confirmed by 304 and the file kept.
    Restart();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    EXPECT_EQ(SDKBundle::CPUdid::udid(), udid);
    // Being made ready again in the new run adds nothing to the count, so the saved 2 must come
    // back unchanged.
    EXPECT_EQ(kit().ads->Campaign->Ads[0]->DisplayNumber, 2);
    const auto media = server.HitsOn("/media/sq.mp4");
    // One request per run: the first with the earliest date, as no file was known, and the second
    // with the date the server gave, restored from the state file.
    ASSERT_EQ(media.size(), 2u);
    EXPECT_EQ(media[0].ifModifiedSince, "Mon, 01 Jan 0001 00:00:00 GMT");
    EXPECT_EQ(media[1].ifModifiedSince, "Wed, 27 Nov 2024 17:40:02 GMT");
    EXPECT_TRUE(Logged("didn't change, we'll use the cached one"));
    EXPECT_EQ(ReadAll(CacheFile("sq.mp4")), TinyVideo());
}

}  // namespace
}  // namespace cp_test
