#pragma once
// Integer pixel rectangle and the rounding of float rectangles onto pixels.
#include <cstdint>

#include "Runtime/Core/Math/Rect.h"

struct RectInt
{
    int32_t x = 0, y = 0, width = 0, height = 0;

    RectInt() = default;
    RectInt(int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }
    bool operator==(const RectInt& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const RectInt& o) const { return !(*this == o); }
};

// Rounds every edge to the nearest integer; a right or top edge below zero
// lands on 0.
RectInt RectRoundToInt(const Rectf& r);
