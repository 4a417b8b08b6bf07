// Canvas rebuild steps after the gather: depths on a uniform grid, the sort, batch generation and
// the geometry write.
#include "Modules/UI/CanvasBatching.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/formats/VertexData.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"

namespace UI
{
int32_t GetCanvasVertexStride(int32_t flags)
{
    int32_t stride = 24;
    if (flags & kCanvasChannelNormal)
        stride += 12;
    for (int32_t bit : {kCanvasChannelTexCoord1, kCanvasChannelTexCoord2, kCanvasChannelTexCoord3})
        if (flags & bit)
            stride += 8;
    if (flags & kCanvasChannelTangent)
        stride += 16;
    return stride;
}

uint32_t GetCanvasChannelMask(int32_t flags)
{
    uint32_t mask = 1u | 4u | 8u;
    if (flags & kCanvasChannelNormal)
        mask |= 2u;
    if (flags & kCanvasChannelTexCoord1)
        mask |= 16u;
    if (flags & kCanvasChannelTexCoord2)
        mask |= 32u;
    if (flags & kCanvasChannelTexCoord3)
        mask |= 64u;
    if (flags & kCanvasChannelTangent)
        mask |= 128u;
    return mask;
}

float CanvasSRGBToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}

static bool ClipRectsMatch(const Vector4f& a, const Vector4f& b)
{
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.z - b.z) <= 1e-6f &&
           std::fabs(a.w - b.w) <= 1e-6f;
}

namespace
{
// The batching test over either kind of item (the fields have the same names).
template <typename Item> bool CanBatch(const Item& e, const Item& t)
{
    if (!t.flat || t.nestedMarker)
        return false;
    if (e.materialID != t.materialID || e.rectClipping != t.rectClipping || e.mainTextureID != t.mainTextureID ||
        e.mainTextureIsAlpha8 != t.mainTextureIsAlpha8)
        return false;
    return !e.rectClipping || ClipRectsMatch(e.clipRect, t.clipRect);
}
} // namespace

bool CanBatchCanvasItems(const CanvasBatchItem& e, const CanvasBatchItem& t)
{
    return CanBatch(e, t);
}

void MakeCanvasSortItems(const CanvasBatchItem* items, size_t count, CanvasSortItem* sortItems)
{
    for (size_t i = 0; i < count; ++i)
    {
        const CanvasBatchItem& item = items[i];
        CanvasSortItem& s = sortItems[i];
        s.rectKey = item.rectKey;
        s.reverseKey = item.reverseKey;
        s.clipRect = item.clipRect;
        s.materialID = item.materialID;
        s.mainTextureID = item.mainTextureID;
        s.mainTextureIsAlpha8 = item.mainTextureIsAlpha8;
        s.rectClipping = item.rectClipping;
        s.nestedMarker = item.nestedMarker;
        s.flat = item.flat;
    }
}

namespace
{
// What the depth test keeps of a placed item: its rectangle key (compared with every later item
// of the cell) and the item itself, read only for the batching test of the deepest overlaps.
struct GridEntry
{
    Vector4f rectKey;
    int32_t depth;
    int32_t item;
};

bool KeysFinite(const CanvasSortItem& item)
{
    return std::isfinite(item.rectKey.x) && std::isfinite(item.rectKey.y) && std::isfinite(item.rectKey.z) &&
           std::isfinite(item.rectKey.w);
}

// Strict overlap on both axes: every component of the later item's reverse key above the earlier
// one's rectangle key. The keys of grid items are finite, so the vector form gives the same answer.
inline bool Overlaps(const Vector4f& reverseKey, const Vector4f& rectKey)
{
#if defined(__SSE2__)
    const __m128 a = _mm_loadu_ps(&reverseKey.x);
    const __m128 b = _mm_loadu_ps(&rectKey.x);
    return _mm_movemask_ps(_mm_cmpgt_ps(a, b)) == 0xF;
#else
    return (reverseKey.x > rectKey.x) & (reverseKey.y > rectKey.y) & (reverseKey.z > rectKey.z) &
           (reverseKey.w > rectKey.w);
#endif
}

constexpr double kMaxItemCells = 65536.0;

// The cells of the depth test: a dense array over the cells the items span when that is small,
// else a hash map. Clearing empties only the cells that were used.
class CellGrid
{
public:
    void Configure(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY)
    {
        m_MinX = minX;
        m_MinY = minY;
        m_Width = maxX - minX;
        const int64_t height = maxY - minY;
        m_Dense = m_Width > 0 && height > 0 && double(m_Width) * double(height) <= double(1 << 20);
        if (m_Dense)
            m_Cells.resize(size_t(m_Width * height));
    }
    const std::vector<GridEntry>* Find(int64_t x, int64_t y) const
    {
        if (m_Dense)
        {
            const std::vector<GridEntry>& cell = m_Cells[Index(x, y)];
            return cell.empty() ? nullptr : &cell;
        }
        const auto found = m_Sparse.find(Key(x, y));
        return found != m_Sparse.end() ? &found->second : nullptr;
    }
    void Add(int64_t x, int64_t y, const GridEntry& entry)
    {
        if (!m_Dense)
        {
            m_Sparse[Key(x, y)].push_back(entry);
            return;
        }
        std::vector<GridEntry>& cell = m_Cells[Index(x, y)];
        if (cell.empty())
            m_Used.push_back(Index(x, y));
        cell.push_back(entry);
    }
    void Clear()
    {
        for (size_t index : m_Used)
            m_Cells[index].clear();
        m_Used.clear();
        m_Sparse.clear();
    }

private:
    size_t Index(int64_t x, int64_t y) const { return size_t((y - m_MinY) * m_Width + (x - m_MinX)); }
    static uint64_t Key(int64_t x, int64_t y) { return (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(y)); }

