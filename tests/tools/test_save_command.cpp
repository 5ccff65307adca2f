// `tollway save dump|write`: every fixture written by the .NET runtime dumps to
// the JSON that states its value, writing that JSON back gives a file that dumps
// the same, and bad input is refused with exit code 2.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs `tollway save` and judges it by exit code, output text and the files left in a scratch
// folder. The parameterised test dumps a fixture, compares the parsed JSON with the stated one
// through SameValue, then writes a save from the stated JSON and dumps that too. The error suite
// inherits the same folder and helpers but runs once per test, and feeds the command damaged
// files, special files and bad arguments. Commands go through Save, which turns one line of text
// into an argument list.
struct CommandResult {
    int exitCode = -1;
    std::string out, err;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so a wrong path shows up later as a parse failure or a mismatch.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Floats are compared as 32-bit floats after parsing, integers and text exactly:
// that is the equality the fixtures' JSON form promises.
::testing::AssertionResult SameValue(const json& a, const json& b, const std::string& path) {
    // This must come before the type check, because 3 and 3.0 parse to different JSON types yet
    // count as equal here. Narrowing both sides makes 0.1 equal to 0.10000000149011612, since both
    // round to the same 32-bit float.
    if (a.is_number_float() || b.is_number_float()) {
        if (!a.is_number() || !b.is_number())
            return ::testing::AssertionFailure() << path << ": " << a.dump() << " vs " << b.dump();
        if (static_cast<float>(a.get<double>()) != static_cast<float>(b.get<double>()))
            return ::testing::AssertionFailure() << path << ": " << a.dump() << " vs " << b.dump();
        return ::testing::AssertionSuccess();
    }
    // The library keeps signed and unsigned integers as separate types, and its parser picks one
    // by the sign in the text. Both arguments should therefore come from json::parse; a value
    // built in code from a plain int 5 is signed and would not match a parsed 5.
    if (a.type() != b.type()) return ::testing::AssertionFailure() << path << ": " << a.dump() << " vs " << b.dump();
    if (a.is_object()) {
        // Equal sizes plus every key of a found in b mean equal key sets, so no second loop over b
        // is needed.
        if (a.size() != b.size()) return ::testing::AssertionFailure() << path << ": member count differs";
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) return ::testing::AssertionFailure() << path << ": missing " << it.key();
            // The path grows with the recursion, for example from "$" to "$.list[2]", and the
            // first mismatch is returned as it is, so the message points at the innermost value
            // that differs.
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
    // What is left here is text, booleans, integers and null, compared exactly.
    if (a != b) return ::testing::AssertionFailure() << path << ": " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
}

class SaveCommandTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // reuse the same name one after another, which works because TearDown removes the folder
        // each time.
        m_dir = fs::temp_directory_path() / ("tollway_savecmd_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Callers put single quotes around paths in args so that each stays one argument after the
    // split into words.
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
    // The expected value comes from the fixture's own JSON and serves both comparisons below, so
    // an error that dump and write share cannot cancel itself out.
    const json expected = json::parse(Slurp(Fixture(name + ".json")));

    CommandResult dump = Save("dump '" + Fixture(name + ".nrbf").string() + "'");
    // Stop here on failure: json::parse throws on output that is not JSON, which would hide the
    // command's own message.
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_TRUE(SameValue(json::parse(dump.out), expected, "$"));

    const fs::path written = m_dir / (name + ".nrbf");
    // The input is the fixture's JSON, not the dump just made, so write is tested apart from how
    // dump formats its text. The saves are compared by what they dump, not byte by byte.
    CommandResult write = Save("write '" + Fixture(name + ".json").string() + "' '" + written.string() + "'");
    ASSERT_EQ(write.exitCode, 0) << write.err;
    CommandResult again = Save("dump '" + written.string() + "'");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(SameValue(json::parse(again.out), expected, "$"));
}

// Each name stands for a pair of fixtures, name.nrbf and name.json; a new entry needs both.
INSTANTIATE_TEST_SUITE_P(Fixtures, SaveCommandTest,
                         ::testing::Values("saved_fresh", "saved_midgame", "saved_legacy", "saved_nulls",
                                           "saved_otherlib", "tuning_cache", "cpdata_full", "cpdata_empty",
                                           "cpdata_former_ns"));

// A separate suite name lets these tests use TEST_F and run once. GetParam must not be called in
// them, as they have no parameter.
class SaveCommandErrors : public SaveCommandTest {};

TEST_F(SaveCommandErrors, BadFilesAndUsageExitTwoWithAMessage) {
    REQUIRE_FIXTURES();
    const std::string bytes = Slurp(Fixture("saved_midgame.nrbf"));
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before any command reads it.
    std::ofstream(m_dir / "truncated.sav", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(m_dir / "garbage.sav", std::ios::binary) << "not a save file at all";
    // This and unknown.json are well-formed JSON, so the refusal has to come from the value or the
    // type name, not from the JSON parser.
    std::ofstream(m_dir / "bad.json") << R"({"type": "Game.GameDatas+SavedDatas", "value": {"coins": []}})";
    std::ofstream(m_dir / "unknown.json") << R"({"type": "Some.Other.Type", "value": {}})";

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

// Inputs and targets that are not regular files: refused at once by name,
// and the target stays what it was (a device stays a device, a link's
// target keeps its bytes, a folder is no input).
TEST_F(SaveCommandErrors, HostileInputsAndTargetsAreRefusedUntouched) {
    REQUIRE_FIXTURES();
    // This string hides the json type alias for the rest of the test. It is both the input of the
    // writes and the text expected from the final dump.
    const std::string json = Save("dump '" + Fixture("saved_midgame.nrbf").string() + "'").out;
    ASSERT_FALSE(json.empty());
    std::ofstream(m_dir / "save.json") << json;
    // Nothing ever opens the other end, so a plain blocking open of this FIFO would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder");
    fs::create_symlink("/dev/null", m_dir / "devnull");
    const std::string in = "'" + (m_dir / "save.json").string() + "' ";
    struct Case {
        std::string args;
        const char* message;
    } cases[] = {
        {"write '" + (m_dir / "folder").string() + "' '" + (m_dir / "o.sav").string() + "'", "not a regular file"},
        {"write '" + (m_dir / "fifo").string() + "' '" + (m_dir / "o.sav").string() + "'", "not a regular file"},
        {"write '/dev/zero' '" + (m_dir / "o.sav").string() + "'", "not a regular file"},
        {"dump '" + (m_dir / "fifo").string() + "'", "not a regular file"},
        {"write " + in + "'" + (m_dir / "devnull").string() + "'", "not a regular file"},
        {"write " + in + "'" + (m_dir / "folder").string() + "'", "not a regular file"},
        {"write " + in + "'" + (m_dir / "fifo").string() + "'", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CommandResult r = Save(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(m_dir / "o.sav"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "devnull"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_fifo(m_dir / "fifo"));

    // A link to a regular file is written through; a planted temporary of
    // the old fixed name is never followed.
    std::ofstream(m_dir / "victim") << "keep";
    fs::create_symlink(m_dir / "victim", m_dir / "out.sav.tmp");
    std::ofstream(m_dir / "real.sav") << "old";
    fs::create_symlink(m_dir / "real.sav", m_dir / "out.sav");
    CommandResult r = Save("write " + in + "'" + (m_dir / "out.sav").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Slurp(m_dir / "victim"), "keep");
    EXPECT_TRUE(fs::is_symlink(m_dir / "out.sav"));
    // Reading real.sav and not the link shows that the bytes reached the link's target. Plain text
    // comparison is enough, as both dumps come from the same command.
    EXPECT_EQ(Save("dump '" + (m_dir / "real.sav").string() + "'").out, json);
}

// A save far over any real size is refused like a corrupt one, as soon as
// its size is known (the file here is sparse: 256 MiB on paper).
TEST_F(SaveCommandErrors, OversizedFileIsRefusedUnread) {
    const fs::path big = m_dir / "big.sav";
    // The file starts with the bytes of a fixture save, so its size, not a bad beginning, is what
    // the command must object to. 256 MiB is 64 times the limit in the message.
    std::ofstream(big, std::ios::binary) << Slurp(Fixture("saved_midgame.nrbf"));
    fs::resize_file(big, 256u << 20);
    CommandResult r = Save("dump '" + big.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("longer than the limit of 4194304 bytes"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
