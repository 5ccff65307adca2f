// Every screen of the game in every language, checked without drawing by the
// live layout check: each visible label's text fits its rectangle after best
// fit without a word cut, lies on the screen and is not hidden under an
// opaque widget or a button drawn after it, and no two buttons share a tap.
// The screens are the table the screens tool renders, so a screen added
// there is checked here too. A failure names the screen, the language, the label and its text.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/RunState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gfx/render/Font.h"
#include "scenes/screens/ScreenCatalog.h"
#include "ui/Localization.h"
#include "ui/UIMissionsPack.h"

namespace uitest {
namespace {

// Small screens keep the check quick; layouts scale with them. A phone of
// the design's shape, a taller phone (the interface gets a taller canvas and
// the world more road) and a desktop window (the game between two bands).
struct WindowShape {
    const char* name;
    int width, height;
};
constexpr WindowShape kShapes[] = {{"Phone", 540, 960}, {"TallPhone", 720, 1600}, {"Desktop", 1280, 720}};
void PrintTo(const WindowShape& s, std::ostream* os) { *os << s.width << "x" << s.height; }

std::vector<std::string> Faults(const scenes::screens::Screen& screen, const std::string& place) {
    std::vector<std::string> out;
    for (const auto& f : scenes::screens::CheckScreenLayout())
        out.push_back(screen.name + " / " + place + " / " + f.Describe());
    return out;
}

class ScreenFit : public ::testing::TestWithParam<std::tuple<std::string, WindowShape>> {
protected:
    void SetUp() override {
        engine::log::SetLevel(engine::log::Level::Warning);
        engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
        m_run.emplace();  // each case is a game run of its own
        Game::UI::Localization::Load();
    }
    void TearDown() override {
        m_run.reset();
        engine::FontLibrary::CloseAll();  // measured without a renderer, nothing else closes them
    }
    std::optional<core::RunState> m_run;
};

TEST_P(ScreenFit, EveryLabelFitsOnScreenAndUncovered) {
    const auto& [language, shape] = GetParam();
    ASSERT_TRUE(Game::UI::Localization::HasLanguage(language));
    const std::string where = language + " " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
    std::vector<std::string> faults;
    for (const auto& screen : scenes::screens::Screens()) {
        scenes::screens::ScreenStage stage(shape.width, shape.height, language);
        screen.build(stage);
        scenes::screens::ScreenStage::Step(4);
        for (std::string& f : Faults(screen, where)) faults.push_back(std::move(f));
    }
    std::string all;
    for (const auto& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " label faults:" << all;
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, ScreenFit,
                         ::testing::Combine(::testing::ValuesIn(scenes::screens::Languages()),
                                            ::testing::ValuesIn(kShapes)),
                         [](const auto& info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param).name; });

}  // namespace
}  // namespace uitest