    int64_t m_MinX = 0, m_MinY = 0, m_Width = 0;
    bool m_Dense = false;
    std::vector<std::vector<GridEntry>> m_Cells;
    std::vector<size_t> m_Used;
    std::unordered_map<uint64_t, std::vector<GridEntry>> m_Sparse;
};

// floor and ceil without a library call (the build targets no rounding instruction): exact for
// quotients well inside the 64-bit integers, the library's answer for the rest.
inline double FastFloor(double q)
{
    if (!(std::fabs(q) < 1e15))
        return std::floor(q);
    const double t = double(int64_t(q));
    return t > q ? t - 1.0 : t;
}
inline double FastCeil(double q)
{
    if (!(std::fabs(q) < 1e15))
        return std::ceil(q);
    const double t = double(int64_t(q));
    return t < q ? t + 1.0 : t;
}

#if !defined(__SSE2__)
// Cell coordinates of one axis; a range that does not fit the grid's integers is clamped, which
// only widens the neighbourhood compared.
int64_t CellFloor(double quotient)
{
    return int64_t(std::clamp(FastFloor(quotient), -1e9, 1e9));
}
int64_t CellCeil(double quotient)
{
    return int64_t(std::clamp(FastCeil(quotient), -1e9, 1e9));
}
#endif

// The sort key with every field mapped so that unsigned order is the draw order: depth and
// material are signed (sign bit flipped), the texture ID compares unsigned; the item index,
// unique, settles the rest.
struct SortKey
{
    uint32_t depth;
    uint32_t material;
    uint32_t texture;
    int32_t index;
};

// The number of bits that hold values up to v.
inline int BitWidth(uint32_t v)
{
    return v == 0 ? 0 : 32 - __builtin_clz(v);
}

constexpr int kMaxCountingSortBits = 12;

// Keys whose fields span few values (a handful of depths, materials and textures, the usual
// canvas) are ordered by one stable counting pass over the fields' offsets from their smallest
// values packed into one small number, which orders exactly as the fields do.
bool CountingSortKeys(const SortKey* keys, size_t count, const uint32_t low[3], const uint32_t high[3], int32_t* order)
{
    const int textureBits = BitWidth(high[0] - low[0]);
    const int materialBits = BitWidth(high[1] - low[1]);
    const int depthBits = BitWidth(high[2] - low[2]);
    if (textureBits + materialBits + depthBits > kMaxCountingSortBits)
        return false;
    const int materialShift = textureBits, depthShift = textureBits + materialBits;
    auto bucketOf = [&](const SortKey& key) {
        return ((key.depth - low[2]) << depthShift) | ((key.material - low[1]) << materialShift) |
               (key.texture - low[0]);
    };
    uint32_t offsets[1u << kMaxCountingSortBits];
    const uint32_t buckets = 1u << (depthShift + depthBits);
    std::memset(offsets, 0, buckets * sizeof(uint32_t));
    for (size_t i = 0; i < count; ++i)
        ++offsets[bucketOf(keys[i])];
    uint32_t offset = 0;
    for (uint32_t b = 0; b < buckets; ++b)
    {
        const uint32_t n = offsets[b];
        offsets[b] = offset;
        offset += n;
    }
    for (size_t i = 0; i < count; ++i)
        order[offsets[bucketOf(keys[i])]++] = keys[i].index;
    return true;
}

// Least-significant-byte radix sort of keys that start in item-index order: each pass is stable,
// so equal (depth, material, texture) keys stay in index order, the order a full comparison sort
// gives. Passes whose byte is the same for every key move nothing and are left out. Writes the
// keys' indices in their order into order.
void RadixSortKeys(SortKey* keys, size_t count, int32_t* order)
{
    auto writeOrder = [&](const SortKey* sorted)
    {
        for (size_t i = 0; i < count; ++i)
            order[i] = sorted[i].index;
    };
    if (count < 2)
        return writeOrder(keys);
    uint32_t low[3] = {~0u, ~0u, ~0u}, high[3] = {0u, 0u, 0u};
    for (size_t i = 0; i < count; ++i)
    {
        const SortKey& key = keys[i];
        const uint32_t fields[3] = {key.texture, key.material, key.depth};
        for (int f = 0; f < 3; ++f)
        {
            low[f] = std::min(low[f], fields[f]);
            high[f] = std::max(high[f], fields[f]);
        }
    }
    if (low[0] == high[0] && low[1] == high[1] && low[2] == high[2])
        return writeOrder(keys);
    if (CountingSortKeys(keys, count, low, high, order))
        return;
    // Pass p reads byte p % 4 of the texture (p < 4), the material (p < 8), then the depth. A byte
    // the same in every key is found from the fields' common bits and given no pass.
    uint32_t all[3] = {~0u, ~0u, ~0u}, any[3] = {0u, 0u, 0u};
    for (size_t i = 0; i < count; ++i)
    {
        const SortKey& key = keys[i];
        const uint32_t fields[3] = {key.texture, key.material, key.depth};
        for (int f = 0; f < 3; ++f)
        {
            all[f] &= fields[f];
            any[f] |= fields[f];
        }
    }
    int passes[12];
    int passCount = 0;
    for (int pass = 0; pass < 12; ++pass)
        if ((((all[pass / 4] ^ any[pass / 4]) >> (8 * (pass & 3))) & 0xFFu) != 0)
            passes[passCount++] = pass;
    if (passCount == 0)
        return writeOrder(keys);
    std::unique_ptr<SortKey[]> scratchKeys(new SortKey[count]);
    auto byteOf = [](const SortKey& key, int pass)
    {
        const uint32_t field = pass < 4 ? key.texture : pass < 8 ? key.material : key.depth;
        return (field >> (8 * (pass & 3))) & 0xFFu;
    };
    SortKey* from = keys;
    SortKey* to = scratchKeys.get();
    for (int p = 0; p < passCount; ++p)
    {
        const int pass = passes[p];
        uint32_t histogram[256] = {};
        for (size_t i = 0; i < count; ++i)
            ++histogram[byteOf(from[i], pass)];
        uint32_t offset = 0;
        for (int b = 0; b < 256; ++b)
        {
            const uint32_t n = histogram[b];
            histogram[b] = offset;
            offset += n;
        }
        for (size_t i = 0; i < count; ++i)
            to[histogram[byteOf(from[i], pass)]++] = from[i];
        std::swap(from, to);
    }
    writeOrder(from);
}
} // namespace

namespace
{
// The cell range of an item at the sort's cell size, and whether it takes part in the depth test.
struct CellRange
{
    int64_t x0, x1, y0, y1;
    // The keys divided by the cell size: (min.x, max.x, min.y, max.y).
    double qx0, qx1, qy0, qy1;
    bool normal;
};

// The quotients and cell range of an item's rectangle. The range is only read for items with
// finite keys, whose quotients are finite.
inline void FindCellRange(const CanvasSortItem& t, double c, CellRange& r)
{
#if defined(__SSE2__)
    // Two lanes at once, (x, y) of the low and of the high corner: the divisions are the same
    // IEEE operations, and for a finite quotient flooring the quotient clamped to the grid's
    // range is the clamped floor (the bounds are whole numbers), which the 32-bit truncation
    // gives exactly at this range.
    const __m128d cell = _mm_set1_pd(c);
    const __m128d qlo = _mm_div_pd(_mm_set_pd(double(t.rectKey.y), double(t.rectKey.x)), cell);
    const __m128d qhi = _mm_div_pd(_mm_set_pd(double(-t.rectKey.w), double(-t.rectKey.z)), cell);
    const __m128d lowest = _mm_set1_pd(-1e9), highest = _mm_set1_pd(1e9);
    const __m128d lo = _mm_min_pd(_mm_max_pd(qlo, lowest), highest);
    const __m128d hi = _mm_min_pd(_mm_max_pd(qhi, lowest), highest);
    const __m128i tlo = _mm_cvttpd_epi32(lo), thi = _mm_cvttpd_epi32(hi);
    // All ones in a lane where truncation went the wrong way for floor (above) or ceil (below).
    const __m128i above = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(tlo), lo)), 0x08);
    const __m128i below = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(thi), hi)), 0x08);
    alignas(16) int32_t floors[4], ceils[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(floors), _mm_add_epi32(tlo, above));
    _mm_store_si128(reinterpret_cast<__m128i*>(ceils), _mm_sub_epi32(thi, below));
    alignas(16) double q[4];
    _mm_store_pd(q, qlo);
    _mm_store_pd(q + 2, qhi);
    r.qx0 = q[0];
    r.qy0 = q[1];
    r.qx1 = q[2];
    r.qy1 = q[3];
    r.x0 = floors[0];
    r.y0 = floors[1];
    r.x1 = ceils[0];
    r.y1 = ceils[1];
