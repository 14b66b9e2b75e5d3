// The store's receipts: signing one (each sale) and checking one (each credit of a coin pack,
// inside coin.update's write transaction), so the check's share of a credit is known.
#include "server/StoreKey.h"
#include "server/StoreReceipt.h"

#include <benchmark/benchmark.h>

namespace {

namespace qs = quorvelle::server;

const qs::Receipt kReceipt{"0123456789abcdef0123456789abcdef", "coins_500", 500, 4711, 1700000000};

void BM_SignReceipt(benchmark::State& state) {
    const auto key = qs::StoreKey::Generate();
    for (auto _ : state)
        benchmark::DoNotOptimize(qs::SignReceipt(*key, kReceipt));
}

void BM_VerifyReceipt(benchmark::State& state) {
    const auto key = qs::StoreKey::Generate();
    const std::string text = qs::SignReceipt(*key, kReceipt);
    for (auto _ : state)
        benchmark::DoNotOptimize(qs::VerifyReceipt(*key, text));
}

}  // namespace

BENCHMARK(BM_SignReceipt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifyReceipt)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
