// `AdsController`: the base of the kit's display controllers; plays a cached
// video file through the engine's video player and keeps the creative's
// click subscriptions.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Routine.h"
#include "engine/fx/AudioSource.h"
#include "engine/gfx/ui/RawImage.h"
#include "engine/gfx/ui/Text.h"
#include "engine/media/VideoPlayer.h"

namespace SDKBundle {

// The kit's screens on show. While one is, the back key belongs to it: the
// game's own panels leave it alone.
class CPScreens {
public:
    static bool AnyOpen();
};

class AdsController : public engine::Component {
public:
    engine::Ref<engine::ui::Text> title;
    // A video that has not started this long after it was asked for counts
    // as one that cannot play.
    float prepareTimeout = 1.f;

    static void ChangeText(engine::ui::Text* zoneText, const std::string& content);
    static void RetrieveSources(engine::VideoPlayer& videoPlayer, engine::AudioSource*& source,
                                engine::ui::RawImage*& image);
    static void AssignAudio(engine::VideoPlayer& videoPlayer, engine::AudioSource* source, bool withSound);
    // `onFailure` runs (with the reason) when the file is missing, does not
    // open, reports an error or does not start within `prepareTimeout`.
    engine::Routine ReadVideo(engine::Ref<engine::VideoPlayer> videoPlayer, std::string path, bool withSound,
                              std::function<void()> actionForInter,
                              std::function<void(const std::string&)> onFailure = {});

    bool countsAsOpen() const { return m_counted; }

protected:
    static bool FileExists(const std::string& path);
    // From now on this controller's screen is one of the open ones.
    void CountAsOpen();
    engine::SubscriptionBag m_clicks;

private:
    bool m_counted = false;
};

}  // namespace SDKBundle
