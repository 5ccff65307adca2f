// GameAssets is header-only; this unit keeps the header compiled on its own.
#include "data/GameAssets.h"
