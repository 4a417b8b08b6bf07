#pragma once
// A quaternion curve of an animation clip stored with the packed vectors: key
// times in hundredths as differences, values as 32-bit quaternions, slopes in 6 bits.
#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

class CompressedAnimationCurve
{
public:
    void CompressQuatCurve(const AnimationCurveQuat& curve);
    // Refuses a record whose counts disagree (values, slopes per key) and leaves the curve alone.
    bool DecompressQuatCurve(AnimationCurveQuat& curve) const;

    core::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
};
