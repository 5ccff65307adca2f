// The progress record written and read directly, without building an object
// graph: the bytes are the same as the general writer's for the record's
// graph, and the reader takes only the layout the game (and the runtime it
// came from) writes. Anything else is left to the general reader.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "data/SavedDatas.h"
#include "nrbf/Reader.h"

namespace Game {

class SaveCodec {
public:
    // nullopt for a library name the direct writer does not lay out (empty,
    // or the numerics library's own name); the caller writes the graph then.
    static std::optional<std::vector<uint8_t>> Encode(const SavedDatas& data, std::string_view library);

    // The record when the bytes are in the game's own layout: header, the
    // game's and the numerics library as ids 2 and 3, every class in its
    // current member order, top-level records in the order they are first
    // referred to. nullopt for anything else (an older layout, another
    // order, a shared record, malformed or over-limit bytes): the general
    // reader then decides, with its own error messages.
    static std::optional<SavedDatas> TryDecode(std::span<const uint8_t> bytes, const nrbf::ReadLimits& limits = {});
};

}  // namespace Game
