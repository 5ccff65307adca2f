// Video playback of the kit's creatives.
#include "crosspromo/AdsController.h"

#include <filesystem>

#include "crosspromo/CPLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace SDKBundle {

// The error_code overload keeps a filesystem error from throwing. Such an error, a directory and
// an empty path all read as "no file".
bool AdsController::FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

void AdsController::ChangeText(engine::ui::Text* zoneText, const std::string& content) {
    if (zoneText) zoneText->SetText(content);
}

// Each component is looked up before it is added, so playing again on the same object reuses the
// pair instead of stacking new ones.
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

void AdsController::CountAsOpen() { m_counted = true; }

// Ends when playback starts, not when the video ends. The arguments are taken by value because the
// coroutine outlives the call that started it, and the player is tested again after the wait since
// it may be destroyed between frames.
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
    // Subscribed before Prepare, so an error raised during that call is caught too. The handler
    // writes to the local failure by reference; the subscription is declared after it and so is
    // destroyed first.
    engine::Subscription onError =
        player->errorReceived.Subscribe([&failure](engine::VideoPlayer*, std::string message) { failure = message; });
    player->Prepare();
    // A file the player cannot read never prepares: stop instead of waiting.
    const double giveUp = engine::Time::realtimeSinceStartup() + prepareTimeout;
    while (player && !player->isPrepared() && failure.empty()) {
        // With the default timeout of 1, a wait begun at 20.0 gives up on the first frame past
        // 21.0.
        if (engine::Time::realtimeSinceStartup() > giveUp) {
            failure = "the video did not start";
            break;
        }
        co_await engine::NextFrame{};
    }
    // A player destroyed during the wait ends the routine silently: neither callback runs.
    if (!player) co_return;
    if (!failure.empty()) {
        fail(failure);
        co_return;
    }
    // Reached only after every failure exit, so a caller gets this callback or onFailure, not
    // both.
    if (actionForInter) actionForInter();
    player->targetRawImage = image;
    image->texture = player->texture();
    image->color = engine::Color::White();
    player->Play();
    if (withSound && source) source->Play();
}

// A screen counts while its controller has called CountAsOpen and its object is active in the
// hierarchy. The flag is never cleared, so hiding or destroying the object is what takes the
// screen off the count.
bool CPScreens::AnyOpen() {
    for (AdsController* c : engine::GameObject::FindObjectsOfType<AdsController>())
        if (c->countsAsOpen() && c->gameObject()->activeInHierarchy()) return true;
    return false;
}

}  // namespace SDKBundle
