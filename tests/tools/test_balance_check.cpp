// The balance check's measures on small timelines: the first time a count
// is reached, the busiest hour of interstitials, and how ratios treat a
// milestone one policy never reaches.
#include <gtest/gtest.h>

#include "tools/BalanceCheck.h"

namespace {

using tools::balance::Check;
using tools::balance::Metric;
using tools::balance::Ratio;
using tools::balance::Row;
using BalanceRun = tools::balance::Run;
using tools::balance::Targets;

Row At(int time, int upgrades, int interstitials) {
    return {{"time", std::to_string(time)},
            {"upgradesBought", std::to_string(upgrades)},
            {"interstitials", std::to_string(interstitials)},
            {"maxQueueSeconds", std::to_string(time / 100)}};
}

TEST(BalanceCheck, MeasuresReadTheTimelineAndMilestones) {
    // One interstitial every ten minutes for two hours, two more squeezed
    // into the second hour.
    std::vector<Row> timeline;
    for (int t = 0, shown = 0; t <= 7200; t += 600) {
        if (t > 0) ++shown;
        if (t == 4200) shown += 2;
        timeline.push_back(At(t, t >= 1200 ? 3 : 0, shown));
    }
    const std::vector<Row> milestones = {{{"kind", "level"}, {"index", "10"}, {"time", "480"}},
                                         {{"kind", "station"}, {"index", "2"}, {"time", "1200"}}};
    const BalanceRun run{"no-ads", &timeline, &milestones};
    EXPECT_EQ(Metric("firstUpgrade", run), 1200);
    EXPECT_EQ(Metric("firstInterstitial", run), 600);
    EXPECT_EQ(Metric("interstitialsPerHour", run), 8);
    EXPECT_EQ(Metric("maxQueueSeconds", run), 72);
    EXPECT_EQ(Metric("level:10", run), 480);
    EXPECT_EQ(Metric("station:2", run), 1200);
    EXPECT_FALSE(Metric("station:3", run).has_value());
    EXPECT_THROW(Metric("level:x", run), std::invalid_argument);
    EXPECT_THROW(Metric("coins:3", run), std::invalid_argument);
}

TEST(BalanceCheck, RatiosAndBandsOfMilestonesNeverReached) {
    const std::vector<Row> timeline = {At(0, 0, 0), At(3600, 1, 0)};
    const std::vector<Row> slowMs = {{{"kind", "station"}, {"index", "2"}, {"time", "2000"}}};
    const std::vector<Row> fastMs = {{{"kind", "station"}, {"index", "2"}, {"time", "400"}},
                                     {{"kind", "station"}, {"index", "3"}, {"time", "900"}}};
    const std::vector<BalanceRun> runs = {{"no-ads", &timeline, &slowMs}, {"player", &timeline, &fastMs}};
    struct Case {
        const char* metric;
        double max;
        bool ok;
    };
    for (const Case& c : {Case{"station:2", 5, true},                                   // 5x exactly
                          Case{"station:2", 4.9, false}, Case{"station:3", 40, false},  // only the faster one got there
                          Case{"station:4", 1, true}}) {  // nobody did: nothing to compare
        SCOPED_TRACE(c.metric);
        Targets t;
        t.ratios.push_back(Ratio{"no-ads", "player", c.metric, c.max});
        EXPECT_EQ(Check(t, runs).ok, c.ok) << Check(t, runs).table;
    }
    Targets bands;
    bands.bands.push_back({"no-ads", "station:3", 100, std::nullopt});  // never reached meets a lower bound
    EXPECT_TRUE(Check(bands, runs).ok);
    bands.bands.push_back({"no-ads", "station:3", std::nullopt, 5000});  // but not an upper one
    EXPECT_FALSE(Check(bands, runs).ok);
    bands.bands = {{"hoarder", "station:2", std::nullopt, 5000}};  // a policy that did not run
    EXPECT_FALSE(Check(bands, runs).ok);
}

}  // namespace
