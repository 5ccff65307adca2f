// Video playback and the three creatives' set-up.
#include "crosspromo/CPDisplay.h"

#include <filesystem>
#include <map>

#include "crosspromo/CPFileManager.h"
#include "crosspromo/CPLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/ui/RectTransform.h"

namespace SDKBundle {

namespace {
// Plays a creative's video and fills the interstitial, square and native screens from their
// display records. Each Init keeps its record, marks the screen as open, shows the content, wires
// clicks to TrackClick and ends with TrackImpression. The video screens start ReadVideo as a
// coroutine and learn of a failure through a callback, which reports the record as unplayable.
// Handlers check that their screen or record still exists before using it. The template registry
// is a function-local static, built on first use, so registering also works during static
// initialisation.
std::map<std::string, engine::Template>& Resources() {
    static std::map<std::string, engine::Template> r;
    return r;
}

// The error_code form turns a missing or unreadable path into false instead of an exception; a
// directory is false too.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

void CPResources::Register(const std::string& name, engine::Template builder) { Resources()[name] = std::move(builder); }

engine::Template CPResources::Load(const std::string& name) {
    auto it = Resources().find(name);
    return it == Resources().end() ? engine::Template() : it->second;
}

// Sprites/square/mask_square_video_A becomes art/crosspromo/mask_square_video_A.svg; a name
// without the prefix is returned unchanged.
std::string CPResources::SpriteFile(const std::string& resource) {
    const std::string prefix = "Sprites/square/";
    if (resource.starts_with(prefix)) return "art/crosspromo/" + resource.substr(prefix.size()) + ".svg";
    return resource;
}

// ---- AdsController ----

void AdsController::ChangeText(engine::ui::Text* zoneText, const std::string& content) {
    if (zoneText) zoneText->SetText(content);
}

// Looks for both components on the player's own object before adding them, so a second video on
// the same player reuses them instead of stacking up duplicates.
void AdsController::RetrieveSources(engine::VideoPlayer& player, engine::AudioSource*& source,
                                    engine::ui::RawImage*& image) {
    engine::GameObject* go = player.gameObject();
    source = go->GetComponent<engine::AudioSource>();
    if (!source) source = go->AddComponent<engine::AudioSource>();
    image = go->GetComponent<engine::ui::RawImage>();
    if (!image) image = go->AddComponent<engine::ui::RawImage>();
}

void AdsController::AssignAudio(engine::VideoPlayer& player, engine::AudioSource* source, bool withSound) {
    player.audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
    player.EnableAudioTrack(0, withSound);
    player.SetTargetAudioSource(0, source);
}

// A screen counts once its Init has called CountAsOpen and while its object is active in the
// hierarchy, so a built but unfilled or hidden one is passed over.
bool CPScreens::AnyOpen() {
    for (AdsController* c : engine::GameObject::FindObjectsOfType<AdsController>())
        if (c->countsAsOpen() && c->gameObject()->activeInHierarchy()) return true;
    return false;
}

void AdsController::CountAsOpen() { m_counted = true; }

// Runs across frames: checks the file, prepares the player, waits, then shows the texture and
// plays. onFailure is called for a missing file, a player error and a timeout, but not when the
// player itself is gone. The path and callbacks are taken by value because the coroutine outlives
// the call that starts it.
engine::Routine AdsController::ReadVideo(engine::Ref<engine::VideoPlayer> player, std::string path, bool withSound,
                                         std::function<void()> actionForInter,
                                         std::function<void(const std::string&)> onFailure) {
    auto fail = [&](const std::string& reason) {
        CPLog::LogError("Cannot play " + path + ": " + reason);
        if (onFailure) onFailure(reason);
    };
    if (!player) co_return;
    if (!FileExists(path)) {
        CPLog::LogWarning("Video file " + path + " does not exist, nothing to play");
        if (onFailure) onFailure("the file does not exist");
        co_return;
    }
    engine::AudioSource* source = nullptr;
    engine::ui::RawImage* image = nullptr;
    RetrieveSources(*player, source, image);
    AssignAudio(*player, source, withSound);
    player->SetUrl(path);
    std::string failure;
    // Subscribed before Prepare so that an error raised during that call is not missed. The text
    // lands in failure, which ends the wait below.
    engine::Subscription onError =
        player->errorReceived.Subscribe([&failure](engine::VideoPlayer*, std::string message) { failure = message; });
    player->Prepare();
    // A file the player cannot read never prepares: stop instead of waiting.
    const double giveUp = engine::Time::realtimeSinceStartup() + prepareTimeout;
    while (player && !player->isPrepared() && failure.empty()) {
        if (engine::Time::realtimeSinceStartup() > giveUp) {
            failure = "the video did not start";
            break;
        }
        co_await engine::NextFrame{};
    }
    // The player can be destroyed during an awaited frame, so it is tested again before use.
    if (!player) co_return;
    if (!failure.empty()) {
        fail(failure);
        co_return;
    }
    // Called only once the video is prepared, so the interstitial's wait for its close button does
    // not run during loading.
    if (actionForInter) actionForInter();
    player->targetRawImage = image;
    image->texture = player->texture();
    image->color = engine::Color::White();
    player->Play();
    if (withSound && source) source->Play();
}

// ---- InterDisplayer ----

void InterDisplayer::Init(std::shared_ptr<CPDisplayInterstitial> assetsInfos, bool pWithEndCard) {
    if (!assetsInfos) return;
    m_record = assetsInfos;
    withEndCard = pWithEndCard;
    // Both buttons stay hidden until ReadVideo reports the video as prepared; SetAllButton then
    // shows mute and starts the wait for close.
    if (closeBtn) closeBtn->gameObject()->SetActive(false);
    if (muteButton) muteButton->gameObject()->SetActive(false);
    CountAsOpen();
    engine::Ref<InterDisplayer> self(this);
    StartCoroutine(ReadVideo(
        videoPlayer, assetsInfos->Path, true,
        [self] {
            if (self) self->SetAllButton();
        },
        [self](const std::string& reason) {
            if (self) self->VideoFailed(reason);
        }));
    std::weak_ptr<CPDisplayInterstitial> record = assetsInfos;
    SetButtons([record] {
        if (auto r = record.lock()) r->TrackClick();
    });
    assetsInfos->TrackImpression();
}

void InterDisplayer::SetButtons(std::function<void()> action) {
    auto* button = gameObject()->GetComponent<engine::ui::Button>();
    if (!button) button = gameObject()->AddComponent<engine::ui::Button>();
    m_clicks += button->onClick.Subscribe(std::move(action));
}

void InterDisplayer::SetAllButton() {
    checkForCloseBtn = true;
    ShowMuteButton();
}

void InterDisplayer::ShowMuteButton() {
    if (!muteButton) return;
    muteButton->gameObject()->SetActive(true);
    // Drops earlier handlers: with two of them, one click would toggle the sound twice and leave
    // it as it was.
    muteButton->onClick.Clear();
    engine::Ref<InterDisplayer> self(this);
    m_clicks += muteButton->onClick.Subscribe([self] {
        if (self) self->ManageSound();
    });
}

// Mutes both the routed audio source and the player's direct output, so the toggle works whichever
// carries the sound.
void InterDisplayer::ManageSound() {
    soundEnabled = !soundEnabled;
    if (engine::VideoPlayer* p = videoPlayer.get()) {
        if (engine::AudioSource* s = p->GetTargetAudioSource(0)) s->mute = !soundEnabled;
        p->SetDirectAudioMute(0, !soundEnabled);
    }
    if (mutedIcon) mutedIcon->gameObject()->SetActive(!soundEnabled);
    CPLog::Log(std::string("Inter Sound ") + (soundEnabled ? "enabled" : "disabled"));
}

// Reports before closing, because CloseInter destroys the tree this object belongs to.
void InterDisplayer::VideoFailed(const std::string& reason) {
    CPLog::LogWarning("Closing the interstitial: " + reason);
    if (m_record) m_record->ReportUnplayable();
    CloseInter();
}

void InterDisplayer::Update() {
    // The back key closes the screen whenever its close button is there.
    if (closeBtn && closeBtn->gameObject()->activeInHierarchy() && engine::Input::GetBackKeyDown()) {
        CloseInter();
        return;
    }
    if (!checkForCloseBtn) return;
    // Cleared first so that one SetAllButton starts one timer instead of one per frame.
    checkForCloseBtn = false;
    StartCoroutine(CloseTimer());
}

// The wait begins when the video is ready. Until it ends the back key does nothing either, as
// Update asks for an active close button.
engine::Routine InterDisplayer::CloseTimer() {
    co_await engine::WaitSeconds{timeBeforeCloseBtn};
    CPLog::Log("Showing CloseBtn");
    if (!closeBtn) co_return;
    closeBtn->gameObject()->SetActive(true);
    closeBtn->onClick.Clear();
    engine::Ref<InterDisplayer> self(this);
    m_clicks += closeBtn->onClick.Subscribe([self] {
        if (self) self->CloseInter();
    });
}

// Climbs to the topmost ancestor and destroys it with all below, so a screen must not be parented
// under anything that has to outlive it.
void InterDisplayer::CloseInter() {
    // The screen's root is the object the displayer was built on.
    engine::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    engine::Destroy(root->gameObject());
}

// ---- SquareController ----

void SquareController::Init(std::shared_ptr<CPDisplaySquare> info) {
    if (!videoPlayer || !info) return;
    m_record = info;
    CountAsOpen();
    std::weak_ptr<CPDisplaySquare> shown = info;
    // The tile keeps its close button; the file is just not offered again.
    StartCoroutine(ReadVideo(videoPlayer, info->Path, false, {}, [shown](const std::string&) {
        if (auto r = shown.lock()) r->ReportUnplayable();
    }));
    ChangeText(title.get(), info->VideoTitle);
    ChangeText(callToActionTxt.get(), info->CallToAction);
    ChangeText(videoTitle.get(), info->AppName);
    std::weak_ptr<CPDisplaySquare> record = info;
    SetButtons([record] {
        if (auto r = record.lock()) r->TrackClick();
    });
    if (notif) notif->SetActive(info->UrgentStamp);
    // Reads the text back from the title, so it has to follow ChangeText.
    ChangeSquareMask(title ? title->text() : info->VideoTitle);
    info->TrackImpression();
}

// The video and the redirection button run the same action. Old subscriptions go first, so a
// second Init does not make one click count twice.
void SquareController::SetButtons(std::function<void()> action) {
    m_clicks.Clear();
    if (engine::VideoPlayer* p = videoPlayer.get()) {
        auto* button = p->gameObject()->GetComponent<engine::ui::Button>();
        if (!button) button = p->gameObject()->AddComponent<engine::ui::Button>();
        button->onClick.Clear();
        m_clicks += button->onClick.Subscribe(action);
    }
    if (redirectionBtn) {
        redirectionBtn->onClick.Clear();
        m_clicks += redirectionBtn->onClick.Subscribe(action);
    }
}

// An empty title selects mask B and places the zone at a height of 30; other titles select A at 0.
// SetNativeSize follows the sprite change so that it works from the new picture.
void SquareController::ChangeSquareMask(const std::string& pTitle) {
    maskVariant = pTitle.empty() ? "B" : "A";
    const std::string file = CPResources::SpriteFile("Sprites/square/mask_square_video_" + maskVariant);
    if (engine::ui::Image* zone = videoZone.get()) {
        zone->sprite = engine::Sprite(file);
        zone->SetNativeSize();
        if (auto* r = engine::ui::RectTransform::Of(zone->gameObject()))
            r->anchoredPosition = maskVariant == "B" ? engine::Vec2{0, 30} : engine::Vec2{0, 0};
    }
}

// Sets the scale instead of multiplying it: calling this twice with 2 leaves 2.
void SquareController::ScaleSquare(float factor) { transform().localScale = {factor, factor, factor}; }

// ---- NativeController ----

void NativeController::Init(std::shared_ptr<CPDisplayNative> info) {
    if (!info) return;
    m_record = info;
    CountAsOpen();
    ChangeText(title.get(), info->AppName);
    LoadTextureFromFile(info->Path);
    std::weak_ptr<CPDisplayNative> record = info;
    SetButtons([record] {
        if (auto r = record.lock()) r->TrackClick();
    });
    info->TrackImpression();
}

// On false the sprite already shown stays. True means that the file and the image component were
// there and a new sprite was assigned.
bool NativeController::LoadTextureFromFile(const std::string& path) {
    if (!FileExists(path)) {
        CPLog::LogWarning("Inexistant file " + path + ". Unable to LoadImage");
        return false;
    }
    if (!nativeImg) return false;
    nativeImg->sprite = engine::Sprite(path, 100.f, {0.5f, 0.5f});
    CPLog::Log("Load Image with file " + path);
    return true;
}

// Prefers providedBtn, then a button on the image's object, adding one there if needed; with
// neither button nor image, no click is wired.
void NativeController::SetButtons(std::function<void()> action) {
    m_clicks.Clear();
    engine::ui::Button* button = providedBtn.get();
    if (!button && nativeImg) {
        button = nativeImg->gameObject()->GetComponent<engine::ui::Button>();
        if (!button) button = nativeImg->gameObject()->AddComponent<engine::ui::Button>();
    }
    if (!button) return;
    button->onClick.Clear();
    m_clicks += button->onClick.Subscribe(std::move(action));
}

}  // namespace SDKBundle
