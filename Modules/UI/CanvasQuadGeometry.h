#pragma once
// Quad geometry of the kind the UI package's graphics hand their canvas renderers (position, colour
// bytes, one texture coordinate, 16-bit indices), and batch items over it: what the tests, the fuzz
// seeds and the benchmarks build canvases from.
#include <cstdint>
#include <vector>

#include "Modules/UI/CanvasBatchTypes.h"

namespace UI
{
// quads axis-aligned quads, quad i spanning (x + i * step, y) to (x + i * step + w, y + h) at z,
// white vertices, uv (0, 0) to (1, 1); one sub-mesh over all of them. Count 1.
SharedGeometry* CreateCanvasQuadGeometry(int32_t quads, float x, float y, float w, float h, float step = 0.0f,
                                         float z = 0.0f);

// A valid, flat item for sub-mesh 0 of the geometry (which gains a reference), with its keys and
// bounds from the rectangle.
CanvasBatchItem MakeCanvasQuadItem(SharedGeometry* geometry, int32_t material, int32_t texture, float x, float y,
                                   float w, float h);
// Sets the keys and canvas bounds of an item from a rectangle in canvas space.
void SetCanvasItemRect(CanvasBatchItem& item, float x, float y, float w, float h, float minZ = 0.0f, float maxZ = 0.0f);
struct CanvasRenderRecord;
// A canvas of quads: 16 x 16 quads on a 20-unit grid of 60 columns, materials 1 and 2 alternating,
// main textures 10 to 13, every tenth quad moved onto its neighbour; each record holds its own
// one-quad geometry. Returns the vertex total (the index total is 1.5 times it).
int32_t FillCanvasQuadRecords(std::vector<CanvasRenderRecord>& records, int32_t quads);
void ReleaseCanvasQuadRecords(std::vector<CanvasRenderRecord>& records);
} // namespace UI
