/*
 * Prepares area-weighted picking of mesh triangles and answers the picks. The records are filled
 * with areas, sorted from largest to smallest and then indexed by a lookup of evenly spaced
 * running sums; a pick starts at the nearest lookup entry and walks to its triangle. The lookup
 * stores positions in the sorted list, so it must be rebuilt after the list is sorted or changed.
 * The colour function is separate and reduces a material to one packed colour.
 */
#include "Modules/ParticleSystem/Modules/ShapeMeshTables.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

float FillTriangleRecords(ShapeMeshTriangle* output, const StrideIterator<Vector3f>& positions,
                          const uint16_t* triangles, size_t triangleCount, uint16_t ordinal)
{
    float sum = 0.0f;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const uint16_t* corner = triangles + 3 * t;
        const Vector3f a = positions[corner[0]];
        const Vector3f ab = positions[corner[1]] - a;
        const Vector3f ac = positions[corner[2]] - a;
        const Vector3f n = Cross(ab, ac);
        ShapeMeshTriangle& record = output[t];
        // Half the length of the cross product of two edges is the triangle's area, so a
        // degenerate triangle gets weight 0. The returned sum covers this call alone.
        record.weight = 0.5f * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        record.indices[0] = corner[0];
        record.indices[1] = corner[1];
        record.indices[2] = corner[2];
        record.subMeshOrdinal = ordinal;
        sum += record.weight;
    }
    return sum;
}

bool CompareTriangleWeightGreater(const ShapeMeshTriangle& a, const ShapeMeshTriangle& b)
{
    // The comparison must stay strict, since std::sort requires equal elements to compare false
    // both ways.
    return a.weight > b.weight;
}

bool CompareTriangleWeightEqual(const ShapeMeshTriangle& a, const ShapeMeshTriangle& b)
{
    return a.weight == b.weight;
}

void SortTrianglesByWeight(dynamic_array<ShapeMeshTriangle>& triangles)
{
    std::sort(triangles.begin(), triangles.end(), &CompareTriangleWeightGreater);
}

void BuildTriangleLookup(const dynamic_array<ShapeMeshTriangle>& triangles, float totalWeight,
                         dynamic_array<ShapeMeshLookupEntry>& lookup)
{
    const size_t count = triangles.size();
    const size_t entries = std::min<size_t>(count, kMaxShapeMeshLookupEntries);
    lookup.resize(entries);
    if (entries == 0)
        return;
    const float step = totalWeight / float(entries);
    float sum = 0.0f;
    size_t j = 0;
    for (size_t f = 0; f < entries; ++f)
    {
        const float target = step * float(f);
        // Skips triangles that end at or before the target. Weights 4, 3, 2, 1 with four entries
        // give a step of 2.5; at target 5 the first triangle is passed, so the entry stores 4 and
        // index 1. Both j and sum carry over, so the build is a single pass.
        while (j < count && sum + triangles[j].weight <= target)
            sum += triangles[j++].weight;
        lookup[f].weightBefore = sum;
        lookup[f].triangleIndex = int32_t(j);
    }
}

size_t PickWeightedTriangle(const ShapeMeshTriangle* triangles, size_t triangleCount,
                            const ShapeMeshLookupEntry* lookup, size_t lookupCount, float totalWeight, float u)
{
    const float target = u * totalWeight;
    size_t j = 0;
    float sum = 0.0f;
    if (lookupCount > 0)
    {
        // Rounding to nearest can land on an entry past the target, which is why the search can
        // also walk backward. With the weights above, u = 0.38 picks entry 2 with sum 4, but the
        // target is 3.8, so one step back returns triangle 0.
        const size_t e = std::min(size_t(std::nearbyint(u * float(lookupCount))), lookupCount - 1);
        const ShapeMeshLookupEntry& entry = lookup[e];
        if (entry.triangleIndex >= 0 && size_t(entry.triangleIndex) <= triangleCount)
        {
            j = size_t(entry.triangleIndex);
            sum = entry.weightBefore;
        }
    }
    if (sum <= target)
    {
        for (; j < triangleCount; ++j)
        {
            sum += triangles[j].weight;
            if (sum >= target)
                return j;
        }
    }
    else
    {
        while (j > 0)
        {
            --j;
            sum -= triangles[j].weight;
            if (sum < target)
                return j;
        }
    }
    // Reached when rounding leaves the running sum short of the target, and also for an empty
    // list, so callers need at least one triangle before using the index.
    return 0;
}

uint32_t ShapeMaterialColor(Material* material)
{
    static FastPropertyName color, tint;
    // Both names are set up together on the first call, so testing one covers the pair.
    if (!color.IsValid())
    {
        color.Init("_Color");
        tint.Init("_TintColor");
    }
    const uint32_t white = 0xFFFFFFFFu;
    if (material == nullptr)
        return white;
    // _Color wins when a material has both properties.
    if (material->HasProperty(color))
        return PackedColorRGBA::FromColorRGBA(material->GetColor(color)).AsUInt32();
    if (material->HasProperty(tint))
        return PackedColorRGBA::FromColorRGBA(material->GetColor(tint)).AsUInt32();
    return white;
}
