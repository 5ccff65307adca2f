// Network reachability from the machine's interfaces (getifaddrs).
#include "engine/net/Reachability.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string_view>

namespace engine {

namespace {

// Decides whether a network counts as reachable, asking in a fixed order: the test override, then
// the command-line flag or the environment, and last the interfaces. The two variables here are
// written by the setters and read again on each query, so a change shows at the next call. No
// remote host is contacted, so a positive answer does not mean that a given server responds.
bool g_offlineOption = false;
std::optional<bool> g_override;

// The comparison is case-sensitive: "no" leaves the network on, "NO" switches it off.
bool EnvOffline() {
    const char* v = std::getenv("TOLLWAY_OFFLINE");
    if (!v) return false;
    const std::string_view s(v);
    return !s.empty() && s != "0" && s != "false" && s != "no";
}

// Loopback, link-local (169.254/16, fe80::/10) and unspecified addresses do
// not lead anywhere beyond the machine or its cable.
bool Routable(const sockaddr* addr) {
    if (addr->sa_family == AF_INET) {
        const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
        if (a == 0) return false;
        if ((a >> 24) == 127) return false;
        if ((a >> 16) == 0xa9fe) return false;
        return true;
    }
    if (addr->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_LINKLOCAL(&a) || IN6_IS_ADDR_UNSPECIFIED(&a)) return false;
        return true;
    }
    return false;
}

}  // namespace

bool Reachability::InterfacesReachable() {
#ifdef __EMSCRIPTEN__
    // A page sees no interfaces; the browser says whether it has a network.
    // The block is JavaScript, which the C++ formatter would break.
    // clang-format off
    return EM_ASM_INT({ return (typeof navigator !== "undefined" && navigator.onLine) ? 1 : 0; }) != 0;
    // clang-format on
#endif
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        reachable = Routable(i->ifa_addr);
    }
    freeifaddrs(list);
    return reachable;
}

bool Reachability::forcedOffline() {
    // An override of true also beats the option and the environment.
    if (g_override) return !*g_override;
    return g_offlineOption || EnvOffline();
}

NetworkReachability Reachability::internetReachability() {
    if (g_override)
        return *g_override ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    if (forcedOffline()) return NetworkReachability::NotReachable;
    return InterfacesReachable() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                 : NetworkReachability::NotReachable;
}

void Reachability::SetOfflineOption(bool offline) { g_offlineOption = offline; }

void Reachability::SetOverrideForTests(std::optional<bool> reachable) { g_override = reachable; }

}  // namespace engine
