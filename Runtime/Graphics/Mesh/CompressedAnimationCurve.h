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
    // The mesh codecs' form: out-slopes are kept only when some in-slope holds a NaN; times read
    // back as hundredths in single precision.
    void CompressQuatCurve(const AnimationCurveQuat& curve);
    // Refuses a record whose counts disagree (values, slopes per key) and leaves the curve alone.
    bool DecompressQuatCurve(AnimationCurveQuat& curve) const;
    // The clip's form: out-slopes are kept only when some key's out-slope differs from its
    // in-slope; times read back as the hundredths' sum times 0.01 in double precision, then float.
    void CompressQuaternionCurve(const AnimationCurveQuat& curve);
    bool DecompressQuaternionCurve(AnimationCurveQuat& curve) const;

    core::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

private:
    void Compress(const AnimationCurveQuat& curve, bool keepOutSlopes);
    bool Decompress(AnimationCurveQuat& curve, bool timesInDouble) const;
};
