// Opens an address in the system's browser or mail program (xdg-open,
// started directly, never through a shell). Only http, https and mailto
// addresses are opened; anything else, or text with control characters, is
// refused and logged, because the addresses come from settings and
// downloaded campaigns.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class UrlOpener {
public:
    // False when the address was refused or the opener could not start.
    static bool Open(std::string_view url);
    static bool IsAllowed(std::string_view url);
    // A page shipped with the game (an existing .html file), as a file://
    // address. Kept apart from Open: addresses from settings and campaigns
    // never name local files, which a desktop may run instead of showing.
    static bool OpenPage(const std::string& htmlFile);
    // "file://" and the absolute path, with every byte outside the unreserved
    // set and '/' percent-encoded.
    static std::string FileAddress(const std::string& absolutePath);

    // When set, receives the accepted address instead of the system opener
    // (tests, headless runs).
    static inline std::function<bool(const std::string&)> hook;
};

}  // namespace engine
