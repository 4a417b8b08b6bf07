#pragma once
// Overlap test of four boxes (centres and half-extents as x, y and z vectors of four) against a list
// of boxes, used by the 3D physics front end to reject candidates early.
#include <cstdint>

struct FourBoxes
{
    float centerX[4], centerY[4], centerZ[4];
    float extentX[4], extentY[4], extentZ[4];
};

// Each listed box is six floats: centre x, y, z, half-extent x, y, z. Touching counts as overlap.
bool BoxesOverlapAny(const FourBoxes& four, const float* boxes, int32_t count);
