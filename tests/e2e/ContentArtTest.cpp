// The shipped pictures draw everything they hold. The SVG rasteriser draws
// shapes only and silently drops <text> elements, so a word written into a
// picture (the splash title, the booth's sign, the ad badge) never reaches
// the screen; words belong in text labels or must be outlined to paths.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {
namespace {

TEST(ContentArt, NoPictureReliesOnSvgText) {
    namespace fs = std::filesystem;
    std::vector<std::string> offenders;
    for (const auto& entry : fs::recursive_directory_iterator(TOLLWAY_CONTENT_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("<text") != std::string::npos)
            offenders.push_back(fs::relative(entry.path(), TOLLWAY_CONTENT_DIR).string());
    }
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

}  // namespace
}  // namespace e2e
