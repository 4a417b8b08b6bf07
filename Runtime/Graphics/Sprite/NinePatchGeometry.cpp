// Nine-patch and tiled sprite meshes: the layout and counts on the main thread,
// the quads written by one job through the two channels' stride iterators.
#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Graphics/Sprite/SpriteVertexRoutines.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
// The same mask decides whether a vertex block can be kept, which channels are added and which are
// dropped.
const uint32_t kNinePatchChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

// All the job's input, held by value so the caller's locals may end once the job is scheduled. The
// geometry pointer carries one reference, which the job releases before it deletes this block.
struct NinePatchJobData
{
    Vector4f outerUV;
    float threshold;
    Vector2f spriteSize;
    SharedGeometry* geometry;
    int drawMode;
    int cellCount;
    // Only the first cellCount entries are filled.
    NinePatchCell cells[kNinePatchMaxCells];
    bool adaptive;
};

// The three spans of one axis: the two borders (shrunk together when the target
// is narrower than both) and the stretched middle.
struct AxisSpans
{
    float source[3];
    float target[3];
};

// Splits one axis into low border, middle and high border, for the source and the target. Borders
// 2 and 4 on a sprite of 10 give sources 2, 4, 4. A target of 12 gives 2, 6, 4. A target of 3
// shrinks the borders by 0.5 and gives 1, -3, 2; the negative middle means there is no room for
// it, and ComputeNinePatchCells leaves it out.
AxisSpans ComputeAxisSpans(float lowBorder, float highBorder, float target, float spriteSize)
{
    const float both = lowBorder + highBorder;
    const float absTarget = std::fabs(target);
    // The division runs only when both is greater than a value that is at least zero, so a sprite
    // without borders never divides by zero.
    const float shrink = both > absTarget ? absTarget / both : 1.0f;
    AxisSpans spans;
    spans.source[0] = lowBorder;
    spans.source[1] = spriteSize - both;
    spans.source[2] = highBorder;
    spans.target[0] = shrink * lowBorder;
    spans.target[1] = absTarget - both;
    spans.target[2] = shrink * highBorder;
    return spans;
}

// Replaces whatever sub-meshes the geometry had with one that covers the whole buffers, so both
// counts must match the sizes just set.
void SetSingleSubMesh(SharedGeometry& geometry, uint32_t vertexCount, uint32_t indexCount)
{
    SubMesh subMesh;
    subMesh.firstByte = 0;
    subMesh.indexCount = indexCount;
    subMesh.topology = 0;
    subMesh.firstVertex = 0;
    subMesh.vertexCount = vertexCount;
    // The bounds stay at zero here; they are not worked out from the vertices.
    subMesh.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    geometry.m_SubMeshes.clear();
    geometry.m_SubMeshes.push_back(subMesh);
}

// Exactly the position and first texture coordinate, whatever the block held before.
void ResizeNinePatchGeometry(SharedGeometry& geometry, uint32_t vertexCount, uint32_t indexCount)
{
    VertexData& vertices = geometry.m_VertexData;
    // A renderer regenerates at the same size often; the job rewrites every vertex, so a
    // block that already has the layout and count is kept as it is rather than copied over.
    if (vertices.GetVertexCount() != vertexCount || vertices.GetChannelMask() != kNinePatchChannels)
    {
        // Both channels share stream 0, so position and texture coordinate lie interleaved and are
        // stepped by stride.
        const uint32_t streamMasks[kMaxVertexStreams] = {kNinePatchChannels, 0, 0, 0};
        // Only the channels the block lacks are added, and the complement of the mask names the
        // ones to drop.
        const uint32_t added = kNinePatchChannels & ~vertices.GetChannelMask();
        vertices.Resize(vertexCount, added, 0xFFu & ~kNinePatchChannels, streamMasks, GetDefaultChannelFormats());
    }
    // The buffer is counted in bytes, two for each 16-bit index: 6 indices take 12 bytes.
    geometry.m_IndexBuffer.resize_initialized(size_t(indexCount) * 2, 0);
    SetSingleSubMesh(geometry, vertexCount, indexCount);
}

