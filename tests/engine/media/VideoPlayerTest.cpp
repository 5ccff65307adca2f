// The video player under fixed frame time: pictures follow the file's
// timestamps, colours survive decoding, the end and loop point are reported,
// the picture reaches the screen through a RawImage, the sound track is
// routed, and bad input of every kind ends in errorReceived, never a crash.
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "TestVideo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/AudioDevice.h"
#include "engine/fx/AudioSource.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/RawImage.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoPlayer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test writes a short clip with MakeVideo, plays it with a VideoPlayer from MakePlayer and
// advances the engine with Steps, then compares frame numbers, pixels and event counts with what
// the clip's timing predicts. The distinct colours identify the pictures: finding kColours[2]
// means the third one is showing. The fixture's handlers collect events in `loops`, `prepared` and
// `received`, which all players of one test share. Sampling points mostly lie mid-picture, so a
// step of rounding does not change the result.
const std::vector<mediatest::Rgb> kColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 255, 255}};
constexpr int kFps = 10;  // five pictures: 0.5 s

// Allows 24 of 255 per channel for the loss from YUV conversion and compression: 235 passes for
// 255, 230 does not. Alpha is ignored.
bool Near(Color c, mediatest::Rgb want) {
    const float t = 24.f / 255.f;
    return std::abs(c.r - want.r / 255.f) <= t && std::abs(c.g - want.g / 255.f) <= t &&
           std::abs(c.b - want.b / 255.f) <= t;
}

// Mixer volume of the channel playing `chunk`, -1 when none plays it.
int ChannelVolumeOf(const Mix_Chunk* chunk) {
    // An argument of -1 only asks for the number of channels and changes nothing.
    const int channels = Mix_AllocateChannels(-1);
    // Mix_GetChunk can still name the last chunk of a channel that has stopped, so Mix_Playing is
    // asked first. A volume of -1 is a query too, so a muted channel gives 0, distinct from the -1
    // for "not playing".
    for (int ch = 0; ch < channels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return Mix_Volume(ch, -1);
    return -1;
}

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!mediatest::PictureEncoder()) GTEST_SKIP() << "this FFmpeg build has no MPEG-4 or MJPEG encoder";
        Engine::StartFreshWorld();
        // Process id and test name keep test runs in parallel out of each other's folders.
        m_dir = fs::temp_directory_path() / ("tollway_video_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_sink = log::AddSink([this](log::Level level, std::string_view msg) {
            if (level >= log::Level::Error) errors.emplace_back(msg);
        });
    }

    void TearDown() override {
        // The sink's lambda captures `this`, so it has to go before the fixture does.
        log::RemoveSink(m_sink);
        Engine::StartFreshWorld();
        // Only the RawImage test starts Graphics; the others have nothing to shut down.
        if (Graphics::initialized()) Graphics::Shutdown();
        std::error_code ec;
        // The error_code overload reports a failed delete without throwing out of TearDown.
        fs::remove_all(m_dir, ec);
    }

    // A failed write is recorded as a test failure, but the path is still returned and the test
    // goes on.
    std::string MakeVideo(const std::string& name, bool withSound = false,
                          const std::vector<mediatest::Rgb>& colours = kColours) {
        const std::string path = (m_dir / name).string();
        std::string error;
        mediatest::VideoWriter w;
        EXPECT_TRUE(w.Write(path, colours, kFps, withSound, error)) << error;
        return path;
    }

    // Subscribes before the caller can prepare or play, so events raised inside those calls are
    // counted as well.
    VideoPlayer* MakePlayer(const std::string& url) {
        auto* go = GameObject::Create("Video");
        auto* p = go->AddComponent<VideoPlayer>();
        p->SetUrl(url);
        m_subs.push_back(p->loopPointReached.Subscribe([this](VideoPlayer*) { ++loops; }));
        m_subs.push_back(p->prepareCompleted.Subscribe([this](VideoPlayer*) { ++prepared; }));
        m_subs.push_back(p->errorReceived.Subscribe([this](VideoPlayer*, std::string m) { received.push_back(m); }));
        return p;
    }

    // One step is 1/60 s, so six steps last as long as one picture at kFps.
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Step();
    }

    fs::path m_dir;
    int loops = 0, prepared = 0;
    std::vector<std::string> received, errors;

private:
    std::vector<Subscription> m_subs;
    log::SinkId m_sink = 0;
};