#else
    r.qx0 = double(t.rectKey.x) / c;
    r.qx1 = double(-t.rectKey.z) / c;
    r.qy0 = double(t.rectKey.y) / c;
    r.qy1 = double(-t.rectKey.w) / c;
    r.x0 = CellFloor(r.qx0);
    r.x1 = CellCeil(r.qx1);
    r.y0 = CellFloor(r.qy0);
    r.y1 = CellCeil(r.qy1);
#endif
}

// The coarse grid at the sort's cell size, as it is: what decides when the finer one may not.
class CoarseGridLookup
{
public:
    CoarseGridLookup(const CellRange* ranges, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY) : m_Ranges(ranges)
    {
        if (minX < maxX && minY < maxY)
            m_Grid.Configure(minX, minY, maxX, maxY);
    }
    typedef const CellRange* Span;
    Span SpanOf(size_t item, const CanvasSortItem&) const { return &m_Ranges[item]; }
    template <typename Visit> void ForEachEntry(Span span, Visit&& visit) const
    {
        const CellRange& r = *span;
        for (int64_t x = r.x0; x < r.x1; ++x)
            for (int64_t y = r.y0; y < r.y1; ++y)
                if (const std::vector<GridEntry>* found = m_Grid.Find(x, y))
                    for (const GridEntry& entry : *found)
                        visit(entry);
    }
    void Add(Span span, const GridEntry& entry)
    {
        const CellRange& r = *span;
        for (int64_t x = r.x0; x < r.x1; ++x)
            for (int64_t y = r.y0; y < r.y1; ++y)
                m_Grid.Add(x, y, entry);
    }
    void Clear() { m_Grid.Clear(); }

private:
    const CellRange* m_Ranges;
    CellGrid m_Grid;
};

// A finer grid for finding overlaps. When no cell coordinate is clamped and no rectangle is
// inverted, two strictly overlapping rectangles always share a cell of any grid (their overlap is
// an open box inside cells of both), so every grid finds the same overlaps, and a grid whose
// cells hold a few items compares far fewer entries. A rectangle of zero width or height takes
// the cell it lies in, so that it still meets the rectangles across it. Cells are lists threaded
// through one node array.
class FineGridLookup
{
public:
    // The cell is the sort's cell size times scale, a power of two, so that a key over the cell
    // is exactly its quotient by the cell size (already found) times the power.
    FineGridLookup(const CellRange* ranges, double cellSize, double scale, double minX, double minY, double maxX,
                   double maxY, size_t expected)
        : m_Ranges(ranges), m_Scale(scale)
    {
        m_MinX = int64_t(std::floor(minX / cellSize * scale));
        m_MinY = int64_t(std::floor(minY / cellSize * scale));
        m_Width = int64_t(std::floor(maxX / cellSize * scale)) - m_MinX + 1;
        const int64_t height = int64_t(std::floor(maxY / cellSize * scale)) - m_MinY + 1;
        m_Heads.assign(size_t(m_Width * height), -1);
        m_Nodes.reserve(expected);
    }
    struct Span
    {
        int64_t x0, x1, y0, y1;
    };
    Span SpanOf(size_t item, const CanvasSortItem&) const
    {
        const CellRange& r = m_Ranges[item];
        Span span;
        span.x0 = int64_t(FastFloor(r.qx0 * m_Scale));
        span.x1 = std::max(int64_t(FastCeil(r.qx1 * m_Scale)), span.x0 + 1);
        span.y0 = int64_t(FastFloor(r.qy0 * m_Scale));
        span.y1 = std::max(int64_t(FastCeil(r.qy1 * m_Scale)), span.y0 + 1);
        return span;
    }
    template <typename Visit> void ForEachEntry(const Span& span, Visit&& visit) const
    {
        for (int64_t y = span.y0; y < span.y1; ++y)
            for (int64_t x = span.x0; x < span.x1; ++x)
                for (int32_t n = m_Heads[Index(x, y)]; n >= 0; n = m_Nodes[size_t(n)].next)
                    visit(m_Nodes[size_t(n)].entry);
    }
    void Add(const Span& span, const GridEntry& entry)
    {
        for (int64_t y = span.y0; y < span.y1; ++y)
            for (int64_t x = span.x0; x < span.x1; ++x)
            {
                int32_t& head = m_Heads[Index(x, y)];
                if (head < 0)
                    m_Used.push_back(Index(x, y));
                m_Nodes.push_back(Node{entry, head});
                head = int32_t(m_Nodes.size() - 1);
            }
    }
    void Clear()
    {
        for (size_t index : m_Used)
            m_Heads[index] = -1;
        m_Used.clear();
        m_Nodes.clear();
    }
    // The number of cells of a grid of this cell size over the bounds.
    static double CellCount(double cell, double minX, double minY, double maxX, double maxY)
    {
        return (std::floor(maxX / cell) - std::floor(minX / cell) + 1.0) *
               (std::floor(maxY / cell) - std::floor(minY / cell) + 1.0);
    }

private:
    struct Node
    {
        GridEntry entry;
        int32_t next;
    };
    size_t Index(int64_t x, int64_t y) const { return size_t((y - m_MinY) * m_Width + (x - m_MinX)); }

    const CellRange* m_Ranges;
    double m_Scale;
    int64_t m_MinX = 0, m_MinY = 0, m_Width = 0;
    std::vector<int32_t> m_Heads;
    std::vector<Node> m_Nodes;
    std::vector<size_t> m_Used;
};

// Depths for every item (the sort keys' depth field) on either grid.
template <typename Lookup>
void AssignDepths(const CanvasSortItem* items, size_t count, const CellRange* ranges, Lookup& grid, SortKey* keys)
{
    int32_t base = 0;
    int32_t largest = 0;
    bool inBarrierRun = false;
    for (size_t i = 0; i < count; ++i)
    {
        const CanvasSortItem& t = items[i];
        SortKey& key = keys[i];
        key.index = int32_t(i);
        key.material = uint32_t(t.materialID) ^ 0x80000000u;
        key.texture = uint32_t(t.mainTextureID);
        const CellRange& r = ranges[i];
        if (!r.normal)
        {
            largest += 1;
            key.depth = uint32_t(largest) ^ 0x80000000u;
            inBarrierRun = true;
            continue;
        }
        if (inBarrierRun)
        {
            grid.Clear();
            base = largest + 1;
            inBarrierRun = false;
        }
        int32_t depth = 0;
        if (r.x1 > r.x0 && r.y1 > r.y0)
        {
            // The cells' answers combine into one: the deepest overlapping entry over all cells,
            // and whether every overlapping entry at that depth batches with t (a cell without
            // that depth can only give less). An entry met in several cells answers alike.
            int32_t deepest = -1;
            bool joins = true;
            const typename Lookup::Span span = grid.SpanOf(i, t);
            grid.ForEachEntry(span,
                              [&](const GridEntry& entry)
                              {
                                  if (!Overlaps(t.reverseKey, entry.rectKey) || entry.depth < deepest)
                                      return;
                                  if (entry.depth > deepest)
                                  {
                                      deepest = entry.depth;
                                      joins = CanBatch(items[entry.item], t);
                                  }
                                  else if (joins)
                                      joins = CanBatch(items[entry.item], t);
                              });
            depth = deepest < 0 ? 0 : joins ? deepest : deepest + 1;
            grid.Add(span, GridEntry{t.rectKey, depth, int32_t(i)});
        }
        key.depth = uint32_t(base + depth) ^ 0x80000000u;
        largest = std::max(largest, base + depth);
    }
}
} // namespace

