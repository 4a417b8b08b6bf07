// Vertex welding over a chained hash of the positions' bit patterns; equal
// positions whose bits differ (0 and -0) only merge when they share a bucket.
#include "Runtime/Player/Geometry/WeldVertices.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// Copying the bytes is the defined way to view a float as an integer; a pointer cast would break
// the aliasing rules.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The multipliers are odd, so flipping a sign bit changes only bit 31 of the wrapping sum, and the
// mask removes that bit. The shifts then mix high bits into the low ones that pick the bucket.
uint32_t BucketOf(const Vector3f& position, uint32_t mask)
{
    const uint32_t h =
        (FloatBits(position.x) + 11u * FloatBits(position.y) - 17u * FloatBits(position.z)) & 0x7fffffffu;
    return (h ^ (h >> 12) ^ (h >> 22)) & mask;
}

// Gives the smallest power of two not below count, so that size - 1 works as a bit mask: 5 gives
// 8, and 0 gives 1.
uint32_t TableSizeFor(size_t count)
{
    uint32_t size = 1;
    while (size < count)
        size <<= 1;
    return size;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const size_t count = positions.size();
    if (count > kMaxWeldVertexCount)
    {
        ErrorString("WeldVertices: more than 65536 vertices cannot be welded with 16-bit indices.");
        return false;
    }
    // Checked before anything is changed, so a refused call leaves its input alone and the remap
    // lookups at the end stay in range.
    for (uint16_t index : indices)
        if (index >= count)
        {
            ErrorString("WeldVertices: an index refers past the last vertex.");
            return false;
        }

    remap.resize(count);
    const uint32_t tableSize = TableSizeFor(count);
    const uint32_t mask = tableSize - 1;
    dynamic_array<int32_t> links(kMemTempAlloc);
    // One allocation holds both tables: a chain head per bucket, then a next link per kept vertex.
    // -1 ends a chain.
    links.resize_initialized(tableSize + count, -1);
    int32_t* heads = links.data();
    int32_t* next = links.data() + tableSize;

    Vector3f* data = positions.data();
    uint32_t kept = 0;
    // Kept vertices are compacted in place. This works because kept is at most i, so a write lands
    // on a position already read. Chains hold the new numbers, which is why data[g] is compared in
    // the compacted part.
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f position = data[i];
        const uint32_t bucket = BucketOf(position, mask);
        int32_t found = -1;
        for (int32_t g = heads[bucket]; g != -1; g = next[g])
            if (data[g].x == position.x && data[g].y == position.y && data[g].z == position.z)
            {
                found = g;
                break;
            }
        if (found != -1)
        {
            remap[i] = static_cast<uint16_t>(found);
            continue;
        }
        remap[i] = static_cast<uint16_t>(kept);
        data[kept] = position;
        next[kept] = heads[bucket];
        heads[bucket] = static_cast<int32_t>(kept);
        ++kept;
    }

    // With nothing merged, each vertex was written back to its own place and the remap is the
    // identity, so the indices are already right.
    if (kept == count)
        return false;
    positions.resize(kept);
    for (uint16_t& index : indices)
        index = remap[index];
    return true;
}
