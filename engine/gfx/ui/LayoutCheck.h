// The layout check of the frame on screen: every visible label fits its
// rectangle at the size it is drawn (never wrapping inside a word or a
// number), lies on the screen and is not under an opaque widget or a button
// drawn after it; no two widgets that take taps overlap. It reads the live
// hierarchy, so it runs on any state a real session reaches, not only on
// prepared screens.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {

struct LayoutFault {
    std::string path;     // the widget's path in the hierarchy
    std::string text;     // the label's text (empty for a button)
    std::string problem;  // what is wrong, in words

    // One line: path "text": problem.
    std::string Describe() const;
};

struct LayoutCheckOptions {
    // Widgets that pass over others by design for a moment (taps going
    // through them): what they cover is not reported.
    std::function<bool(const GameObject*)> coversByDesign;
    // Labels that fly across the screen for a moment (an amount rising from
    // where it was earned): whatever they pass under is not reported.
    std::function<bool(const GameObject*)> fliesByDesign;
};

// Walks every enabled canvas of the current frame in draw order. A modal
// veil (a full-screen widget that stops taps) hands the screen to what is
// drawn after it, so what lies under it is not checked.
std::vector<LayoutFault> CheckLayout(const LayoutCheckOptions& options = {});

// The hierarchy path of an object ("Canvas/Panel/Label").
std::string HierarchyPath(const GameObject* go);

}  // namespace engine::ui
