// Balance targets against simulated runs; see BalanceCheck.h.
#include "tools/BalanceCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace tools::balance {

namespace {

// A targets file is a few hundred bytes; anything far larger is not one.
constexpr std::streamsize kMaxTargetsBytes = 1 << 20;

// A missing column, an empty cell and text that is no number all read as 0, so a metric whose
// column is absent looks like one that never rose.
double Num(const Row& r, const char* key) {
    const auto it = r.find(key);
    if (it == r.end() || it->second.empty()) return 0;
    return std::strtod(it->second.c_str(), nullptr);
}

// "level:10" → ("level", 10); false when the name has no number part.
bool Indexed(const std::string& name, std::string* kind, int* index) {
    const auto colon = name.find(':');
    if (colon == std::string::npos) return false;
    *kind = name.substr(0, colon);
    // Signs, spaces and decimals are refused, so "level:-1" and "level:" both fail. The limit of
    // six digits keeps the value at 999999 or less, well within an int.
    const std::string digits = name.substr(colon + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6)
        return false;
    *index = std::atoi(digits.c_str());
    return true;
}

// Counts are printed as plain numbers instead of minutes and seconds, and LoadTargets refuses them
// in ratios.
bool IsCount(const std::string& metric) { return metric == "interstitialsPerHour" || metric == "packs"; }

// Rows have to be in time order, as the first match wins. The value may jump past the limit
// between two rows; the time given is that of the row where it shows.
std::optional<double> FirstTime(const std::vector<Row>& rows, const char* column, double atLeast) {
    for (const Row& r : rows)
        if (Num(r, column) >= atLeast) return Num(r, "time");
    return std::nullopt;
}

std::string Show(const std::string& metric, std::optional<double> v) {
    if (!v) return "never";
    char buf[48];
    // "ratio" is not a metric of its own: Check passes it to have a bare number printed.
    if (IsCount(metric) || metric.rfind("ratio", 0) == 0) {
        std::snprintf(buf, sizeof buf, "%g", std::round(*v * 100) / 100);
    } else {
        // Rounding comes before the split, so 59.6 prints as 1:00 and not 0:60. Minutes do not
        // roll over into hours: 3725 seconds print as 62:05.
        const long long s = std::llround(*v);
        std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    }
    return buf;
}

// The last branch takes it that an upper bound exists, which LoadTargets ensures by refusing a
// band with neither.
std::string ShowBand(const std::string& metric, const std::optional<double>& min, const std::optional<double>& max) {
    if (min && max) return Show(metric, min) + " - " + Show(metric, max);
    if (min) return ">= " + Show(metric, min);
    return "<= " + Show(metric, max);
}

// A missing key means no bound, but a key with a bad value throws, so a mistyped limit cannot
// quietly widen the band.
std::optional<double> Bound(const nlohmann::json& entry, const char* key, const std::string& where) {
    if (!entry.contains(key)) return std::nullopt;
    const auto& v = entry.at(key);
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
        throw std::runtime_error(where + ": '" + key + "' must be a number of zero or more");
    return v.get<double>();
}

std::string Text(const nlohmann::json& entry, const char* key, const std::string& where) {
    if (!entry.contains(key) || !entry.at(key).is_string() || entry.at(key).get<std::string>().empty())
        throw std::runtime_error(where + ": '" + key + "' must be a non-empty text");
    return entry.at(key).get<std::string>();
}

// The name is tried out on Metric itself with empty tables, so no second list decides what is
// valid. Every branch of Metric therefore has to cope with having no rows.
void CheckMetricName(const std::string& metric, const std::string& where) {
    try {
        // Run only points to its tables, so this one has to be alive during the call; being
        // static, it also serves all calls.
        static const std::vector<Row> none;
        (void)Metric(metric, Run{"", &none, &none});
    } catch (const std::invalid_argument&) {
        throw std::runtime_error(where + ": unknown metric '" + metric + "' (known: " + MetricNames() + ")");
    }
}

// The column widths match the heading that Check prints, so change both together. A longer name
// pushes the rest of its line to the right, and text beyond the buffer is cut.
void Line(std::ostringstream& out, const std::string& who, const std::string& metric, const std::string& value,
          const std::string& band, bool ok) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%-18s %-22s %12s   %-22s %s\n", who.c_str(), metric.c_str(), value.c_str(),
                  band.c_str(), ok ? "ok" : "OUT OF BAND");
    out << buf;
}

}  // namespace

