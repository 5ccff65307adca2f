// Whether the machine can reach a network: true when a non-loopback
// interface is up with a routable address. Players and tests can force the
// answer: `--offline`, TOLLWAY_OFFLINE=1, or SetOverrideForTests.
#pragma once

#include <optional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Reachability {
public:
    static NetworkReachability internetReachability();
    static bool IsReachable() { return internetReachability() != NetworkReachability::NotReachable; }

    // The interfaces' answer alone, without any override.
    static bool InterfacesReachable();

    // Offline by choice (option, environment or test override set to false):
    // web requests then fail at once instead of trying.
    static bool forcedOffline();

    static void SetOfflineOption(bool offline);  // --offline
    static void SetOverrideForTests(std::optional<bool> reachable);
};

}  // namespace engine
