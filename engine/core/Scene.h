// Scene registration and loading live in SceneManager.h.
#pragma once

#include "engine/core/SceneManager.h"
