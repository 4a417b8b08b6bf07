#pragma once
// Nine-patch and tiled sprite meshes: the cell layout along the sprite's borders,
// the exact vertex and index counts, and the job that writes the quads.
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"

class Sprite;
class SpriteRenderData;

enum SpriteDrawMode : int
{
    kSpriteDrawModeSimple = 0,
    kSpriteDrawModeSliced = 1,
    kSpriteDrawModeTiled = 2,
};

// One of the up to nine pieces the borders cut a sprite into, and where it goes.
struct NinePatchCell
{
    int index = 0; // column + 3 * row, from the bottom-left
    Vector2f sourceOffset;
    Vector2f sourceSize;
    Vector2f targetPosition;
    Vector2f targetSize;
};

enum
{
    kNinePatchMaxCells = 9,
    // 16-bit indices; 0xFFFF stays free so no index equals the strip restart value.
    kNinePatchMaxVertices = 0xFFFE,
    kNinePatchMaxIndices = 0x2FFFC,
};

// Border (left, bottom, right, top), origin, target size and sprite size in world units.
// A negative target size mirrors the layout. Returns the number of cells written.
int ComputeNinePatchCells(const Vector4f& border, const Vector2f& origin, const Vector2f& size,
                          const Vector2f& spriteSize, NinePatchCell cells[kNinePatchMaxCells]);

// Tiles along one axis as the mesh has them: whole tiles, the last one possibly cut
// (continuous) or stretched (adaptive). Kept in double: a huge target must not wrap.
double CountNinePatchTiles(float targetSize, float sourceSize, bool adaptive, float threshold);

struct NinePatchCounts
{
    double vertices = 0.0;
    double indices = 0.0;
};
NinePatchCounts CountNinePatchGeometry(float threshold, int drawMode, bool adaptive, const NinePatchCell* cells,
                                       int cellCount);

// Tile size and per-axis counts of a cell as the generators lay it out: nine-patch
// one tile of the target size; adaptive whole counts stretched to fill; continuous
// fractional counts of source-sized tiles.
void ComputeNinePatchTiling(const NinePatchCell& cell, int drawMode, bool adaptive, float threshold, Vector2f& tileSize,
                            Vector2f& counts);

// What the generator takes from a sprite, in world units.
struct NinePatchSprite
{
    Vector2f size;   // rectangle size / pixels per unit
    Vector4f border; // border / pixels per unit
    Vector2f pivot;  // fraction of the size
    // (uMin, vMin, uMax, vMax): the texture coordinates of the sprite's two outer corners.
    Vector4f outerUV = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
};

// The sprite's size, border and pivot in world units and the texture coordinates of
// its outer corners (as its render data maps positions; (0, 0, 1, 1) without a texture).
NinePatchSprite MakeNinePatchSprite(const Sprite& sprite);

// Sizes the target's mesh and schedules the generation job on the fence (true), or
// writes one quad over the target rectangle at once when the counts are zero or
// past the 16-bit limits (false). The fence must be completed before the mesh is read.
bool GenerateNinePatchGeometry(JobFence& fence, SpriteRenderData& target, const Vector2f& size, int drawMode,
                               bool adaptive, const NinePatchSprite& sprite, float threshold);
