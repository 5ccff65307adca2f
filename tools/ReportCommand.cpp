// `tollway report`: several simulations side by side (one per policy, or the
// same player under the shipped and a changed configuration or tuning),
// each its own `tollway simulate` process, run in parallel on the machine's
// cores, and one self-contained HTML page that compares them: charts of
// level, coins and income over time, station and pack times, a milestone
// table and the differences against the first run. The page draws with
// inline SVG only, so it opens offline in any browser.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tools/BalanceCheck.h"
#include "tools/Commands.h"

namespace tools {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: tollway report --hours H [options]\n"
    "  --hours H          game time of each run, in hours (required, >= 0)\n"
    "  --policies LIST    one run per policy, comma separated (default: player)\n"
    "                     (player, no-ads, idle, lanes-first, hoarder)\n"
    "  --config FILE      each policy also runs with this configuration, against the shipped one\n"
    "  --tuning FILE      each policy also runs with this tuning document, against the shipped one\n"
    "  --out FILE.html    the page (default: report.html)\n"
    "  --keep DIR         keep every run's timeline and milestones in DIR\n"
    "  --jobs N           simulations at once (default: the machine's cores)\n"
    "  --seed N           random seed of every run (default 12345)\n"
    "  --sample S         seconds between timeline rows (default: a tenth of an hour or less)\n"
    "  --title TEXT       the page's title\n"
    "  --check FILE       hold the runs against the balance targets in FILE (JSON; see docs/balance.md),\n"
    "                     print the table and fail when one is out of band; the policies default to\n"
    "                     the ones the targets name, the runs checked are the --config/--tuning ones if given\n"
    "  -- ARGS...         further options passed to every simulate run\n";

// An empty message stands for --help: Parse throws it, and RunReportCommand then prints the usage
// on stdout and exits with 0 instead of 2.
struct UsageError {
    std::string message;
};

// One simulate process, from its arguments to its result. exitCode stays -1 for a run that could
// not be started, so RunAll counts it as failed without a separate flag.
struct Run {
    std::string label;
    std::string policy;
    bool changed = false;  // runs with --config/--tuning
    std::vector<std::string> args;
    std::string csv, milestones, log;
    pid_t pid = -1;
    // Open only while the process runs. RunAll polls the runs whose errFd is not negative and sets
    // it back to -1 at the end of the stream.
    int errFd = -1;
    // errBuffer holds bytes whose line has not ended yet; errText holds the finished lines that
    // are shown if the run fails.
    std::string errBuffer, errText;
    double progress = 0;
    int exitCode = -1;
    bool done = false;
};

// Negative hours mean the option was not given, which Parse refuses, while jobs at 0 leaves the
// number to Report.
struct Options {
    double hours = -1;
    std::vector<std::string> policies{"player"};
    std::optional<std::string> config, tuning, keep, check;
    bool policiesGiven = false;
    std::string out = "report.html";
    std::string title = "Tollway balance report";
    int jobs = 0;
    std::string seed = "12345";
    std::optional<double> sample;
    std::vector<std::string> extra;
};

// Accepts the text only if strtod uses all of it, so "12x" is refused. errno is cleared first
// because strtod sets it on a range error but never resets it. The isfinite test is needed because
// strtod reads "inf" and "nan", and a NaN would pass both range comparisons.
double ParseNumber(std::string_view flag, const std::string& v, double min, double max) {
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(d) || d < min || d > max) {
        std::ostringstream m;
        m << std::string(flag) << ": '" << v << "' is not a number between " << min << " and " << max;
        throw UsageError{m.str()};
    }
    return d;
}

// Empty entries are dropped, so "player,,idle," gives two policies. A list of nothing but commas
// comes back empty, which Parse reports.
std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string w;
    while (std::getline(in, w, ','))
        if (!w.empty()) out.push_back(w);
    return out;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value, so the loop doesn't read it again as an option. Whatever
        // follows is taken as the value, even if it begins with a dash.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError{a + ": missing value"};
            return argv[++i];
        };
        if (a == "--hours")
            o.hours = ParseNumber(a, value(), 0, 24 * 365);
        else if (a == "--policies") {
            o.policies = SplitList(value());
            if (o.policies.empty()) throw UsageError{"--policies: no policy named"};
            o.policiesGiven = true;
        } else if (a == "--config")
            o.config = value();
        else if (a == "--tuning")
            o.tuning = value();
        else if (a == "--out")
            o.out = value();
        else if (a == "--keep")
            o.keep = value();
        else if (a == "--title")
            o.title = value();
        else if (a == "--check")
            o.check = value();
        else if (a == "--jobs")
            o.jobs = static_cast<int>(ParseNumber(a, value(), 1, 256));
        else if (a == "--seed")
            o.seed = std::to_string(static_cast<uint32_t>(ParseNumber(a, value(), 0, 4294967295.0)));
        else if (a == "--sample")
            o.sample = ParseNumber(a, value(), 0.01, 1e7);
        else if (a == "--") {
            // Takes everything after "--" unread, including words that are options of this
            // command.
            for (++i; i < argc; ++i) o.extra.emplace_back(argv[i]);
        } else if (a == "--help" || a == "-h")
            throw UsageError{""};
        else
            throw UsageError{"unknown option '" + a + "'"};
    }
    // Zero hours are valid; only the initial -1 is refused here.
    if (o.hours < 0) throw UsageError{"--hours is required"};
    return o;
}

