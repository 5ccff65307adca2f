// The JSON form: float text, defaults for members a file lacks, and clear
// errors for documents that do not describe a record of the schema.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using namespace nrbftest;

TEST(JsonForm, FloatsUseShortestRoundTripTextWithAPointOrExponent) {
    // 3.0 and 16777216.0 would be bare integers without the added point, and a JSON parser would
    // then read them back as integers instead of floats.
    const std::pair<float, const char*> cases[] = {
        {3.0f, "3.0"},    {0.1f, "0.1"},   {-0.02f, "-0.02"},           {912.5f, "912.5"},
        {1e20f, "1e+20"}, {-0.0f, "-0.0"}, {16777216.0f, "16777216.0"},
    };
    for (auto [v, text] : cases) {
        EXPECT_EQ(nrbf::JsonConverter::FormatFloat(v), text);
        // Negative zero equals positive zero here, so only the text comparison above checks that
        // the sign is kept.
        EXPECT_EQ(std::strtof(text, nullptr), v);
    }
}

TEST(JsonForm, MembersMissingFromTheFileReadAsDefaults) {
    auto old = nrbf::MakeClass("Game.GameDatas+MissionPackData", "L");  // no members at all
    auto root = nrbf::MakeClass("Game.GameDatas+SavedDatas", "L");
    // This record is present but empty, which shows that defaults are filled in at every level
    // reached: its "missions" must come out as null, while "Farms", absent from the root itself,
    // does too.
    root->Add("currentMissionPack", nrbf::MemberType::OfClass("Game.GameDatas+MissionPackData", "L"),
              nrbf::ObjectPtr(old));
    root->Add("xp", nrbf::MemberType::OfClass("System.Numerics.BigInteger", "N"),
              std::monostate{});  // a struct read as null
    const auto doc = nrbf::JsonConverter(GameSchema()).ToJson(root);
    EXPECT_EQ(doc["value"]["level"], 0);
    EXPECT_EQ(doc["value"]["GDPRConsent"], false);
    EXPECT_EQ(doc["value"]["coins"], "0");
    EXPECT_EQ(doc["value"]["xp"], "0");
    EXPECT_TRUE(doc["value"]["Farms"].is_null());
    EXPECT_TRUE(doc["value"]["currentMissionPack"]["missions"].is_null());
    // The root sets two members and the output has 34, so the rest come from the schema. Adding a
    // member to this record's definition changes the number.
    EXPECT_EQ(doc["value"].size(), 34u);
}

TEST(JsonForm, BadDocumentsAreRejectedWithTheirPath) {
    const nrbf::JsonConverter converter(GameSchema());
    // The second text must appear in the error, and for nested values it includes the path, as in
    // Farms[0].upgrades[0]. A misspelt key such as "levle" has to be an error, since dropping it
    // would lose the value unnoticed. The capacity case lists two items but claims room for one.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1])", "root"},
        {R"({"type": "No.Such", "value": {}})", "unknown record class"},
        {R"({"type": "System.String", "value": 5})", "string"},
        {R"({"type": "Game.GameDatas+SavedDatas", "value": {"levle": 3}})", "unknown member \"levle\""},
        {R"({"type": "Game.GameDatas+SavedDatas", "value": {"level": 1.5}})", "level: expected an integer"},
        {R"({"type": "Game.GameDatas+SavedDatas", "value": {"sessionCount": -1}})",
         "sessionCount: integer out of range"},
        {R"({"type": "Game.GameDatas+SavedDatas", "value": {"coins": "12x"}})", "coins"},
        {R"({"type": "Game.GameDatas+SavedDatas", "value": {"unlockedFarms": [1, 2], "unlockedFarms#capacity": 1}})",
         "capacity below"},
        {R"({"type": "Game.GameDatas+SavedDatas", "value": {"level#capacity": 4}})", "only lists"},
        {R"({"type": "Game.GameDatas+SavedDatas", "value": {"Farms": [{"upgrades": ["a"]}]}})", "Farms[0].upgrades[0]"},
        {R"({"type": "SDKBundle.CPSaveSystem+CPSaveData", "value": {"AdsDisplayNumbers": [[1]]}})", "[key, value]"},
    };
    for (auto [text, message] : cases) {
        try {
            converter.FromJson(nrbf::Json::parse(text));
            // Reached only if the document was accepted. It records the failure without throwing,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted " << text;
        } catch (const nrbf::ConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(JsonForm, NonFiniteFloatsSurviveTheRoundTrip) {
    const nrbf::JsonConverter converter(GameSchema());
    // JSON has no number literals for NaN or the infinities, so they travel as strings.
    const auto doc = nrbf::Json::parse(
        R"({"type": "Game.GameDatas+SavedDatas", "value": {"distance": "NaN", "jackpotProgress": "-Infinity"}})");
    // Goes from JSON to records to bytes and back again, so the converter, writer and reader must
    // all keep the values. The results are compared as text because NaN is not equal to itself.
    const auto back = converter.ToJson(nrbf::Read(nrbf::Write(converter.FromJson(doc))));
    EXPECT_EQ(back["value"]["distance"], "NaN");
    EXPECT_EQ(back["value"]["jackpotProgress"], "-Infinity");
}

}  // namespace

// A class name from a file reaches the error message (and the log) escaped
// and cut short: a newline cannot forge a log line, nor an escape sequence
// colour the terminal.
TEST(JsonForm, ClassNamesFromTheFileAreEscapedInErrors) {
    const nrbf::JsonConverter converter(nrbftest::GameSchema());
    const std::string hostile = "Evil\n[Error] forged\x1b[2J" + std::string(100000, 'x');
    // Writing and reading the record first makes the name arrive the way a file would deliver it,
    // and shows that the reader accepts it; the error belongs to the converter.
    const nrbf::ObjectPtr root = nrbf::Read(nrbf::Write(nrbf::MakeClass(hostile, "L")));
    try {
        (void)converter.ToJson(root);
        ADD_FAILURE() << "accepted";
    } catch (const nrbf::ConvertError& e) {
        const std::string message = e.what();
        // The doubled backslashes expect visible characters: a backslash and an n in place of the
        // newline, and \x1b spelled out in place of the escape byte.
        EXPECT_NE(message.find("Evil\\n[Error] forged\\x1b[2J"), std::string::npos) << message;
        EXPECT_EQ(message.find_first_of("\n\x1b"), std::string::npos);
        // The name is over 100,000 characters long, so staying under 400 proves that it was cut.
        EXPECT_LT(message.size(), 400u);
    }
    // The list and dictionary readers name the record the same way.
    auto notAList = nrbf::MakeClass(hostile, "L");
    try {
        (void)nrbf::ReadList(*notAList);
        // ReadList reports a FormatError, not the converter's ConvertError, so this path needs a
        // check of its own.
        ADD_FAILURE() << "accepted";
    } catch (const nrbf::FormatError& e) {
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        EXPECT_LT(std::string(e.what()).size(), 400u);
    }
}