void SortCanvasBatchItemOrder(const CanvasBatchItem* items, size_t count, int32_t* order, int32_t cellSize)
{
    std::vector<CanvasSortItem> sortItems(count);
    MakeCanvasSortItems(items, count, sortItems.data());
    SortCanvasItemOrder(sortItems.data(), count, order, cellSize);
}

void SortCanvasItemOrder(const CanvasSortItem* items, size_t count, int32_t* order, int32_t cellSize)
{
    const float c = float(std::max(cellSize, 1));
    // The cell range of every item that takes part in the depth test, found first, with what
    // decides whether a finer grid finds the same overlaps.
    // Every entry of both arrays is written before it is read.
    std::unique_ptr<CellRange[]> ranges(new CellRange[count]);
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    float lowX = std::numeric_limits<float>::infinity(), lowY = lowX, highX = -lowX, highY = -lowX;
    double extentSum = 0.0;
    size_t placed = 0;
    bool fineAllowed = true;
    for (size_t i = 0; i < count; ++i)
    {
        const CanvasSortItem& t = items[i];
        CellRange& r = ranges[i];
        r.normal = t.flat && !t.nestedMarker && KeysFinite(t);
        FindCellRange(t, double(c), r);
        // A rectangle over more cells than the grid is meant to hold (a tiny stored bucket size)
        // would make the depth test walk them all; it is ordered like a barrier instead.
        if (r.normal &&
            double(std::max<int64_t>(r.x1 - r.x0, 0)) * double(std::max<int64_t>(r.y1 - r.y0, 0)) > kMaxItemCells)
            r.normal = false;
        if (r.normal && r.x1 > r.x0 && r.y1 > r.y0)
        {
            minX = std::min(minX, r.x0);
            minY = std::min(minY, r.y0);
            maxX = std::max(maxX, r.x1);
            maxY = std::max(maxY, r.y1);
            const float x0 = t.rectKey.x, x1 = -t.rectKey.z, y0 = t.rectKey.y, y1 = -t.rectKey.w;
            if (!(x0 <= x1 && y0 <= y1))
                fineAllowed = false;
            lowX = std::min(lowX, x0);
            lowY = std::min(lowY, y0);
            highX = std::max(highX, x1);
            highY = std::max(highY, y1);
            extentSum += double(std::max(x1 - x0, y1 - y0));
            ++placed;
        }
    }
    std::unique_ptr<SortKey[]> keys(new SortKey[count]);
    // A finer cell: the cell size halved while it stays above the mean rectangle size (at most
    // four times), then coarsened again until the grid has no more cells than a few per item.
    const double meanExtent = placed > 0 ? extentSum / double(placed) : double(c);
    double fine = double(c);
    for (int halvings = 0; halvings < 4 && fine / 2.0 >= meanExtent; ++halvings)
        fine /= 2.0;
    const double cellLimit = std::max(4.0 * double(count), 4096.0);
    while (placed > 0 && fine < double(c) && FineGridLookup::CellCount(fine, lowX, lowY, highX, highY) > cellLimit)
        fine = std::min(fine * 2.0, double(c));
    const double reach = std::max({std::fabs(double(lowX)), std::fabs(double(lowY)), std::fabs(double(highX)),
                                   std::fabs(double(highY))}) /
                         fine;
    fineAllowed = fineAllowed && placed > 0 && reach < 1e9 &&
                  FineGridLookup::CellCount(fine, lowX, lowY, highX, highY) <= cellLimit;
    if (fineAllowed)
    {
        FineGridLookup grid(ranges.get(), double(c), double(c) / fine, lowX, lowY, highX, highY, 4 * placed);
        AssignDepths(items, count, ranges.get(), grid, keys.get());
    }
    else
    {
        CoarseGridLookup grid(ranges.get(), minX, minY, maxX, maxY);
        AssignDepths(items, count, ranges.get(), grid, keys.get());
    }
    RadixSortKeys(keys.get(), count, order);
}

void SortCanvasBatchItems(const CanvasBatchItem* items, size_t count, CanvasBatchItem* output, int32_t cellSize)
{
    std::vector<int32_t> order(count);
    SortCanvasBatchItemOrder(items, count, order.data(), cellSize);
    for (size_t i = 0; i < count; ++i)
        output[i] = items[size_t(order[i])];
}

CanvasBatchOutput::CanvasBatchOutput()
{
    BeginRebuild();
}

CanvasBatchOutput::~CanvasBatchOutput()
{
    Release();
}

void CanvasBatchOutput::BeginRebuild()
{
    batches.clear();
    subBatchesInUse = 0;
    skippedDraws = 0;
    for (int i = 0; i < 3; ++i)
    {
        boundsMin[i] = std::numeric_limits<float>::infinity();
        boundsMax[i] = -std::numeric_limits<float>::infinity();
    }
}

void CanvasBatchOutput::Release()
{
    for (CanvasSubBatch& slot : subBatches)
        if (slot.properties != nullptr)
            slot.properties->Release();
    subBatches.clear_dealloc();
    batches.clear_dealloc();
    subBatchesInUse = 0;
}