// The corners must lie in the order bottom-left, bottom-right, top-right, top-left. A first vertex
// of 4 gives 4, 6, 5 and 4, 7, 6, two triangles that share the diagonal. The casts lose nothing
// while the vertex count stays within kNinePatchMaxVertices.
void WriteQuadIndices(uint16_t* indices, uint32_t first)
{
    indices[0] = uint16_t(first);
    indices[1] = uint16_t(first + 2);
    indices[2] = uint16_t(first + 1);
    indices[3] = uint16_t(first);
    indices[4] = uint16_t(first + 3);
    indices[5] = uint16_t(first + 2);
}

// A column of tiles as every row of a cell has it: left and right edges, right texture coordinate.
struct ColumnSpan
{
    float x0;
    float x1;
    // No left coordinate is kept, because every tile starts again at the cell's own minimum.
    float u1;
};

// Expands each cell into a grid of quads and appends them at the running vertex and index
// positions. The buffers must already have been sized by ResizeNinePatchGeometry, as nothing grows
// here. Every way out passes the release and delete at the end, including the stop on too little
// room.
void GenerateNinePatchJob(void* userData)
{
    NinePatchJobData* data = static_cast<NinePatchJobData*>(userData);
    SharedGeometry& geometry = *data->geometry;
    // The capacities come from the buffers themselves, not from the earlier count, so the check
    // below holds even if the two disagree.
    const uint32_t vertexCapacity = geometry.m_VertexData.GetVertexCount();
    const uint32_t indexCapacity = uint32_t(geometry.m_IndexBuffer.size() / 2);
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(geometry.m_VertexData, kShaderChannelVertex);
    StrideIterator<Vector2f> uvs = GetChannelIterator<Vector2f>(geometry.m_VertexData, kShaderChannelTexCoord0);
    uint16_t* indices = reinterpret_cast<uint16_t*>(geometry.m_IndexBuffer.data());
    uint8_t* const positionBytes = positions.GetPointer();
    uint8_t* const uvBytes = uvs.GetPointer();
    const size_t positionStride = positions.GetStride();
    const size_t uvStride = uvs.GetStride();
    // One array is reused for all cells and refilled for each.
    dynamic_array<ColumnSpan> columns(kMemTempJobAlloc);
    const Vector2f uvMin(data->outerUV.x, data->outerUV.y);
    const Vector2f uvSpan(data->outerUV.z - data->outerUV.x, data->outerUV.w - data->outerUV.y);

    uint32_t vertex = 0;
    uint32_t index = 0;
    for (int i = 0; i < data->cellCount; ++i)
    {
        const NinePatchCell& cell = data->cells[i];
        // A cell's source range maps linearly into the outer coordinates. With u from 0.5 to 1.0
        // and a sprite 10 wide, a cell at offset 2 and 4 wide gets 0.5 + 0.5 * 2 / 10 = 0.6 up to
        // 0.5 + 0.5 * 6 / 10 = 0.8.
        const float cuMin = uvMin.x + uvSpan.x * cell.sourceOffset.x / data->spriteSize.x;
        const float cvMin = uvMin.y + uvSpan.y * cell.sourceOffset.y / data->spriteSize.y;
        const float cuMax = uvMin.x + uvSpan.x * (cell.sourceOffset.x + cell.sourceSize.x) / data->spriteSize.x;
        const float cvMax = uvMin.y + uvSpan.y * (cell.sourceOffset.y + cell.sourceSize.y) / data->spriteSize.y;

        Vector2f tile, counts;
        ComputeNinePatchTiling(cell, data->drawMode, data->adaptive, data->threshold, tile, counts);
        // Continuous counts are fractional, so they are rounded up here: 2.5 by 1.2 tiles take 3 *
        // 2 = 6 quads. CountNinePatchTiles rounds the same quotient, which keeps the allocation
        // and this need equal.
        const double quads = std::ceil(double(counts.x)) * std::ceil(double(counts.y));
        const double neededVertices = double(vertex) + 4.0 * quads;
        const double neededIndices = double(index) + 6.0 * quads;
        // A whole cell is tested before its first quad is written, in double so that a huge count
        // cannot wrap and pass.
        if (neededVertices > double(vertexCapacity) || neededIndices > double(indexCapacity))
        {
            char message[200];
            // The needed counts are capped at the largest int, because converting a larger double
            // to int is undefined.
            std::snprintf(message, sizeof(message),
                          "Only allocated %d,%d but needs %d, %d for Sprite tiling generation", int(vertexCapacity),
                          int(indexCapacity), int(std::min(neededVertices, 2147483647.0)),
                          int(std::min(neededIndices, 2147483647.0)));
            ErrorString(message);
            // Leaves the cell loop, not the function, so the geometry reference and the job data
            // are still given back.
            break;
        }
        // Locals only inside the loops: the vertex stores go through byte pointers, which the
        // compiler must assume may overwrite anything read through the job data.
        const bool adaptive = data->adaptive;
        const Vector2f origin = cell.targetPosition;
        const float countX = counts.x, countY = counts.y;
        // No row, no quad; the column count is bounded by the capacity check only when there
        // is a row.
        if (!(0.0f < countY))
            continue;
        // Every row has the same columns: their edges and far texture coordinate are worked out
        // once per cell, by the expressions a quad would use, so the values are the same to the bit.
        columns.clear();
        // The comparison with the fractional count makes the partial tile a column of its own: 2.5
        // gives columns 0, 1 and 2.
        for (int c = 0; float(c) < countX; ++c)
        {
            // The share of the tile that is shown. With a count of 2.5 the third column gets 0.5,
            // so its width and its texture range are both halved and the image is cut, not
            // squeezed. Adaptive counts are whole, so each tile there is full.
            const float fx = countX - float(c) > 1.0f || adaptive ? 1.0f : countX - float(c);
            columns.push_back(
                {origin.x + tile.x * float(c), origin.x + tile.x * (float(c) + fx), cuMin + fx * (cuMax - cuMin)});
        }
        for (int e = 0; float(e) < countY; ++e)
        {
            // The same cut applied to the last row, in height and in v.
            const float fy = countY - float(e) > 1.0f || adaptive ? 1.0f : countY - float(e);
            const float y0 = origin.y + tile.y * float(e);
            const float y1 = origin.y + tile.y * (float(e) + fy);
            const float v1 = cvMin + fy * (cvMax - cvMin);
            // Each row starts at the running vertex number, so rows and cells follow each other
            // without gaps.
            uint8_t* p = positionBytes + size_t(vertex) * positionStride;
            uint8_t* t = uvBytes + size_t(vertex) * uvStride;
            // The quad's six indices as two words whose 16-bit lanes each grow by 4 a quad: no lane
            // carries into the next, as vertices stay below 0xFFFF.
            uint16_t firstQuad[6];
            WriteQuadIndices(firstQuad, vertex);
            uint64_t head;
            uint32_t tail;
            // The first word holds four indices and the second the remaining two.
            std::memcpy(&head, firstQuad, sizeof(head));
            std::memcpy(&tail, firstQuad + 4, sizeof(tail));
            for (const ColumnSpan& column : columns)
            {
                // Read before the stores, which may alias anything as far as the compiler knows.
                const float x0 = column.x0, x1 = column.x1, u1 = column.u1;
                *reinterpret_cast<Vector3f*>(p) = Vector3f(x0, y0, 0.0f);
                *reinterpret_cast<Vector2f*>(t) = Vector2f(cuMin, cvMin);
                p += positionStride;
                t += uvStride;
                *reinterpret_cast<Vector3f*>(p) = Vector3f(x1, y0, 0.0f);
                *reinterpret_cast<Vector2f*>(t) = Vector2f(u1, cvMin);
                p += positionStride;
                t += uvStride;
                *reinterpret_cast<Vector3f*>(p) = Vector3f(x1, y1, 0.0f);
                *reinterpret_cast<Vector2f*>(t) = Vector2f(u1, v1);
                p += positionStride;
                t += uvStride;
                *reinterpret_cast<Vector3f*>(p) = Vector3f(x0, y1, 0.0f);
                *reinterpret_cast<Vector2f*>(t) = Vector2f(cuMin, v1);
                p += positionStride;
                t += uvStride;
                // A quad's indices start at multiples of 12 bytes, which need not be aligned for a
                // 64-bit store; memcpy works at any address.
                std::memcpy(indices + index, &head, sizeof(head));
                std::memcpy(indices + index + 4, &tail, sizeof(tail));
                // One addition turns 0, 2, 1, 0 into 4, 6, 5, 4. Every lane grows by the same
                // amount, so byte order does not matter.
                head += 0x0004000400040004ull;
                tail += 0x00040004u;
                // Both counters move only after a full quad, which keeps them at 4 vertices to 6
                // indices.
                vertex += 4;
                index += 6;
            }
        }
    }
    // Gives back the reference taken in GenerateNinePatchGeometry. It has to come before the
    // delete, since the pointer is read from the job data.
    data->geometry->Release();
    EngineDelete(data, kMemTempJobAlloc);
}

