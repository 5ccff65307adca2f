// Untrusted text in log lines: one line per message whatever the text holds,
// no terminal control sequences, and a bounded length.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using engine::log::Untrusted;

TEST(LogUntrusted, EscapesWhatCouldForgeOrColourALine) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Game.GameDatas+Farm", "Game.GameDatas+Farm"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"x\n[Error] forged line", "x\\n[Error] forged line"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"quote \" and \\ back", "quote \\\" and \\\\ back"},
        {"\x7f", "\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 text stays readable
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},                    // C1 CSI
        {"\xe2\x80\xa8", "\\xe2\\x80\\xa8"},  // line separator
        {"\xff\xc3", "\\xff\\xc3"},           // not UTF-8
        {"\xc0\x8a", "\\xc0\\x8a"},           // overlong newline
    };
    for (const Case& c : cases) EXPECT_EQ(Untrusted(c.in), c.out) << c.in;
}

TEST(LogUntrusted, CapsTheLengthAndSaysHowMuchWasLeftOut) {
    const std::string big(128 * 1024, 'A');
    const std::string out = Untrusted(big);
    EXPECT_EQ(out, std::string(engine::log::kUntrustedTextLimit, 'A') + "...(" +
                       std::to_string(big.size() - engine::log::kUntrustedTextLimit) + " more bytes)");
    // Escapes are never cut in half, nor are UTF-8 characters.
    EXPECT_EQ(Untrusted("ab\n", 3), "ab...(1 more bytes)");
    EXPECT_EQ(Untrusted("a\xc3\xa9", 2), "a...(2 more bytes)");
    EXPECT_EQ(Untrusted("", 0), "");
}

}  // namespace
