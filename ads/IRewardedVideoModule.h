// `SDKBundle::IRewardedVideoModule`: rewarded-video events of the ad service, per ad unit.
#pragma once

#include <string>

namespace SDKBundle {

// Receives what happens to rewarded videos, by ad unit. The reward and the closing arrive as
// separate calls, so RewardedVideoClosed alone does not say that the player earned anything; only
// RewardedVideoRewardUser does.
class IRewardedVideoModule {
public:
    virtual ~IRewardedVideoModule() = default;
    virtual void RewardedVideoLoaded(const std::string& adUnit) = 0;
    virtual void RewardedVideoFailedToLoad(const std::string& adUnit) = 0;
    virtual void RewardedVideoShown(const std::string& adUnit) = 0;
    virtual void RewardedVideoFailedToShow(const std::string& adUnit) = 0;
    virtual void RewardedVideoRewardUser(const std::string& adUnit) = 0;
    virtual void RewardedVideoClosed(const std::string& adUnit) = 0;
    virtual void RewardedVideoClicked(const std::string& adUnit) = 0;
};

}  // namespace SDKBundle
