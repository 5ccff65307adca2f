// `tollway save dump|write`: every fixture written by the .NET runtime dumps to
// the JSON that states its value, writing that JSON back gives a file that dumps
// the same, and bad input is refused with exit code 2.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The exit code starts at -1, so a result that was never filled in cannot pass for success.
struct CommandResult {
    int exitCode = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, which json::parse then rejects by throwing.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Floats are compared as 32-bit floats after parsing, integers and text exactly:
// that is the equality the fixtures' JSON form promises.
::testing::AssertionResult SameValue(const json& a, const json& b, const std::string& path) {
    // Floats come before the type check because 1 and 1.0 have different JSON types but count as
    // equal here. After narrowing, 0.1 and 0.10000000149 are the same 32-bit float and match as
    // well.
    if (a.is_number_float() || b.is_number_float()) {
        // Reading a double from text or null would throw, so a float set against a non-number is
        // reported as a difference first.
        if (!a.is_number() || !b.is_number())
            return ::testing::AssertionFailure() << path << ": " << a.dump() << " vs " << b.dump();
        if (static_cast<float>(a.get<double>()) != static_cast<float>(b.get<double>()))
            return ::testing::AssertionFailure() << path << ": " << a.dump() << " vs " << b.dump();
        return ::testing::AssertionSuccess();
    }
    // The parser stores negative and non-negative integers as different types. Both sides come
    // from parsed text, so equal integers still have equal types here.
    if (a.type() != b.type()) return ::testing::AssertionFailure() << path << ": " << a.dump() << " vs " << b.dump();
    if (a.is_object()) {
        // Equal member counts, together with every key of a being found in b, mean that the key
        // sets are the same. The order of members does not matter.
        if (a.size() != b.size()) return ::testing::AssertionFailure() << path << ": member count differs";
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) return ::testing::AssertionFailure() << path << ": missing " << it.key();
            // The path grows with each level, for example to $.value.coins, so a failure deep in
            // the document says where it is. The first difference ends the comparison.
            auto r = SameValue(it.value(), b.at(it.key()), path + "." + it.key());
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << path << ": length differs";
        for (size_t i = 0; i < a.size(); ++i) {
            auto r = SameValue(a[i], b[i], path + "[" + std::to_string(i) + "]");
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    // Only text, booleans, integers and null get this far, and they must match exactly.
    if (a != b) return ::testing::AssertionFailure() << path << ": " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
}

class SaveCommandTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The name holds only the process id, so tests in one process use the same path one after
        // another, and TearDown empties it between them.
        m_dir = fs::temp_directory_path() / ("tollway_savecmd_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The arguments come as one string that is split into words, which is why callers put single
    // quotes around paths.
    CommandResult Save(const std::string& args) {
        std::vector<std::string> argv{"save"};
        for (std::string& w : testsupport::Words(args)) argv.push_back(std::move(w));
        const testsupport::RunResult run = testsupport::RunTollway(argv);
        return CommandResult{run.exitCode, run.out, run.err};
    }

    static fs::path Fixture(const std::string& name) { return testsupport::NrbfFixture(name); }

    fs::path m_dir;
};

TEST_P(SaveCommandTest, DumpMatchesFixtureAndWriteRoundTrips) {
    REQUIRE_FIXTURES();
    const std::string name = GetParam();
    const json expected = json::parse(Slurp(Fixture(name + ".json")));

    // The exit code is asserted before the output is parsed, so a failed command shows its own
    // message instead of a JSON exception.
    CommandResult dump = Save("dump '" + Fixture(name + ".nrbf").string() + "'");
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_TRUE(SameValue(json::parse(dump.out), expected, "$"));

    const fs::path written = m_dir / (name + ".nrbf");
    // The file is written from the fixture's JSON, not from the dump above. It is then judged by
    // what it dumps to, so its bytes may differ from the original fixture.
    CommandResult write = Save("write '" + Fixture(name + ".json").string() + "' '" + written.string() + "'");
    ASSERT_EQ(write.exitCode, 0) << write.err;
    CommandResult again = Save("dump '" + written.string() + "'");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(SameValue(json::parse(again.out), expected, "$"));
}

// Each name stands for a pair of fixtures, the .nrbf file and the .json file that states its
// value.
INSTANTIATE_TEST_SUITE_P(Fixtures, SaveCommandTest,
                         ::testing::Values("saved_fresh", "saved_midgame", "saved_legacy", "saved_nulls",
                                           "saved_otherlib", "tuning_cache", "cpdata_full", "cpdata_empty",
                                           "cpdata_former_ns"));

// The empty subclass gives the TEST_F cases a suite of their own next to the parameterised one.
// Their bodies must not call GetParam, as no parameter is set for them.
class SaveCommandErrors : public SaveCommandTest {};

TEST_F(SaveCommandErrors, BadFilesAndUsageExitTwoWithAMessage) {
    REQUIRE_FIXTURES();
    const std::string bytes = Slurp(Fixture("saved_midgame.nrbf"));
    // Half of a real save starts out valid and then breaks off, unlike the garbage file, which is
    // wrong from its first byte.
    std::ofstream(m_dir / "truncated.sav", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(m_dir / "garbage.sav", std::ios::binary) << "not a save file at all";
    std::ofstream(m_dir / "bad.json") << R"({"type": "Game.GameDatas+SavedDatas", "value": {"coins": []}})";
    std::ofstream(m_dir / "unknown.json") << R"({"type": "Some.Other.Type", "value": {}})";

    // The first three cases are unreadable saves, the next two are JSON that cannot be written as
    // a save, and the last two are usage errors.
    struct Case {
        std::string args;
    } cases[] = {
        {"dump '" + (m_dir / "truncated.sav").string() + "'"},
        {"dump '" + (m_dir / "garbage.sav").string() + "'"},
        {"dump '" + (m_dir / "missing.sav").string() + "'"},
        {"write '" + (m_dir / "bad.json").string() + "' '" + (m_dir / "o1.sav").string() + "'"},
        {"write '" + (m_dir / "unknown.json").string() + "' '" + (m_dir / "o2.sav").string() + "'"},
        {"frobnicate"},
        {""},
    };
    for (const auto& c : cases) {
        CommandResult r = Save(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_FALSE(r.err.empty()) << c.args;
    }
    // A refused write leaves nothing behind.
    EXPECT_FALSE(fs::exists(m_dir / "o1.sav"));
    EXPECT_FALSE(fs::exists(m_dir / "o2.sav"));
}

// A save far over any real size is refused like a corrupt one, as soon as
// its size is known (the file here is sparse: 256 MiB on paper).
TEST_F(SaveCommandErrors, OversizedFileIsRefusedUnread) {
    const fs::path big = m_dir / "big.sav";
    // The file begins with the bytes of a real save, so its start gives no reason to refuse it.
    // The stream must be closed, at the end of this statement, before the file is stretched.
    std::ofstream(big, std::ios::binary) << Slurp(Fixture("saved_midgame.nrbf"));
    fs::resize_file(big, 256u << 20);
    CommandResult r = Save("dump '" + big.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    // The limit is 4 MiB and the file is 64 times that. Matching this text tells a refusal for
    // size from a parse error, which would also exit with 2.
    EXPECT_NE(r.err.find("longer than the limit of 4194304 bytes"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
