// Remote content the kit cannot trust, at the default settings unless a case
// says otherwise: media that do not play are never offered and close the
// screen that tries, the back key closes the kit's screens, each kind of
// answer has its own size limit from the settings, slow and stalled media
// downloads finish, retries stop, ads of different formats sharing an id stay
// apart, and a setting picks the pre-production server.
#include <atomic>
#include <mutex>
#include <thread>

#include "crosspromo/CPDisplay.h"
#include "crosspromo/CPFileManager.h"
#include "engine/gfx/input/Input.h"
#include "support/LocalHttpServer.h"
#include "tests/crosspromo/CPTestSupport.h"

namespace cp_test {
namespace {

using SDKBundle::CPAdFormat;

// One media file on a server of the test's own: optionally trickled out
// (`bytesPerTick` every `tickMs`), or stalling for good after `stallAfter`
// bytes of its first answer. Ranges are answered by the HTTP library.
class MediaServer {
public:
    std::string body;
    std::string lastModified = "Tue, 26 Nov 2024 09:12:44 GMT";
    size_t bytesPerTick = 0;
    int tickMs = 100;
    size_t stallAfter = 0;

    MediaServer() {
        m_http.routes().Get("/file.avi", [this](const httplib::Request& req, httplib::Response& res) {
            const bool first = m_requests++ == 0;
            {
                std::lock_guard lock(m_mutex);
                m_ranges.push_back(req.get_header_value("Range"));
            }
            res.set_header("Last-Modified", lastModified);
            const bool stall = first && stallAfter > 0;
            if (req.has_header("Range") || (bytesPerTick == 0 && !stall)) {
                res.set_content(body, "application/octet-stream");
                return;
            }
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [this, stall](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (stall && offset >= stallAfter) {
                                             while (!m_stopping)
                                                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                             return false;
                                         }
                                         size_t n = bytesPerTick ? std::min(length, bytesPerTick) : length;
                                         if (stall) n = std::min(n, stallAfter - offset);
                                         sink.write(body.data() + offset, n);
                                         if (bytesPerTick)
                                             std::this_thread::sleep_for(std::chrono::milliseconds(tickMs));
                                         return !m_stopping;
                                     });
        });
    }
    ~MediaServer() { Stop(); }
    bool Start() { return m_http.Start(); }
    void Stop() {
        m_stopping = true;
        m_http.Stop();
    }
    std::string Url() const { return m_http.Url("/file.avi"); }
    int requests() const { return m_requests; }
    std::vector<std::string> ranges() const {
        std::lock_guard lock(m_mutex);
        return m_ranges;
    }

private:
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_requests{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_ranges;
    testsupport::LocalHttpServer m_http;  // last: its thread stops before the rest goes
};

// A playable video of about `size` bytes: the tiny one with padding after it,
// which the decoder never reaches.
std::string PaddedVideo(size_t size) {
    std::string bytes = TinyVideo(77);
    if (bytes.size() < size) bytes.resize(size, '\0');
    return bytes;
}

class UntrustedContentTest : public CPTest {
protected:
    SDKBundle::CPFileManager& files() {
        return *bundle->gameObject()->transform().Find("CPKit")->gameObject()->GetComponent<SDKBundle::CPFileManager>();
    }
    // Runs frames with short sleeps, for transfers that take a while.
    bool RunSlowlyUntil(const std::function<bool()>& done, double realSeconds) {
        return RunUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return done();
            },
            realSeconds);
    }
    bool DownloadsEnded() { return game().initialized() && files().downloadsInFlight() == 0; }
    static SDKBundle::InterDisplayer* Inter() {
        return engine::GameObject::FindObjectOfType<SDKBundle::InterDisplayer>();
    }
    // The game installs the input layer with its event system; these runs
    // have no scene, so they install it themselves.
    static void PressBack() {
        engine::Input::Install();
        engine::Input::InjectKey(SDLK_ESCAPE, true);
        engine::Engine::Get().Step();
        engine::Input::InjectKey(SDLK_ESCAPE, false);
        engine::Engine::Get().Step();
    }
};

