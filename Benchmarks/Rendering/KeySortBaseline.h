#pragma once
// The baseline the render loops' sorts are measured against: std::sort of one precomputed key per
// record, each run sorting a fresh copy of the keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

template <class Key> void RunKeySortBaseline(benchmark::State& state, const std::vector<Key>& source)
{
    std::vector<Key> keys;
    for (auto _ : state)
    {
        state.PauseTiming();
        keys = source;
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(source.size()));
}
