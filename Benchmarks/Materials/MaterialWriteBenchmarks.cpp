// Script-style writes to a material of 30 properties (10 floats, 10 colours, 10 textures), a float,
// a colour or a texture's tiling in turn, with a renderer taking a reference every 100 writes (the
// next write then copies the shared data), against the least a store of values can do: writes to an
// unordered map from property ID to value, copied where the renderer takes its reference.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"

namespace
{
// Both benchmarks run the same write schedule, in which the write number alone picks the kind, the
// slot and the value. One sends it to a material made by a fixture that is built once and kept for
// the whole process, the other to a local map of vectors. The material hands out a counted
// reference at each hundredth write, while the map is copied whole at that point. That makes 1,000
// references or copies in each timed iteration of 100,000 writes.
const int kWrites = 100000;
const int kWritesPerReference = 100;
const int kPropertiesPerKind = 10;

struct MaterialFixture
{
    MaterialFixture()
    {
        // The name buffers live until the constructor ends, so they outlast both the shader's
        // creation and the property lookups that read them.
        std::vector<MaterialTestProperty> properties;
        char names[3][kPropertiesPerKind][16];
        for (int i = 0; i < kPropertiesPerKind; ++i)
        {
            std::snprintf(names[0][i], 16, "_Float%d", i);
            std::snprintf(names[1][i], 16, "_Color%d", i);
            std::snprintf(names[2][i], 16, "_Tex%d", i);
            properties.push_back({names[0][i], kMaterialTestFloat, {float(i), 0, 0, 0}});
            properties.push_back({names[1][i], kMaterialTestColor, {1, 1, 1, 1}});
            properties.push_back({names[2][i], kMaterialTestTexture, {0, 0, 0, 0}});
        }
        scope.LoadErrorShader();
        // The pass state reads one float, as a culling or blend property would.
        Shader* shader =
            scope.MakeShader("Benchmark/Thirty", properties, {MaterialTestScope::Pass(nullptr, "_Float9")});
        material = scope.Create(shader);
        for (int i = 0; i < kPropertiesPerKind; ++i)
        {
            // Names are resolved to property names once here, so the timed loop does no string
            // work.
            floats.push_back(PropertyName(names[0][i]));
            colors.push_back(PropertyName(names[1][i]));
            textures.push_back(PropertyName(names[2][i]));
        }
    }

    MaterialTestScope scope;
    Material* material = nullptr;
    std::vector<FastPropertyName> floats, colors, textures;
};

// The allocators must be initialised before the fixture allocates anything. The fixture is never
// deleted, so its material keeps its last written values from one iteration to the next.
MaterialFixture& Fixture()
{
    static MaterialFixture* fixture = []
    {
        MemoryManager::InitializeMainThreadAllocators();
        return new MaterialFixture();
    }();
    return *fixture;
}

void BM_MaterialWrites(benchmark::State& state)
{
    MaterialFixture& fixture = Fixture();
    Material& material = *fixture.material;
    for (auto _ : state)
    {
        SharedMaterialData* held = nullptr;
        for (int i = 0; i < kWrites; ++i)
        {
            // Kind and slot together visit all 30 properties in 30 consecutive writes. Write 7,
            // for example, has kind 1 and slot 2, which is _Color2.
            const int slot = (i / 3) % kPropertiesPerKind;
            // Values run from 0 to 255/256 and then wrap. Writes to one property are 30 apart, so
            // within an iteration two in a row never carry the same value.
            const float value = float(i & 255) * (1.0f / 256.0f);
            switch (i % 3)
            {
            case 0:
                material.SetFloat(fixture.floats[slot], value);
                break;
            case 1:
                material.SetColor(fixture.colors[slot], ColorRGBA(value, 0.5f, 0.25f, 1.0f));
                break;
            default:
                material.SetTextureScaleAndOffset(fixture.textures[slot], Vector2f(value, 1.0f), Vector2f(0, value));
                break;
            }
            if (i % kWritesPerReference == kWritesPerReference - 1)
            {
                // The old reference is released before the next is taken, so at most one is held.
                // The one taken at write 99 is still held at write 100 and is let go at write 199.
                if (held != nullptr)
                    held->Release();
                held = material.AcquireSharedMaterialData();
            }
        }
        // The last write of the loop takes a reference too. Releasing it here balances the count
        // and leaves none held into the next iteration.
        if (held != nullptr)
            held->Release();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWrites);
}
BENCHMARK(BM_MaterialWrites)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapWrites(benchmark::State& state)
{
    std::unordered_map<int, Vector4f> values;
    // All 30 keys, 1000 to 1029, are inserted up front, so the timed lookups never add a node or
    // trigger a rehash.
    for (int i = 0; i < 3 * kPropertiesPerKind; ++i)
        values[1000 + i] = Vector4f(1, 1, 1, 1);
    for (auto _ : state)
    {
        std::unordered_map<int, Vector4f> snapshot;
        for (int i = 0; i < kWrites; ++i)
        {
            const int slot = (i / 3) % kPropertiesPerKind;
            const float value = float(i & 255) * (1.0f / 256.0f);
            const int kind = i % 3;
            // The key mirrors the material's kind and slot: write 7 gives 1000 + 1 * 10 + 2 =
            // 1012.
            Vector4f& stored = values[1000 + kind * kPropertiesPerKind + slot];
            // A float replaces only the x component, while a colour or a texture's scale and
            // offset fills all four.
            if (kind == 0)
                stored.x = value;
            else if (kind == 1)
                stored = Vector4f(value, 0.5f, 0.25f, 1.0f);
            else
                stored = Vector4f(value, 1.0f, 0, value);
            // The copy is made at once and covers all 30 entries, whether or not a later write
            // follows.
            if (i % kWritesPerReference == kWritesPerReference - 1)
                snapshot = values;
        }
        benchmark::DoNotOptimize(snapshot);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWrites);
}
BENCHMARK(BM_UnorderedMapWrites)->Unit(benchmark::kMillisecond);
} // namespace