// The fallback mesh, written at once on the calling thread. The size is used with its sign, so a
// negative one puts the second edge on the other side of the origin and mirrors the quad.
void WriteSingleQuad(SharedGeometry& geometry, const Vector2f& origin, const Vector2f& size, const Vector4f& uv)
{
    ResizeNinePatchGeometry(geometry, 4, 6);
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(geometry.m_VertexData, kShaderChannelVertex);
    StrideIterator<Vector2f> uvs = GetChannelIterator<Vector2f>(geometry.m_VertexData, kShaderChannelTexCoord0);
    // The corners run bottom-left, top-left, top-right, bottom-right, unlike the job's order, so
    // this quad needs its own index list.
    positions[0] = Vector3f(origin.x, origin.y, 0.0f);
    positions[1] = Vector3f(origin.x, origin.y + size.y, 0.0f);
    positions[2] = Vector3f(origin.x + size.x, origin.y + size.y, 0.0f);
    positions[3] = Vector3f(origin.x + size.x, origin.y, 0.0f);
    uvs[0] = Vector2f(uv.x, uv.y);
    uvs[1] = Vector2f(uv.x, uv.w);
    uvs[2] = Vector2f(uv.z, uv.w);
    uvs[3] = Vector2f(uv.z, uv.y);
    // The triangles share the diagonal from corner 1 to corner 3.
    static const uint16_t kQuad[6] = {0, 1, 3, 1, 2, 3};
    std::copy(kQuad, kQuad + 6, reinterpret_cast<uint16_t*>(geometry.m_IndexBuffer.data()));
}
} // namespace

