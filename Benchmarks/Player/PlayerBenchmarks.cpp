// The player runtime's hot paths beside standard-library baselines: vertex
// welding against a hash map keyed by position bits, and axis lookups by name
// against an unordered map of strings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseClasses/ObjectEventCallbackPool.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Geometry/WeldVertices.h"
#include "Runtime/Player/Input/InputManager.h"

namespace
{
const size_t kWeldVertexCount = 60000;

// 30,000 distinct positions, each twice, in a scrambled order; one index per vertex.
struct WeldInput
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
};

const WeldInput& GetWeldInput()
{
    static WeldInput input;
    if (!input.positions.empty())
        return input;
    std::vector<Vector3f> unique;
    uint32_t state = 2463534242u;
    for (size_t i = 0; i < kWeldVertexCount / 2; ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        unique.push_back(Vector3f(float(state % 1000) * 0.25f, float((state >> 10) % 1000) * 0.5f, float(i)));
    }
    for (size_t i = 0; i < kWeldVertexCount; ++i)
    {
        state = state * 1664525u + 1013904223u;
        input.positions.push_back(unique[(i % 2 == 0 ? i / 2 : (state >> 8) % unique.size())]);
    }
    for (size_t i = 0; i < kWeldVertexCount; ++i)
        input.indices.push_back(static_cast<uint16_t>((i * 7919) % kWeldVertexCount % 65536));
    return input;
}

