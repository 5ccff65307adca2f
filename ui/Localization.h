// Localization: the texts of the interface in every shipped language, read
// from one JSON table per language ("<content>/localization/<Language>.json",
// an object of term -> text). Knows the current language by name, whether a
// language exists, and turns a term into the text of the current language,
// falling back to English and then to the term itself so a missing
// translation shows up as readable English instead of a blank label.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Game::UI {

class Localization {
public:
    // Loads every table found in the folder (the content's "localization"
    // folder when empty). Files that do not parse are logged and skipped.
    // Returns the number of languages loaded.
    static size_t Load(const std::string& folder = {});
    static bool loaded();

    static const std::string& CurrentLanguage();
    static bool HasLanguage(std::string_view name);
    // Switches to a loaded language; an unknown name is logged and ignored.
    static bool SetCurrentLanguage(std::string_view name);
    static std::vector<std::string> Languages();

    // Text of a term in the current language.
    static std::string Get(std::string_view term);
    // Same, in a given language (no fall-back to the current one).
    static std::string Get(std::string_view term, std::string_view language);
    // Whether the language's own table holds the term.
    static bool HasTerm(std::string_view term, std::string_view language);
    static const std::map<std::string, std::string>* Table(std::string_view language);
};

// Shorthand used by the interface code.
inline std::string Tr(std::string_view term) { return Localization::Get(term); }

}  // namespace Game::UI
