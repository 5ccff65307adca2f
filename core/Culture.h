// The display culture used to format numbers on screen: its name and decimal
// separator. The application manager picks one at start; until then numbers
// are written the en-US way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

class Culture {
public:
    Culture() = default;
    Culture(std::string name, std::string englishName, char decimalSeparator)
        : m_name(std::move(name)), m_englishName(std::move(englishName)), m_decimalSeparator(decimalSeparator) {}

    const std::string& name() const { return m_name; }                // "en-US"
    const std::string& englishName() const { return m_englishName; }  // "English (United States)"
    char decimalSeparator() const { return m_decimalSeparator; }
    // Integers are written without group separators, so only the minus sign
    // matters; every culture the game knows writes '-'.
    char negativeSign() const { return '-'; }

    // The specific cultures the platform offers, in listing order.
    static const std::vector<Culture>& SpecificCultures();
    // Looks a culture up by name ("fr-FR"); unknown names give nothing.
    static std::optional<Culture> Find(std::string_view name);

    static const Culture& Current();
    static void SetCurrent(Culture culture);

private:
    std::string m_name = "en-US";
    std::string m_englishName = "English (United States)";
    char m_decimalSeparator = '.';
};

}  // namespace Game
