#pragma once
// Normalisation that survives very small and very large components by dividing
// by the largest component before squaring.
#include "Runtime/Core/Math/Vector3.h"

// Components of magnitude at most epsilon count as zero. The zero vector gives
// (0, 1, 0) with invOriginalLength 0.
Vector3f NormalizeRobust(const Vector3f& v, float& invOriginalLength, float epsilon);