// ---- Reading the runs' files ----

using balance::Row;

// Splits on commas alone, without quoting. A file that can't be opened gives the same empty list
// as an empty file; Report treats that as an error for a timeline, but not for milestones. Cells
// beyond the header are ignored.
std::vector<Row> ReadCsv(const std::string& path) {
    std::ifstream in(path);
    std::vector<Row> rows;
    std::string line;
    std::vector<std::string> header;
    // An empty cell at the very end of a line is not produced: "5,7," gives two cells. The row
    // then lacks its last column, which Num reads as 0.
    auto split = [](const std::string& l) {
        std::vector<std::string> cells;
        std::stringstream ss(l);
        std::string c;
        while (std::getline(ss, c, ',')) cells.push_back(c);
        return cells;
    };
    if (!std::getline(in, line)) return rows;
    header = split(line);
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto cells = split(line);
        Row row;
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// Returns 0 for a missing column, an empty cell and text that isn't a number, so callers can't
// tell these from a real 0.
double Num(const Row& r, const std::string& k) {
    auto it = r.find(k);
    if (it == r.end() || it->second.empty()) return 0;
    return std::strtod(it->second.c_str(), nullptr);
}

// log10 of a whole number written in decimal, of any size; -1 for zero or less.
double Log10Of(const std::string& digits) {
    // -1 is free to mean "nothing to show", because the logarithm of a whole number from 1 up is
    // never negative. The chart and Short both test for a negative value.
    if (digits.empty() || digits[0] == '-' || digits == "0") return -1;
    const size_t n = digits.size();
    // Only the first 15 digits are converted, which a double holds exactly, and each further digit
    // adds 1 to the logarithm. For the 19 digits 1234567890123456789 the lead is 123456789012345,
    // whose log10 is about 14.09, and the 4 remaining digits make it 18.09.
    const double lead = std::strtod(digits.substr(0, std::min<size_t>(n, 15)).c_str(), nullptr);
    if (lead <= 0) return -1;
    return std::log10(lead) + static_cast<double>(n - std::min<size_t>(n, 15));
}

// Columns of one timeline: entry i of each vector comes from the same row, with its time in t[i].
// The two log columns hold -1 where the amount was zero or absent.
struct Series {
    std::vector<double> t, level, coinsLog, incomeLog, stations, packs;
};

// Points at its Run in the vector that Report owns, so that vector must not grow or move while
// results exist.
struct Result {
    const Run* run;
    Series s;
    std::vector<Row> timeline, milestones;
    // Returns the time of the first row that matches, or nullopt if the run never got there. Each
    // row needs a "kind" cell, because at() throws when the column is missing.
    std::optional<double> Milestone(const std::string& kind, int index) const {
        for (const Row& m : milestones)
            if (m.at("kind") == kind && static_cast<int>(Num(m, "index")) == index) return Num(m, "time");
        return std::nullopt;
    }
};

// ---- The page ----

const char* const kColors[] = {"#2f6fdf", "#e0542e", "#2a9d55", "#9b4dca", "#c99a06", "#1b9aaa", "#d6336c", "#555"};

// Covers element text and double-quoted attributes, the only kind the page writes. It works byte
// by byte, so UTF-8 text passes through unchanged.
std::string Esc(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&': o += "&amp;"; break;
            case '<': o += "&lt;"; break;
            case '>': o += "&gt;"; break;
            case '"': o += "&quot;"; break;
            default: o += c;
        }
    }
    return o;
}