// Each policy is listed once, in order of first mention: a band on A and a ratio of A to B give A,
// B.
std::vector<std::string> Targets::Policies() const {
    std::vector<std::string> out;
    auto add = [&](const std::string& p) {
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    };
    for (const Band& b : bands) add(b.policy);
    for (const Ratio& r : ratios) {
        add(r.slow);
        add(r.fast);
    }
    return out;
}

// This text is for error messages only and is kept by hand, so a metric added to Metric has to be
// added here too.
const char* MetricNames() {
    return "level:N, station:N, pack:N, firstUpgrade, secondLane, firstInterstitial, interstitialsPerHour, "
           "maxQueueSeconds, packs";
}

// An empty result means the run never got there, which is different from a time of 0. An unknown
// name throws, also when it has a valid number, as in "lane:2".
std::optional<double> Metric(const std::string& name, const Run& run) {
    const std::vector<Row>& rows = *run.timeline;
    std::string kind;
    int index = 0;
    if (Indexed(name, &kind, &index)) {
        if (kind != "level" && kind != "station" && kind != "pack") throw std::invalid_argument(name);
        // Numbered metrics are read from the milestones, not the timeline, and the first entry
        // with the same kind and index gives the time.
        for (const Row& m : *run.milestones) {
            const auto k = m.find("kind");
            if (k != m.end() && k->second == kind && static_cast<int>(Num(m, "index")) == index) return Num(m, "time");
        }
        return std::nullopt;
    }
    if (name == "firstUpgrade") return FirstTime(rows, "upgradesBought", 1);
    if (name == "secondLane") return FirstTime(rows, "lanes", 2);
    if (name == "firstInterstitial") return FirstTime(rows, "interstitials", 1);
    if (name == "interstitialsPerHour") {
        // The most shown in any hour of the run, from the running count.
        double most = 0;
        size_t j = 0;
        // Row i opens an hour and j moves to the last row inside it; neither goes back, so rows
        // must be in time order. With counts 0, 2, 5, 6 at 0, 1800, 3600 and 5400 seconds, the
        // hours hold 5, 4, 1 and 0, so the result is 5. A run shorter than an hour is not scaled
        // up.
        for (size_t i = 0; i < rows.size(); ++i) {
            const double t0 = Num(rows[i], "time");
            while (j + 1 < rows.size() && Num(rows[j + 1], "time") <= t0 + 3600) ++j;
            j = std::max(j, i);
            most = std::max(most, Num(rows[j], "interstitials") - Num(rows[i], "interstitials"));
        }
        return most;
    }
    if (name == "maxQueueSeconds") {
        double most = 0;
        for (const Row& r : rows) most = std::max(most, Num(r, "maxQueueSeconds"));
        return most;
    }
    // The column is a running count, so the last row holds the total.
    if (name == "packs") return rows.empty() ? 0 : Num(rows.back(), "packsCompleted");
    throw std::invalid_argument(name);
}

