// Packing 2,000 glyph cells of 10 to 48 pixels into a dynamic font's texture (square blocks,
// free corners slid left and up), as the whole glyph placement and as the packing alone, against a
// shelf packer placing the same cells in the same order; and how full each leaves a 512 x 512
// texture at its first refusal (the "occupancy" counter: used texels over all texels).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/FontGlyphCache.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

using namespace TextRendering;

namespace
{
const int kGlyphCount = 2000;
const int kMinGlyph = 10;
const int kMaxGlyph = 48;
const int kPadding = 1;

// Glyph sides from 10 to 48 pixels, the same sequence every run.
struct GlyphSizes
{
    GlyphSizes()
    {
        uint32_t state = 12345;
        for (int i = 0; i < kGlyphCount; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const int width = kMinGlyph + int((state >> 8) % uint32_t(kMaxGlyph - kMinGlyph + 1));
            state = state * 1664525u + 1013904223u;
            const int rows = kMinGlyph + int((state >> 8) % uint32_t(kMaxGlyph - kMinGlyph + 1));
            sizes.emplace_back(width, rows);
        }
    }
    std::vector<std::pair<int, int>> sizes;
};

const GlyphSizes& Sizes()
{
    static GlyphSizes sizes;
    return sizes;
}

uint8_t s_Pixels[kMaxGlyph * kMaxGlyph];

// The glyph of character c is glyph c of the sequence; its texels are blank.
const uint8_t* RenderSizedGlyph(FontImpl&, int32_t& width, int32_t& rows, int32_t& pitch, Rectf& vert, float& advance,
                                uint32_t character, int32_t, float, int32_t)
{
    const std::pair<int, int>& size = Sizes().sizes[character % kGlyphCount];
    width = size.first;
    rows = size.second;
    pitch = width;
    vert = Rectf(0.0f, float(rows), float(width), -float(rows));
    advance = float(width);
    return s_Pixels;
}

// Uploads go nowhere: only the packing is timed.
class QuietDevice : public GfxDeviceNull
{
public:
    void UploadTextureSubData2D(TextureID, const uint8_t*, size_t, int, int, int, int, int, int) override {}
};

struct FontScope
{
    FontScope()
    {
        StartFontClassesAndEngine();
        SetBackendGfxDevice(&device);
        SetGfxDevice(&device);
        SetGlyphRenderFunction(&RenderSizedGlyph);
        font = static_cast<Font*>(
            Object::Produce(Font::GetClassTypeRecord(), Font::GetClassTypeRecord(), 0, kMemFont, kCreateObjectDefault));
        font->SetDefaultValues();
        font->SetName("Packing");
        // The block size follows the font size: 48 x 8 gives 512-texel blocks.
        font->SetFontSize(kMaxGlyph);
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        font->SetTexture(PPtr<Texture>(texture));
        font->GetImpl().m_ConvertCase = kDynamicFontConvertCase;
        font->GetImpl().m_CharacterPadding = kPadding;
    }
    ~FontScope()
    {
        SetGlyphRenderFunction(nullptr);
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
    }
    // An empty texture of the given size, packing from its first block.
    void Reset(uint32_t width, uint32_t height)
    {
        FontImpl& impl = font->GetImpl();
        impl.m_TextureWidth = width;
        impl.m_TextureHeight = height;
        impl.ResetGlyphTexture();
    }
    // The packing state a texture reset leaves (block size unchanged), without making the texture again.
    void ResetPacking()
    {
        FontImpl& impl = font->GetImpl();
        impl.ResetPackingBlock();
        impl.m_BlockIndex = 0;
    }
    ObjectRegistryTestScope registry;
    QuietDevice device;
    Font* font = nullptr;
};

// Shelves from the top: a cell goes to the right of the current shelf, or opens a new shelf below it.
class ShelfPacker
{
public:
    ShelfPacker(int width, int height) : m_Width(width), m_Height(height) {}
    bool Place(int w, int h, int& x, int& y)
    {
        if (m_X + w > m_Width)
        {
            m_Top += m_ShelfHeight;
            m_X = 0;
            m_ShelfHeight = 0;
        }
        if (w > m_Width || m_Top + h > m_Height)
            return false;
        x = m_X;
        y = m_Top;
        m_X += w;
        m_ShelfHeight = std::max(m_ShelfHeight, h);
        return true;
    }

private:
    int m_Width, m_Height;
    int m_X = 0, m_Top = 0, m_ShelfHeight = 0;
};

int CellWidth(int i)
{
    const std::pair<int, int>& size = Sizes().sizes[i];
    // Wide glyphs are stored turned, as the font stores them.
    return std::min(size.first, size.second) + 2 * kPadding;
}

int CellHeight(int i)
{
    const std::pair<int, int>& size = Sizes().sizes[i];
    return std::max(size.first, size.second) + 2 * kPadding;
}

void BM_FontPacking2000Glyphs(benchmark::State& state)
{
    FontScope scope;
    FontImpl& impl = scope.font->GetImpl();
    for (auto _ : state)
    {
        state.PauseTiming();
        scope.Reset(2048, 2048);
        state.ResumeTiming();
        for (int i = 0; i < kGlyphCount; ++i)
            if (!impl.PlaceGlyph(uint32_t(i), kMaxGlyph, 0, 1.0f))
                state.SkipWithError("2,000 glyphs did not fit 2048 x 2048");
        benchmark::DoNotOptimize(impl.m_CharacterLookup.size());
    }
    state.SetItemsProcessed(state.iterations() * kGlyphCount);
}
BENCHMARK(BM_FontPacking2000Glyphs)->Unit(benchmark::kMicrosecond);

// Only the packing of BM_FontPacking2000Glyphs: the same cells, in the same order, as
// PlaceGlyph hands them on (checked once before timing).
void BM_FontCellPacking2000Glyphs(benchmark::State& state)
{
    FontScope scope;
    FontImpl& impl = scope.font->GetImpl();
    scope.Reset(2048, 2048);
    for (int i = 0; i < kGlyphCount; ++i)
    {
        if (!impl.PlaceGlyph(uint32_t(i), kMaxGlyph, 0, 1.0f))
        {
            state.SkipWithError("2,000 glyphs did not fit 2048 x 2048");
            break;
        }
        const PackedRect& cell = impl.m_PlacedRects.back();
        if (cell.width != CellWidth(i) || cell.height != CellHeight(i))
        {
            state.SkipWithError("the cells differ from those PlaceGlyph packs");
            break;
        }
    }
    std::vector<PackedRect> placed(kGlyphCount);
    for (auto _ : state)
    {
        state.PauseTiming();
        scope.ResetPacking();
        state.ResumeTiming();
        for (int i = 0; i < kGlyphCount; ++i)
            if (!impl.PackCell(CellWidth(i), CellHeight(i), placed[size_t(i)]))
                state.SkipWithError("2,000 glyphs did not fit 2048 x 2048");
        benchmark::DoNotOptimize(placed.data());
    }
    state.SetItemsProcessed(state.iterations() * kGlyphCount);
}
BENCHMARK(BM_FontCellPacking2000Glyphs)->Unit(benchmark::kMicrosecond);

void BM_ShelfPacking2000Glyphs(benchmark::State& state)
{
    std::vector<std::pair<int, int>> placed(kGlyphCount);
    for (auto _ : state)
    {
        ShelfPacker packer(2048, 2048);
        for (int i = 0; i < kGlyphCount; ++i)
            if (!packer.Place(CellWidth(i), CellHeight(i), placed[i].first, placed[i].second))
                state.SkipWithError("2,000 glyphs did not fit 2048 x 2048");
        benchmark::DoNotOptimize(placed.data());
    }
    state.SetItemsProcessed(state.iterations() * kGlyphCount);
}
BENCHMARK(BM_ShelfPacking2000Glyphs)->Unit(benchmark::kMicrosecond);

// Occupancy at the first refusal of a 512 x 512 texture; the time is that of the whole fill.
void BM_FontPackingOccupancy(benchmark::State& state)
{
    FontScope scope;
    FontImpl& impl = scope.font->GetImpl();
    double occupancy = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scope.Reset(512, 512);
        state.ResumeTiming();
        int64_t used = 0;
        for (int i = 0; i < kGlyphCount; ++i)
        {
            if (!impl.PlaceGlyph(uint32_t(i), kMaxGlyph, 0, 1.0f))
                break;
            used += int64_t(CellWidth(i)) * CellHeight(i);
        }
        occupancy = double(used) / (512.0 * 512.0);
    }
    state.counters["occupancy"] = occupancy;
}
BENCHMARK(BM_FontPackingOccupancy)->Unit(benchmark::kMicrosecond);

void BM_ShelfPackingOccupancy(benchmark::State& state)
{
    double occupancy = 0.0;
    for (auto _ : state)
    {
        ShelfPacker packer(512, 512);
        int64_t used = 0;
        int x = 0, y = 0;
        for (int i = 0; i < kGlyphCount; ++i)
        {
            if (!packer.Place(CellWidth(i), CellHeight(i), x, y))
                break;
            used += int64_t(CellWidth(i)) * CellHeight(i);
        }
        benchmark::DoNotOptimize(used);
        occupancy = double(used) / (512.0 * 512.0);
    }
    state.counters["occupancy"] = occupancy;
}
BENCHMARK(BM_ShelfPackingOccupancy)->Unit(benchmark::kMicrosecond);
} // namespace
