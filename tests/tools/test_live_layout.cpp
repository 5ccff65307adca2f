// The live layout check over real play: two hours of game time of the
// scripted player in each language and window shape, the frame on screen
// checked every few seconds (labels fit as drawn and lie uncovered on
// screen, no two buttons share a tap). Every fault is printed once with the
// game's state, so a failure reads as the list of what a player would meet.
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

struct Shape {
    const char* name;
    const char* size;
};
constexpr Shape kShapes[] = {{"Phone", "540x960"}, {"TallPhone", "720x1600"}, {"Desktop", "1280x720"}};
// By code, as a player's system names them.
constexpr const char* kLanguages[] = {"en", "fr", "de", "it", "es", "pt", "ja"};

class LiveLayout : public ::testing::TestWithParam<std::tuple<const char*, Shape>> {};

TEST_P(LiveLayout, TwoHoursOfPlayMeetNoLayoutFault) {
    const auto& [language, shape] = GetParam();
    const testsupport::RunResult run =
        testsupport::RunTollway({"simulate", "--hours", "2", "--check-layout", "--language", language, "--size",
                                 shape.size, "--out", "/dev/null"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("layout:"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguageAndShape, LiveLayout,
                         ::testing::Combine(::testing::ValuesIn(kLanguages), ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// A language the game does not ship is refused before the run starts.
TEST(LiveLayoutOptions, AnUnknownLanguageIsRefused) {
    const testsupport::RunResult bad = testsupport::RunTollway(
        {"simulate", "--hours", "0.02", "--check-layout", "--language", "xx", "--out", "/dev/null"});
    EXPECT_EQ(bad.exitCode, 2) << bad.err;
    EXPECT_NE(bad.err.find("--language: 'xx'"), std::string::npos) << bad.err;
}

}  // namespace