namespace
{
// Looked up once per rebuild: the registry may be created again between rebuilds.
struct SheetNames
{
    int32_t mainTex = GetPropertyNameID("_MainTex");
    int32_t texelSize = GetPropertyNameID("_MainTex_TexelSize");
    int32_t alphaTex = GetPropertyNameID("_AlphaTex");
    int32_t sampleAdd = GetPropertyNameID("_TextureSampleAdd");
    int32_t useClip = GetPropertyNameID("_UseClipRect");
    int32_t clipRect = GetPropertyNameID("_ClipRect");
};

// What a sub-batch's sheet takes from the item that opens it.
struct SheetSource
{
    int32_t mainTextureID;
    const Vector4f& mainTexelSize;
    int32_t alphaTextureID;
    bool mainTextureIsAlpha8;
    bool rectClipping;
    const Vector4f& clipRect;
};

SheetSource SheetSourceOf(const CanvasBatchItem& item)
{
    return SheetSource{item.mainTextureID,       item.mainTexelSize, item.alphaTextureID,
                       item.mainTextureIsAlpha8, item.rectClipping,  item.clipRect};
}

CanvasSubBatch& OpenSubBatch(CanvasBatchOutput& output, const SheetNames& names, const SheetSource& first,
                             uint32_t indices, uint32_t vertices)
{
    if (output.subBatchesInUse == int32_t(output.subBatches.size()))
        output.subBatches.push_back(CanvasSubBatch());
    CanvasSubBatch& slot = output.subBatches[size_t(output.subBatchesInUse++)];
    // A sheet still held by a renderer of an earlier frame must not change under it.
    if (slot.properties != nullptr && slot.properties->GetRefCount() != 1)
    {
        slot.properties->Release();
        slot.properties = nullptr;
    }
    if (slot.properties == nullptr)
        slot.properties = EngineNew<ShaderPropertySheet>(kMemShader, kMemShader);
    ShaderPropertySheet& sheet = *slot.properties;
    sheet.Clear(true);
    sheet.ReserveProperties(6);
    sheet.SetTextureByID(names.mainTex, first.mainTextureID, kTexDim2D, 0);
    sheet.SetVector(names.texelSize, first.mainTexelSize, 0);
    sheet.SetTextureByID(names.alphaTex, first.alphaTextureID, kTexDim2D, 0);
    sheet.SetVector(names.sampleAdd,
                    first.mainTextureIsAlpha8 ? Vector4f(1.0f, 1.0f, 1.0f, 0.0f) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f), 0);
    sheet.SetFloat(names.useClip, 0, first.rectClipping ? 1.0f : 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const Vector4f& r = first.clipRect;
    sheet.SetVector(names.clipRect,
                    first.rectClipping ? Vector4f(r.x, r.y, r.x + r.z, r.y + r.w) : Vector4f(-inf, -inf, inf, inf), 0);
    slot.range = DrawBuffersRange();
    slot.range.topology = kPrimitiveTriangles;
    slot.range.firstIndexByte = indices * 2;
    slot.range.baseVertex = vertices;
    return slot;
}

// Over either kind of item (the fields have the same names).
template <typename Item> bool JoinsSubBatch(const Item& first, const Item& t)
{
    if (t.nestedMarker || t.materialID != first.materialID || t.rectClipping != first.rectClipping ||
        t.mainTextureID != first.mainTextureID || t.mainTextureIsAlpha8 != first.mainTextureIsAlpha8)
        return false;
    return !first.rectClipping || ClipRectsMatch(first.clipRect, t.clipRect);
}

float Linearised(float v, bool linear)
{
    return linear ? CanvasSRGBToLinear(v) : v;
}

// The bounds of the drawn geometry take in a drawn item's (min then max).
void GrowOutputBounds(CanvasBatchOutput& output, const float bounds[6])
{
    for (int k = 0; k < 3; ++k)
    {
        output.boundsMin[k] = std::min(output.boundsMin[k], bounds[k]);
        output.boundsMax[k] = std::max(output.boundsMax[k], bounds[3 + k]);
    }
}

// A batch is kept when it has sub-batches.
void CloseBatch(CanvasBatchOutput& output, CanvasBatch& batch)
{
    batch.subBatchCount = output.subBatchesInUse - batch.firstSubBatch;
    if (batch.subBatchCount > 0)
        output.batches.push_back(batch);
}

void DropItemGeometry(CanvasBatchItem& item)
{
    if (item.geometry != nullptr)
        item.geometry->Release();
    item.geometry = nullptr;
}
} // namespace

namespace
{
// The generation over items in draw order, sorted(i) giving the i-th. With TakeReferences the
// draw records take over the items' geometry references (the items are left without them, and a
// skipped item's reference is dropped) instead of adding their own.
constexpr size_t kGeneratePrefetchAhead = 8;

template <bool TakeReferences, typename Sorted>
void GenerateBatches(CanvasBatchOutput& output, Sorted&& sorted, CanvasDrawRecord* records, size_t count,
                     const ColorRGBA& canvasColor, bool linear)
{
    const ColorRGBA c(Linearised(canvasColor.r, linear), Linearised(canvasColor.g, linear),
                      Linearised(canvasColor.b, linear), canvasColor.a);
    const SheetNames names;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    size_t i = 0;
    while (i < count)
    {
        const CanvasBatchItem& opener = sorted(i);
        CanvasBatch batch;
        if (opener.nestedMarker)
        {
            records[i] = CanvasDrawRecord();
            if constexpr (TakeReferences)
                DropItemGeometry(sorted(i));
            batch.nestedMarker = 1;
            output.batches.push_back(batch);
            ++i;
            continue;
        }
        batch.materialID = opener.materialID;
        batch.firstSubBatch = output.subBatchesInUse;
        while (i < count && !sorted(i).nestedMarker && sorted(i).materialID == batch.materialID)
        {
            const CanvasBatchItem& first = sorted(i);
            // One draw over the 16-bit limit fits no sub-batch: it is left out.
            if (first.subMesh.vertexCount > uint32_t(kMaxCanvasSubBatchVertices))
            {
                WarningString(
                    FormatString("A canvas draw of %u vertices is over the %d vertices of one batch and is skipped",
                                 first.subMesh.vertexCount, kMaxCanvasSubBatchVertices)
                        .c_str());
                ++output.skippedDraws;
                records[i] = CanvasDrawRecord();
                if constexpr (TakeReferences)
                    DropItemGeometry(sorted(i));
                ++i;
                continue;
            }
            CanvasSubBatch& sub = OpenSubBatch(output, names, SheetSourceOf(first), indices, vertices);
            const uint32_t baseVertex = vertices;
            const uint32_t firstIndex = indices;
            size_t j = i;
            while (j < count && (j == i || JoinsSubBatch(first, sorted(j))) &&
                   (vertices - baseVertex) + sorted(j).subMesh.vertexCount <= uint32_t(kMaxCanvasSubBatchVertices))
            {
                // The items come in draw order from anywhere in the item array.
                if (j + kGeneratePrefetchAhead < count)
                {
                    const char* ahead = reinterpret_cast<const char*>(&sorted(j + kGeneratePrefetchAhead));
                    for (size_t line = 0; line < sizeof(CanvasBatchItem); line += 64)
                        __builtin_prefetch(ahead + line);
                }
                auto& item = sorted(j);
                CanvasDrawRecord& record = records[j];
                record.geometry = item.geometry;
                if constexpr (TakeReferences)
                    item.geometry = nullptr;
                else if (record.geometry != nullptr)
                    record.geometry->AddRef();
                record.firstVertex = int32_t(item.subMesh.firstVertex);
                record.vertexCount = int32_t(item.subMesh.vertexCount);
                record.firstIndexByte = int32_t(item.subMesh.firstByte);
                record.indexCount = int32_t(item.subMesh.indexCount);
                record.transform = item.transform;
                record.color =
                    ColorRGBA(c.r * Linearised(item.color.r, linear), c.g * Linearised(item.color.g, linear),
                              c.b * Linearised(item.color.b, linear), c.a * item.color.a * item.inheritedAlpha);
                record.baseVertex = int32_t(baseVertex);
                record.emit = true;
                vertices += item.subMesh.vertexCount;
                indices += item.subMesh.indexCount;
                GrowOutputBounds(output, item.canvasBounds);
                ++j;
            }
            sub.range.vertexCount = vertices - baseVertex;
            sub.range.indexCount = indices - firstIndex;
            i = j;
        }
        CloseBatch(output, batch);
    }
}
} // namespace

void GenerateCanvasBatches(CanvasBatchOutput& output, const CanvasBatchItem* sorted, CanvasDrawRecord* records,
                           size_t count, const ColorRGBA& canvasColor, bool linear)
{
    GenerateBatches<false>(
        output, [sorted](size_t i) -> const CanvasBatchItem& { return sorted[i]; }, records, count, canvasColor,
        linear);
}

void GenerateCanvasBatchesInOrder(CanvasBatchOutput& output, CanvasBatchItem* items, const int32_t* order,
                                  CanvasDrawRecord* records, size_t count, const ColorRGBA& canvasColor, bool linear)
{
    GenerateBatches<true>(
        output, [items, order](size_t i) -> CanvasBatchItem& { return items[size_t(order[i])]; }, records, count,
        canvasColor, linear);
}