// Fixed notation without an exponent. Besides the page's coordinates and labels, it writes the
// --hours and --sample arguments of the simulations.
std::string Fmt(double v, int decimals = 0) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// Rounds to whole seconds before splitting, so 59.7 becomes "1m00s" and not "0m60s". From one hour
// up the seconds are cut off: 3725 gives "1h02".
std::string Duration(double seconds) {
    const auto s = static_cast<int64_t>(std::llround(seconds));
    char b[32];
    if (s >= 3600)
        std::snprintf(b, sizeof b, "%lldh%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60));
    else
        std::snprintf(b, sizeof b, "%lldm%02llds", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return b;
}

// A number of any size as a designer reads it: 12.3K, 4.56M ... 1.2e42.
std::string Short(double log10v) {
    if (log10v < 0) return "0";
    static const char* kSuffix[] = {"", "K", "M", "B", "T", "Qa", "Qi"};
    // Counts the thousands: a log10 of 7.5 is in group 2, which leaves 10^1.5 = 31.6 and gives
    // "31.6M".
    const int group = static_cast<int>(std::floor(log10v / 3));
    // The suffixes end below 10^21. From there on only the power of ten is written, so 3.5e24
    // reads "1e24".
    if (group >= static_cast<int>(std::size(kSuffix))) return "1e" + Fmt(std::floor(log10v));
    const double v = std::pow(10.0, log10v - 3.0 * group);
    // Keeps about three digits: two decimals below 10, one below 100, otherwise none. Values under
    // a thousand are shown whole.
    return Fmt(v, v < 10 && group > 0 ? 2 : (v < 100 && group > 0 ? 1 : 0)) + kSuffix[group];
}

// logScale means that the values are already logarithms, not that the chart should take them.
// steps draws a level line up to each change instead of a slope.
struct Chart {
    std::string title, yLabel;
    bool logScale = false;
    bool steps = false;
};

// The margins leave a plot area of 680 by 226: 760 - 64 - 16 across and 300 - 34 - 40 down.
constexpr double kW = 760, kH = 300, kL = 64, kR = 16, kT = 34, kB = 40;

// Draws one Series column, chosen by the member pointer, for every run. The value range is taken
// over all runs first, so their lines share one scale and can be compared. The width stands for
// the requested hours, not for the last row found.
std::string SvgChart(const Chart& c, const std::vector<Result>& results, std::vector<double> Series::*field,
                     double hours) {
    double ymin = 0, ymax = 1;
    bool any = false;
    for (const Result& r : results) {
        for (double v : r.s.*field) {
            // Skips the -1 that marks a zero amount, which would otherwise pull the bottom of the
            // scale down.
            if (c.logScale && v < 0) continue;
            if (!any) ymin = ymax = v;
            ymin = std::min(ymin, v);
            ymax = std::max(ymax, v);
            any = true;
        }
    }
    // A log axis is widened to whole powers of ten and spans at least one, so values from 2.3 to
    // 5.1 give 2 to 6. A linear axis starts at 0 with 5% of headroom: a highest value of 47
    // becomes 49.35 and then 50. Either way ymax stays above ymin, by which Y divides.
    if (c.logScale) {
        ymin = std::floor(std::max(0.0, ymin));
        ymax = std::max(ymin + 1, std::ceil(ymax));
    } else {
        ymin = 0;
        ymax = std::max(1.0, std::ceil(ymax * 1.05));
    }
    // At least one second, since --hours 0 would otherwise make X divide by zero.
    const double tmax = std::max(hours * 3600, 1.0);
    auto X = [&](double t) { return kL + (kW - kL - kR) * t / tmax; };
    // SVG counts y downwards, so ymax lands at 34 near the top and ymin at 260. The limits are
    // captured by reference, so the rounding of ymax further down applies to the grid and the
    // lines alike.
    auto Y = [&](double v) { return kH - kB - (kH - kT - kB) * (v - ymin) / (ymax - ymin); };
    std::ostringstream s;
    s << "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kW << "\" height=\"" << kH
      << "\" viewBox=\"0 0 " << kW << ' ' << kH << "\" role=\"img\" aria-label=\"" << Esc(c.title) << "\">\n";
    s << "<rect x=\"0\" y=\"0\" width=\"" << kW << "\" height=\"" << kH << "\" fill=\"#fff\"/>\n";
    s << "<text x=\"" << kL << "\" y=\"20\" font-size=\"15\" font-weight=\"bold\" fill=\"#222\">" << Esc(c.title)
      << "</text>\n";
    // Grid and axis labels.
    if (!c.logScale && ymax > 5) ymax = std::ceil(ymax / 5) * 5;
    // Above 5 a linear ymax is now a multiple of five, so five steps land on whole numbers: 50
    // gives 0, 10, 20 and so on. Up to 5 there is one step per unit. A log axis has one tick per
    // power of ten, which yStep thins out: 20 powers are labelled in twos.
    const int yTicks = c.logScale ? static_cast<int>(ymax - ymin) : static_cast<int>(std::min(5.0, ymax));
    const int yStep = c.logScale ? std::max(1, yTicks / 8) : 1;
    for (int i = 0; i <= yTicks; i += yStep) {
        const double v = ymin + (ymax - ymin) * i / std::max(1, yTicks);
        const double y = Y(v);
        s << "<line x1=\"" << kL << "\" x2=\"" << kW - kR << "\" y1=\"" << Fmt(y, 1) << "\" y2=\"" << Fmt(y, 1)
          << "\" stroke=\"#e3e3e3\"/>\n";
        s << "<text x=\"" << kL - 6 << "\" y=\"" << Fmt(y + 4, 1)
          << "\" font-size=\"11\" text-anchor=\"end\" fill=\"#555\">" << (c.logScale ? Short(v) : Fmt(v))
          << "</text>\n";
    }
    // About six ticks on round numbers of minutes or hours.
    double hourStep = std::ceil(std::max(hours, 1e-6) / 6);
    // Takes the first step that divides the run into at most 8 parts. For 3 hours 15 minutes would
    // make 12 parts, so 30 minutes with 6 is used. If even 30 minutes is too fine, the whole-hour
    // step from above stays: 24 hours give 4.
    for (double m : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0})
        if (hours / (m / 60) <= 8) {
            hourStep = m / 60;
            break;
        }
    // The small allowance keeps the last tick, which could be lost to rounding as h adds up
    // fractions of an hour.
    for (double h = 0; h <= std::max(hours, 1e-9) + 1e-9; h += hourStep) {
        const double x = X(h * 3600);
        s << "<line x1=\"" << Fmt(x, 1) << "\" x2=\"" << Fmt(x, 1) << "\" y1=\"" << kT << "\" y2=\"" << kH - kB
          << "\" stroke=\"#f0f0f0\"/>\n";
        s << "<text x=\"" << Fmt(x, 1) << "\" y=\"" << kH - kB + 16
          << "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#555\">"
          << (hourStep < 1 ? Fmt(h * 60) + "m" : Fmt(h) + "h") << "</text>\n";
    }
    s << "<rect x=\"" << kL << "\" y=\"" << kT << "\" width=\"" << kW - kL - kR << "\" height=\"" << kH - kT - kB
      << "\" fill=\"none\" stroke=\"#999\"/>\n";
    s << "<text x=\"" << (kL + kW - kR) / 2 << "\" y=\"" << kH - 6
      << "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#555\">game time</text>\n";
    s << "<text x=\"14\" y=\"" << (kT + kH - kB) / 2
      << "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#555\" transform=\"rotate(-90 14 " << (kT + kH - kB) / 2
      << ")\">" << Esc(c.yLabel) << "</text>\n";
    for (size_t k = 0; k < results.size(); ++k) {
        const Series& r = results[k].s;
        const std::vector<double>& v = r.*field;
        std::ostringstream pts;
        double lastY = -1;
        for (size_t i = 0; i < v.size() && i < r.t.size(); ++i) {
            // On a log axis the -1 of a zero amount is drawn along the bottom edge instead of
            // below the plot.
            const double val = c.logScale && v[i] < ymin ? ymin : v[i];
            const double x = X(r.t[i]), y = Y(val);
            // Adds a point at the new time and the old height, which turns the slope into a level
            // line and a jump. -1 can mean "no point yet" because Y never returns a negative value
            // for the values drawn.
            if (c.steps && lastY >= 0) pts << Fmt(x, 1) << ',' << Fmt(lastY, 1) << ' ';
            pts << Fmt(x, 1) << ',' << Fmt(y, 1) << ' ';
            lastY = y;
        }
        // The legend in Page picks its colours with the same index and modulo; the two have to
        // change together. From the ninth run on the colours repeat.
        s << "<polyline fill=\"none\" stroke=\"" << kColors[k % std::size(kColors)]
          << "\" stroke-width=\"2.5\" points=\"" << pts.str() << "\"/>\n";
    }
    s << "</svg>\n";
    return s.str();
}

// Compares two times, so less is better. A base of 3600 against 2700 gives d = -900 and is written
// "-15m00s (-25%)"; the sign is added by hand because Duration gets the absolute value. Less than
// a second apart counts as the same, and a base of 0 shows 0% rather than dividing by it.
std::string Delta(std::optional<double> base, std::optional<double> other) {
    if (!base && !other) return "<td class=\"na\">both never</td>";
    if (!other) return "<td class=\"worse\">never</td>";
    if (!base) return "<td class=\"better\">reached (base never)</td>";
    const double d = *other - *base;
    const double pct = *base > 0 ? 100 * d / *base : 0;
    const char* cls = std::abs(d) < 1 ? "same" : d < 0 ? "better" : "worse";
    std::string sign = d < 0 ? "-" : "+";
    return std::string("<td class=\"") + cls + "\">" + sign + Duration(std::abs(d)) + " (" + (pct >= 0 ? "+" : "") +
           Fmt(pct, 0) + "%)</td>";
}

// Builds the whole page in memory, so nothing is written until it is complete. Text that comes
// from options, files or the check goes through Esc. An empty checkTable leaves out the section on
// targets.
std::string Page(const Options& o, const std::vector<Result>& results, const std::string& checkTable) {
    std::ostringstream p;
    p << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>" << Esc(o.title)
      << "</title>\n<style>\n"
         "body{font-family:sans-serif;margin:24px;color:#222;background:#fafafa}\n"
         "h1{font-size:22px;margin:0 0 6px}h2{font-size:17px;margin:28px 0 8px}\n"
         ".legend span{display:inline-block;margin:0 18px 6px 0;font-size:14px}\n"
         ".legend i{display:inline-block;width:22px;height:6px;margin-right:6px;vertical-align:middle}\n"
         ".charts{display:flex;flex-wrap:wrap;gap:12px}.chart{border:1px solid #ddd;background:#fff}\n"
         "table{border-collapse:collapse;background:#fff;font-size:14px}\n"
         "th,td{border:1px solid #ccc;padding:4px 10px;text-align:right}th{background:#eee}\n"
         "td:first-child,th:first-child{text-align:left}\n"
         ".better{color:#17803d}.worse{color:#c0392b}.na,.same{color:#777}.note{color:#555;font-size:13px}\n"
         "</style></head><body>\n";
    p << "<h1>" << Esc(o.title) << "</h1>\n<p class=\"note\">" << results.size() << " runs of " << Fmt(o.hours, 2)
      << " h of game time, seed " << Esc(o.seed) << ". Differences are against the first run.</p>\n";
    p << "<div class=\"legend\">";
    for (size_t k = 0; k < results.size(); ++k)
        p << "<span><i style=\"background:" << kColors[k % std::size(kColors)] << "\"></i>"
          << Esc(results[k].run->label) << "</span>";
    p << "</div>\n<div class=\"charts\">\n";
    p << SvgChart({"Level", "level"}, results, &Series::level, o.hours);
    p << SvgChart({"Coins (log scale)", "coins", true}, results, &Series::coinsLog, o.hours);
    p << SvgChart({"Income per second (log scale)", "coins / s", true}, results, &Series::incomeLog, o.hours);
    // Stations and packs are counts that jump, so these two charts ask for steps.
    p << SvgChart({"Stations unlocked", "stations", false, true}, results, &Series::stations, o.hours);
    p << SvgChart({"Mission packs completed", "packs", false, true}, results, &Series::packs, o.hours);
    p << "</div>\n";

    // Milestones: levels 10/20/30, every station, every pack any run reached.
    int maxStation = 1, maxPack = 0;
    // Looks for the furthest station and pack over all runs, so every run has the same rows and
    // one that fell short shows a dash.
    for (const Result& r : results) {
        for (const Row& m : r.milestones) {
            if (m.at("kind") == "station") maxStation = std::max(maxStation, static_cast<int>(Num(m, "index")));
            if (m.at("kind") == "pack") maxPack = std::max(maxPack, static_cast<int>(Num(m, "index")));
        }
    }
    struct Key {
        std::string kind, label;
        int index;
    };
    std::vector<Key> keys;
    for (int lv : {10, 20, 30}) keys.push_back({"level", "Level " + std::to_string(lv), lv});
    // Station 1 gets no row, and as maxStation starts at 1, runs that unlocked nothing more add
    // none. A furthest station of 4 gives rows for 2, 3 and 4.
    for (int st = 2; st <= maxStation; ++st) keys.push_back({"station", "Station " + std::to_string(st), st});
    for (int pk = 1; pk <= maxPack; ++pk) keys.push_back({"pack", "Mission pack " + std::to_string(pk), pk});

    p << "<h2>Milestones (game time to reach)</h2>\n<table id=\"milestones\"><tr><th>Milestone</th>";
    for (const Result& r : results) p << "<th>" << Esc(r.run->label) << "</th>";
    p << "</tr>\n";
    for (const Key& k : keys) {
        p << "<tr><td>" << Esc(k.label) << "</td>";
        for (const Result& r : results) {
            const auto t = r.Milestone(k.kind, k.index);
            p << (t ? "<td>" + Duration(*t) + "</td>" : std::string("<td class=\"na\">—</td>"));
        }
        p << "</tr>\n";
    }
    p << "</table>\n";

    p << "<h2>At the end</h2>\n<table id=\"summary\"><tr><th></th>";
    for (const Result& r : results) p << "<th>" << Esc(r.run->label) << "</th>";
    p << "</tr>\n";
    // Returns a reference, so an empty timeline needs a row that outlives the call; the static one
    // serves for that.
    auto lastOf = [](const Result& r) -> const Row& {
        static const Row empty;
        return r.timeline.empty() ? empty : r.timeline.back();
    };
    const std::pair<const char*, const char*> kSummary[] = {{"level", "Level"},
                                                            {"coins", "Coins"},
                                                            {"incomePerSecond", "Income / s"},
                                                            {"stationsUnlocked", "Stations"},
                                                            {"upgradesBought", "Upgrades bought"},
                                                            {"packsCompleted", "Packs"},
                                                            {"collects", "Collects"},
                                                            {"videosWatched", "Rewarded videos"},
                                                            {"interstitials", "Interstitials"},
                                                            {"boostersTaken", "Boosters"},
                                                            {"vipTaken", "VIPs"},
                                                            {"stripVideos", "Strip videos"},
                                                            {"jackpots", "Jackpots"},
                                                            {"fevers", "Fevers"},
                                                            {"taps", "Taps"}};
    for (const auto& [key, label] : kSummary) {
        p << "<tr><td>" << label << "</td>";
        for (const Result& r : results) {
            const Row& last = lastOf(r);
            auto it = last.find(key);
            std::string v = it == last.end() ? "" : it->second;
            // These two can have more digits than fit a cell, so they go through their logarithm.
            // A missing column comes out as "0" here, while in the other rows it leaves the cell
            // blank.
            if (std::string_view(key) == "coins" || std::string_view(key) == "incomePerSecond") v = Short(Log10Of(v));
            p << "<td>" << Esc(v) << "</td>";
        }
        p << "</tr>\n";
    }
    p << "</table>\n";

    if (results.size() > 1) {
        p << "<h2>Differences against " << Esc(results[0].run->label)
          << "</h2>\n<table id=\"differences\"><tr><th></th>";
        for (size_t k = 1; k < results.size(); ++k) p << "<th>" << Esc(results[k].run->label) << "</th>";
        p << "</tr>\n";
        for (const Key& key : keys) {
            p << "<tr><td>" << Esc(key.label) << "</td>";
            for (size_t k = 1; k < results.size(); ++k)
                p << Delta(results[0].Milestone(key.kind, key.index), results[k].Milestone(key.kind, key.index));
            p << "</tr>\n";
        }
        // Subtracts logarithms instead of dividing the amounts, which may be too large for a
        // double: 6.3 against 6.0 gives 10^0.3, shown as ×2.00. If either side is zero there is no
        // ratio and the cell gets a dash. Within a thousandth the two count as the same.
        auto ratioRow = [&](const char* key, const char* label) {
            p << "<tr><td>" << label << " at the end</td>";
            const Row& b = lastOf(results[0]);
            for (size_t k = 1; k < results.size(); ++k) {
                const Row& r = lastOf(results[k]);
                const double lb = Log10Of(b.count(key) ? b.at(key) : ""), lr = Log10Of(r.count(key) ? r.at(key) : "");
                if (lb < 0 || lr < 0) {
                    p << "<td class=\"na\">—</td>";
                    continue;
                }
                const double ratio = std::pow(10.0, lr - lb);
                p << "<td class=\""
                  << (ratio > 1.001   ? "better"
                      : ratio < 0.999 ? "worse"
                                      : "same")
                  << "\">×" << Fmt(ratio, ratio < 10 ? 2 : 0) << "</td>";
            }
            p << "</tr>\n";
        };
        ratioRow("coins", "Coins");
        ratioRow("incomePerSecond", "Income");
        p << "<tr><td>Level at the end</td>";
        for (size_t k = 1; k < results.size(); ++k) {
            // Levels are compared by difference, not ratio, and unlike in Delta a higher number is
            // the better one.
            const double d = Num(lastOf(results[k]), "level") - Num(lastOf(results[0]), "level");
            p << "<td class=\""
              << (d > 0   ? "better"
                  : d < 0 ? "worse"
                          : "same")
              << "\">" << (d >= 0 ? "+" : "") << Fmt(d) << "</td>";
        }
        p << "</tr>\n</table>\n";
    }
    if (!checkTable.empty()) p << "<h2>Balance targets</h2>\n<pre id=\"balance\">" << Esc(checkTable) << "</pre>\n";
    p << "<h2>Runs</h2>\n<ul class=\"note\">";
    for (const Result& r : results) {
        std::string cmd = "tollway";
        for (const std::string& a : r.run->args) cmd += " " + a;
        p << "<li><b>" << Esc(r.run->label) << "</b>: <code>" << Esc(cmd) << "</code></li>";
    }
    p << "</ul>\n</body></html>\n";
    return p.str();
}

// ---- Running the simulations ----

std::string SelfPath() {
    // Finds the running executable itself, so the simulations come from the same build as the
    // report.
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tollway") : p.string();
}

// Starts one simulation with its standard error on a pipe and its standard output dropped. After
// success the caller owns r.pid and r.errFd: RunAll closes the pipe and waits for the process.
bool Start(Run& r, const std::string& exe) {
    int fds[2];
    // Close-on-exec keeps these ends, and the read ends of runs started earlier, out of the new
    // program. The copy that dup2 puts on standard error doesn't inherit the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDOUT_FILENO);
        // execv wants writable, null-terminated strings in an array that ends with a null pointer.
        // The pointers lead into self and r.args, which stay untouched until the call.
        std::vector<char*> argv;
        std::string self = exe;
        argv.push_back(self.data());
        for (std::string& a : r.args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers that the
        // child copied from the parent, which exit would run and flush a second time.
        _exit(127);
    }
    // The parent has to give up its write end; otherwise the pipe would never report its end, and
    // RunAll would wait for this run forever.
    close(fds[1]);
    r.pid = pid;
    r.errFd = fds[0];
    return true;
}

// Reads what a run wrote on standard error: progress lines, and the rest
// kept for the message if it fails.
void ParseLines(Run& r) {
    size_t nl;
    // Takes complete lines only. A read may stop inside a line, and the rest of it stays in
    // errBuffer until more arrives.
    while ((nl = r.errBuffer.find('\n')) != std::string::npos) {
        const std::string line = r.errBuffer.substr(0, nl);
        r.errBuffer.erase(0, nl + 1);
        long long a = 0, b = 0;
        if (std::sscanf(line.c_str(), "progress %lld %lld", &a, &b) == 2) {
            // A total of zero, which can't be divided by, counts as finished.
            r.progress = b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 1;
        } else if (r.errText.size() < 4000) {
            // The limit is tested before a line is added, so the text can exceed 4000 bytes by one
            // line; later lines are dropped.
            r.errText += line + "\n";
        }
    }
}

// Averages the runs, with a finished one counting in full whatever it last reported. Of 4 runs
// with 2 done and one halfway, 2.5 / 4 shows as 62% and fills 25 of the 40 places.
void DrawProgress(const std::vector<Run>& runs, bool tty) {
    double sum = 0;
    int done = 0;
    for (const Run& r : runs) {
        sum += r.done ? 1 : r.progress;
        done += r.done;
    }
    const double f = runs.empty() ? 1 : sum / static_cast<double>(runs.size());
    if (!tty) return;
    constexpr int kWidth = 40;
    const int filled = static_cast<int>(f * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '.');
    // The carriage return goes back to the start of the line, so each call overwrites the last
    // one. RunAll ends the line once all runs are done.
    std::fprintf(stderr, "\r[%s] %3d%%  %d/%zu runs done", bar.c_str(), static_cast<int>(f * 100), done, runs.size());
    std::fflush(stderr);
}

// Keeps up to `jobs` processes going and returns how many runs failed. Each round fills the free
// places, waits for output, and collects the runs that ended. The vector must not be resized
// meanwhile, since owners points into it.
int RunAll(std::vector<Run>& runs, int jobs) {
    const std::string exe = SelfPath();
    const bool tty = isatty(STDERR_FILENO) != 0;
    size_t next = 0;
    int running = 0;
    for (;;) {
        while (running < jobs && next < runs.size()) {
            if (!Start(runs[next], exe)) {
                // A run that can't be started takes no place among the running ones and doesn't
                // stop the others. Its exitCode of -1 makes it count as failed at the end.
                std::fprintf(stderr, "tollway report: cannot start a simulation: %s\n", std::strerror(errno));
                runs[next].done = true;
            } else {
                ++running;
            }
            ++next;
        }
        // The loop above has just filled every free place, so none running means none are left to
        // start either.
        if (running == 0) break;
        // Built anew each round because runs start and end in between. fds[i] and owners[i] belong
        // together.
        std::vector<pollfd> fds;
        std::vector<Run*> owners;
        for (Run& r : runs)
            if (r.errFd >= 0) {
                fds.push_back({r.errFd, POLLIN, 0});
                owners.push_back(&r);
            }
        // Waits 200 ms at most, then draws the progress even if no run wrote anything.
        poll(fds.data(), fds.size(), 200);
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Run& r = *owners[i];
            char buf[4096];
            // A process that has ended may still have output in the pipe, so a hang-up alone
            // doesn't finish the run. Each round reads one piece, and only a read that returns
            // nothing leads on to the code below.
            const ssize_t n = read(r.errFd, buf, sizeof buf);
            if (n > 0) {
                r.errBuffer.append(buf, static_cast<size_t>(n));
                ParseLines(r);
                continue;
            }
            // End of the stream: the run finished.
            close(r.errFd);
            r.errFd = -1;
            int status = 0;
            // Collects the exit status, without which the ended process would remain as a zombie.
            // It blocks until the process is really gone, which may be slightly after its pipe
            // closed.
            waitpid(r.pid, &status, 0);
            // Follows the shell's convention for a process ended by a signal: signal 9 gives 137.
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            // Adds a last line that had no newline, which ParseLines leaves in the buffer.
            r.errText += r.errBuffer;
            r.done = true;
            --running;
        }
        DrawProgress(runs, tty);
    }
    if (tty) std::fputc('\n', stderr);
    int failed = 0;
    for (const Run& r : runs) {
        if (r.exitCode == 0) continue;
        ++failed;
        std::fprintf(stderr, "tollway report: run '%s' failed (exit %d):\n%s", r.label.c_str(), r.exitCode,
                     r.errText.c_str());
    }
    return failed;
}

