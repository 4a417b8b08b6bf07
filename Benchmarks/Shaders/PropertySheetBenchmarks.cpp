// Property sheet lookups: finding a vector by name ID in a material-sized sheet and
// reading it, against a hash map from name ID to value index. Each value is kept
// on its own (no running sum), so lookups are measured rather than an add chain.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// A material's shape: 8 floats, 6 vectors (2 of them colours), 4 textures, each
// with its three companion vectors: 30 properties, 18 of them vectors.
struct SheetFixture
{
    SheetFixture()
    {
        int name = 100;
        for (int i = 0; i < 8; ++i)
            sheet.SetFloat(name++, 0, float(i));
        for (int i = 0; i < 6; ++i)
            AddVector(name++, i < 2 ? ShaderPropertySheet::kSetGamma : 0);
        for (int i = 0; i < 4; ++i)
        {
            sheet.SetTextureByID(name++, i + 1, 2, 0);
            for (int c = 0; c < 3; ++c)
                AddVector(name++, 0);
        }
    }
    void AddVector(int name, uint32_t flags)
    {
        const Vector4f value(float(name), 1, 2, 3);
        sheet.SetVector(name, value, flags);
        map.emplace(name, int(values.size()));
        values.push_back(value);
        vectorNames.push_back(name);
    }

    ShaderPropertySheet sheet;
    std::unordered_map<int, int> map;
    std::vector<Vector4f> values;
    std::vector<int> vectorNames;
};

void BM_SheetFindAndGetVector(benchmark::State& state)
{
    SheetFixture fixture;
    for (auto _ : state)
    {
        for (int name : fixture.vectorNames)
        {
            Vector4f value = fixture.sheet.GetVector(fixture.sheet.FindPropertyIndex(name, kShaderPropVector));
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fixture.vectorNames.size()));
}
BENCHMARK(BM_SheetFindAndGetVector);

void BM_UnorderedMapFindAndGetVector(benchmark::State& state)
{
    SheetFixture fixture;
    for (auto _ : state)
    {
        for (int name : fixture.vectorNames)
        {
            Vector4f value = fixture.values[size_t(fixture.map.find(name)->second)];
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fixture.vectorNames.size()));
}
BENCHMARK(BM_UnorderedMapFindAndGetVector);
} // namespace
