// `DebugConsoleManager`: the hook to the in-game debug console: a panel that
// shows the recent log, and a bug report sheet that writes a report file.
#pragma once

#include <string>

namespace SDKBundle {

class DebugConsoleManager {
public:
    // Prepares the console (collects the log from now on).
    void Initialize();
    void ToggleDebugConsole();
    void ShowBugReport();

    bool initialized() const { return m_initialized; }
    bool consoleVisible() const { return m_visible; }
    bool bugReportVisible() const { return m_bugReport; }

private:
    bool m_initialized = false;
    bool m_visible = false;
    bool m_bugReport = false;
};

}  // namespace SDKBundle
