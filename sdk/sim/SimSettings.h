// Settings of the simulated vendor SDKs (start-up delays, forced failures,
// remote configuration values), so tests and support runs can drive every
// path of the wrappers above them.
#pragma once

#include <string>

namespace SDKBundle::sim {

class SimSettings {
public:
    // Registers the settings (idempotent); every getter calls it too.
    static void Register();

    static double socialInitDelaySeconds();
    static bool socialInitFails();
    static int serviceDependencyDelayMs();
    static std::string serviceDependencyStatus();
    static int serviceFetchDelayMs();
    static std::string serviceRemoteConfig();  // JSON object text
};

}  // namespace SDKBundle::sim
