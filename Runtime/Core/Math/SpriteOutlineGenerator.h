#pragma once
// Turns a sprite's pixels into closed outline paths: thresholds the alpha channel,
// grows the shape, traces every contour on the pixel-corner grid, simplifies each
// to a requested detail and snaps it to whole pixels.
#include <cstdint>

#include "Runtime/Core/Math/OutlineCornerGrid.h"
#include "Runtime/Core/Math/OutlinePath.h"

class SpriteOutlineGenerator
{
public:
    // Bit 0 of the hole flags keeps holes.
    enum
    {
        kOutlineKeepHoles = 1,
    };

    explicit SpriteOutlineGenerator(MemoryLabel label = kMemDefault);

    // pixels: RGBA, 4 bytes each, row-major. A pixel is solid when its alpha is
    // above the threshold; solid pixels grow by extrude pixels (city-block). A
    // negative detail picks one from the outline's size and point count.
    void Generate(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int holeFlags, int extrude,
                  int mode, float detail, float normalOffset);

    // The next contour of the working grid, erased from it. Contours enclosing less
    // than 4 square units are skipped. False when none is left.
    bool TraceNextContour(dynamic_array<OutlineCorner>& contour, char& sign, float& area);

    const OutlinePathArray& GetPaths() const { return m_Paths; }
    int GetPathCount() const { return int(m_Paths.size()); }
    const OutlineCornerGrid& GetReferenceGrid() const { return m_Reference; }
    const OutlineCornerGrid& GetWorkingGrid() const { return m_Working; }

    // Builds both grids from a pixel mask (one byte per pixel, non-zero = solid):
    // every solid pixel sets its four corners.
    void BuildCornerGrids(const uint8_t* solid, int width, int height);

private:
    void EraseContour(const dynamic_array<OutlineCorner>& contour);

    MemoryLabel m_Label;
    OutlinePathArray m_Paths;
    OutlineCornerGrid m_Reference;
    OutlineCornerGrid m_Working;
    size_t m_ScanStart;
};

// Solid-pixel mask (one byte per pixel) of the pixels whose alpha is above the
// threshold, grown by extrude pixels of city-block distance. False when the
// mask could not be allocated.
bool BuildOutlinePixelMask(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int extrude,
                           dynamic_array<uint8_t>& solid);
// 1 - k * totalArea / weight clamped to [0, 1], the weight summing point count - 2
// over outer paths and 2 over holes.
float CalculateAutomaticOutlineDetail(const SpriteOutlineGenerator& generator, float k, float totalArea);
// A copy of path `index` with its collinear points removed.
OutlinePath GetSimplifiedOutlinePath(const SpriteOutlineGenerator& generator, int index);
