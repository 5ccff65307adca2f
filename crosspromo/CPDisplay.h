// The display components of the kit's creatives, each in its own pair:
// `AdsController` (video playback), `InterDisplayer` (the interstitial),
// `SquareController` (the square tile), `NativeController` (the native tile)
// and `CPResources` (the templates the game registers for them).
#pragma once

#include "crosspromo/AdsController.h"
#include "crosspromo/CPResources.h"
#include "crosspromo/InterDisplayer.h"
#include "crosspromo/NativeController.h"
#include "crosspromo/SquareController.h"
