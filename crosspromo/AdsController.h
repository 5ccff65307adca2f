// `AdsController`: the base of the kit's display controllers; plays a cached
// video file through the engine's video player and keeps the creative's
// click subscriptions.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Routine.h"
#include "engine/fx/AudioSource.h"
#include "engine/gfx/ui/RawImage.h"
#include "engine/gfx/ui/Text.h"
#include "engine/media/VideoPlayer.h"

namespace SDKBundle {

class AdsController : public engine::Component {
public:
    engine::Ref<engine::ui::Text> title;

    static void ChangeText(engine::ui::Text* zoneText, const std::string& content);
    static void RetrieveSources(engine::VideoPlayer& videoPlayer, engine::AudioSource*& source,
                                engine::ui::RawImage*& image);
    static void AssignAudio(engine::VideoPlayer& videoPlayer, engine::AudioSource* source, bool withSound);
    engine::Routine ReadVideo(engine::Ref<engine::VideoPlayer> videoPlayer, std::string path, bool withSound,
                              std::function<void()> actionForInter);

protected:
    static bool FileExists(const std::string& path);
    engine::SubscriptionBag m_clicks;
};

}  // namespace SDKBundle
