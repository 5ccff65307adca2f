// `SimulatedAdScreen`: the full-screen ad the simulated network shows. An
// interstitial has a close button; a rewarded video counts its length down
// in real time and pays the reward only when watched to the end (closing
// early forfeits it); the reward is reported when the watched video closes. Tapping the ad body counts as a click. Also
// builds the network's banner strips.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Text;
class Button;
}  // namespace engine::ui

namespace AdsManagement {

class SimulatedAdScreen : public engine::Component {
public:
    // A persistent screen; `videoSeconds` only for rewarded videos;
    // `autoCloseSeconds` > 0 presses close by itself that long after the ad
    // became closable with its reward (after the video for rewarded ones).
    static SimulatedAdScreen* Create(bool rewarded, const std::string& adUnitId, double videoSeconds,
                                     double autoCloseSeconds);
    // A clickable strip of `width` x `height` points anchored at `anchor`
    // (fractions of the screen).
    static engine::GameObject* CreateBannerStrip(const std::string& adUnitId, engine::Vec2 anchor, int width,
                                                 int height, std::function<void()> onClick);

    engine::Event<> onClick;
    engine::Event<> onRewarded;
    engine::Event<> onClose;
    engine::SubscriptionBag subscriptions;

    bool rewarded() const { return m_rewarded; }
    bool rewardEarned() const { return m_rewardEarned; }
    double remainingSeconds() const { return m_remaining; }

    // What the buttons do.
    void Click();
    void Close();

    void Update() override;

private:
    void Build(const std::string& adUnitId);

    bool m_rewarded = false;
    bool m_rewardEarned = false;
    bool m_closed = false;
    double m_remaining = 0;
    double m_autoClose = 0;
    double m_closableFor = 0;
    engine::Ref<engine::ui::Text> m_countdown;
};

}  // namespace AdsManagement
