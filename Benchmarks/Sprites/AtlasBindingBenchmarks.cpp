// Binding 10,000 sprites to an atlas: each sprite's placement found by its 24-byte
// render-data key in the atlas's table and copied into its render data, next to
// the same lookups and copies through std::unordered_map.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Runtime/Graphics/Sprite/SpriteAtlas.h"
#include "Runtime/Graphics/Sprite/SpriteAtlasData.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"

namespace
{
// Binds the sprites in index order on each timed pass: find the key, copy the placement found into
// the render data. Two benchmarks do this, one through SpriteAtlasDataMap and one through
// std::unordered_map. Both fill their table from KeyOf and PlacementOf before timing starts, so
// insertion is not measured, and Sprites generates the lookup keys again with KeyOf, so they match
// the stored ones by value.
const int kSprites = 10000;

SpriteRenderDataKey KeyOf(int i)
{
    // Counting from 1 keeps sprite 0's key from being all zeros, and n as a word of its own keeps
    // the keys distinct.
    const uint32_t n = uint32_t(i) + 1;
    return SpriteRenderDataKey(GUID(n * 2654435761u, n ^ 0x9E3779B9u, n * 40503u, n), int64_t(n) * 7919);
}

SpriteAtlasData PlacementOf(int i)
{
    SpriteAtlasData data;
    // Lays the cells out 100 to a row: sprite 1234 gets x = 340, y = 120.
    data.textureRect = Rectf(float(i % 100) * 10.0f, float(i / 100) * 10.0f, 10.0f, 10.0f);
    data.uvTransform = Vector4f(100.0f, 5.0f, 100.0f, 5.0f);
    data.settingsRaw = 1;
    return data;
}

// The comparison map hashes the same key bytes with the same hash.
struct StdKeyHasher
{
    size_t operator()(const SpriteRenderDataKey& key) const { return HashSpriteRenderDataKey(key); }
};

struct Sprites
{
    std::vector<SpriteRenderDataKey> keys;
    std::unique_ptr<SpriteRenderData[]> renderData{new SpriteRenderData[kSprites]};
    Sprites()
    {
        for (int i = 0; i < kSprites; ++i)
            keys.push_back(KeyOf(i));
    }
};

void BM_AtlasBindSprites(benchmark::State& state)
{
    SpriteAtlasDataMap atlas;
    for (int i = 0; i < kSprites; ++i)
        atlas.Insert(KeyOf(i), PlacementOf(i));
    Sprites sprites;
    for (auto _ : state)
    {
        for (int i = 0; i < kSprites; ++i)
            if (const SpriteAtlasData* data = atlas.Find(sprites.keys[size_t(i)]))
                ApplySpriteAtlasData(*data, sprites.renderData[size_t(i)]);
        // Makes the compiler treat the render data as read, so the copies are not dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_AtlasBindSprites)->Unit(benchmark::kMicrosecond);

void BM_AtlasBindSpritesStdUnorderedMap(benchmark::State& state)
{
    // Equality comes from the key's own operator==; only the hash is supplied.
    std::unordered_map<SpriteRenderDataKey, SpriteAtlasData, StdKeyHasher> atlas;
    for (int i = 0; i < kSprites; ++i)
        atlas.emplace(KeyOf(i), PlacementOf(i));
    Sprites sprites;
    for (auto _ : state)
    {
        for (int i = 0; i < kSprites; ++i)
        {
            auto it = atlas.find(sprites.keys[size_t(i)]);
            if (it != atlas.end())
                ApplySpriteAtlasData(it->second, sprites.renderData[size_t(i)]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_AtlasBindSpritesStdUnorderedMap)->Unit(benchmark::kMicrosecond);
} // namespace
