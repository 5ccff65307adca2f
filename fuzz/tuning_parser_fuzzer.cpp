// libFuzzer target for the remote tuning document's parser: the check that
// decides whether a download may replace the offline cache, and the reading
// of the rating prompt's pacing and the overrides. Whatever the check
// accepts must also read without an error through the same steps the game
// applies, so a document that passed can never fail half-way at start-up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/VeltraneRemoteDataParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string problem = Game::Tuning::Problem(text);
    if (!problem.empty()) return 0;
    try {
        const nlohmann::json document = nlohmann::json::parse(text);
        if (!document.is_object()) std::abort();
        Game::Tuning::ReadPacing(document);
        Game::TuningValues values;
        if (auto it = document.find("defaultValues"); it != document.end()) values.Override(*it);
        if (auto it = document.find("ABTests"); it != document.end()) {
            for (const auto& group : *it) {
                Game::TuningValues copy = values;
                copy.Override(group);
            }
        }
    } catch (...) {
        std::abort();  // accepted, then refused: the check and the game disagree
    }
    return 0;
}
