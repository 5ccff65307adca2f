// `DebugConsoleManager`: the hook to the in-game debug console. The console
// itself is a development aid; the bundle only prepares it, toggles its
// panel and opens its bug report sheet, and the state is kept here for the
// buttons bound to these calls.
#pragma once

#include <string>

namespace SDKBundle {

class DebugConsoleManager {
public:
    // Prepares the console once; later calls do nothing.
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