// Combines three columns with three rows and writes only the cells that have an area in both
// source and target. The result is packed at the front of the array, and entries past the returned
// count are left untouched. A sprite without borders gives a single cell, the middle one; a target
// size of zero gives none.
int ComputeNinePatchCells(const Vector4f& border, const Vector2f& origin, const Vector2f& size,
                          const Vector2f& spriteSize, NinePatchCell cells[kNinePatchMaxCells])
{
    const AxisSpans columns = ComputeAxisSpans(border.x, border.z, size.x, spriteSize.x);
    const AxisSpans rows = ComputeAxisSpans(border.y, border.w, size.y, spriteSize.y);
    // A negative size mirrors: the cells are laid out from the far corner.
    const Vector2f base(origin.x + (size.x < 0.0f ? size.x : 0.0f), origin.y + (size.y < 0.0f ? size.y : 0.0f));
    int count = 0;
    float sourceY = 0.0f, targetY = 0.0f;
    for (int row = 0; row < 3; ++row)
    {
        // Each later division by a cell's source size relies on this test and the column test: no
        // cell with a zero or negative size is written.
        const bool rowUsed = rows.source[row] > 0.0f && rows.target[row] > 0.0f;
        float sourceX = 0.0f, targetX = 0.0f;
        for (int column = 0; column < 3; ++column)
        {
            if (rowUsed && columns.source[column] > 0.0f && columns.target[column] > 0.0f)
            {
                NinePatchCell& cell = cells[count++];
                // The grid position survives the packing: without borders, the cell in slot 0 has
                // index 4.
                cell.index = column + 3 * row;
                cell.sourceOffset = Vector2f(sourceX, sourceY);
                cell.sourceSize = Vector2f(columns.source[column], rows.source[row]);
                cell.targetSize = Vector2f(columns.target[column], rows.target[row]);
                cell.targetPosition = Vector2f(base.x + targetX, base.y + targetY);
            }
            // The offsets advance past skipped cells too, and a negative span counts as zero. For
            // target spans 1, -3, 2 the right cell starts at 1 and ends at 3, the full width;
            // without the clamp it would start at -2.
            sourceX += std::max(columns.source[column], 0.0f);
            targetX += std::max(columns.target[column], 0.0f);
        }
        sourceY += std::max(rows.source[row], 0.0f);
        targetY += std::max(rows.target[row], 0.0f);
    }
    return count;
}

