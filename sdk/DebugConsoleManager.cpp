// The debug console hook: the console keeps the last lines of the log; its
// panel and bug report sheet are opened from the bundle's buttons.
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
