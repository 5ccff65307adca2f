// `tollway simulate` at its default options, timed as a designer runs it
// (one process, one core). The counter `speedup` is game time over wall
// time; the goal is at least 1000 (24 hours of game time in under 90 s).
// Run: build/bench/bench_simulate_command [--benchmark_filter=/24]
#include <chrono>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

void BM_SimulateCommand(benchmark::State& state) {
    const double hours = static_cast<double>(state.range(0));
    std::vector<std::string> args{TOLLWAY_BINARY, "simulate", "--hours", std::to_string(hours), "--out", "/dev/null"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, TOLLWAY_BINARY, nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start tollway");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tollway simulate failed");
            return;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["speedup"] = hours * 3600 * runs / wall;
    state.counters["wall_s"] = wall / runs;
}
// One hour for a quick look, a whole day for the goal.
BENCHMARK(BM_SimulateCommand)->Arg(1)->Arg(24)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
