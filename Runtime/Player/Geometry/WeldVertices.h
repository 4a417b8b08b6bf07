#pragma once
// Merges vertices with identical positions in a mesh with 16-bit indices and
// rewrites the indices to the merged vertices (collision meshes).
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

enum
{
    // Remap entries are 16-bit: more vertices cannot be named.
    kMaxWeldVertexCount = 65536,
};

// True when at least one vertex was merged: positions compacted in first-use
// order, indices rewritten. False when every position was distinct (remap the
// identity, nothing else changed), or when the input is refused with an error
// and left untouched: more than 65536 vertices, or an index past the vertices.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