TEST_F(VideoPlayerTest, PicturesFollowTheirTimestampsAndTheEndIsReported) {
    VideoPlayer* p = MakePlayer(MakeVideo("clip.avi"));
    p->Prepare();
    // Checked without a step in between: Prepare has to finish within the call. On failure the
    // first reported error is printed.
    ASSERT_TRUE(p->isPrepared()) << (received.empty() ? "" : received.front());
    EXPECT_EQ(prepared, 1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->width(), 64);
    EXPECT_EQ(p->height(), 48);
    EXPECT_NEAR(p->frameRate(), 10.0, 1e-6);
    // The tolerance is half a picture.
    EXPECT_NEAR(p->length(), 0.5, 0.05);
    // Preparing already decodes the first picture, so it can be read before Play.
    EXPECT_EQ(p->frame(), 0);
    EXPECT_TRUE(Near(p->PixelAt(32, 24), kColours[0]));
    EXPECT_FALSE(p->texture()) << "no graphics in this test, so no texture";

    p->Play();
    EXPECT_TRUE(p->isPlaying());
    // 60 frames a second: sample halfway through each picture's 0.1 s.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        // Three steps reach 0.05 s, and each further six land at 0.15, 0.25, 0.35 and 0.45 s.
        Steps(i == 0 ? 3 : 6);
        EXPECT_EQ(p->frame(), i);
        // time() is expected to be the shown picture's timestamp, not the running clock: at 0.25 s
        // it reads 0.2.
        EXPECT_NEAR(p->time(), 0.1 * i, 1e-3);
        EXPECT_TRUE(Near(p->PixelAt(5, 5), kColours[size_t(i)]));
        EXPECT_TRUE(p->isPlaying());
        EXPECT_EQ(loops, 0);
    }
    Steps(6);  // 0.55 s: past the last picture's end
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->frame(), 4) << "the last picture stays up";
    // Another 0.5 s, a whole clip length, so a player that kept running would report a second end.
    Steps(30);
    EXPECT_EQ(loops, 1);

    // Playing again starts from the top.
    p->Play();
    // One step stays well inside the first 0.1 s, so frame 0 shows a restart and not the held last
    // picture.
    Steps(1);
    EXPECT_EQ(p->frame(), 0);
    EXPECT_TRUE(Near(p->PixelAt(5, 5), kColours[0]));
    EXPECT_TRUE(received.empty());
}

TEST_F(VideoPlayerTest, LoopingWrapsAroundAndRaisesTheLoopPointEachTime) {
    VideoPlayer* p = MakePlayer(MakeVideo("loop.avi"));
    p->isLooping = true;
    p->Play();  // prepares on its own
    ASSERT_TRUE(p->isPrepared());
    // Two runs of 0.5 s leave 0.25 s, the middle of picture 2. A wrap may lose a step or so
    // without changing the result.
    Steps(75);  // 1.25 s = two full runs and a quarter
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->frame(), 2);
    EXPECT_TRUE(Near(p->PixelAt(5, 5), kColours[2]));
}

TEST_F(VideoPlayerTest, PauseHoldsThePictureAndStopReleases) {
    VideoPlayer* p = MakePlayer(MakeVideo("pause.avi"));
    p->Play();
    Steps(9);  // 0.15 s
    ASSERT_EQ(p->frame(), 1);
    p->Pause();
    EXPECT_TRUE(p->isPaused());
    // Long enough to run past the end of the clip if the pause did not hold.
    Steps(30);
    EXPECT_EQ(p->frame(), 1);
    p->Play();
    // Only playing time counts: 0.15 s plus 0.1 s is picture 2. With the paused 0.5 s included,
    // the clip would be over.
    Steps(6);  // 0.25 s of playing
    EXPECT_EQ(p->frame(), 2);
    // Disabling pauses too.
    p->SetEnabled(false);
    // Without the pause these 0.2 s would lead to picture 4.
    Steps(12);
    EXPECT_EQ(p->frame(), 2);
    p->SetEnabled(true);
    p->Stop();
    EXPECT_FALSE(p->isPrepared());
    EXPECT_FALSE(p->isPlaying());
    // -1 stands for no picture at all, unlike 0 for the first one.
    EXPECT_EQ(p->frame(), -1);
    p->Play();
    EXPECT_EQ(p->frame(), 0);
    // Stop gave up the prepared state, so the second run had to prepare again; resuming from the
    // pause did not.
    EXPECT_EQ(prepared, 2);
}