// Continuous tiling rounds up, so 2.4 tiles become 3 with the last one cut. Adaptive tiling adds a
// tile only when the remainder exceeds the source size times the threshold: with source 1 and
// threshold 0.5, a target of 2.6 gives 3 tiles and 2.4 gives 2.
double CountNinePatchTiles(float targetSize, float sourceSize, bool adaptive, float threshold)
{
    const double n = double(targetSize / sourceSize);
    if (!adaptive)
        return std::ceil(n);
    const double whole = std::floor(n);
    const double tiles = n - whole > double(sourceSize * threshold) ? whole + 1.0 : whole;
    // A target much smaller than the source still gets one tile, which also keeps
    // ComputeNinePatchTiling from dividing by zero.
    return std::max(tiles, 1.0);
}

// Adds 4 vertices and 6 indices for each quad. Outside tiled mode a cell is one quad, so nine
// cells need 36 and 54. No cells give zero counts, which the caller handles with its single quad.
NinePatchCounts CountNinePatchGeometry(float threshold, int drawMode, bool adaptive, const NinePatchCell* cells,
                                       int cellCount)
{
    NinePatchCounts counts;
    for (int i = 0; i < cellCount; ++i)
    {
        double quads = 1.0;
        if (drawMode == kSpriteDrawModeTiled)
            quads = CountNinePatchTiles(cells[i].targetSize.x, cells[i].sourceSize.x, adaptive, threshold) *
                    CountNinePatchTiles(cells[i].targetSize.y, cells[i].sourceSize.y, adaptive, threshold);
        counts.vertices += 4.0 * quads;
        counts.indices += 6.0 * quads;
    }
    return counts;
}

void ComputeNinePatchTiling(const NinePatchCell& cell, int drawMode, bool adaptive, float threshold, Vector2f& tileSize,
                            Vector2f& counts)
{
    if (drawMode != kSpriteDrawModeTiled)
    {
        tileSize = cell.targetSize;
        counts = Vector2f(1.0f, 1.0f);
    }
    else if (adaptive)
    {
        counts = Vector2f(float(CountNinePatchTiles(cell.targetSize.x, cell.sourceSize.x, true, threshold)),
                          float(CountNinePatchTiles(cell.targetSize.y, cell.sourceSize.y, true, threshold)));
        tileSize = Vector2f(cell.targetSize.x / counts.x, cell.targetSize.y / counts.y);
    }
    else
    {
        // The fraction is kept on purpose: the job needs it to know how much of the last tile to
        // show.
        counts = Vector2f(cell.targetSize.x / cell.sourceSize.x, cell.targetSize.y / cell.sourceSize.y);
        tileSize = cell.sourceSize;
    }
}

