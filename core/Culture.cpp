// The cultures the game can format numbers with, and the current one.
#include "core/Culture.h"

namespace Game {

namespace {
// The static is built on first use, so a caller running during the set-up of other statics still
// gets a ready value, the default en-US culture.
Culture& CurrentStorage() {
    static Culture current;
    return current;
}
}  // namespace

const std::vector<Culture>& Culture::SpecificCultures() {
    static const std::vector<Culture> cultures = {
        {"de-DE", "German (Germany)", ','},         {"en-US", "English (United States)", '.'},
        {"en-GB", "English (United Kingdom)", '.'}, {"es-ES", "Spanish (Spain)", ','},
        {"fr-FR", "French (France)", ','},          {"it-IT", "Italian (Italy)", ','},
        {"ja-JP", "Japanese (Japan)", '.'},         {"pt-BR", "Portuguese (Brazil)", ','},
        {"pt-PT", "Portuguese (Portugal)", ','},
    };
    return cultures;
}

// Compares names exactly, case included: "fr-FR" is found, "fr-fr" gives nullopt. The result is a
// copy of the table entry.
std::optional<Culture> Culture::Find(std::string_view name) {
    for (const Culture& c : SpecificCultures()) {
        if (c.name() == name) return c;
    }
    return std::nullopt;
}

// Refers to the one stored culture, so a held reference shows later SetCurrent changes.
const Culture& Culture::Current() { return CurrentStorage(); }

void Culture::SetCurrent(Culture culture) { CurrentStorage() = std::move(culture); }

}  // namespace Game
