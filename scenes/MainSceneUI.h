// The interface layer of the main scene: the heads-up display, its popups and
// the processing overlay on one screen canvas, the interface manager and the
// scene manager. Built after the world (it frames the world's camera and
// hands the main panel to the game manager).
#pragma once

#include "ads/EditorAdTemplates.h"

namespace scenes {

struct MainSceneContext;

// Builds the interface into the current scene; returns nothing, everything is
// reachable through the scene manager and the interface manager.
void BuildMainSceneUI(MainSceneContext& context);
// The simulated ad screens' words in the current language.
AdsManagement::EditorAdWords AdWords();

}  // namespace scenes