CanvasPlacedGeometry GenerateCanvasBatchesInPlace(CanvasBatchOutput& output, const CanvasSortItem* sortItems,
                                                  const CanvasItemExtras* extras, CanvasDrawRecord* records,
                                                  const uint8_t* sourceFits, const int32_t* order, size_t count,
                                                  CanvasGeometryPlacement* placements)
{
    const SheetNames names;
    CanvasPlacedGeometry placed;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    // Leaves item k out of the geometry; a skipped draw's reference goes with its record.
    auto leaveOut = [&](size_t k)
    {
        ReleaseCanvasDrawRecords(records + k, 1);
        records[k] = CanvasDrawRecord();
        placements[k] = CanvasGeometryPlacement{-1, 0};
    };
    size_t i = 0;
    while (i < count)
    {
        const size_t openerItem = size_t(order[i]);
        CanvasBatch batch;
        if (sortItems[openerItem].nestedMarker)
        {
            leaveOut(openerItem);
            batch.nestedMarker = 1;
            output.batches.push_back(batch);
            ++i;
            continue;
        }
        batch.materialID = sortItems[openerItem].materialID;
        batch.firstSubBatch = output.subBatchesInUse;
        while (i < count && !sortItems[order[i]].nestedMarker && sortItems[order[i]].materialID == batch.materialID)
        {
            const size_t firstItem = size_t(order[i]);
            const CanvasSortItem& first = sortItems[firstItem];
            const uint32_t firstVertices = uint32_t(records[firstItem].vertexCount);
            // One draw over the 16-bit limit fits no sub-batch: it is left out.
            if (firstVertices > uint32_t(kMaxCanvasSubBatchVertices))
            {
                WarningString(
                    FormatString("A canvas draw of %u vertices is over the %d vertices of one batch and is skipped",
                                 firstVertices, kMaxCanvasSubBatchVertices)
                        .c_str());
                ++output.skippedDraws;
                leaveOut(firstItem);
                ++i;
                continue;
            }
            const CanvasItemExtras& x = extras[firstItem];
            CanvasSubBatch& sub =
                OpenSubBatch(output, names,
                             SheetSource{first.mainTextureID, x.mainTexelSize, x.alphaTextureID,
                                         first.mainTextureIsAlpha8, first.rectClipping, first.clipRect},
                             indices, vertices);
            const uint32_t baseVertex = vertices;
            const uint32_t firstIndex = indices;
            size_t j = i;
            while (j < count)
            {
                // The items come in draw order from anywhere in the arrays.
                if (j + kGeneratePrefetchAhead < count)
                {
                    const size_t ahead = size_t(order[j + kGeneratePrefetchAhead]);
                    __builtin_prefetch(&sortItems[ahead]);
                    __builtin_prefetch(&records[ahead], 1);
                    __builtin_prefetch(&extras[ahead]);
                    __builtin_prefetch(&placements[ahead], 1);
                }
                const size_t item = size_t(order[j]);
                if (j != i && !JoinsSubBatch(first, sortItems[item]))
                    break;
                CanvasDrawRecord& record = records[item];
                if ((vertices - baseVertex) + uint32_t(record.vertexCount) > uint32_t(kMaxCanvasSubBatchVertices))
                    break;
                record.baseVertex = int32_t(baseVertex);
                record.emit = true;
                placements[item] = CanvasGeometryPlacement{placed.vertices, placed.indices};
                placed.vertices += int64_t(uint32_t(record.vertexCount));
                placed.indices += int64_t(uint32_t(record.indexCount));
                placed.sourcesFit = placed.sourcesFit && sourceFits[item] != 0;
                vertices += uint32_t(record.vertexCount);
                indices += uint32_t(record.indexCount);
                GrowOutputBounds(output, extras[item].bounds);
                ++j;
            }
            sub.range.vertexCount = vertices - baseVertex;
            sub.range.indexCount = indices - firstIndex;
            i = j;
        }
        CloseBatch(output, batch);
    }
    return placed;
}

