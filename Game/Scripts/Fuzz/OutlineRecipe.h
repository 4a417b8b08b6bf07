#pragma once
// The outline fuzzer's input: a convex outline (points on an ellipse at sorted angles) and a chord
// given by two angles, read from bytes so that every input is some outline and some line.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/Scripts/Geometry/GeometryTypes.h"

struct OutlineRecipe
{
    Outline points;
    // A line through the outline's middle region; its crossings with the outline are the chord.
    Vector2 lineStart;
    Vector2 lineEnd;
};

// Byte 0 the ellipse's width, byte 1 its height, bytes 2-3 the line's angle and offset, each later
// byte one point's angle. Fewer than 5 bytes, or fewer than 3 distinct angles, give no outline.
// Inline: the tests run the same recipes.
inline bool ReadOutlineRecipe(const uint8_t* data, size_t size, OutlineRecipe& recipe)
{
    if (size < 5)
        return false;
    const float width = 0.5f + float(data[0]) / 32.0f;
    const float height = 0.5f + float(data[1]) / 32.0f;
    std::vector<uint8_t> angles(data + 4, data + size);
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    if (angles.size() < 3)
        return false;
    recipe.points.clear();
    for (uint8_t a : angles)
    {
        const float radians = float(a) * (6.2831853f / 256.0f);
        recipe.points.push_back({width * std::cos(radians), height * std::sin(radians)});
    }
    const float lineAngle = float(data[2]) * (3.14159265f / 256.0f);
    const float offset = (float(data[3]) / 255.0f - 0.5f) * std::min(width, height);
    const Vector2 direction{std::cos(lineAngle), std::sin(lineAngle)};
    const Vector2 normal{-direction.y, direction.x};
    const float reach = 4.0f * std::max(width, height);
    const Vector2 middle = Times(normal, offset);
    recipe.lineStart = Subtract(middle, Times(direction, reach));
    recipe.lineEnd = Add(middle, Times(direction, reach));
    return true;
}

// Whether a chord end lies within the split's end tolerance of a corner without being it: the split
// then keeps the corner in one half and the end in the other (its equality test is per coordinate
// within 0.001, its side test on the signed area), and the halves miss a sliver of up to about 0.005.
// The area property is asked of the other chords.
inline bool ChordEndNearCorner(const Outline& points, Vector2 a, Vector2 b)
{
    for (const Vector2& p : points)
        for (const Vector2& end : {a, b})
        {
            const Vector2 d = Subtract(p, end);
            const float distance = std::sqrt(Dot(d, d));
            if (distance > 0.0f && distance < 0.01f)
                return true;
        }
    return false;
}
