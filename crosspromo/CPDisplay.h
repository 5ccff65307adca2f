// The display controllers of the kit's creatives. `AdsController` plays a
// cached video file through the engine's video player; `InterDisplayer` is the
// full-screen interstitial (mute button once the video is prepared, close
// button a delay later), `SquareController` the square video tile with title,
// call to action and urgency badge, `NativeController` the native tile with
// the promoted game's picture and name. Each reports the impression when set
// up and turns a tap into the record's click tracking. The object trees they
// sit on are built by the game's scenes and registered as kit resources.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "crosspromo/CPModel.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/fx/AudioSource.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RawImage.h"
#include "engine/gfx/ui/Text.h"
#include "engine/media/VideoPlayer.h"

namespace SDKBundle {

// Object templates the kit creates by resource name ("Prefabs/InterCanvas");
// the game registers them.
class CPResources {
public:
    static constexpr const char* kInterCanvas = "Prefabs/InterCanvas";
    static void Register(const std::string& name, engine::Template builder);
    static engine::Template Load(const std::string& name);
    // "Sprites/square/mask_square_video_A" -> content file of the sprite.
    static std::string SpriteFile(const std::string& resource);
};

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
    // From now on this controller's screen is one of the open ones.
    void CountAsOpen();
    engine::SubscriptionBag m_clicks;

private:
    bool m_counted = false;
};

class InterDisplayer : public AdsController {
public:
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::ui::Button> muteButton;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    // Shown instead of the speaker while the sound is off (optional).
    engine::Ref<engine::ui::Image> mutedIcon;
    bool withEndCard = false;
    float timeBeforeCloseBtn = 5.f;
    bool checkForCloseBtn = false;
    bool soundEnabled = true;

    void Init(std::shared_ptr<CPDisplayInterstitial> assetsInfos, bool withEndCard);
    void SetButtons(std::function<void()> action);
    void SetAllButton();
    void ShowMuteButton();
    void ManageSound();
    void CloseInter();
    // The video cannot play: the file is not offered again until it changes,
    // and the screen closes so the player is never left in front of it.
    void VideoFailed(const std::string& reason);

    void Update() override;

    const std::shared_ptr<CPDisplayInterstitial>& record() const { return m_record; }

private:
    engine::Routine CloseTimer();
    std::shared_ptr<CPDisplayInterstitial> m_record;
};

class SquareController : public AdsController {
public:
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::GameObject> notif;
    engine::Ref<engine::ui::Text> callToActionTxt;
    engine::Ref<engine::ui::Button> redirectionBtn;
    engine::Ref<engine::ui::Text> videoTitle;
    engine::Ref<engine::ui::Image> videoZone;
    std::string maskVariant;  // "A" or "B" once set

    void Init(std::shared_ptr<CPDisplaySquare> assetInfos);
    void SetButtons(std::function<void()> action);
    void ChangeSquareMask(const std::string& pTitle);
    void ScaleSquare(float factor);

private:
    std::shared_ptr<CPDisplaySquare> m_record;
};

class NativeController : public AdsController {
public:
    engine::Ref<engine::ui::Image> nativeImg;
    engine::Ref<engine::ui::Button> providedBtn;

    void Init(std::shared_ptr<CPDisplayNative> assetInfos);
    bool LoadTextureFromFile(const std::string& path);
    void SetButtons(std::function<void()> action);

private:
    std::shared_ptr<CPDisplayNative> m_record;
};

}  // namespace SDKBundle
