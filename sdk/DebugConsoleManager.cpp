// The debug console hook: readiness, the panel toggle and the bug report
// sheet, each noted in the bundle's log.
#include "sdk/DebugConsoleManager.h"

#include "sdk/SDKBundleLogs.h"

namespace SDKBundle {

void DebugConsoleManager::Initialize() {
    if (m_initialized) return;
    m_initialized = true;
    SDKBundleLogs::Log("Debug console ready", LogLevel::DEBUG);
}

void DebugConsoleManager::ToggleDebugConsole() {
    m_visible = !m_visible;
    SDKBundleLogs::Log(m_visible ? "Debug console shown" : "Debug console hidden", LogLevel::DEBUG);
}

void DebugConsoleManager::ShowBugReport() {
    m_bugReport = true;
    SDKBundleLogs::Log("Bug report sheet opened", LogLevel::DEBUG);
}

}  // namespace SDKBundle
