// The game's colours, by what they mean on screen. Every screen of the game
// (its scenes, the consent popup, the simulated ad screens) takes its colours
// from here; the engine's interface kit knows only a neutral ink.
#pragma once

#include "engine/core/Math.h"

namespace Game {

struct Palette {
    using Color = engine::Color;

    // Words and plates.
    Color ink = Color::FromHex("#24344D");         // text on light cards, dark plates and backdrops
    Color muted = Color::FromHex("#66768F");       // second lines on cards
    Color mutedLight = Color::FromHex("#7A8AA3");  // captions, scroll handles, idle buttons
    Color mutedDark = Color::FromHex("#55657A");   // long reading text on a white panel
    Color soft = Color::FromHex("#AFC3E6");        // small words on the blue top bar
    Color onDark = Color::FromHex("#F4F7FB");      // text on dark ad backdrops
    Color onDarkMuted = Color::FromHex("#AAB6CC");
    Color onAccent = Color::FromHex("#E4EDFF");  // second line on a blue header
    // Surfaces.
    Color paper = Color::White();             // cards and panels
    Color sheet = Color::FromHex("#EEF3FA");  // the sheet the cards lie on
    Color track = Color::FromHex("#E3E9F2");  // empty tracks and gauges
    Color rowEven = Color::FromHex("#EAF1FB");
    Color rowOdd = Color::FromHex("#F4F7FB");
    Color sky = Color::FromHex("#DCE8F6");           // behind a world with nothing in it
    Color scrim = Color{0, 0, 0, 0.6f};              // dims the screen behind a dialog
    Color veil = Color{0.04f, 0.07f, 0.14f, 0.72f};  // dims the game behind a popup
    Color veilDeep = Color{0.02f, 0.04f, 0.09f, 0.8f};
    Color shade = Color{0.05f, 0.08f, 0.12f, 0.7f};
    Color adBackdrop = Color::FromHex("#1B2436F5");
    Color adBackdropDeep = Color::FromHex("#101826F2");
    // Actions and states.
    Color accent = Color::FromHex("#5B8DEF");      // blue: the game's own colour
    Color accentDark = Color::FromHex("#3F6BC4");  // blue buttons, selected tabs, ribbons
    Color good = Color::FromHex("#34C471");        // collect, buy, confirm
    Color goodLight = Color::FromHex("#3CC37A");
    Color switchOn = Color::FromHex("#3DBE4B");
    Color switchOff = Color::FromHex("#C9CFD6");
    Color neutral = Color::FromHex("#8A94A6");  // "later" and other non-committal buttons
    Color link = Color::FromHex("#1F6FD1");
    Color warning = Color::FromHex("#D23B2E");  // words that block the way on
    Color danger = Color::FromHex("#FF5A5F");   // buttons that leave or destroy
    Color orange = Color::FromHex("#FF8A2B");   // rewarded video buttons, badges
    Color orangeLight = Color::FromHex("#FF9F43");
    Color orangeText = Color::FromHex("#E8701A");
    Color highlight = Color::FromHex("#FFB238");  // a running count on a dark screen
    Color purple = Color::FromHex("#9B6DFF");
    Color pink = Color::FromHex("#FF6B8B");
    Color slate = Color::FromHex("#5D6B82");  // what cannot be used now
    Color gold = Color::FromHex("#FFC23D");
    Color goldText = Color::FromHex("#FFD45C");
    Color boost = Color::FromHex("#FFD34E");  // a running booster
    Color fever = Color::FromHex("#FFB020");  // a lane's fever gauge and count
    Color gain = Color::FromHex("#FFE066");   // coins rising from a paying vehicle
    Color alien = Color::FromHex("#6BD66B");
    Color xp = Color::FromHex("#53D6FF");
    Color station = Color::FromHex("#4E9A2E");  // a station before its own colours load

    // The game's look.
    static const Palette& Standard() {
        static const Palette palette;
        return palette;
    }
};

}  // namespace Game
