#pragma once
// Collider shapes that follow a nine-patch or tiled sprite renderer: a shape made
// for the sprite's own size is cut along the sprite's borders into its nine cells
// and laid onto the renderer's cells and tiles as the renderer's mesh is.
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Polygon2D.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Sprite/SpriteTilingProperty.h"

// The parts of the source shape in each of the sprite's nine cells (index column +
// 3 * row), relative to each cell's bottom-left corner; cells left with single
// points only are empty.
void SplitShapeIntoCells(const SpriteTilingProperty& property, const Polygon2D& source, Polygon2D cells[9]);

// Schedules the tiling of a polygon collider's paths; the output holds the result
// once the fence is complete. Paths with fewer than minimumPoints points are dropped,
// and a point closer than tolerance to a point already in its path is skipped.
void GenerateTiledPolygonShape(JobFence& fence, const SpriteTilingProperty& property, int minimumPoints,
                               const Polygon2D& source, Polygon2D& output, float tolerance);

// The same for a box collider's rectangle (corners relative to the pivot): one
// rectangle per tile the box reaches.
void GenerateTiledBoxShape(JobFence& fence, const SpriteTilingProperty& property, const Vector2f& boxMin,
                           const Vector2f& boxMax, Polygon2D& output, float tolerance);