TEST_F(UntrustedContentTest, MediaThatDoNotPlayAreNeverOffered) {
    // One ad per format, each with a file that cannot be shown: an HTML page
    // answered as the video, a 304 for a file the kit never had, a broken picture.
    Serve(Campaign({Ad(1, "interstitial", 1, 3, "page.mp4"), Ad(2, "square", 1, 3, "gone.mp4"),
                    Ad(3, "native", 1, 3, "broken.svg", "image")}));
    testsupport::CampaignServer::Media page;
    page.body = "<!doctype html><html><body>Sorry, this page is not available</body></html>";
    page.contentType = "text/html";
    server.SetMedia("page.mp4", page);
    // Its date is the one the kit sends for a file it never downloaded.
    ServeMedia("gone.mp4", TinyVideo(), "Mon, 01 Jan 0001 00:00:00 GMT");
    ServeMedia("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=");
    StartBundle();
    ASSERT_TRUE(RunUntil([&] { return DownloadsEnded() && CountLogged("is not offered") == 3; }));
    EXPECT_FALSE(game().Ready("game_end", CPAdFormat::interstitial));
    EXPECT_FALSE(game().Ready("homescreen", CPAdFormat::square));
    EXPECT_FALSE(game().Ready("homescreen", CPAdFormat::native));
    // Asking anyway shows nothing and says so.
    std::vector<CPAdFormat> failed;
    engine::Subscription sub = game().creativeFailed.Subscribe([&](CPAdFormat f, std::string) { failed.push_back(f); });
    kit().AskCreative("game_end", CPAdFormat::interstitial);
    EXPECT_EQ(Inter(), nullptr);
    EXPECT_EQ(failed, std::vector<CPAdFormat>{CPAdFormat::interstitial});
}

TEST_F(UntrustedContentTest, InterstitialThatFailsWhileShowingClosesItselfUntilItsFileChanges) {
    Serve(Campaign({Ad(4, "interstitial", 1, 9, "inter.avi")}));
    ServeMedia("inter.avi", TinyVideo(50));
    StartBundle();
    ASSERT_TRUE(WaitReady("game_end", CPAdFormat::interstitial));
    // The cached copy goes bad after it was checked (a disk fault, another
    // program): the screen that cannot play it must not stay.
    WriteAll(CacheFile("inter.avi"), "<html>not a video</html>");
    kit().AskCreative("game_end", CPAdFormat::interstitial);
    ASSERT_NE(Inter(), nullptr);
    EXPECT_TRUE(SDKBundle::CPScreens::AnyOpen());
    const double shownAt = engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(RunUntil([&] { return Inter() == nullptr; }, 1.0)) << "the dark screen stayed";
    EXPECT_LT(engine::Time::realtimeSinceStartup() - shownAt, 1.0);
    EXPECT_FALSE(SDKBundle::CPScreens::AnyOpen());
    EXPECT_TRUE(Logged("Closing the interstitial"));
    engine::Engine::Get().StepFrames(30);
    EXPECT_FALSE(game().Ready("game_end", CPAdFormat::interstitial));

    // Next start, the same file: still not offered. Once the server has a new
    // one, it is offered and plays.
    Restart();
    ASSERT_TRUE(RunUntil([&] { return DownloadsEnded() && Logged("is not offered"); }));
    EXPECT_FALSE(game().Ready("game_end", CPAdFormat::interstitial));
    ServeMedia("inter.avi", TinyVideo(60), "Wed, 27 Nov 2024 17:40:02 GMT");
    Restart();
    ASSERT_TRUE(WaitReady("game_end", CPAdFormat::interstitial));
    kit().AskCreative("game_end", CPAdFormat::interstitial);
    ASSERT_NE(Inter(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return Inter()->muteButton->gameObject()->activeInHierarchy(); }));
    EXPECT_TRUE(Inter()->videoPlayer->isPlaying());
}

TEST_F(UntrustedContentTest, BackKeyClosesTheInterstitialOnceItsCloseButtonShows) {
    Serve(Campaign({Ad(4, "interstitial", 1, 9, "inter.avi")}));
    ServeMedia("inter.avi", TinyVideo(50));
    StartBundle();
    ASSERT_TRUE(WaitReady("game_end", CPAdFormat::interstitial));
    kit().AskCreative("game_end", CPAdFormat::interstitial);
    ASSERT_NE(Inter(), nullptr);
    PressBack();
    EXPECT_NE(Inter(), nullptr) << "closed before its close button showed";
    ASSERT_TRUE(RunUntil([&] { return Inter()->closeBtn->gameObject()->activeInHierarchy(); }, 8));
    PressBack();
    EXPECT_EQ(Inter(), nullptr);
    EXPECT_FALSE(SDKBundle::CPScreens::AnyOpen());
}

