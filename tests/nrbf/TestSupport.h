// Helpers shared by the nrbf suites: fixture loading, the combined schema of
// the game's files, and the fixtures' semantic JSON comparison.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crosspromo/CPSaveSchema.h"
#include "data/save/SaveSchemas.h"
#include "nrbf/Nrbf.h"

namespace nrbftest {

// Adds no extension, so callers pass the full file name. TOLLWAY_FIXTURES_DIR must be defined when
// compiling anything that includes this header.
inline std::string FixturePath(const std::string& name) { return std::string(TOLLWAY_FIXTURES_DIR) + "/nrbf/" + name; }

// Binary mode keeps line-ending bytes unchanged. The check is an EXPECT because ASSERT can't be
// used in a function that returns a value, so an unreadable file records a failure and the caller
// goes on with an empty vector.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline nrbf::Json ReadJson(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    return nrbf::Json::parse(in);
}

// Joins the player save's records and the cross-promotion records, so that one converter handles
// documents of either kind.
inline nrbf::Schema GameSchema() {
    nrbf::Schema s = Game::SaveSchemas::PlayerSave();
    s.Merge(SDKBundle::CPSaveSchema::Get());
    return s;
}

// Floats compare as 32-bit floats, integers exactly, members in order.
inline ::testing::AssertionResult SameJson(const nrbf::Json& actual, const nrbf::Json& expected,
                                           const std::string& path = "") {
    // The expected value's type picks the comparison, so an expected 3.0 does not accept an actual
    // 3.
    if (expected.is_number_float()) {
        if (!actual.is_number_float())
            return ::testing::AssertionFailure() << path << ": expected a float, got " << actual.dump();
        // Narrowing both sides lets different spellings of one float match: 0.1 and
        // 0.10000000149011612 are the same 32-bit value.
        if (static_cast<float>(actual.get<double>()) != static_cast<float>(expected.get<double>()))
            return ::testing::AssertionFailure() << path << ": " << actual.dump() << " != " << expected.dump();
        return ::testing::AssertionSuccess();
    }
    if (expected.is_number_integer()) {
        if (!actual.is_number_integer() || actual.get<int64_t>() != expected.get<int64_t>())
            return ::testing::AssertionFailure() << path << ": " << actual.dump() << " != " << expected.dump();
        return ::testing::AssertionSuccess();
    }
    if (expected.is_object()) {
        if (!actual.is_object()) return ::testing::AssertionFailure() << path << ": expected an object";
        std::vector<std::string> ak, ek;
        for (auto it = actual.begin(); it != actual.end(); ++it) ak.push_back(it.key());
        for (auto it = expected.begin(); it != expected.end(); ++it) ek.push_back(it.key());
        // Comparing the key lists first also guards the loop below, because looking up a missing
        // key in a const object is undefined.
        if (ak != ek)
            return ::testing::AssertionFailure()
                   << path << ": members differ: " << nrbf::Json(ak).dump() << " vs " << nrbf::Json(ek).dump();
        // The path grows with each level and the first mismatch is returned as it is, so a failure
        // reads like ".value.Farms[0].level: 2 != 3".
        for (const auto& k : ek)
            if (auto r = SameJson(actual[k], expected[k], path + "." + k); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (expected.is_array()) {
        // Equal sizes are needed before the loop indexes both arrays by the same i.
        if (!actual.is_array() || actual.size() != expected.size())
            return ::testing::AssertionFailure() << path << ": " << actual.dump() << " != " << expected.dump();
        for (size_t i = 0; i < expected.size(); ++i)
            if (auto r = SameJson(actual[i], expected[i], path + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    // Strings, booleans and null end up here and must match in both type and value.
    if (actual != expected)
        return ::testing::AssertionFailure() << path << ": " << actual.dump() << " != " << expected.dump();
    return ::testing::AssertionSuccess();
}

// Base names without an extension; the user of the list appends the one it needs, such as ".nrbf".
inline const char* const kFixtures[] = {"saved_fresh", "saved_midgame",  "saved_legacy",
                                        "saved_nulls", "saved_otherlib", "tuning_cache",
                                        "cpdata_full", "cpdata_empty",   "cpdata_former_ns"};

}  // namespace nrbftest
