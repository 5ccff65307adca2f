// Conversion between the progress record and the save file's object graph
// (MS-NRBF): class and member names, member types, the platform list and
// money records, and the rules for members an older file does not carry.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/SavedDatas.h"
#include "nrbf/Object.h"
#include "nrbf/RuntimeTypes.h"

namespace Game {

// A graph that decodes as NRBF but is not a progress record we can use
// (wrong root class, a member of the wrong type, a malformed list).
class SaveGraphError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveGraph {
public:
    // The root object of a save file. The library name is recorded for the
    // game's classes; readers ignore it.
    static nrbf::ObjectPtr ToGraph(const SavedDatas& data, std::string_view library = nrbf::kDefaultGameLibrary);
    // Throws SaveGraphError. Members the file lacks read as absent, 0 or
    // false; nothing is repaired here (that is the migration's job).
    static SavedDatas FromGraph(const nrbf::ObjectPtr& root);

    // Whole-file helpers. FromBytes throws nrbf::FormatError for bytes that
    // are not NRBF and SaveGraphError for a graph that is not a record.
    static std::vector<uint8_t> ToBytes(const SavedDatas& data, std::string_view library = nrbf::kDefaultGameLibrary);
    static SavedDatas FromBytes(std::span<const uint8_t> bytes);

    // A station list can name the same station record from every slot, and
    // each slot is copied out; reading stops after this many stations (no
    // configuration may have more) and this many entries of a station's
    // lists, so the copying is bounded by the game, not by the file.
    static constexpr size_t kMaxFarmsRead = 100;
    static constexpr size_t kMaxFarmListRead = 1024;

    // Capacity the platform list reaches when its entries are added one by
    // one from empty (0, 4, 8, 16, ...), so written lists look like the ones
    // the game has always written.
    static int32_t ListCapacity(size_t size);
};

}  // namespace Game
