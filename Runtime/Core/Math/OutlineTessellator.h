#pragma once
// Triangulates sprite outline paths into one welded 2D mesh with 16-bit indices.
#include <cstdint>

#include "Runtime/Core/Math/OutlinePath.h"

enum
{
    kOutlineTessellateRound = 1, // snap output vertices to whole numbers
};

// Non-zero winding over all paths (holes run the other way round). Vertices
// within 1e-5 in x and y are shared. False, with empty output, when the
// tessellator fails or the mesh would need more vertices than 16-bit indices reach.
bool TessellateOutlinePaths(const OutlinePathArray& paths, dynamic_array<Vector2f>& vertices,
                            dynamic_array<uint16_t>& indices, int flags);
