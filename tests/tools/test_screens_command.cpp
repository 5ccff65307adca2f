// `tollway screens`: one PNG per screen and language at the size asked for,
// an index page naming every picture with no address outside the folder,
// and usage errors refused before anything is built.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs `tollway screens` into a temporary folder and checks the files it leaves. The first test
// decodes each picture to measure it and looks it up in the index page; the second passes broken
// argument lists and expects the usage text.
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(ScreensCommand, WritesEachLanguageOfAScreenAtTheSizeAndAnOfflineIndex) {
    testsupport::TempDir dir;
    const fs::path out = dir / "shots";
    // With merged output the error text arrives in run.out, which is why the failure messages and
    // the usage check read that field.
    const auto run = testsupport::RunTollway(
        {"screens", "--out", out.string(), "--size", "270x480", "--language", "all", "--screen", "leave"},
        testsupport::RunOptions::Merged());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const std::string index = ReadAll(out / "index.html");
    for (const char* language : {"English", "French", "German", "Italian", "Spanish", "Portuguese", "Japanese"}) {
        const std::string file = std::string("leave-") + language + ".png";
        SCOPED_TRACE(file);
        // Decoding the picture proves that it is a readable image and gives its true size; a
        // missing or broken file returns null and stops the test before s is used.
        SDL_Surface* s = IMG_Load((out / file).string().c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_EQ(s->w, 270);
        EXPECT_EQ(s->h, 480);
        SDL_FreeSurface(s);
        EXPECT_NE(index.find("src=\"" + file + "\""), std::string::npos);
    }
    // Reviewed offline: nothing is fetched from elsewhere.
    EXPECT_EQ(index.find("http"), std::string::npos);
}

TEST(ScreensCommand, RefusesBadUsage) {
    testsupport::TempDir dir;
    // "wide" is no size at all, while "10x10" has the right form and must be refused for its
    // value.
    const std::vector<std::vector<std::string>> bad = {
        {"screens"},
        {"screens", "--out"},
        {"screens", "--out", (dir / "a").string(), "--size", "wide"},
        {"screens", "--out", (dir / "a").string(), "--size", "10x10"},
        {"screens", "--out", (dir / "a").string(), "--language", "Klingon"},
        {"screens", "--out", (dir / "a").string(), "--screen", "no_such_screen"},
        {"screens", "--out", (dir / "a").string(), "--bogus"},
    };
    for (const auto& args : bad) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        const auto run = testsupport::RunTollway(args, testsupport::RunOptions::Merged());
        EXPECT_EQ(run.exitCode, 2) << line << "\n" << run.out;
        EXPECT_NE(run.out.find("usage: tollway screens"), std::string::npos) << line;
    }
    // The rows that name an output folder share "a", so one check covers them all.
    EXPECT_FALSE(fs::exists(dir / "a" / "index.html"));
}

}  // namespace
