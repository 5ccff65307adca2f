// The ad events the ads layer reports to its callers, the callbacks that
// receive them, and readable names for logs.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace AdsManagement {

enum class InterstitialEvent : int32_t { Opened = 0, Shown = 1, Closed = 2, Failed = 3 };
enum class RewardedVideoEvent : int32_t { Opened = 0, Closed = 1, Rewarded = 2, Failed = 3 };
enum class BannerEvent : int32_t { Loaded = 0, LoadFailed = 1, Clicked = 2, Dismissed = 3 };

// The ad layer keeps at most one of each per ad kind; a request replaces it.
using InterstitialCallback = std::function<void(InterstitialEvent)>;
using RewardedVideoCallback = std::function<void(RewardedVideoEvent)>;
using BannerCallback = std::function<void(BannerEvent)>;

std::string_view ToString(InterstitialEvent e);
std::string_view ToString(RewardedVideoEvent e);

}  // namespace AdsManagement
