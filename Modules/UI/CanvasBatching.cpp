// Canvas rebuild steps after the gather: depths on a uniform grid, the sort, batch generation and
// the geometry write.
#include "Modules/UI/CanvasBatching.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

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

bool CanBatchCanvasItems(const CanvasBatchItem& e, const CanvasBatchItem& t)
{
    if (!t.flat || t.nestedMarker)
        return false;
    if (e.materialID != t.materialID || e.rectClipping != t.rectClipping || e.mainTextureID != t.mainTextureID ||
        e.mainTextureIsAlpha8 != t.mainTextureIsAlpha8)
        return false;
    return !e.rectClipping || ClipRectsMatch(e.clipRect, t.clipRect);
}

namespace
{
struct GridEntry
{
    const CanvasBatchItem* item;
    int32_t depth;
};

bool KeysFinite(const CanvasBatchItem& item)
{
    return std::isfinite(item.rectKey.x) && std::isfinite(item.rectKey.y) && std::isfinite(item.rectKey.z) &&
           std::isfinite(item.rectKey.w);
}

bool Overlaps(const CanvasBatchItem& t, const CanvasBatchItem& e)
{
    return t.reverseKey.x > e.rectKey.x && t.reverseKey.y > e.rectKey.y && t.reverseKey.z > e.rectKey.z &&
           t.reverseKey.w > e.rectKey.w;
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
    std::vector<GridEntry>* Find(int64_t x, int64_t y)
    {
        if (m_Dense)
        {
            std::vector<GridEntry>& cell = m_Cells[Index(x, y)];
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

struct SortKey
{
    int32_t index;
    int32_t depth;
    int32_t material;
    uint32_t texture;
};

// Cell coordinates of one axis; a range that does not fit the grid's integers is clamped, which
// only widens the neighbourhood compared.
int64_t CellFloor(float v, float c)
{
    const double cell = std::floor(double(v) / double(c));
    return int64_t(std::clamp(cell, -1e9, 1e9));
}
int64_t CellCeil(float v, float c)
{
    const double cell = std::ceil(double(v) / double(c));
    return int64_t(std::clamp(cell, -1e9, 1e9));
}
} // namespace

void SortCanvasBatchItems(const CanvasBatchItem* items, size_t count, CanvasBatchItem* output, int32_t cellSize)
{
    const float c = float(std::max(cellSize, 1));
    // The cell range of every item that takes part in the depth test, found first.
    struct CellRange
    {
        int64_t x0, x1, y0, y1;
        bool normal;
    };
    std::vector<CellRange> ranges(count);
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (size_t i = 0; i < count; ++i)
    {
        const CanvasBatchItem& t = items[i];
        CellRange& r = ranges[i];
        r.normal = t.flat && !t.nestedMarker && KeysFinite(t);
        r.x0 = CellFloor(t.rectKey.x, c);
        r.x1 = CellCeil(-t.rectKey.z, c);
        r.y0 = CellFloor(t.rectKey.y, c);
        r.y1 = CellCeil(-t.rectKey.w, c);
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
        }
    }
    CellGrid grid;
    if (minX < maxX && minY < maxY)
        grid.Configure(minX, minY, maxX, maxY);
    std::vector<SortKey> keys(count);
    int32_t base = 0;
    int32_t largest = 0;
    bool inBarrierRun = false;
    for (size_t i = 0; i < count; ++i)
    {
        const CanvasBatchItem& t = items[i];
        SortKey& key = keys[i];
        key.index = int32_t(i);
        key.material = t.materialID;
        key.texture = uint32_t(t.mainTextureID);
        const CellRange& r = ranges[i];
        const int64_t x0 = r.x0, x1 = r.x1, y0 = r.y0, y1 = r.y1;
        if (!r.normal)
        {
            largest += 1;
            key.depth = largest;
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
        for (int64_t x = x0; x < x1; ++x)
            for (int64_t y = y0; y < y1; ++y)
            {
                const std::vector<GridEntry>* found = grid.Find(x, y);
                if (found == nullptr)
                    continue;
                int32_t m = -1;
                for (const GridEntry& entry : *found)
                    if (Overlaps(t, *entry.item))
                        m = std::max(m, entry.depth);
                if (m < 0)
                    continue;
                bool joins = true;
                for (const GridEntry& entry : *found)
                    if (entry.depth == m && Overlaps(t, *entry.item) && !CanBatchCanvasItems(*entry.item, t))
                        joins = false;
                depth = std::max(depth, joins ? m : m + 1);
            }
        for (int64_t x = x0; x < x1; ++x)
            for (int64_t y = y0; y < y1; ++y)
                grid.Add(x, y, GridEntry{&t, depth});
        key.depth = base + depth;
        largest = std::max(largest, key.depth);
    }
    std::sort(keys.begin(), keys.end(),
              [](const SortKey& a, const SortKey& b)
              {
                  if (a.depth != b.depth)
                      return a.depth < b.depth;
                  if (a.material != b.material)
                      return a.material < b.material;
                  if (a.texture != b.texture)
                      return a.texture < b.texture;
                  return a.index < b.index;
              });
    for (size_t i = 0; i < count; ++i)
        output[i] = items[size_t(keys[i].index)];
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

CanvasSubBatch& OpenSubBatch(CanvasBatchOutput& output, const SheetNames& names, const CanvasBatchItem& first,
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

bool JoinsSubBatch(const CanvasBatchItem& first, const CanvasBatchItem& t)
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
} // namespace

void GenerateCanvasBatches(CanvasBatchOutput& output, const CanvasBatchItem* sorted, CanvasDrawRecord* records,
                           size_t count, const ColorRGBA& canvasColor, bool linear)
{
    const ColorRGBA c(Linearised(canvasColor.r, linear), Linearised(canvasColor.g, linear),
                      Linearised(canvasColor.b, linear), canvasColor.a);
    for (size_t i = 0; i < count; ++i)
        records[i] = CanvasDrawRecord();
    const SheetNames names;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    size_t i = 0;
    while (i < count)
    {
        const CanvasBatchItem& opener = sorted[i];
        CanvasBatch batch;
        if (opener.nestedMarker)
        {
            batch.nestedMarker = 1;
            output.batches.push_back(batch);
            ++i;
            continue;
        }
        batch.materialID = opener.materialID;
        batch.firstSubBatch = output.subBatchesInUse;
        while (i < count && !sorted[i].nestedMarker && sorted[i].materialID == batch.materialID)
        {
            const CanvasBatchItem& first = sorted[i];
            // One draw over the 16-bit limit fits no sub-batch: it is left out.
            if (first.subMesh.vertexCount > uint32_t(kMaxCanvasSubBatchVertices))
            {
                WarningString(
                    FormatString("A canvas draw of %u vertices is over the %d vertices of one batch and is skipped",
                                 first.subMesh.vertexCount, kMaxCanvasSubBatchVertices)
                        .c_str());
                ++output.skippedDraws;
                ++i;
                continue;
            }
            CanvasSubBatch& sub = OpenSubBatch(output, names, first, indices, vertices);
            const uint32_t baseVertex = vertices;
            const uint32_t firstIndex = indices;
            size_t j = i;
            while (j < count && (j == i || JoinsSubBatch(first, sorted[j])) &&
                   (vertices - baseVertex) + sorted[j].subMesh.vertexCount <= uint32_t(kMaxCanvasSubBatchVertices))
            {
                const CanvasBatchItem& item = sorted[j];
                CanvasDrawRecord& record = records[j];
                record.geometry = item.geometry;
                if (record.geometry != nullptr)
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
                for (int k = 0; k < 3; ++k)
                {
                    output.boundsMin[k] = std::min(output.boundsMin[k], item.canvasBounds[k]);
                    output.boundsMax[k] = std::max(output.boundsMax[k], item.canvasBounds[3 + k]);
                }
                ++j;
            }
            sub.range.vertexCount = vertices - baseVertex;
            sub.range.indexCount = indices - firstIndex;
            i = j;
        }
        batch.subBatchCount = output.subBatchesInUse - batch.firstSubBatch;
        if (batch.subBatchCount > 0)
            output.batches.push_back(batch);
    }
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
        base = data.GetChannelPointer(channel);
        stride = data.GetChannelStride(channel);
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

bool SourceRangesFit(const CanvasDrawRecord& record)
{
    const SharedGeometry* g = record.geometry;
    if (g == nullptr || record.firstVertex < 0 || record.vertexCount < 0 || record.firstIndexByte < 0 ||
        record.indexCount < 0 || (record.firstIndexByte & 1) != 0)
        return false;
    if (uint64_t(record.firstVertex) + uint64_t(record.vertexCount) > g->m_VertexData.GetVertexCount())
        return false;
    if (uint64_t(record.firstIndexByte) + 2ull * uint64_t(record.indexCount) > g->m_IndexBuffer.size())
        return false;
    return true;
}
} // namespace

int32_t WriteCanvasGeometry(const CanvasDrawRecord* records, size_t count, int32_t flags, bool linear, void* vertexOut,
                            size_t vertexBytes, void* indexOut, size_t indexBytes)
{
    const size_t stride = size_t(GetCanvasVertexStride(flags));
    uint8_t* vertexBase = static_cast<uint8_t*>(vertexOut);
    uint16_t* indexBase = static_cast<uint16_t*>(indexOut);
    size_t written = 0;
    size_t indicesWritten = 0;
    int32_t dropped = 0;
    for (size_t r = 0; r < count; ++r)
    {
        const CanvasDrawRecord& record = records[r];
        if (!record.emit)
            continue;
        const bool fits = SourceRangesFit(record) && (written + size_t(record.vertexCount)) * stride <= vertexBytes &&
                          (indicesWritten + size_t(record.indexCount)) * 2 <= indexBytes && vertexBase != nullptr &&
                          indexBase != nullptr && size_t(record.baseVertex) <= written;
        if (!fits)
        {
            ++dropped;
            continue;
        }
        const VertexData& data = record.geometry->m_VertexData;
        ChannelReader position, normal, color, uv[4], tangent;
        const bool hasPosition = position.Open(data, kShaderChannelVertex);
        const bool hasNormal = normal.Open(data, kShaderChannelNormal);
        const bool hasColor = color.Open(data, kShaderChannelColor);
        bool hasUV[4];
        for (int k = 0; k < 4; ++k)
            hasUV[k] = uv[k].Open(data, kShaderChannelTexCoord0 + k);
        const bool hasTangent = tangent.Open(data, kShaderChannelTangent);
        const Matrix4x4f& m = record.transform;
        const float tint[4] = {record.color.r, record.color.g, record.color.b, record.color.a};
        // Byte colours under a white tint in gamma space come out as they are.
        const bool copyColor = hasColor && !linear && color.dimension == 4 && color.format != kVertexFormatFloat32 &&
                               tint[0] == 1.0f && tint[1] == 1.0f && tint[2] == 1.0f && tint[3] == 1.0f;
        for (int32_t v = 0; v < record.vertexCount; ++v)
        {
            const uint32_t src = uint32_t(record.firstVertex + v);
            uint8_t* out = vertexBase + (written + size_t(v)) * stride;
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
        const uint16_t* source =
            reinterpret_cast<const uint16_t*>(record.geometry->m_IndexBuffer.data() + record.firstIndexByte);
        const int64_t offset = int64_t(written) - int64_t(record.baseVertex) - int64_t(record.firstVertex);
        for (int32_t k = 0; k < record.indexCount; ++k)
        {
            uint16_t index;
            std::memcpy(&index, source + k, 2);
            indexBase[indicesWritten + size_t(k)] = uint16_t(int64_t(index) + offset);
        }
        written += size_t(record.vertexCount);
        indicesWritten += size_t(record.indexCount);
    }
    if (dropped > 0)
        ErrorString(FormatString("Canvas geometry: %d draws did not fit their source geometry or the buffers and were "
                                 "left out",
                                 dropped)
                        .c_str());
    return int32_t(written);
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