TEST_F(VideoPlayerTest, FileUrlsAndContentRelativePathsAreLocalFiles) {
    const std::string path = MakeVideo("with space.avi");
    std::string escaped = path;
    // Unless the player decodes %20 back to a space, the file is not found.
    escaped.replace(escaped.find(' '), 1, "%20");
    VideoPlayer* p = MakePlayer("file://" + escaped);
    p->Prepare();
    EXPECT_TRUE(p->isPrepared()) << (received.empty() ? "" : received.front());
}

// One row of the table below; `messagePart` need only occur somewhere in the reported message.
struct BadInput {
    const char* label;
    std::string url;  // "@name" = a file of `bytes` in the test folder
    std::string bytes;
    const char* messagePart;
};

TEST_F(VideoPlayerTest, BadInputRaisesErrorReceivedWithAClearMessage) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = char(rng());
    // A real AVI header followed by garbage where the pictures should be.
    std::string damaged;
    {
        std::ifstream in(MakeVideo("good.avi"), std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
        // The first third stays intact, so the file still starts as an AVI and the damage is met
        // later.
        for (size_t i = damaged.size() / 3; i < damaged.size(); ++i) damaged[i] = char(rng());
    }
    const BadInput cases[] = {
        {"missing file", (m_dir / "nope.mp4").string(), "", "not found"},
        {"empty url", "", "", "No video file"},
        {"network url", "http://127.0.0.1:9/ad.mp4", "", "Only local video files"},
        {"other protocol", "concat:a.avi|b.avi", "", "Only local video files"},
        {"file url to another host", "file://example.org/x.avi", "", "Only local video files"},
        {"empty file", "@empty.mp4", "", "Cannot open video"},
        {"random bytes", "@noise.mp4", noise, "Cannot"},
        {"text file", "@notes.avi", "this is not a video at all\n", "Cannot"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.label);
        // `received` is shared by all players of the test; clearing it lets the count below cover
        // this case alone.
        received.clear();
        std::string url = c.url;
        if (!url.empty() && url[0] == '@') {
            url = (m_dir / url.substr(1)).string();
            // The temporary stream closes at the end of the statement, so the bytes are on disk
            // before the player opens the file.
            std::ofstream(url, std::ios::binary) << c.bytes;
        }
        VideoPlayer* p = MakePlayer(url);
        p->Play();
        // Further steps must not raise the error again: exactly one message is expected.
        Steps(3);
        EXPECT_FALSE(p->isPrepared());
        EXPECT_FALSE(p->isPlaying());
        ASSERT_EQ(received.size(), 1u);
        EXPECT_NE(received[0].find(c.messagePart), std::string::npos) << received[0];
        // Removes this case's player so that the next case starts without it.
        Destroy(p->gameObject());
    }

    // Damaged pictures: FFmpeg's checks reject or skip them; the player either
    // plays on to the end or reports an error, and stops either way.
    received.clear();
    const std::string path = (m_dir / "damaged.avi").string();
    std::ofstream(path, std::ios::binary) << damaged;
    VideoPlayer* p = MakePlayer(path);
    const int loopsBefore = loops;
    p->Play();
    // 1 s is twice the clip's length, enough to reach the end if the pictures are skipped.
    Steps(60);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(loops > loopsBefore || !received.empty());
}