struct PositionBits
{
    uint32_t x, y, z;
    bool operator==(const PositionBits& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PositionBitsHash
{
    size_t operator()(const PositionBits& p) const
    {
        const uint64_t a = (uint64_t(p.x) << 32 | p.y) * 0x9E3779B97F4A7C15ull;
        const uint64_t b = (uint64_t(p.z) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        return size_t((a ^ (a >> 29)) + (b ^ (b >> 32)));
    }
};

PositionBits BitsOf(const Vector3f& v)
{
    PositionBits bits;
    std::memcpy(&bits.x, &v.x, 4);
    std::memcpy(&bits.y, &v.y, 4);
    std::memcpy(&bits.z, &v.z, 4);
    return bits;
}

// The same work with a standard hash map: remap, compaction, index rewrite.
size_t WeldWithUnorderedMap(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices,
                            std::vector<uint16_t>& remap)
{
    std::unordered_map<PositionBits, uint16_t, PositionBitsHash> seen;
    seen.reserve(positions.size());
    remap.resize(positions.size());
    size_t kept = 0;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        auto inserted = seen.emplace(BitsOf(positions[i]), static_cast<uint16_t>(kept));
        remap[i] = inserted.first->second;
        if (inserted.second)
            positions[kept++] = positions[i];
    }
    positions.resize(kept);
    for (uint16_t& index : indices)
        index = remap[index];
    return kept;
}

void SetUpPlayer()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    MemoryManager::InitializeMainThreadAllocators();
    CreateEventCallbackPoolIfMissing();
    InitializeObjectRegistry();
    RegisterGameManagerClasses();
    RegisterInputManagerClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

const char* const kAxisQueries[] = {
    "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
    "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Submit",  "Submit",  "Cancel"};
} // namespace

static void BM_WeldVertices60k(benchmark::State& state)
{
    SetUpPlayer();
    const WeldInput& input = GetWeldInput();
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    for (auto _ : state)
    {
        positions.assign(input.positions.data(), input.positions.data() + input.positions.size());
        indices.assign(input.indices.data(), input.indices.data() + input.indices.size());
        benchmark::DoNotOptimize(WeldVertices(positions, indices, remap));
        benchmark::ClobberMemory();
    }
    state.counters["kept"] = double(positions.size());
}
BENCHMARK(BM_WeldVertices60k);

static void BM_WeldVertices60kUnorderedMap(benchmark::State& state)
{
    SetUpPlayer();
    const WeldInput& input = GetWeldInput();
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    std::vector<uint16_t> remap;
    size_t kept = 0;
    for (auto _ : state)
    {
        positions.assign(input.positions.begin(), input.positions.end());
        indices.assign(input.indices.begin(), input.indices.end());
        kept = WeldWithUnorderedMap(positions, indices, remap);
        benchmark::DoNotOptimize(kept);
        benchmark::ClobberMemory();
    }
    state.counters["kept"] = double(kept);
}
BENCHMARK(BM_WeldVertices60kUnorderedMap);

static void BM_InputAxisLookupsByName(benchmark::State& state)
{
    SetUpPlayer();
    InputManager* input = static_cast<InputManager*>(Object::Produce(InputManager::GetClassTypeRecord(),
                                                                     InputManager::GetClassTypeRecord(), 0,
                                                                     kMemBaseObject, kCreateObjectDefault));
    input->SetKeyState(32, true);
    std::vector<core::string> queries;
    for (const char* name : kAxisQueries)
        queries.push_back(core::string(name));
    for (auto _ : state)
    {
        float sum = 0.0f;
        int down = 0;
        for (const core::string& name : queries)
        {
            sum += input->GetAxisRaw(name);
            down += input->GetButtonDown(name) ? 1 : 0;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(down);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 18);
}
BENCHMARK(BM_InputAxisLookupsByName);

// The same two queries with the name lookup done by a standard hash map from
// the name to its axes; the work on the axes found is the same.
static void BM_InputAxisLookupsUnorderedMap(benchmark::State& state)
{
    SetUpPlayer();
    InputManager* input = static_cast<InputManager*>(Object::Produce(InputManager::GetClassTypeRecord(),
                                                                     InputManager::GetClassTypeRecord(), 0,
                                                                     kMemBaseObject, kCreateObjectDefault));
    input->SetKeyState(32, true);
    const dynamic_array<InputAxis>& axes = input->GetAxes();
    std::unordered_map<std::string, std::vector<int32_t>> byName;
    for (size_t i = 0; i < axes.size(); ++i)
        byName[axes[i].GetName().c_str()].push_back(static_cast<int32_t>(i));
    std::vector<std::string> queries(std::begin(kAxisQueries), std::end(kAxisQueries));
    for (auto _ : state)
    {
        float sum = 0.0f;
        int down = 0;
        for (const std::string& name : queries)
        {
            float best = 0.0f;
            for (int32_t i : byName.find(name)->second)
            {
                const InputAxis& axis = axes[i];
                const float reading = axis.type == kInputAxisKeyOrButton ? axis.rawValue : axis.value;
                if (std::fabs(reading) > std::fabs(best))
                    best = reading;
            }
            sum += best;
            bool pressed = false;
            for (int32_t i : byName.find(name)->second)
            {
                const InputAxis& axis = axes[i];
                if (axis.type == kInputAxisKeyOrButton &&
                    (input->GetKeyDown(axis.positiveButton) || input->GetKeyDown(axis.negativeButton) ||
                     input->GetKeyDown(axis.altPositiveButton) || input->GetKeyDown(axis.altNegativeButton)))
                {
                    pressed = true;
                    break;
                }
            }
            down += pressed ? 1 : 0;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(down);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 18);
}
BENCHMARK(BM_InputAxisLookupsUnorderedMap);

// For reference: the bare map lookups of a stored value per name, with no axes behind them.
static void BM_InputNameToValueUnorderedMap(benchmark::State& state)
{
    std::unordered_map<std::string, float> raw;
    std::unordered_map<std::string, bool> buttons;
    for (const char* name : kAxisQueries)
    {
        raw[name] = 0.0f;
        buttons[name] = std::strcmp(name, "Jump") == 0;
    }
    std::vector<std::string> queries(std::begin(kAxisQueries), std::end(kAxisQueries));
    for (auto _ : state)
    {
        float sum = 0.0f;
        int down = 0;
        for (const std::string& name : queries)
        {
            sum += raw.find(name)->second;
            down += buttons.find(name)->second ? 1 : 0;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(down);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 18);
}
BENCHMARK(BM_InputNameToValueUnorderedMap);
