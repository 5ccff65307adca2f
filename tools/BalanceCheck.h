// The balance targets of the shipped content and their check: milestones of
// `tollway simulate` runs (when a policy reaches a level or a station, when the
// first interstitial shows, how long the queues grow) held against the bands
// a designer wrote down, and how much faster one policy may be than another.
// `tollway report --check FILE` runs the policies and prints the table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tools::balance {

// One row of a timeline or milestones file, by column name.
using Row = std::map<std::string, std::string>;

struct Band {
    std::string policy;
    std::string metric;
    std::optional<double> min, max;
};

// `slow`'s metric may take at most `max` times as long as `fast`'s.
struct Ratio {
    std::string slow, fast;
    std::string metric;
    double max = 1;
};

struct Targets {
    std::vector<Band> bands;
    std::vector<Ratio> ratios;
    // Every policy the targets name, in the order first named.
    std::vector<std::string> Policies() const;
};

struct Run {
    std::string policy;
    const std::vector<Row>* timeline = nullptr;
    const std::vector<Row>* milestones = nullptr;
};

struct Verdict {
    std::string table;  // plain text, one line per target
    bool ok = true;
};

// Reads a targets file; throws std::runtime_error naming the file and the
// entry at fault (an unknown metric, a band without bounds, ...).
Targets LoadTargets(const std::string& path);

// The names `Metric` knows, for messages.
const char* MetricNames();

// A metric of one run, in seconds of game time unless said otherwise;
// nullopt when the run never got there ("station:3" in a short run).
// Throws std::invalid_argument for a name it does not know.
std::optional<double> Metric(const std::string& name, const Run& run);

Verdict Check(const Targets& targets, const std::vector<Run>& runs);

}  // namespace tools::balance