// Takes its own copy of the options because the targets may replace the policies. The targets are
// read before any simulation starts, so a mistake in that file shows at once and not after the
// runs.
int Report(Options o) {
    std::optional<balance::Targets> targets;
    if (o.check) {
        try {
            targets = balance::LoadTargets(*o.check);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tollway report: %s\n", e.what());
            return 2;
        }
        if (!o.policiesGiven) o.policies = targets->Policies();
    }
    std::string dir;
    if (o.keep) {
        dir = *o.keep;
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "tollway report: cannot create '%s': %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
    } else {
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "tollway-report-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "tollway report: cannot create a temporary folder\n");
            return 1;
        }
        dir = pattern;
    }
    // Removes the temporary folder on every return below, including the failures, but leaves a
    // --keep folder alone. The error_code overload keeps remove_all from throwing out of the
    // destructor.
    struct Cleanup {
        std::string dir;
        bool keep;
        ~Cleanup() {
            std::error_code ec;
            if (!keep) fs::remove_all(dir, ec);
        }
    } cleanup{dir, o.keep.has_value()};

    // Aims at 200 rows per run, between 10 and 360 seconds apart: 10 hours give 180 seconds, while
    // 30 hours would give 540 and are held at 360.
    const double sample = o.sample.value_or(std::clamp(o.hours * 3600 / 200, 10.0, 360.0));
    struct Variant {
        std::string suffix;
        std::vector<std::string> args;
    };
    // The unchanged variant comes first, so each policy's shipped run stands directly before its
    // changed one, and the page's base, the first result, is the first policy as shipped.
    std::vector<Variant> variants{{"", {}}};
    if (o.config || o.tuning) {
        Variant changed;
        if (o.config) {
            changed.args.insert(changed.args.end(), {"--config", fs::absolute(*o.config).string()});
            changed.suffix += " + " + fs::path(*o.config).filename().string();
        }
        if (o.tuning) {
            changed.args.insert(changed.args.end(), {"--tuning", fs::absolute(*o.tuning).string()});
            changed.suffix += " + " + fs::path(*o.tuning).filename().string();
        }
        variants[0].suffix = " (shipped)";
        variants.push_back(changed);
    }
    std::vector<Run> runs;
    for (const std::string& policy : o.policies) {
        for (const Variant& v : variants) {
            Run r;
            r.label = policy + v.suffix;
            r.policy = policy;
            r.changed = !v.args.empty();
            // Numbered from 1 in the order of the runs, so the file names don't depend on what a
            // policy is called.
            const std::string stem = dir + "/run" + std::to_string(runs.size() + 1);
            r.csv = stem + ".csv";
            r.milestones = stem + "-milestones.csv";
            r.args = {"simulate", "--hours",      Fmt(o.hours, 6), "--policy",     policy,
                      "--seed",   o.seed,         "--sample",      Fmt(sample, 3), "--out",
                      r.csv,      "--milestones", r.milestones,    "--progress"};
            // The variant's options and then the user's own from after "--" follow the ones set
            // here.
            r.args.insert(r.args.end(), v.args.begin(), v.args.end());
            r.args.insert(r.args.end(), o.extra.begin(), o.extra.end());
            runs.push_back(std::move(r));
        }
    }
    // hardware_concurrency may return 0 when the number is unknown, hence the minimum of 1.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = o.jobs > 0 ? o.jobs : std::min<int>(cores, static_cast<int>(runs.size()));
    // One failed run is enough to stop before the page, so every page compares complete runs.
    if (RunAll(runs, jobs) > 0) return 1;

    std::vector<Result> results;
    for (const Run& r : runs) {
        Result res{&r, {}, ReadCsv(r.csv), ReadCsv(r.milestones)};
        for (const Row& row : res.timeline) {
            res.s.t.push_back(Num(row, "time"));
            res.s.level.push_back(Num(row, "level"));
            res.s.coinsLog.push_back(Log10Of(row.count("coins") ? row.at("coins") : ""));
            res.s.incomeLog.push_back(Log10Of(row.count("incomePerSecond") ? row.at("incomePerSecond") : ""));
            res.s.stations.push_back(Num(row, "stationsUnlocked"));
            res.s.packs.push_back(Num(row, "packsCompleted"));
        }
        if (res.timeline.empty()) {
            std::fprintf(stderr, "tollway report: run '%s' wrote no timeline\n", r.label.c_str());
            return 1;
        }
        results.push_back(std::move(res));
    }
    balance::Verdict verdict;
    if (targets) {
        const bool changedRuns = o.config || o.tuning;
        // These entries hold pointers into results, which is no longer added to at this point.
        // With --config or --tuning only the changed runs are checked; without them all runs are.
        std::vector<balance::Run> checked;
        for (const Result& r : results)
            if (r.run->changed == changedRuns) checked.push_back({r.run->policy, &r.timeline, &r.milestones});
        verdict = balance::Check(*targets, checked);
        std::fputs(verdict.table.c_str(), stdout);
        std::fflush(stdout);
    }
    std::ofstream out(o.out, std::ios::out | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "tollway report: cannot write '%s': %s\n", o.out.c_str(), std::strerror(errno));
        return 1;
    }
    out << Page(o, results, verdict.table);
    // Flushing before the test brings out errors of buffered writes, which would otherwise surface
    // only when the stream is destroyed and go unnoticed.
    out.flush();
    if (!out) {
        std::fprintf(stderr, "tollway report: writing '%s' failed\n", o.out.c_str());
        return 1;
    }
    std::fprintf(stderr, "tollway report: %zu runs, page written to %s\n", runs.size(), o.out.c_str());
    // ok starts as true, so a report without --check passes here. The page is already written when
    // the check fails, so the runs can be looked at even though the exit code is 1.
    if (!verdict.ok) {
        std::fprintf(stderr, "tollway report: balance targets out of band (see the table above)\n");
        return 1;
    }
    return 0;
}

}  // namespace

// Returns 0 for a finished report or --help and 2 for wrong options or an unreadable targets file.
// Failed runs, files that can't be written and targets out of band give 1.
int RunReportCommand(int argc, char** argv) {
    Options o;
    try {
        o = Parse(argc, argv);
    } catch (const UsageError& e) {
        if (e.message.empty()) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "tollway report: %s\n%s", e.message.c_str(), kUsage);
        return 2;
    }
    return Report(o);
}

}  // namespace tools