Targets LoadTargets(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    // Room for one byte more than allowed tells a file of exactly the limit from a larger one,
    // without reading a huge file whole.
    std::string text(static_cast<size_t>(kMaxTargetsBytes) + 1, '\0');
    in.read(text.data(), kMaxTargetsBytes + 1);
    // A short file sets the stream's fail flag, which is expected here; gcount says how much
    // really arrived.
    text.resize(static_cast<size_t>(in.gcount()));
    if (static_cast<std::streamsize>(text.size()) > kMaxTargetsBytes)
        throw std::runtime_error(path + ": larger than a targets file can be");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error(path + ": not a JSON object");
    Targets t;
    if (doc.contains("bands")) {
        if (!doc["bands"].is_array()) throw std::runtime_error(path + ": 'bands' must be a list");
        for (size_t i = 0; i < doc["bands"].size(); ++i) {
            const auto& e = doc["bands"][i];
            // Messages carry the file and the position, counted from zero, such as "bands[2]" for
            // the third entry.
            const std::string where = path + ": bands[" + std::to_string(i) + "]";
            if (!e.is_object()) throw std::runtime_error(where + ": not an object");
            // Braced values are evaluated from left to right, so the first bad field is the one
            // reported. Their order has to follow the fields of Band.
            Band b{Text(e, "policy", where), Text(e, "metric", where), Bound(e, "min", where), Bound(e, "max", where)};
            if (!b.min && !b.max) throw std::runtime_error(where + ": needs 'min', 'max' or both");
            // Equal bounds are allowed and demand one exact value.
            if (b.min && b.max && *b.min > *b.max) throw std::runtime_error(where + ": 'min' is above 'max'");
            CheckMetricName(b.metric, where);
            t.bands.push_back(std::move(b));
        }
    }
    if (doc.contains("ratios")) {
        if (!doc["ratios"].is_array()) throw std::runtime_error(path + ": 'ratios' must be a list");
        for (size_t i = 0; i < doc["ratios"].size(); ++i) {
            const auto& e = doc["ratios"][i];
            const std::string where = path + ": ratios[" + std::to_string(i) + "]";
            if (!e.is_object()) throw std::runtime_error(where + ": not an object");
            Ratio r{Text(e, "slow", where), Text(e, "fast", where), Text(e, "metric", where), 0};
            const auto max = Bound(e, "max", where);
            // Unlike in a band, the upper limit is required here, and zero is refused along with a
            // missing one.
            if (!max || *max <= 0) throw std::runtime_error(where + ": needs a 'max' above zero");
            r.max = *max;
            CheckMetricName(r.metric, where);
            // maxQueueSeconds passes this check, because it is a length of time.
            if (IsCount(r.metric)) throw std::runtime_error(where + ": a ratio compares times, not counts");
            t.ratios.push_back(std::move(r));
        }
    }
    // Both lists are optional, but a file with neither would pass every check without testing
    // anything.
    if (t.bands.empty() && t.ratios.empty()) throw std::runtime_error(path + ": names no target");
    return t;
}

Verdict Check(const Targets& targets, const std::vector<Run>& runs) {
    // If two runs share a policy name, the first one is used.
    auto find = [&](const std::string& policy) -> const Run* {
        for (const Run& r : runs)
            if (r.policy == policy) return &r;
        return nullptr;
    };
    Verdict v;
    std::ostringstream out;
    char head[256];
    std::snprintf(head, sizeof head, "%-18s %-22s %12s   %-22s %s\n", "policy", "target", "measured", "band", "");
    out << head;
    for (const Band& b : targets.bands) {
        const Run* run = find(b.policy);
        // A policy without a run fails its target instead of being skipped, so forgetting to
        // simulate it cannot look like success.
        if (!run) {
            Line(out, b.policy, b.metric, "no run", ShowBand(b.metric, b.min, b.max), false);
            v.ok = false;
            continue;
        }
        // Both bounds are inclusive. A milestone never reached passes a band that has only a
        // minimum, and fails as soon as there is a maximum.
        const auto value = Metric(b.metric, *run);
        // Never reaching a milestone meets only a lower bound.
        const bool ok = value ? (!b.min || *value >= *b.min) && (!b.max || *value <= *b.max) : !b.max;
        Line(out, b.policy, b.metric, Show(b.metric, value), ShowBand(b.metric, b.min, b.max), ok);
        v.ok = v.ok && ok;
    }
    for (const Ratio& r : targets.ratios) {
        const Run* slow = find(r.slow);
        const Run* fast = find(r.fast);
        const std::string who = r.slow + " / " + r.fast;
        const std::string band = "<= " + Show("ratio", r.max) + "x";
        if (!slow || !fast) {
            Line(out, who, r.metric, "no run", band, false);
            v.ok = false;
            continue;
        }
        const auto s = Metric(r.metric, *slow);
        const auto f = Metric(r.metric, *fast);
        std::string shown;
        bool ok;
        // The fast run is looked at first, so when neither policy gets there the target is met. If
        // only the slow one fails to arrive, the ratio counts as infinite.
        if (!f) {
            // The faster policy never got there: nothing to be too fast.
            shown = "never";
            ok = true;
        } else if (!s) {
            shown = "inf";
            ok = false;
        } else {
            // The divisor is at least one second, which avoids dividing by zero: 30 against 0
            // gives 30. Otherwise 900 against 600 gives 1.5x, which meets a limit of 2.
            const double ratio = *s / std::max(*f, 1.0);
            shown = Show("ratio", ratio) + "x";
            ok = ratio <= r.max;
        }
        Line(out, who, r.metric, shown, band, ok);
        // One miss keeps the verdict false, but the loop goes on so that the table shows every
        // target.
        v.ok = v.ok && ok;
    }
    v.table = out.str();
    return v;
}

}  // namespace tools::balance
