// libFuzzer target for the NRBF reader. Whatever the reader accepts is also
// pushed through the JSON converter with the game's record definitions and,
// when that succeeds, written and read again: the save tools take that path
// with files players send in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "crosspromo/CPSaveSchema.h"
#include "data/save/SaveSchemas.h"
#include "nrbf/Nrbf.h"

namespace {

const nrbf::JsonConverter& Converter() {
    static const nrbf::JsonConverter converter = [] {
        nrbf::Schema s = Game::SaveSchemas::PlayerSave();
        s.Merge(SDKBundle::CPSaveSchema::Get());
        return nrbf::JsonConverter(s);
    }();
    return converter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto result = nrbf::Reader().TryRead(std::span<const uint8_t>(data, size));
    if (!result.ok()) {
        if (!result.error || result.error->offset() > size) std::abort();
        return 0;
    }
    // Any accepted graph can be written again and reads back.
    const auto bytes = nrbf::Write(result.root);
    if (!nrbf::Reader().TryRead(bytes).ok()) std::abort();
    try {
        const nrbf::Json doc = Converter().ToJson(result.root);
        const auto again = nrbf::Write(Converter().FromJson(doc));
        if (Converter().ToJson(nrbf::Read(again)) != doc) std::abort();
    } catch (const nrbf::ConvertError&) {}
    return 0;
}
