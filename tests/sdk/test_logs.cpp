// The SDK bundle's log: prefix and level filter, and the version text.
#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "sdk/SDKBundleVersion.h"

namespace {

using namespace SDKBundle;
using engine::log::Level;

// Sends messages through the SDK bundle's static logger under five level settings and checks which
// ones arrive, prefixed, in the captured log; then checks the version string, returned and logged.
class LogsTest : public sdk_test::SdkTest {};

TEST_F(LogsTest, LevelFiltersEachKind) {
    struct Case {
        LogLevel level;
        bool info, debug, warning, error;
    };
    // The level is a threshold: DEBUG drops only info, while ERROR drops everything but errors.
    // ALL and INFO let the same four through.
    const Case cases[] = {
        {LogLevel::ALL, true, true, true, true},     {LogLevel::INFO, true, true, true, true},
        {LogLevel::DEBUG, false, true, true, true},  {LogLevel::ERROR, false, false, false, true},
        {LogLevel::OFF, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        // The texts repeat in each round, so a line kept from a more open level would break a
        // later false expectation.
        logs.clear();
        SDKBundleLogs::SetLogLevel(c.level);
        SDKBundleLogs::Log("info text", LogLevel::INFO);
        SDKBundleLogs::Log("debug text", LogLevel::DEBUG);
        SDKBundleLogs::LogWarning("warning text");
        SDKBundleLogs::LogError("error text");
        EXPECT_EQ(Logged(Level::Info, "SDKBundleLog : info text"), c.info);
        EXPECT_EQ(Logged(Level::Info, "SDKBundleLog : debug text"), c.debug);
        EXPECT_EQ(Logged(Level::Warning, "SDKBundleLog : warning text"), c.warning);
        EXPECT_EQ(Logged(Level::Error, "SDKBundleLog : error text"), c.error);
    }
}

TEST_F(LogsTest, Version) {
    EXPECT_EQ(SDKBundleVersion::GetVersion(), "1.8.5");
    SDKBundleLogs::LogVersion();
    EXPECT_TRUE(Logged(Level::Info, "SDK Bundle Version : 1.8.5"));
}

}  // namespace