// Each run of the table starts from an empty cache: the bundle of the run
// before is gone without saving.
TEST_F(UntrustedContentTest, EachKindOfAnswerHasItsOwnLimitFromTheSettings) {
    struct Case {
        const char* name;
        const char* setting;  // nullptr: the defaults
        size_t size;
        bool cached;
    };
    const Case cases[] = {
        {"a 24 MiB video, over the web layer's own default limit", nullptr, size_t{24} << 20, true},
        {"a 40 MiB video, over the default media limit of 32 MiB", nullptr, size_t{40} << 20, false},
        {"the sample video's 147 KB against mediaMaxBytes 1000", "mediaMaxBytes=1000", 147 * 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::Settings::ResetValues();
        Game::Settings::Set("crossPromoProdUrl", server.base());
        Game::Settings::Set("crossPromoGameId", "4242");
        if (c.setting) Game::Settings::Apply(c.setting);
        MediaServer media;
        media.body = PaddedVideo(c.size);
        ASSERT_TRUE(media.Start());
        json ad = Ad(8, "interstitial", 1, 3, "unused");
        ad["media"]["asset_url"] = media.Url();
        Serve(Campaign({ad}));
        logs.clear();
        StartBundle();
        ASSERT_TRUE(RunUntil([&] { return DownloadsEnded() && media.requests() > 0; }, 20));
        engine::Engine::Get().StepFrames(10);
        EXPECT_EQ(media.requests(), 1) << "retried";
        EXPECT_EQ(game().Ready("game_end", CPAdFormat::interstitial), c.cached);
        const std::string file = SDKBundle::CPFileManager::FilePathFromUrl(media.Url());
        if (c.cached) {
            EXPECT_EQ(std::filesystem::file_size(file), c.size);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
            EXPECT_TRUE(Logged("refused: larger than"));
        }
        engine::WebRequest::AbortAll();
        engine::DestroyImmediate(bundle->gameObject());
        engine::Engine::Get().Step();
        std::filesystem::remove_all(SDKBundle::CPSaveSystem::CPCachePath());
        SDKBundle::CPSaveSystem::savedData().reset();
    }

    // The campaign document has its own limit.
    Game::Settings::Apply("campaignMaxBytes=100");
    Serve(Campaign({Ad(8, "interstitial", 1, 3, "inter.avi")}));
    const size_t posts = server.HitsOn(testsupport::CampaignServer::kPlacementsPath).size();
    StartBundle();
    ASSERT_TRUE(RunUntil([&] { return game().failed(); }));
    EXPECT_TRUE(Logged("body larger than the allowed size"));
    EXPECT_EQ(server.HitsOn(testsupport::CampaignServer::kPlacementsPath).size(), posts + 1);
}

TEST_F(UntrustedContentTest, SlowLinkDeliversFiveMegabytesAtTheDefaultTimeouts) {
    MediaServer media;
    media.body = PaddedVideo(5u << 20);
    media.bytesPerTick = 10 * 1024;  // 100 KB/s: about 52 s, past any total timeout of the defaults
    media.tickMs = 100;
    ASSERT_TRUE(media.Start());
    json ad = Ad(8, "square", 1, 3, "unused");
    ad["media"]["asset_url"] = media.Url();
    Serve(Campaign({ad}));
    StartBundle();
    ASSERT_TRUE(RunSlowlyUntil([&] { return DownloadsEnded() && media.requests() > 0; }, 90));
    EXPECT_TRUE(game().Ready("homescreen", CPAdFormat::square));
    EXPECT_EQ(media.requests(), 1);
    EXPECT_EQ(ReadAll(SDKBundle::CPFileManager::FilePathFromUrl(media.Url())), media.body);
}

TEST_F(UntrustedContentTest, StalledDownloadAsksForTheRestWithARangeRequest) {
    Game::Settings::Apply("webTimeoutSeconds=0.5");
    MediaServer media;
    media.body = PaddedVideo(300 * 1000);
    media.stallAfter = 100 * 1000;
    ASSERT_TRUE(media.Start());
    json ad = Ad(8, "square", 1, 3, "unused");
    ad["media"]["asset_url"] = media.Url();
    Serve(Campaign({ad}));
    StartBundle();
    ASSERT_TRUE(RunSlowlyUntil([&] { return DownloadsEnded() && media.requests() > 0; }, 10));
    EXPECT_TRUE(game().Ready("homescreen", CPAdFormat::square));
    EXPECT_EQ(media.ranges(), (std::vector<std::string>{"", "bytes=100000-"}));
    EXPECT_TRUE(Logged("interrupted after 100000 bytes"));
    EXPECT_EQ(ReadAll(SDKBundle::CPFileManager::FilePathFromUrl(media.Url())), media.body);
}

TEST_F(UntrustedContentTest, FailedDownloadsStopAtTheAttemptCapUntilTheNextStart) {
    Serve(Campaign({Ad(1, "square", 1, 3, "sq.mp4")}));
    testsupport::CampaignServer::Media m;
    m.body = TinyVideo();
    m.failuresLeft = 1000;
    server.SetMedia("sq.mp4", m);
    StartBundle();
    ASSERT_TRUE(RunUntil([&] { return Logged("trying again at the next start"); }, 10));
    EXPECT_EQ(files().downloadsInFlight(), 0u);
    EXPECT_EQ(server.HitsOn("/media/sq.mp4").size(), static_cast<size_t>(files().maxAttempts));
    // Pauses of 2, 4, 6 and 8 s of game time between the five attempts.
    EXPECT_EQ(CountLogged("Download request failed"), 4u);
    engine::Engine::Get().StepFor(30);
    EXPECT_EQ(server.HitsOn("/media/sq.mp4").size(), static_cast<size_t>(files().maxAttempts));
    EXPECT_FALSE(game().Ready("homescreen", CPAdFormat::square));
    // The next start tries again.
    m.failuresLeft = 0;
    server.SetMedia("sq.mp4", m);
    Restart();
    EXPECT_TRUE(WaitReady("homescreen", CPAdFormat::square));
}

TEST_F(UntrustedContentTest, AdsOfDifferentFormatsSharingAnIdStayApart) {
    Serve(Campaign({Ad(5, "square", 1, 3, "sq.avi"), Ad(5, "interstitial", 1, 3, "in.avi")}));
    ServeMedia("sq.avi", TinyVideo(1));
    ServeMedia("in.avi", TinyVideo(2));
    StartBundle();
    ASSERT_TRUE(WaitReady("homescreen", CPAdFormat::square));
    ASSERT_TRUE(WaitReady("game_end", CPAdFormat::interstitial));
    kit().AskCreative("game_end", CPAdFormat::interstitial);
    ASSERT_NE(Inter(), nullptr);
    EXPECT_EQ(Inter()->record()->Path, CacheFile("in.avi"));
    for (const SDKBundle::CPAdPtr& a : kit().ads->Campaign->Ads)
        EXPECT_EQ(a->DisplayNumber, a->Format == CPAdFormat::interstitial ? 1 : 0)
            << SDKBundle::CPAdsManager::GetStringFromFormat(a->Format);
}

TEST_F(UntrustedContentTest, SettingPicksTheServer) {
    testsupport::CampaignServer other;
    ASSERT_TRUE(other.Start());
    Serve(Campaign({Ad(1, "square", 1, 3, "sq.mp4")}));
    other.SetCampaign(Campaign({Ad(1, "square", 1, 3, "sq.mp4")}).dump());
    struct Case {
        const char* server;
        testsupport::CampaignServer* expected;
        testsupport::CampaignServer* unused;
    };
    for (const Case& c : {Case{"PREPROD", &server, &other}, Case{"PROD", &other, &server}}) {
        SCOPED_TRACE(c.server);
        const size_t before = c.expected->HitsOn(testsupport::CampaignServer::kPlacementsPath).size();
        const size_t beforeUnused = c.unused->HitsOn(testsupport::CampaignServer::kPlacementsPath).size();
        Game::Settings::Apply(std::string("crossPromoServer=") + c.server);
        Game::Settings::Set("crossPromoPreprodUrl", server.base());
        Game::Settings::Set("crossPromoProdUrl", other.base());
        StartBundle();
        ASSERT_TRUE(RunUntil([&] { return game().initialized(); }));
        EXPECT_EQ(c.expected->HitsOn(testsupport::CampaignServer::kPlacementsPath).size(), before + 1);
        EXPECT_EQ(c.unused->HitsOn(testsupport::CampaignServer::kPlacementsPath).size(), beforeUnused);
        EXPECT_EQ(SDKBundle::ServerName(kit().TargetServer), std::string(c.server));
        engine::WebRequest::AbortAll();
        engine::DestroyImmediate(bundle->gameObject());
        engine::Engine::Get().Step();
    }
    std::string error;
    EXPECT_FALSE(Game::Settings::TryApply("crossPromoServer=STAGING", &error));
    EXPECT_NE(error.find("PROD or PREPROD"), std::string::npos) << error;
}

}  // namespace
}  // namespace cp_test
