// The defaults the interface kit builds with: the ink of a label that names
// no colour and one scale of type sizes. Theme::Standard() is neutral; a
// game keeps its own colours on its side and passes them, and a screen that
// wants another look passes its own theme.
#pragma once

#include "engine/core/Math.h"

namespace engine::ui {

struct Palette {
    Color ink = Color::FromHex("#24344D");  // labels that name no colour of their own
};

// Type sizes in canvas units of a 1080 x 1920 reference screen.
struct TypeScale {
    float display = 150;  // the name on the splash
    float headline = 64;  // the title of a whole screen
    float title = 56;     // popup titles, big captions
    float heading = 44;   // names on cards, short messages
    float body = 40;      // messages and plain words
    float label = 36;     // lines beside switches and gauges
    float caption = 30;   // small words under or above a thing
    float button = 54;    // captions of popup buttons
    float strip = 16;     // banner strips, laid out in points
};

struct Theme {
    Palette palette;
    TypeScale type;

    // The kit's defaults.
    static const Theme& Standard() {
        static const Theme theme;
        return theme;
    }
};

}  // namespace engine::ui
