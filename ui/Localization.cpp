// Loading and look-up of the localization tables.
#include "ui/Localization.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/RunState.h"
#include "data/Language.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace Game::UI {

namespace {

// Keeps the language tables in memory and turns terms into text. Load fills one shared state, with
// a table per language, and the look-ups read from it: first the asked language, then English,
// then the term itself. Before the first Load there are no tables, so look-ups return the term
// unchanged and no missing-term warning is logged. The state comes from core::CurrentRun each time
// it is needed.
struct State {
    std::map<std::string, std::map<std::string, std::string>, std::less<>> tables;
    std::string current = "English";
    bool loaded = false;
    // Terms already warned about, so a label that asks again and again logs one line; Load empties
    // it.
    std::set<std::string, std::less<>> reportedMissing;
};

State& S() { return core::CurrentRun<State>(); }

const std::string kEnglish = "English";

}  // namespace

size_t Localization::Load(const std::string& folder) {
    namespace fs = std::filesystem;
    State& s = S();
    // Pointers handed out by Table become invalid here.
    s.tables.clear();
    s.reportedMissing.clear();
    const fs::path dir = folder.empty() ? fs::path(engine::Paths::contentPath()) / "localization" : fs::path(folder);
    for (std::string_view name : Types::kLanguageNames) {
        const fs::path file = dir / (std::string(name) + ".json");
        // A table is tens of kilobytes; a FIFO or a huge file in its place is
        // refused instead of read forever.
        const engine::Files::ReadResult read =
            engine::Files::ReadBounded(file.string(), uint64_t{4} << 20, "a localization table");
        // A language without a file is left out with no log line; other failures go to the handler
        // below.
        if (read.status == engine::Files::ReadStatus::Missing) continue;
        try {
            if (!read.ok()) throw std::runtime_error(read.error);
            const nlohmann::json doc = nlohmann::json::parse(read.bytes);
            if (!doc.is_object()) throw std::runtime_error("the table is not an object");
            std::map<std::string, std::string> table;
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                if (!it.value().is_string()) {
                    engine::log::Warning("Localization: " + file.string() + ": term \"" + it.key() +
                                         "\" is not a string, skipped");
                    continue;
                }
                table[it.key()] = it.value().get<std::string>();
            }
            // Stored only after the whole file has been read, so a failed file leaves no
            // half-filled table behind.
            s.tables[std::string(name)] = std::move(table);
        } catch (const std::exception& e) {
            engine::log::Error("Localization: cannot read " + file.string() + ": " + e.what());
        }
    }
    s.loaded = true;
    // The chosen language survives a reload if its table is still there; otherwise English is
    // chosen, even when English did not load either.
    if (!s.tables.count(s.current)) s.current = kEnglish;
    return s.tables.size();
}

bool Localization::loaded() { return S().loaded; }

const std::string& Localization::CurrentLanguage() { return S().current; }

bool Localization::HasLanguage(std::string_view name) { return S().tables.find(name) != S().tables.end(); }

bool Localization::SetCurrentLanguage(std::string_view name) {
    if (!HasLanguage(name)) {
        engine::log::Warning("Localization: no table for language \"" + std::string(name) + "\"");
        return false;
    }
    S().current = std::string(name);
    return true;
}

// The map orders the names alphabetically, whatever order they were loaded in.
std::vector<std::string> Localization::Languages() {
    std::vector<std::string> out;
    for (auto& [name, table] : S().tables) out.push_back(name);
    return out;
}

// Null when the language is not loaded. The pointer holds until the next Load.
const std::map<std::string, std::string>* Localization::Table(std::string_view language) {
    auto it = S().tables.find(language);
    return it == S().tables.end() ? nullptr : &it->second;
}

bool Localization::HasTerm(std::string_view term, std::string_view language) {
    const auto* t = Table(language);
    return t && t->count(std::string(term));
}

std::string Localization::Get(std::string_view term, std::string_view language) {
    if (const auto* t = Table(language)) {
        if (auto it = t->find(std::string(term)); it != t->end()) return it->second;
    }
    // English was just searched when it is the asked language, so it is not searched twice.
    if (language != kEnglish) {
        if (const auto* en = Table(kEnglish)) {
            if (auto it = en->find(std::string(term)); it != en->end()) return it->second;
        }
    }
    State& s = S();
    if (s.loaded && s.reportedMissing.insert(std::string(term)).second)
        engine::log::Warning("Localization: missing term \"" + std::string(term) + "\"");
    return std::string(term);
}

std::string Localization::Get(std::string_view term) { return Get(term, S().current); }

}  // namespace Game::UI