namespace
{
// One source channel of the geometry, read as floats; false when absent or in a format the batch
// geometry does not read.
struct ChannelReader
{
    const uint8_t* base = nullptr;
    uint32_t stride = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    bool Open(const VertexData& data, int channel)
    {
        if (!data.HasChannel(channel) || data.GetDataPtr() == nullptr)
            return false;
        const VertexChannel& info = data.GetChannel(channel);
        format = info.format;
        dimension = info.dimension & 0xF;
        if (format != kVertexFormatFloat32 && format != kVertexFormatUNorm8 && format != kVertexFormatColor8)
            return false;
        const VertexStream& stream = data.GetStream(info.stream);
        base = data.GetDataPtr() + stream.offset + info.offset;
        stride = stream.stride;
        return true;
    }
    void Read(uint32_t vertex, float* out, int wanted) const
    {
        const uint8_t* at = base + size_t(vertex) * stride;
        for (int k = 0; k < wanted; ++k)
        {
            if (k >= dimension)
                break;
            if (format == kVertexFormatFloat32)
                std::memcpy(&out[k], at + 4 * k, 4);
            else
                out[k] = float(at[k]) / 255.0f;
        }
    }
};

uint8_t PackUnit(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool RangesFit(const SharedGeometry* g, int32_t firstVertex, int32_t vertexCount, int32_t firstIndexByte,
               int32_t indexCount)
{
    if (g == nullptr || firstVertex < 0 || vertexCount < 0 || firstIndexByte < 0 || indexCount < 0 ||
        (firstIndexByte & 1) != 0)
        return false;
    if (uint64_t(firstVertex) + uint64_t(vertexCount) > g->m_VertexData.GetVertexCount())
        return false;
    if (uint64_t(firstIndexByte) + 2ull * uint64_t(indexCount) > g->m_IndexBuffer.size())
        return false;
    return true;
}

bool SourceRangesFit(const CanvasDrawRecord& record)
{
    return RangesFit(record.geometry, record.firstVertex, record.vertexCount, record.firstIndexByte, record.indexCount);
}
} // namespace

bool CanvasDrawRecordSourceFits(const CanvasDrawRecord& record)
{
    return SourceRangesFit(record);
}

bool CanvasItemSourceFits(const CanvasBatchItem& item)
{
    // The fields its draw record takes (GenerateCanvasBatches).
    return RangesFit(item.geometry, int32_t(item.subMesh.firstVertex), int32_t(item.subMesh.vertexCount),
                     int32_t(item.subMesh.firstByte), int32_t(item.subMesh.indexCount));
}

namespace
{
// Writes one record's vertices in any layout from vertexOut (the record's first output vertex).
__attribute__((noinline)) void WriteRecordVertices(const CanvasDrawRecord& record, int32_t flags, bool linear,
                                                   size_t stride, uint8_t* vertexOut)
{
    const VertexData& data = record.geometry->m_VertexData;
    ChannelReader position, normal, color, uv[4], tangent;
    const bool hasPosition = position.Open(data, kShaderChannelVertex);
    const bool hasColor = color.Open(data, kShaderChannelColor);
    const bool hasUV0 = uv[0].Open(data, kShaderChannelTexCoord0);
    const Matrix4x4f& m = record.transform;
    const float tint[4] = {record.color.r, record.color.g, record.color.b, record.color.a};
    // Byte colours under a white tint in gamma space come out as they are.
    const bool byteColor = hasColor && color.dimension == 4 && color.format != kVertexFormatFloat32;
    const bool copyColor =
        byteColor && !linear && tint[0] == 1.0f && tint[1] == 1.0f && tint[2] == 1.0f && tint[3] == 1.0f;
    const int32_t vertexCount = record.vertexCount;
    const uint32_t firstVertex = uint32_t(record.firstVertex);
    if (flags == 0 && hasPosition && position.format == kVertexFormatFloat32 && position.dimension >= 3 &&
        (!hasColor || byteColor) && (!hasUV0 || (uv[0].format == kVertexFormatFloat32 && uv[0].dimension >= 2)))
    {
        // The layout of almost every canvas: float positions, byte colours and float coordinates
        // into the 24-byte vertex, the same values the channel-by-channel path below gives.
        uint8_t white[4] = {};
        if (!hasColor)
            for (int k = 0; k < 4; ++k)
                white[k] = PackUnit((k < 3 ? Linearised(1.0f, linear) : 1.0f) * tint[k]);
        const float noUV[2] = {0.0f, 0.0f};
        for (int32_t v = 0; v < vertexCount; ++v)
        {
            const size_t src = size_t(firstVertex) + size_t(v);
            uint8_t* out = vertexOut + size_t(v) * 24;
            Vector3f p;
            std::memcpy(&p, position.base + src * position.stride, 12);
            const Vector3f wp = m.MultiplyPoint3(p);
            std::memcpy(out, &wp.x, 12);
            if (copyColor)
                std::memcpy(out + 12, color.base + src * color.stride, 4);
            else if (hasColor)
            {
                const uint8_t* at = color.base + src * color.stride;
                for (int k = 0; k < 4; ++k)
                {
                    const float c = float(at[k]) / 255.0f;
                    out[12 + k] = PackUnit((k < 3 ? Linearised(c, linear) : c) * tint[k]);
                }
            }
            else
                std::memcpy(out + 12, white, 4);
            std::memcpy(out + 16, hasUV0 ? uv[0].base + src * uv[0].stride : reinterpret_cast<const uint8_t*>(noUV), 8);
        }
    }
    else
    {
        const bool hasNormal = normal.Open(data, kShaderChannelNormal);
        bool hasUV[4] = {hasUV0, false, false, false};
        for (int k = 1; k < 4; ++k)
            hasUV[k] = uv[k].Open(data, kShaderChannelTexCoord0 + k);
        const bool hasTangent = tangent.Open(data, kShaderChannelTangent);
        for (int32_t v = 0; v < vertexCount; ++v)
        {
            const uint32_t src = firstVertex + uint32_t(v);
            uint8_t* out = vertexOut + size_t(v) * stride;
            float p[3] = {0.0f, 0.0f, 0.0f};
            if (hasPosition)
                position.Read(src, p, 3);
            const Vector3f wp = m.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
            std::memcpy(out, &wp.x, 12);
            out += 12;
            if (flags & kCanvasChannelNormal)
            {
                float n[3] = {0.0f, 0.0f, -1.0f};
                if (hasNormal)
                    normal.Read(src, n, 3);
                const Vector3f wn = m.MultiplyVector3(Vector3f(n[0], n[1], n[2]));
                std::memcpy(out, &wn.x, 12);
                out += 12;
            }
            if (copyColor)
                std::memcpy(out, color.base + size_t(src) * color.stride, 4);
            else
            {
                float col[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                if (hasColor)
                    color.Read(src, col, 4);
                for (int k = 0; k < 4; ++k)
                    out[k] = PackUnit((k < 3 ? Linearised(col[k], linear) : col[k]) * tint[k]);
            }
            out += 4;
            for (int k = 0; k < 4; ++k)
            {
                if (k > 0 && !(flags & (1 << (k - 1))))
                    continue;
                float t[2] = {0.0f, 0.0f};
                if (hasUV[k])
                    uv[k].Read(src, t, 2);
                std::memcpy(out, t, 8);
                out += 8;
            }
            if (flags & kCanvasChannelTangent)
            {
                float t[4] = {1.0f, 0.0f, 0.0f, -1.0f};
                if (hasTangent)
                    tangent.Read(src, t, 4);
                const Vector3f wt = m.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                const float packed[4] = {wt.x, wt.y, wt.z, t[3]};
                std::memcpy(out, packed, 16);
            }
        }
    }
}

// The vertices of the layout almost every canvas draws (float positions, byte colours, float
// first coordinates, no extra channels) under a white tint in gamma space: positions through the
// matrix, colours and coordinates copied, the values the general path gives. False, with nothing
// written, for any other record.
inline bool WritePlainRecordVertices(const CanvasDrawRecord& record, int32_t flags, bool linear, uint8_t* vertexOut)
{
    // A float equals 1 exactly when its bits are those of 1.
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (flags != 0 || linear || std::memcmp(&record.color, kWhite, sizeof(kWhite)) != 0)
        return false;
    const VertexData& data = record.geometry->m_VertexData;
    const uint8_t* base = data.GetDataPtr();
    constexpr uint32_t kNeeded =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (base == nullptr || (data.GetChannelMask() & kNeeded) != kNeeded)
        return false;
    const VertexChannel& p = data.GetChannel(kShaderChannelVertex);
    const VertexChannel& c = data.GetChannel(kShaderChannelColor);
    const VertexChannel& t = data.GetChannel(kShaderChannelTexCoord0);
    if (p.format != kVertexFormatFloat32 || (p.dimension & 0xF) < 3 ||
        (c.format != kVertexFormatUNorm8 && c.format != kVertexFormatColor8) || (c.dimension & 0xF) != 4 ||
        t.format != kVertexFormatFloat32 || (t.dimension & 0xF) < 2)
        return false;
    const VertexStream& ps = data.GetStream(p.stream);
    const VertexStream& cs = data.GetStream(c.stream);
    const VertexStream& ts = data.GetStream(t.stream);
    const size_t first = size_t(uint32_t(record.firstVertex));
    const uint8_t* position = base + ps.offset + p.offset + first * ps.stride;
    const uint8_t* color = base + cs.offset + c.offset + first * cs.stride;
    const uint8_t* uv = base + ts.offset + t.offset + first * ts.stride;
    const Matrix4x4f& m = record.transform;
    for (int32_t v = 0; v < record.vertexCount; ++v)
    {
        Vector3f point;
        std::memcpy(&point, position, 12);
        const Vector3f wp = m.MultiplyPoint3(point);
        std::memcpy(vertexOut, &wp.x, 12);
        std::memcpy(vertexOut + 12, color, 4);
        std::memcpy(vertexOut + 16, uv, 8);
        vertexOut += 24;
        position += ps.stride;
        color += cs.stride;
        uv += ts.stride;
    }
    return true;
}

// Writes one placed record's vertices from vertexOut (the record's first output vertex) and its
// indices from indexOut; written is the number of vertices before it.
inline void WriteRecordGeometry(const CanvasDrawRecord& record, int32_t flags, bool linear, size_t stride,
                                uint8_t* vertexOut, uint16_t* indexOut, size_t written)
{
    if (!WritePlainRecordVertices(record, flags, linear, vertexOut))
        WriteRecordVertices(record, flags, linear, stride, vertexOut);
    // Indices are rebased in 16 bits: the sum's low bits are the same whatever the wider type.
    const uint8_t* source = record.geometry->m_IndexBuffer.data() + record.firstIndexByte;
    const uint16_t offset = uint16_t(int64_t(written) - int64_t(record.baseVertex) - int64_t(record.firstVertex));
    for (int32_t k = 0; k < record.indexCount; ++k)
    {
        uint16_t index;
        std::memcpy(&index, source + 2 * size_t(k), 2);
        indexOut[k] = uint16_t(index + offset);
    }
}

// Whether an emitted record goes into the buffers after written vertices and indicesWritten
// indices: its source ranges inside its geometry, its output inside the buffers, its sub-batch
// base not past the vertices written.
bool RecordFits(const CanvasDrawRecord& record, size_t written, size_t indicesWritten, size_t stride,
                size_t vertexBytes, size_t indexBytes, bool haveBuffers)
{
    return SourceRangesFit(record) && (written + size_t(record.vertexCount)) * stride <= vertexBytes &&
           (indicesWritten + size_t(record.indexCount)) * 2 <= indexBytes && haveBuffers &&
           size_t(record.baseVertex) <= written;
}
} // namespace

void ReportDroppedCanvasDraws(int32_t dropped)
{
    if (dropped > 0)
        ErrorString(FormatString("Canvas geometry: %d draws did not fit their source geometry or the buffers and were "
                                 "left out",
                                 dropped)
                        .c_str());
}

int32_t WriteCanvasGeometry(const CanvasDrawRecord* records, size_t count, int32_t flags, bool linear, void* vertexOut,
                            size_t vertexBytes, void* indexOut, size_t indexBytes)
{
    const size_t stride = size_t(GetCanvasVertexStride(flags));
    uint8_t* vertexBase = static_cast<uint8_t*>(vertexOut);
    uint16_t* indexBase = static_cast<uint16_t*>(indexOut);
    const bool haveBuffers = vertexBase != nullptr && indexBase != nullptr;
    size_t written = 0;
    size_t indicesWritten = 0;
    int32_t dropped = 0;
    for (size_t r = 0; r < count; ++r)
    {
        const CanvasDrawRecord& record = records[r];
        if (!record.emit)
            continue;
        if (!RecordFits(record, written, indicesWritten, stride, vertexBytes, indexBytes, haveBuffers))
        {
            ++dropped;
            continue;
        }
        WriteRecordGeometry(record, flags, linear, stride, vertexBase + written * stride, indexBase + indicesWritten,
                            written);
        written += size_t(record.vertexCount);
        indicesWritten += size_t(record.indexCount);
    }
    ReportDroppedCanvasDraws(dropped);
    return int32_t(written);
}

namespace
{
// The placement over records, fits and places of draw position i at slot(i).
template <typename Slot>
int32_t PlaceGeometry(const CanvasDrawRecord* records, const uint8_t* sourceFits, size_t count, int32_t flags,
                      size_t vertexBytes, size_t indexBytes, bool haveBuffers, CanvasGeometryPlacement* placements,
                      int32_t& dropped, Slot&& slot)
{
    const size_t stride = size_t(GetCanvasVertexStride(flags));
    size_t written = 0;
    size_t indicesWritten = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const size_t r = slot(i);
        const CanvasDrawRecord& record = records[r];
        placements[r] = CanvasGeometryPlacement{-1, 0};
        if (!record.emit)
            continue;
        // The test of WriteCanvasGeometry, its source half given.
        const bool fits = sourceFits[r] != 0 && (written + size_t(record.vertexCount)) * stride <= vertexBytes &&
                          (indicesWritten + size_t(record.indexCount)) * 2 <= indexBytes && haveBuffers &&
                          size_t(record.baseVertex) <= written;
        if (!fits)
        {
            ++dropped;
            continue;
        }
        placements[r] = CanvasGeometryPlacement{int64_t(written), int64_t(indicesWritten)};
        written += size_t(record.vertexCount);
        indicesWritten += size_t(record.indexCount);
    }
    return int32_t(written);
}
} // namespace

int32_t PlaceCanvasGeometry(const CanvasDrawRecord* records, const uint8_t* sourceFits, size_t count, int32_t flags,
                            size_t vertexBytes, size_t indexBytes, bool haveBuffers,
                            CanvasGeometryPlacement* placements, int32_t& dropped)
{
    return PlaceGeometry(records, sourceFits, count, flags, vertexBytes, indexBytes, haveBuffers, placements, dropped,
                         [](size_t i) { return i; });
}

int32_t PlaceCanvasGeometryInOrder(const CanvasDrawRecord* records, const uint8_t* sourceFits, const int32_t* order,
                                   size_t count, int32_t flags, size_t vertexBytes, size_t indexBytes, bool haveBuffers,
                                   CanvasGeometryPlacement* placements, int32_t& dropped)
{
    return PlaceGeometry(records, sourceFits, count, flags, vertexBytes, indexBytes, haveBuffers, placements, dropped,
                         [order](size_t i) { return size_t(order[i]); });
}

namespace
{
template <bool Release, typename Slot>
void WriteGeometryItems(std::conditional_t<Release, CanvasDrawRecord, const CanvasDrawRecord>* records, Slot&& slot,
                        const CanvasGeometryPlacement* placements, size_t first, size_t count, int32_t flags,
                        bool linear, void* vertexOut, void* indexOut)
{
    const size_t stride = size_t(GetCanvasVertexStride(flags));
    uint8_t* vertexBase = static_cast<uint8_t*>(vertexOut);
    uint16_t* indexBase = static_cast<uint16_t*>(indexOut);
    for (size_t item = first; item < first + count; ++item)
    {
        const size_t r = slot(item);
        const CanvasGeometryPlacement& at = placements[r];
        if (at.firstVertex >= 0)
            WriteRecordGeometry(records[r], flags, linear, stride, vertexBase + size_t(at.firstVertex) * stride,
                                indexBase + size_t(at.firstIndex), size_t(at.firstVertex));
        if constexpr (Release)
            ReleaseCanvasDrawRecords(records + r, 1);
    }
}
} // namespace

void WriteCanvasGeometryItems(const CanvasDrawRecord* records, const int32_t* recordOfItem,
                              const CanvasGeometryPlacement* placements, size_t first, size_t count, int32_t flags,
                              bool linear, void* vertexOut, void* indexOut)
{
    WriteGeometryItems<false>(
        records, [recordOfItem](size_t item) { return size_t(recordOfItem[item]); }, placements, first, count, flags,
        linear, vertexOut, indexOut);
}

void WriteAndReleaseCanvasGeometryRange(CanvasDrawRecord* records, const CanvasGeometryPlacement* placements,
                                        size_t first, size_t count, int32_t flags, bool linear, void* vertexOut,
                                        void* indexOut)
{
    WriteGeometryItems<true>(
        records, [](size_t item) { return item; }, placements, first, count, flags, linear, vertexOut, indexOut);
}

void ReleaseCanvasDrawRecords(CanvasDrawRecord* records, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (records[i].geometry != nullptr)
            records[i].geometry->Release();
        records[i].geometry = nullptr;
    }
}

void ReleaseCanvasBatchItems(CanvasBatchItem* items, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (items[i].geometry != nullptr)
            items[i].geometry->Release();
        items[i].geometry = nullptr;
    }
}
} // namespace UI
