// `CPResources`: the object templates the cross-promotion kit creates by
// resource name; the game's scenes register them for the game run they build.
#pragma once

#include <string>

#include "engine/core/Template.h"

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

}  // namespace SDKBundle
