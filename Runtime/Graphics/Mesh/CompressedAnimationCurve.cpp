// Packing and unpacking of quaternion curves.
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"

#include <cmath>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// The bit size given to the packer for slopes, so slopes come back approximated.
const int kSlopeBits = 6;

bool HasNaN(const Quaternionf& q)
{
    return std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w);
}

void AppendComponents(std::vector<float>& out, const Quaternionf& q)
{
    out.insert(out.end(), {q.x, q.y, q.z, q.w});
}

// An exact comparison. NaN is unequal to itself, so a key with NaN slopes counts as having
// different slopes.
bool SameQuaternion(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool AnyNaNInSlope(const AnimationCurveQuat& curve)
{
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        if (HasNaN(curve.GetKey(i).inSlope))
            return true;
    return false;
}

bool AnyOutSlopeDiffers(const AnimationCurveQuat& curve)
{
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        if (!SameQuaternion(curve.GetKey(i).inSlope, curve.GetKey(i).outSlope))
            return true;
    return false;
}
} // namespace

void CompressedAnimationCurve::CompressQuatCurve(const AnimationCurveQuat& curve)
{
    // Out slopes are stored only if some in slope holds a NaN. Otherwise decompression gives each
    // key its in slope on both sides.
    Compress(curve, AnyNaNInSlope(curve));
}

bool CompressedAnimationCurve::DecompressQuatCurve(AnimationCurveQuat& curve) const
{
    return Decompress(curve, false);
}

void CompressedAnimationCurve::CompressQuaternionCurve(const AnimationCurveQuat& curve)
{
    // Here out slopes are stored as soon as one key's differ from its in slopes, so smooth curves
    // need half the slope data.
    Compress(curve, AnyOutSlopeDiffers(curve));
}

bool CompressedAnimationCurve::DecompressQuaternionCurve(AnimationCurveQuat& curve) const
{
    return Decompress(curve, true);
}

void CompressedAnimationCurve::Compress(const AnimationCurveQuat& curve, bool keepOutSlopes)
{
    const int count = curve.GetKeyCount();
    // Negative times are shifted to start at 0 and, as stored, never come back.
    float earliest = 0.0f;
    // Starting from 0 means only negative times cause a shift: keys at -0.5 and 1 are stored as 0
    // and 150 hundredths, while a curve starting at 2 stays at 200.
    for (int i = 0; i < count; ++i)
        earliest = curve.GetKey(i).time < earliest ? curve.GetKey(i).time : earliest;
    std::vector<uint32_t> times(static_cast<size_t>(count));
    std::vector<Quaternionf> values(static_cast<size_t>(count));
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        const AnimationCurveQuat::Keyframe& key = curve.GetKey(i);
        const float hundredths = std::floor((key.time - earliest) * 100.0f);
        // The negated test sends NaN to 0. The upper limit is the largest float below 2^32, which
        // keeps the conversion to an unsigned integer defined.
        const uint32_t time =
            !(hundredths > 0.0f) ? 0u : (hundredths > 4294967040.0f ? 0xFFFFFF00u : uint32_t(hundredths));
        // Times of 0, 10 and 25 hundredths are stored as 0, 10 and 15.
        times[size_t(i)] = time - previous; // differences wrap like the sums that undo them
        previous = time;
        values[size_t(i)] = key.value;
    }
    std::vector<float> slopes;
    // All in slopes come first, then all out slopes, four floats per key. Decompress relies on
    // this order.
    for (int i = 0; i < count; ++i)
        AppendComponents(slopes, curve.GetKey(i).inSlope);
    if (keepOutSlopes)
        for (int i = 0; i < count; ++i)
            AppendComponents(slopes, curve.GetKey(i).outSlope);
    m_Times.PackInts(times.data(), times.size());
    m_Values.PackQuats(values.data(), values.size());
    m_Slopes.PackFloats(slopes.data(), int(slopes.size()), int(slopes.size() * sizeof(float)), 1, kSlopeBits, false);
    m_PreInfinity = curve.GetPreInfinityInternal();
    m_PostInfinity = curve.GetPostInfinityInternal();
}

bool CompressedAnimationCurve::Decompress(AnimationCurveQuat& curve, bool timesInDouble) const
{
    const uint64_t count = m_Times.m_NumItems;
    // The slope count alone tells the two layouts apart: eight floats per key with out slopes,
    // four without.
    const bool bothSlopes = uint64_t(m_Slopes.m_NumItems) == count * 8;
    // Everything is checked before any buffer is sized or the curve is touched, so a failure
    // leaves the caller's curve unchanged.
    if (!m_Times.IsConsistent() || !m_Values.IsConsistent() || !m_Slopes.IsConsistent() ||
        m_Values.m_NumItems != count || (!bothSlopes && uint64_t(m_Slopes.m_NumItems) != count * 4) ||
        count > uint64_t(AnimationCurveQuat::kMaxKeyCount))
    {
        ErrorString("Corrupt compressed animation curve");
        return false;
    }
    std::vector<uint32_t> times(count);
    std::vector<Quaternionf> values(count);
    std::vector<float> slopes(m_Slopes.m_NumItems);
    m_Times.UnpackInts(times.data());
    m_Values.UnpackQuats(values.data());
    if (!slopes.empty())
        m_Slopes.UnpackFloats(slopes.data(), int(slopes.size()), int(slopes.size() * sizeof(float)));
    std::vector<AnimationCurveQuat::Keyframe> keys(count);
    uint32_t time = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Undoes the stored differences with a running sum, so keys must be visited in order.
        time += times[i];
        AnimationCurveQuat::Keyframe& key = keys[i];
        // The two public decompressors differ only here, in how hundredths are rounded to seconds.
        key.time = timesInDouble ? float(double(time) * 0.01) : float(time) * 0.01f;
        key.value = values[i];
        const float* in = &slopes[4 * i];
        // With three keys, key 1 has its in slope at floats 4 to 7 and its out slope at 16 to 19.
        const float* out = bothSlopes ? &slopes[4 * (count + i)] : in;
        key.inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        key.outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    // Replaces whatever keys the curve held before.
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinityInternal(m_PreInfinity);
    curve.SetPostInfinityInternal(m_PostInfinity);
    return true;
}
