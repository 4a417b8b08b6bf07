// A tiled sprite of 16,000 quads generated through the nine-patch path (layout,
// counts, sizing and the job), next to a plain loop writing the same positions,
// texture coordinates and indices into preallocated arrays.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"

namespace
{
// A sprite without borders, one world unit square, tiled 160 x 100 times.
const int kColumns = 160;
// 160 x 100 quads need 64,000 vertices. More than 16,384 quads would pass the 65,536 vertices that
// the plain loop's 16-bit indices can address.
const int kRows = 100;

struct PlainVertex
{
    Vector3f position;
    Vector2f uv;
};

void BM_TiledGeometryJob(benchmark::State& state)
{
    NinePatchSprite sprite;
    // A one-unit sprite over an area of 160 x 100 units gives one tile per unit.
    sprite.size = Vector2f(1.0f, 1.0f);
    sprite.border = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    sprite.pivot = Vector2f(0.0f, 0.0f);
    SpriteRenderData target;
    for (auto _ : state)
    {
        JobFence fence;
        if (!GenerateNinePatchGeometry(fence, target, Vector2f(float(kColumns), float(kRows)), kSpriteDrawModeTiled,
                                       false, sprite, 0.5f))
            state.SkipWithError("the geometry fell back to one quad");
        // Waits for the job, so its work falls inside the measured time and the next pass does not
        // start on a target still being written.
        fence.Complete();
        benchmark::DoNotOptimize(&target);
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_TiledGeometryJob)->Unit(benchmark::kMicrosecond);

void BM_TiledGeometryPlainLoop(benchmark::State& state)
{
    // Sized before timing, so the loop measures writes and no allocation: 64,000 vertices and
    // 96,000 indices.
    std::vector<PlainVertex> vertices(size_t(kColumns) * kRows * 4);
    std::vector<uint16_t> indices(size_t(kColumns) * kRows * 6);
    for (auto _ : state)
    {
        PlainVertex* v = vertices.data();
        uint16_t* i = indices.data();
        // The first vertex of the current quad; it steps by 4 and ends at 64,000.
        uint32_t first = 0;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                const float x0 = float(column), y0 = float(row), x1 = x0 + 1.0f, y1 = y0 + 1.0f;
                v[0] = {Vector3f(x0, y0, 0.0f), Vector2f(0.0f, 0.0f)};
                v[1] = {Vector3f(x1, y0, 0.0f), Vector2f(1.0f, 0.0f)};
                v[2] = {Vector3f(x1, y1, 0.0f), Vector2f(1.0f, 1.0f)};
                v[3] = {Vector3f(x0, y1, 0.0f), Vector2f(0.0f, 1.0f)};
                // Two triangles sharing the diagonal from v[0] to v[2], both clockwise with y up:
                // the second quad gets 4, 6, 5, 4, 7, 6.
                const uint16_t quad[6] = {uint16_t(first), uint16_t(first + 2), uint16_t(first + 1),
                                          uint16_t(first), uint16_t(first + 3), uint16_t(first + 2)};
                for (int k = 0; k < 6; ++k)
                    i[k] = quad[k];
                v += 4;
                i += 6;
                first += 4;
            }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        // With the two pointers handed over above, this makes the writes to both arrays count as
        // used in each pass.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_TiledGeometryPlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace
