// The signals that ask a program to stop (SIGINT, SIGTERM, SIGHUP, SIGQUIT)
// caught into a flag, so the frame loop ends at the next frame and goes
// through its quit path (saving, removing scratch folders) instead of dying
// mid-frame. After cleaning up, a command can end with the signal's own
// status, as a shell expects of a program stopped by a signal.
#pragma once

namespace engine {

class StopSignals {
public:
    // Installs the handlers (the previous ones are kept for Restore). With
    // `brokenPipe`, SIGPIPE is ignored too: a write to a closed pipe then
    // fails with EPIPE, which the writer sees and stops on.
    static void Install(bool brokenPipe = false);
    // The handlers from before Install.
    static void Restore();
    // The first stop signal received since Install, 0 if none.
    static int Caught();
    // Restores the handlers and, if a signal was caught, raises it again with
    // its default action: the process ends with that signal's status.
    static void RaiseCaught();
    // Records `signal` as received (tests and a broken pipe seen by a writer).
    static void Note(int signal);
};

}  // namespace engine
