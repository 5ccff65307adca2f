// Cost of the money type at the sizes the economy reaches (up to ~10^60) and
// of writing amounts in engineering notation.
#include <benchmark/benchmark.h>

#include "core/BigInteger.h"
#include "core/MathHelper.h"

using core::BigInteger;

namespace {

// Each benchmark builds its operands once with Magnitude, outside the loop, and times a single
// operation on them, with DoNotOptimize keeping the unused result alive. The argument sets the
// power of ten: Magnitude(10) is 7123456789. The added constant puts nonzero digits at the low
// end, so that the values are not plain multiples of a power of ten.
BigInteger Magnitude(int64_t digits) { return BigInteger::Pow(10, static_cast<uint32_t>(digits - 1)) * 7 + 123456789; }

void BM_ConvertToEngineeringNotation(benchmark::State& state) {
    const BigInteger v = Magnitude(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Game::MathHelper::ConvertToEngineeringNotation(v, 3, 3));
}
BENCHMARK(BM_ConvertToEngineeringNotation)->Arg(3)->Arg(7)->Arg(16)->Arg(30)->Arg(42)->Arg(61);

void BM_Add(benchmark::State& state) {
    const BigInteger a = Magnitude(state.range(0)), b = Magnitude(state.range(0) - 1);
    for (auto _ : state) benchmark::DoNotOptimize(a + b);
}
BENCHMARK(BM_Add)->Arg(10)->Arg(30)->Arg(61);

void BM_Multiply(benchmark::State& state) {
    // The second operand has half the digits: 61 / 2 is 30 in integer division.
    const BigInteger a = Magnitude(state.range(0)), b = Magnitude(state.range(0) / 2);
    for (auto _ : state) benchmark::DoNotOptimize(a * b);
}
BENCHMARK(BM_Multiply)->Arg(10)->Arg(30)->Arg(61);

void BM_Divide(benchmark::State& state) {
    // A third of the digits for the divisor: 61 digits are divided by 20, 30 by 10.
    const BigInteger a = Magnitude(state.range(0)), b = Magnitude(state.range(0) / 3);
    for (auto _ : state) benchmark::DoNotOptimize(a / b);
}
BENCHMARK(BM_Divide)->Arg(10)->Arg(30)->Arg(61);

// 13^level and 10000^station are the economy's largest powers.
void BM_Pow(benchmark::State& state) {
    const BigInteger base(static_cast<int32_t>(state.range(0)));
    const auto exponent = static_cast<uint32_t>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(BigInteger::Pow(base, exponent));
}
// 13^50 has 56 digits and 10000^15 is 10^60, so the results stay within the sizes measured above.
BENCHMARK(BM_Pow)->Args({13, 10})->Args({13, 50})->Args({10000, 15});

void BM_MultiplyWithFloat(benchmark::State& state) {
    const BigInteger a = Magnitude(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Game::MathHelper::MultiplyWithFloat(a, 1.15f));
}
BENCHMARK(BM_MultiplyWithFloat)->Arg(10)->Arg(61);

}  // namespace

BENCHMARK_MAIN();
