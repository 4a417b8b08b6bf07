// Keyword sets against std::bitset<256> (AND, OR, popcount, equality: the work of
// variant selection), and property-name lookups of known names from four threads
// against a mutex-guarded std::map.
#include <benchmark/benchmark.h>

#include <bitset>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Times two pairs of equivalent work, each pair over shared data built once on first use. One
// template runs the same loop over two parallel vectors of sets, so both set types see identical
// bits in identical order. The name lookups draw on one static list: it fills the registry through
// EnsureRegistry and the map through LockedMap's constructor, both before the timed loops, and
// each thread then walks it from an offset of its own.
constexpr int kSetCount = 1024;

struct RandomSets
{
    std::vector<ShaderKeywordSet> ours;
    std::vector<std::bitset<256>> reference;

    RandomSets()
    {
        std::mt19937 rng(7);
        for (int i = 0; i < kSetCount; ++i)
        {
            ShaderKeywordSet set;
            std::bitset<256> bits;
            // Sparse sets, as materials and passes hold: a handful of keywords each.
            const int count = int(rng() % 12);
            for (int k = 0; k < count; ++k)
            {
                // An index drawn twice sets the same bit again, so a set can hold fewer than count
                // keywords.
                const int index = int(rng() % 256);
                set.Enable(index);
                bits.set(size_t(index));
            }
            // Every fourth set equals its neighbour, so equality tests see both answers.
            if (i % 4 == 3)
            {
                // Set 3 becomes a copy of set 2, set 7 of set 6; back() is valid because three
                // sets precede the first copy.
                set = ours.back();
                bits = reference.back();
            }
            ours.push_back(set);
            reference.push_back(bits);
        }
    }
};

const RandomSets& Sets()
{
    static const RandomSets s_Sets;
    return s_Sets;
}

int Count(const ShaderKeywordSet& set)
{
    return set.Count();
}
size_t Count(const std::bitset<256>& set)
{
    return set.count();
}

template <typename Set> void AndOrCountEqual(benchmark::State& state, const std::vector<Set>& sets)
{
    for (auto _ : state)
    {
        int total = 0;
        // Stops one short because each step reads i + 1: 1,024 sets give 1,023 pairs, the item
        // count reported below.
        for (int i = 0; i + 1 < kSetCount; ++i)
        {
            const Set both = sets[size_t(i)] & sets[size_t(i + 1)];
            const Set either = sets[size_t(i)] | sets[size_t(i + 1)];
            total += int(Count(both)) + int(Count(either)) + (sets[size_t(i)] == sets[size_t(i + 1)] ? 1 : 0);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * (kSetCount - 1));
}

void KeywordSetOurs(benchmark::State& state)
{
    AndOrCountEqual(state, Sets().ours);
}

void KeywordSetStdBitset(benchmark::State& state)
{
    AndOrCountEqual(state, Sets().reference);
}

BENCHMARK(KeywordSetOurs);
BENCHMARK(KeywordSetStdBitset);

constexpr int kKnownNames = 256;

const std::vector<std::string>& KnownNames()
{
    // LockedMap keeps bare c_str() pointers into these strings, so the list must stay unchanged
    // once built.
    static const std::vector<std::string> s_Names = []
    {
        std::vector<std::string> names;
        for (int i = 0; i < kKnownNames; ++i)
            names.push_back("_BenchProperty" + std::to_string(i));
        return names;
    }();
    return s_Names;
}

void EnsureRegistry()
{
    // Static initialisation runs once while other threads wait, so none starts its timed lookups
    // before all 256 names have been passed to GetPropertyNameID.
    static const bool s_Ready = []
    {
        PropertyNameRegistry::Create();
        for (const std::string& name : KnownNames())
            GetPropertyNameID(name.c_str());
        return true;
    }();
    benchmark::DoNotOptimize(s_Ready);
}

void PropertyNameInitOurs(benchmark::State& state)
{
    EnsureRegistry();
    const std::vector<std::string>& names = KnownNames();
    // Threads 0 to 3 start at names 0, 37, 74 and 111, so they begin on different names.
    size_t next = size_t(state.thread_index()) * 37;
    for (auto _ : state)
    {
        FastPropertyName property;
        property.Init(names[next % kKnownNames].c_str());
        benchmark::DoNotOptimize(property.index);
        ++next;
    }
    state.SetItemsProcessed(state.iterations());
}

struct NameLess
{
    // Orders by characters; the default order of const char* would compare addresses.
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct LockedMap
{
    std::mutex mutex;
    std::map<const char*, int, NameLess> names;

    LockedMap()
    {
        int id = 0;
        for (const std::string& name : KnownNames())
            names.emplace(name.c_str(), id++);
    }
};

void PropertyNameInitMutexMap(benchmark::State& state)
{
    static LockedMap s_Map;
    const std::vector<std::string>& names = KnownNames();
    size_t next = size_t(state.thread_index()) * 37;
    for (auto _ : state)
    {
        int id;
        {
            std::lock_guard<std::mutex> lock(s_Map.mutex);
            const auto found = s_Map.names.find(names[next % kKnownNames].c_str());
            id = found != s_Map.names.end() ? found->second : -1;
        }
        benchmark::DoNotOptimize(id);
        ++next;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(PropertyNameInitOurs)->Threads(4)->UseRealTime();
// Wall time counts what a thread spends waiting for the mutex, which CPU time would leave out.
BENCHMARK(PropertyNameInitMutexMap)->Threads(4)->UseRealTime();
} // namespace
