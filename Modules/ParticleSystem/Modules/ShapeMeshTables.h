// The triangle tables mesh shapes emit from: one record per selected triangle with its area, sorted
// largest first, and the short lookup table that starts the weighted search near its target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Mesh/StrideIterator.h"

class Material;

struct ShapeMeshTriangle
{
    float weight;
    uint16_t indices[3];
    uint16_t subMeshOrdinal;
};

struct ShapeMeshLookupEntry
{
    float weightBefore;
    int32_t triangleIndex;
};

enum
{
    kMaxShapeMeshLookupEntries = 50,
};

// Writes one record per triangle of the list (three indices each) with its area and `ordinal`;
// returns the summed area.
float FillTriangleRecords(ShapeMeshTriangle* output, const StrideIterator<Vector3f>& positions,
                          const uint16_t* triangles, size_t triangleCount, uint16_t ordinal);

bool CompareTriangleWeightGreater(const ShapeMeshTriangle& a, const ShapeMeshTriangle& b);
bool CompareTriangleWeightEqual(const ShapeMeshTriangle& a, const ShapeMeshTriangle& b);
void SortTrianglesByWeight(dynamic_array<ShapeMeshTriangle>& triangles);

// min(triangle count, 50) entries at equal steps of the total weight; entry f names the first
// triangle whose running sum, itself included, exceeds f steps, with the sum before it.
void BuildTriangleLookup(const dynamic_array<ShapeMeshTriangle>& triangles, float totalWeight,
                         dynamic_array<ShapeMeshLookupEntry>& lookup);

// The triangle a unit draw `u` lands on by area. Lookup entries that name triangles past the table
// (a table left from an earlier build) start the walk at triangle 0.
size_t PickWeightedTriangle(const ShapeMeshTriangle* triangles, size_t triangleCount,
                            const ShapeMeshLookupEntry* lookup, size_t lookupCount, float totalWeight, float u);

// The packed colour a sub-mesh's material gives the particles placed on it: its "_Color", else its
// "_TintColor", else opaque white (also without a material).
uint32_t ShapeMaterialColor(Material* material);
