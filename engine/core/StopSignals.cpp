// Stop signals into an async-signal-safe flag.
#include "engine/core/StopSignals.h"

#include <atomic>
#include <signal.h>

namespace engine {

namespace {

// Records the first stop signal in an atomic that the program polls, and saves the earlier
// handlers so they can be put back. Install() comes first, Caught() is polled, then Restore() or
// RaiseCaught() ends the arrangement.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int kCount = sizeof kSignals / sizeof kSignals[0];

std::atomic<int> g_caught{0};
struct sigaction g_previous[kCount];
bool g_installed[kCount] = {};

void OnStop(int signal) {
    int none = 0;
    // Swaps only when the flag is still 0: SIGINT followed by SIGTERM leaves SIGINT.
    g_caught.compare_exchange_strong(none, signal);
}

}  // namespace

void StopSignals::Install(bool brokenPipe) {
    // Cleared before the handlers go in, so a signal arriving during the loop is kept.
    g_caught = 0;
    for (int i = 0; i < kCount; ++i) {
        const bool pipe = kSignals[i] == SIGPIPE;
        if (pipe && !brokenPipe) continue;
        struct sigaction action {};
        action.sa_handler = pipe ? SIG_IGN : OnStop;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls resume: the flag is looked at once a frame.
        action.sa_flags = SA_RESTART;
        struct sigaction previous {};
        // A second Install() must not save OnStop itself as the previous handler.
        if (::sigaction(kSignals[i], &action, &previous) == 0 && !g_installed[i]) {
            g_previous[i] = previous;
            g_installed[i] = true;
        }
    }
}

void StopSignals::Restore() {
    for (int i = 0; i < kCount; ++i) {
        if (!g_installed[i]) continue;
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
}

int StopSignals::Caught() { return g_caught.load(); }

void StopSignals::Note(int signal) { OnStop(signal); }

void StopSignals::RaiseCaught() {
    Restore();
    // Taking the value also clears it, so a second call raises nothing.
    const int signal = g_caught.exchange(0);
    if (signal == 0) return;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

}  // namespace engine
