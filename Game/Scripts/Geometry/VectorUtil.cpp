// Point distances in single precision; the tolerance is the game's shared one.
#include "Game/Scripts/Geometry/VectorUtil.h"

#include <cmath>

#include "Game/Scripts/Amounts/FloatCompare.h"

float VectorUtil::Distance(Vector2 a, Vector2 b)
{
    return std::sqrt(SqrDistance(a, b));
}

// Avoids the square root, which is enough for comparing which of two distances is greater.
float VectorUtil::SqrDistance(Vector2 a, Vector2 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Each axis is tested alone, so points 0.0009 apart on both axes are equal although their distance
// is about 0.0013.
bool VectorUtil::NearlyEqual(Vector2 a, Vector2 b)
{
    return FloatCompare::NearlyEqual(a.x, b.x) && FloatCompare::NearlyEqual(a.y, b.y);
}

bool VectorUtil::NearlyEqual(Vector3 a, Vector3 b)
{
    return FloatCompare::NearlyEqual(a.x, b.x) && FloatCompare::NearlyEqual(a.y, b.y) &&
           FloatCompare::NearlyEqual(a.z, b.z);
}
