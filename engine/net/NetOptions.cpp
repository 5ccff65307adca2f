// Registration of the network layer's command-line options.
#include "engine/net/NetOptions.h"

#include <charconv>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/net/Clock.h"
#include "engine/net/Reachability.h"
#include "engine/net/Region.h"

namespace engine {

// Registers three options whose handlers pass the parsed value straight to Reachability, Region
// and Clock through static calls. A handler returns false for a value it does not accept, and the
// setting then stays as it was.
void RegisterNetOptions() {
    Options::Register("--offline", "", "behave as if no network were reachable (no web request leaves the machine)",
                      [](std::string_view) {
                          Reachability::SetOfflineOption(true);
                          return true;
                      });
    Options::Register("--region", "XX", "two-letter region code of the device (default: from the locale)",
                      [](std::string_view v) { return Region::SetOption(v); });
    Options::Register("--utc-offset-seconds", "N", "shift the UTC clock by N seconds (support: reproduce a day change)",
                      [](std::string_view v) {
                          int64_t n = 0;
                          auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                          // Both tests are needed: from_chars stops at the first character it
                          // cannot use, so "12h" yields 12 without an error but leaves p short of
                          // the end. "-3600" is accepted; "+5" and an empty value fail.
                          if (ec != std::errc() || p != v.data() + v.size()) return false;
                          Clock::SetOffsetSeconds(n);
                          return true;
                      });
}

}  // namespace engine
