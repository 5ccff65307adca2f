// A game run's parts: made on first use, one per run, gone with the run in
// the reverse order of their making, and the run before is current again.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/RunState.h"

namespace {

std::vector<std::string>& Ended() {
    static std::vector<std::string> ended;
    return ended;
}

struct Counter {
    int value = 0;
};

struct First {
    ~First() { Ended().push_back("first"); }
};

// Reaches another part of its run while it ends, as a component's teardown
// reaches the application's state.
struct Second {
    ~Second() { Ended().push_back("second sees " + std::to_string(core::CurrentRun<Counter>().value)); }
};

TEST(RunState, PartsBelongToTheirRunAndEndInReverseOrder) {
    Ended().clear();
    core::CurrentRun<Counter>().value = 7;  // the run around this test
    {
        core::RunState run;
        EXPECT_EQ(&core::RunState::Current(), &run);
        EXPECT_EQ(core::CurrentRun<Counter>().value, 0) << "a new run starts from the initial values";
        EXPECT_EQ(run.Find<First>(), nullptr);
        core::CurrentRun<Counter>().value = 3;
        core::CurrentRun<First>();
        core::CurrentRun<Second>();
        EXPECT_EQ(&run.Get<Counter>(), &core::CurrentRun<Counter>()) << "one part of each kind per run";
        {
            core::RunState inner;
            EXPECT_EQ(core::CurrentRun<Counter>().value, 0);
        }
        EXPECT_EQ(core::CurrentRun<Counter>().value, 3) << "the run a nested one replaced is current again";
    }
    EXPECT_EQ(core::CurrentRun<Counter>().value, 7);
    EXPECT_EQ(Ended(), (std::vector<std::string>{"second sees 3", "first"}));
}

}  // namespace
