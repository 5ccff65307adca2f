// The "gallery" scene: every interface widget, easing curve and effect of the
// engine on one screen, for looking at the toolkit and for screenshot tests.
#pragma once

namespace scenes {

void RegisterGalleryScene();

}  // namespace scenes