// Converts pixels to world units, so 64 pixels at 100 per unit become 0.64. Without a texture the
// function returns early and the outer coordinates keep their default.
NinePatchSprite MakeNinePatchSprite(const Sprite& sprite)
{
    // Safe to divide by after a load or SetPixelsToUnits, as both replace zero, negative and
    // non-finite values.
    const float pixelsPerUnit = sprite.GetPixelsToUnits();
    const Rectf& rect = sprite.GetRect();
    const Vector4f& border = sprite.GetBorder();
    NinePatchSprite result;
    result.size = Vector2f(rect.width / pixelsPerUnit, rect.height / pixelsPerUnit);
    result.border = Vector4f(border.x / pixelsPerUnit, border.y / pixelsPerUnit, border.z / pixelsPerUnit,
                             border.w / pixelsPerUnit);
    result.pivot = sprite.GetPivot();
    const SpriteRenderData& renderData = sprite.GetRenderData();
    const Texture2D* texture = renderData.GetTexture();
    if (texture == nullptr)
        return result;
    // The bottom-left and top-right corners relative to the pivot: a width of 0.64 with pivot 0.5
    // runs from -0.32 to 0.32.
    Vector3f corners[2] = {
        Vector3f(-result.pivot.x * result.size.x, -result.pivot.y * result.size.y, 0.0f),
        Vector3f((1.0f - result.pivot.x) * result.size.x, (1.0f - result.pivot.y) * result.size.y, 0.0f)};
    Vector2f uvs[2] = {Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f)};
    SpriteUVPlacement placement;
    placement.uvTransform = renderData.uvTransform;
    placement.textureRect = renderData.textureRect;
    // The two corners are passed as a two-vertex mesh, so the result follows the same placement,
    // downscale and packing rotation as the sprite's render data.
    GenerateSpriteUVs(StrideIterator<Vector2f>(uvs, sizeof(Vector2f)),
                      StrideIterator<Vector3f>(corners, sizeof(Vector3f)), 2, *texture, placement,
                      renderData.downscaleMultiplier, renderData.GetPackingRotation());
    result.outerUV = Vector4f(uvs[0].x, uvs[0].y, uvs[1].x, uvs[1].y);
    return result;
}

// Lays out the cells, counts them, then either sizes the buffers and schedules the job or writes
// the fallback quad. The geometry reference is released exactly once: here on the fallback path,
// by the job otherwise.
bool GenerateNinePatchGeometry(JobFence& fence, SpriteRenderData& target, const Vector2f& size, int drawMode,
                               bool adaptive, const NinePatchSprite& sprite, float threshold)
{
    // Places the pivot at zero. A width of 4 with pivot 0.25 starts at -1. A width of -4 gives an
    // origin of 1, and the layout then starts at 1 - 4 = -3.
    const Vector2f origin(-sprite.pivot.x * size.x, -sprite.pivot.y * size.y);
    NinePatchCell cells[kNinePatchMaxCells];
    const int cellCount = ComputeNinePatchCells(sprite.border, origin, size, sprite.size, cells);
    const NinePatchCounts counts = CountNinePatchGeometry(threshold, drawMode, adaptive, cells, cellCount);

    SharedGeometry* geometry = target.AcquireUniqueGeometry();
    // Tested while the counts are still double, before any narrowing. At 4 vertices a quad the
    // vertex limit of 65534 is met first: 16383 quads fit, with 65532 vertices and 98298 indices.
    const bool fits = counts.vertices >= 1.0 && counts.vertices <= double(kNinePatchMaxVertices) &&
                      counts.indices >= 1.0 && counts.indices <= double(kNinePatchMaxIndices);
    if (!fits)
    {
        // Zero counts mean there was nothing to lay out, so they fall back without a message.
        if (counts.vertices != 0.0 && counts.indices != 0.0)
        {
            char message[200];
            std::snprintf(message, sizeof(message),
                          "Cannot generate 9 slice most likely because the size is too big. Requires %d vertices "
                          "and %d indices",
                          int(std::min(counts.vertices, 2147483647.0)), int(std::min(counts.indices, 2147483647.0)));
            ErrorString(message);
        }
        WriteSingleQuad(*geometry, origin, size, sprite.outerUV);
        geometry->Release();
        return false;
    }

    const uint32_t vertexCount = uint32_t(counts.vertices);
    const uint32_t indexCount = uint32_t(counts.indices);
    // The resize must be finished before the job is scheduled, because the job only fills what it
    // finds.
    ResizeNinePatchGeometry(*geometry, vertexCount, indexCount);
    // Allocated with the label the job later deletes it with.
    NinePatchJobData* data = EngineNew<NinePatchJobData>(kMemTempJobAlloc);
    data->outerUV = sprite.outerUV;
    data->threshold = threshold;
    data->spriteSize = sprite.size;
    data->geometry = geometry;
    data->drawMode = drawMode;
    data->cellCount = cellCount;
    std::copy(cells, cells + cellCount, data->cells);
    data->adaptive = adaptive;
    // From here the job owns the data and the geometry reference, so neither may be used below.
    ScheduleJob(fence, &GenerateNinePatchJob, data);
    return true;
}