// The probe answers before anything is shown: true exactly for files the
// player would prepare.
TEST_F(VideoPlayerTest, ProbeAcceptsOnlyFilesThatDecodeAPicture) {
    std::mt19937 rng(11);
    std::string noise(4096, '\0');
    for (char& c : noise) c = char(rng());
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no file at all
        // Given separately because the noise may contain zero bytes, where a C string would end.
        size_t size;
    };
    const Case cases[] = {
        {"missing.mp4", nullptr, 0},
        {"empty.mp4", "", 0},
        {"noise.mp4", noise.data(), noise.size()},
        {"page.mp4", "<!doctype html><html><body>Not here</body></html>", 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (m_dir / c.name).string();
        // Null leaves the file missing, while an empty string with size 0 creates an empty file;
        // the two are separate cases.
        if (c.bytes) std::ofstream(path, std::ios::binary).write(c.bytes, static_cast<std::streamsize>(c.size));
        std::string error;
        EXPECT_FALSE(media::VideoDecoder::Probe(path, error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // The good clip shows that the probe does not simply refuse everything.
    EXPECT_TRUE(media::VideoDecoder::Probe(MakeVideo("probe.avi"), error)) << error;
}

TEST_F(VideoPlayerTest, PictureReachesTheScreenThroughARawImage) {
    GraphicsOptions o;
    o.headless = true;
    o.width = 120;
    o.height = 90;
    // Graphics must be running before the player prepares: the first test shows that there is no
    // texture without it.
    ASSERT_TRUE(Graphics::Init(o));
    GameObject* canvasGo = ui::CreateUIObject("Canvas", nullptr);
    canvasGo->AddComponent<ui::Canvas>();
    GameObject* screen = ui::CreateUIObject("Screen", canvasGo);
    screen->GetComponent<ui::RectTransform>()->Stretch(20, 20, 15, 15);
    auto* image = screen->AddComponent<ui::RawImage>();
    image->color = Color{0.2f, 0.2f, 0.2f, 1};  // until the video shows

    VideoPlayer* p = MakePlayer(MakeVideo("screen.avi"));
    p->targetRawImage = image;
    p->Play();
    // The texture must exist as soon as Play returns, before any step.
    ASSERT_TRUE(p->texture());
    EXPECT_EQ(image->texture, p->texture());
    EXPECT_EQ(p->texture()->width(), 64);
    // White leaves the video's colours as they are; with the dark grey tint the comparison below
    // could not match.
    image->color = Color::White();
    Steps(15);  // 0.25 s: the third picture (blue)
    const auto frame = Graphics::Get().renderer().ReadPixels();
    const Color centre = frame.At(60, 45);
    EXPECT_TRUE(Near(centre, kColours[2])) << centre.r << "," << centre.g << "," << centre.b;
    // The image is inset from the canvas edges, so this corner lies outside it and must not show
    // the video.
    const Color outside = frame.At(5, 5);
    EXPECT_FALSE(Near(outside, kColours[2]));
}

TEST_F(VideoPlayerTest, SoundTrackGoesToTheChosenAudioSource) {
    if (!detail::AudioDevice::Ensure()) GTEST_SKIP() << "no sound device, even the dummy one";
    const std::string path = MakeVideo("sound.avi", true);
    VideoPlayer* p = MakePlayer(path);
    auto* source = p->gameObject()->AddComponent<AudioSource>();
    p->audioOutputMode = VideoAudioOutputMode::AudioSource;
    p->SetTargetAudioSource(0, source);
    p->Prepare();
    ASSERT_TRUE(p->isPrepared());
    EXPECT_EQ(p->audioTrackCount(), 1);
    // Preparing alone hands the clip to the source, before anything plays.
    ASSERT_TRUE(source->clip);
    EXPECT_EQ(source->clip, p->audioClip());
    EXPECT_NEAR(source->clip->length(), 0.5f, 0.05f);
    p->Play();
    Steps(2);
    // Above 0 means playing and audible; 0 would be muted and -1 not playing.
    EXPECT_GT(ChannelVolumeOf(source->clip->chunk()), 0);
    // The mute button of a video screen flips the source's flag mid-sound.
    source->mute = true;
    Steps(1);
    // 0 and not -1: muting silences the channel but keeps it running, so the sound can come back
    // in place.
    EXPECT_EQ(ChannelVolumeOf(source->clip->chunk()), 0);
    source->mute = false;
    Steps(1);
    EXPECT_GT(ChannelVolumeOf(source->clip->chunk()), 0);
    // Together with the four steps before, about 0.73 s, past the 0.5 s clip. The steps follow
    // fixed frame time, not the mixer's clock, so the sound need not have run out on its own.
    Steps(40);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(ChannelVolumeOf(source->clip->chunk()), -1) << "the sound stops with the pictures";

    // Track 0 switched off: nothing is decoded or routed.
    VideoPlayer* silent = MakePlayer(path);
    auto* quiet = silent->gameObject()->AddComponent<AudioSource>();
    silent->audioOutputMode = VideoAudioOutputMode::AudioSource;
    silent->SetTargetAudioSource(0, quiet);
    // Switched off before Prepare, because that is when the sound track is decoded and routed.
    silent->EnableAudioTrack(0, false);
    silent->Prepare();
    ASSERT_TRUE(silent->isPrepared());
    EXPECT_FALSE(silent->audioClip());
    EXPECT_FALSE(quiet->clip);

    // Direct output plays through the mixer without a source, and is freed
    // with the player while it may still sound.
    VideoPlayer* direct = MakePlayer(path);
    direct->audioOutputMode = VideoAudioOutputMode::Direct;
    // Set before there is a clip; the setting has to survive the preparing that Play does.
    direct->SetDirectAudioMute(0, true);
    direct->Play();
    EXPECT_TRUE(direct->audioClip());
    EXPECT_TRUE(direct->GetDirectAudioMute(0));
    // No step follows Play, so the player is torn down right after starting its sound.
    DestroyImmediate(direct->gameObject());
}

}  // namespace
