// Where the heads-up display's row of booster and offer buttons stands, in
// the interface's reference units (1080 wide, from the screen's top). The
// world overlay places its booster gauges and the fast-forward sign by the
// same numbers, so the two canvases line up.
#pragma once

namespace scenes::hud {

inline constexpr float kBandTop = 392;  // just under the 384-unit top bar
inline constexpr float kBandHeight = 172;
inline constexpr float kBandMargin = 24;   // from the screen's sides
inline constexpr float kRowHeight = 72;    // the booster strip's row
inline constexpr float kOfferRowTop = 84;  // the money-doubling row, from the band's top
inline constexpr float kOfferRowHeight = 84;
inline constexpr float kBoosterSize = 112;
inline constexpr float kBoosterPitch = 128;
inline constexpr float kBoosterTop = 4;    // from the band's top
inline constexpr float kSignWidth = 150;   // the fast-forward sign at the strip row's right end
inline constexpr float kOffersLeft = 400;  // the right part of the band, from its left edge
inline constexpr float kBandWidth = 1080 - 2 * kBandMargin;
inline constexpr float kBoosterStripWidth = kBandWidth - kOffersLeft - kSignWidth;

// The bottom sheet holds the tab headers (164 units with their margins), the
// five upgrade rows and a 28-unit foot; the collect button stands on it.
inline constexpr float kUpgradeRowHeight = 108;
inline constexpr float kUpgradeRowGap = 10;
inline constexpr float kSheetHeight = 164 + 5 * kUpgradeRowHeight + 4 * kUpgradeRowGap + 28;
inline constexpr float kCollectBottom = kSheetHeight - 20;  // from the screen's bottom
inline constexpr float kCollectHeight = 156;
inline constexpr float kCollectCentreY = kCollectBottom + kCollectHeight / 2;

// Booster buttons stand in the order of their type (0 = aliens): the left
// edge of one from the band's left, and its centre from the screen's top-left.
inline constexpr float BoosterLeft(int type) { return kBoosterPitch * static_cast<float>(type); }
inline constexpr float BoosterCentreX(int type) { return kBandMargin + BoosterLeft(type) + kBoosterSize / 2; }
inline constexpr float BoosterCentreY() { return -(kBandTop + kBoosterTop + kBoosterSize / 2); }

}  // namespace scenes::hud
