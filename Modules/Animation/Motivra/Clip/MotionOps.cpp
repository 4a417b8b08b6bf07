/*
 * Builds and combines root motion and foot motion records, and reads transforms and human poses
 * out of clip curves. A weighted mix runs in a fixed order: the accumulator is reset, each source
 * is added with its weight, then the sum is finished with the total weight; blending two records
 * needs neither reset nor finish. Velocities become per-step deltas through the record's delta
 * time, and the setters do the reverse. The clip readers share one slot layout and differ only in
 * the callback that turns a curve index into a number.
 */
#include "Modules/Animation/Motivra/Clip/MotionOps.h"

#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Math/Polynomials.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"

#include <cmath>

namespace motivra
{

using namespace math;

namespace
{

constexpr float kDegreesToRadians = 0.0174532924f;

// q and -q are the same rotation, but their component sums can cancel, so q is flipped when it
// points away from the reference. A zero reference gives a dot product of 0 and keeps q, which is
// how the first rotation enters a reset sum.
float4 SameHemisphere(const float4& reference, const float4& q)
{
    return Dot4(reference, q).x() < 0.0f ? Negate(q) : q;
}

float4 Lerp(const float4& a, const float4& b, float t)
{
    return a + (b - a) * float4(t);
}

// Weighted add of one transform: translation and rotation (on the sum's hemisphere); scales are
// not summed.
void AccumulateXform(xform& sum, const xform& x, float w)
{
    sum.t = sum.t + x.t * float4(w);
    sum.q = sum.q + SameHemisphere(sum.q, x.q) * float4(w);
}

// Fills the weight the sources did not supply with identity before normalizing. With sources
// totalling 0.25, identity enters at 0.75, so a faint source turns the result only a little
// instead of being normalized up to its full rotation.
void FinishRotation(float4& q, float missing)
{
    q = NormalizeRotation(q + QuatIdentity<float4>() * float4(missing));
}

// The rotation is a normalized linear blend, so the angle does not move at an exactly even rate in
// t.
void BlendXform(xform& x, const xform& source, float t)
{
    x.t = Lerp(x.t, source.t, t);
    x.s = Lerp(x.s, source.s, t);
    x.q = NormalizeRotation(Lerp(x.q, SameHemisphere(x.q, source.q), t));
}

bool AsksForRoot(bool hasRootMotion, const human::HumanPoseMask& mask)
{
    return hasRootMotion || (mask.word0 & 1u) != 0;
}

// The root group's transforms: root, motion, start, stop and the trailing one.
template <class M> auto RootGroup(M& m, uint32_t i) -> decltype(&m.m_RootX)
{
    // The decltype makes the array hold const pointers for a const record, so one helper serves
    // source and destination. Callers loop to the literal 5 and must change along with this array.
    decltype(&m.m_RootX) group[5] = {&m.m_RootX, &m.m_MotionX, &m.m_MotionStartX, &m.m_MotionStopX, &m.m_TrailingX};
    return group[i];
}

// One foot's fields of a motion record.
struct FootFields
{
    // Pointers to members let one visitor handle either foot, on source and destination alike.
    xform MotionOutput::*goal;
    xform MotionOutput::*delta;
    float MotionOutput::*speed;
    float MotionOutput::*angularSpeed;
};
constexpr FootFields kLeftFootFields{&MotionOutput::m_LeftFootGoalX, &MotionOutput::m_LeftFootDeltaX,
                               &MotionOutput::m_LeftFootSpeed, &MotionOutput::m_LeftFootAngularSpeed};
constexpr FootFields kRightFootFields{&MotionOutput::m_RightFootGoalX, &MotionOutput::m_RightFootDeltaX,
                                &MotionOutput::m_RightFootSpeed, &MotionOutput::m_RightFootAngularSpeed};

// The feet the mask asks for.
template <class Visit> void ForEachFoot(const human::HumanPoseMask& mask, const Visit& visit)
{
    if (human::MaskHasLeftFootGoal(mask))
        visit(kLeftFootFields);
    if (human::MaskHasRightFootGoal(mask))
        visit(kRightFootFields);
}

float Component(const float* values, int32_t index, float missing)
{
    return index < 0 ? missing : values[index];
}

// `read(index, missing)` supplies each number. As only w defaults to 1, seven unmapped slots give
// the identity; scale is not read from curves and stays 1.
template <class Read> xform ReadSeven(const int32_t* indexArray, uint32_t firstSlot, const Read& read)
{
    const int32_t* slot = indexArray + firstSlot;
    xform x = xform::Identity();
    x.t = float4(read(slot[0], 0.0f), read(slot[1], 0.0f), read(slot[2], 0.0f), 0.0f);
    x.q = NormalizeRotation(float4(read(slot[3], 0.0f), read(slot[4], 0.0f), read(slot[5], 0.0f), read(slot[6], 1.0f)));
    return x;
}

} // namespace

xform XformMul(const xform& a, const xform& b)
{
    return ComposeXform(a, b);
}

xform XformInverse(const xform& a)
{
    xform r;
    r.q = QuatConj(a.q);
    // The w lane of the scale is set to 1 apart from the reciprocal. For translation (2, 0, 0), no
    // rotation and scale 2, the inverse has scale 0.5 and translation (-1, 0, 0); composing it
    // with the original gives -1 + 0.5 * 2 = 0.
    r.s = KeepXYZ(RcpOrZero(a.s)) + float4(0.0f, 0.0f, 0.0f, 1.0f);
    r.t = KeepXYZ(QuatRotate(r.q, Negate(a.t)) * r.s);
    return r;
}

xform XformInvMul(const xform& a, const xform& b)
{
    return XformMul(XformInverse(a), b);
}

float4 NormalizeRotation(const float4& q)
{
    return Normalize4Or(q, QuatIdentity<float4>());
}

float4 TwistY(const float4& q)
{
    // The shortest arc that carries q's up direction back to +Y, applied before q.
    const float4 up(0.0f, 1.0f, 0.0f, 0.0f);
    const float4 turnedUp = QuatRotate(q, up);
    const float4 back = Normalize4Or(ShortestArc(turnedUp, up), float4(0.0f));
    // When up lands exactly opposite +Y no single shortest arc exists; the zero fallback above
    // marks that case.
    if (Dot4(back, back).x() == 0.0f)
        return QuatIdentity<float4>();
    return NormalizeRotation(QuatMul(back, q));
}

// Scaling only x, y, z scales the tangent of the half angle, not the angle: half of a 90 degree
// turn has half-angle tangent 0.5 and comes out near 53 degrees. Weights 0 and 1 give no rotation
// and the full one.
xform PartialXform(const xform& x, float w)
{
    xform r = xform::Identity();
    r.t = x.t * float4(w);
    r.q = NormalizeRotation(float4(w * x.q.x(), w * x.q.y(), w * x.q.z(), x.q.w()));
    return r;
}

// Reflects across the plane x = 0. Scale is kept, and mirroring twice returns the input.
xform MirrorXform(const xform& x)
{
    xform r = x;
    r.t = x.t * float4(-1.0f, 1.0f, 1.0f, 1.0f);
    r.q = x.q * float4(1.0f, -1.0f, -1.0f, 1.0f);
    return r;
}

float4 RotationAboutY(float degrees)
{
    const float half = 0.5f * degrees * kDegreesToRadians;
    // A quaternion holds the half angle: 90 degrees gives about (0, 0.707, 0, 0.707).
    return float4(0.0f, std::sin(half), 0.0f, std::cos(half));
}

// Rotations start at zero rather than identity so that identity does not weigh in the sum. The
// record therefore holds no valid rotations until the accumulation is finished. The delta time
// goes back to its default too.
void ResetMotionAccumulator(MotionOutput& motion)
{
    motion = MotionOutput();
    for (xform* x : {&motion.m_RootX, &motion.m_MotionX, &motion.m_MotionStartX, &motion.m_MotionStopX,
                     &motion.m_LeftFootGoalX, &motion.m_RightFootGoalX, &motion.m_LeftFootDeltaX,
                     &motion.m_RightFootDeltaX, &motion.m_TrailingX})
        x->q = float4(0.0f);
}

void AccumulateMotion(MotionOutput& destination, const MotionOutput& source, bool hasRootMotion, bool isHuman,
                      const human::HumanPoseMask& mask, float weight)
{
    if (!hasRootMotion && !isHuman)
        return;
    const float4 w(weight);
    if (AsksForRoot(hasRootMotion, mask))
    {
        destination.m_Velocity = destination.m_Velocity + source.m_Velocity * w;
        destination.m_AngularVelocity = destination.m_AngularVelocity + source.m_AngularVelocity * w;
        destination.m_PositionYWeight += weight * source.m_PositionYWeight;
        for (uint32_t i = 0; i < 5; ++i)
            AccumulateXform(*RootGroup(destination, i), *RootGroup(source, i), weight);
    }
    if (!isHuman)
        return;
    ForEachFoot(mask, [&](const FootFields& f) {
        AccumulateXform(destination.*f.goal, source.*f.goal, weight);
        AccumulateXform(destination.*f.delta, source.*f.delta, weight);
        // Foot speeds take the largest source value, whatever its weight; blending interpolates
        // them instead.
        destination.*f.speed = std::fmax(destination.*f.speed, source.*f.speed);
        destination.*f.angularSpeed = std::fmax(destination.*f.angularSpeed, source.*f.angularSpeed);
    });
    // Summed for a human whatever the mask asks for, unlike the Y weight, which belongs to the
    // root group.
    destination.m_PositionXZWeight += weight * source.m_PositionXZWeight;
}

void FinishMotionAccumulation(MotionOutput& destination, bool hasRootMotion, bool isHuman,
                              const human::HumanPoseMask& mask, float totalWeight)
{
    if (!hasRootMotion && !isHuman)
        return;
    // Clamped so that weights totalling more than 1 add no identity, rather than a negative amount
    // of it.
    const float missing = std::fmin(std::fmax(1.0f - totalWeight, 0.0f), 1.0f);
    if (AsksForRoot(hasRootMotion, mask))
    {
        // Turns the sum into an average: two sources of weight 0.25 with value 1 sum to 0.5, and
        // 0.5 / 0.5 is 1 again. Translations and velocities are not divided, so missing weight
        // counts there as no motion.
        if (totalWeight > 0.0f)
            destination.m_PositionYWeight /= totalWeight;
        for (uint32_t i = 0; i < 5; ++i)
            FinishRotation(RootGroup(destination, i)->q, missing);
    }
    if (!isHuman)
        return;
    ForEachFoot(mask, [&](const FootFields& f) {
        FinishRotation((destination.*f.goal).q, missing);
        FinishRotation((destination.*f.delta).q, missing);
    });
}

void BlendMotion(MotionOutput& destination, const MotionOutput& source, bool hasRootMotion, bool isHuman,
                 const human::HumanPoseMask& mask, float t)
{
    // A full blend takes the copy path before the flags are tested here, so the same flags and
    // mask are handed on. There is no lower clamp: a negative t extrapolates away from the source.
    if (t >= 1.0f)
    {
        CopyMotionOutput(destination, source, hasRootMotion, isHuman, mask);
        return;
    }
    if (!hasRootMotion && !isHuman)
        return;
    if (AsksForRoot(hasRootMotion, mask))
    {
        destination.m_Velocity = Lerp(destination.m_Velocity, source.m_Velocity, t);
        destination.m_AngularVelocity = Lerp(destination.m_AngularVelocity, source.m_AngularVelocity, t);
        destination.m_PositionYWeight += (source.m_PositionYWeight - destination.m_PositionYWeight) * t;
        for (uint32_t i = 0; i < 5; ++i)
            BlendXform(*RootGroup(destination, i), *RootGroup(source, i), t);
    }
    if (!isHuman)
        return;
    ForEachFoot(mask, [&](const FootFields& f) {
        BlendXform(destination.*f.goal, source.*f.goal, t);
        BlendXform(destination.*f.delta, source.*f.delta, t);
        destination.*f.speed += (source.*f.speed - destination.*f.speed) * t;
        destination.*f.angularSpeed += (source.*f.angularSpeed - destination.*f.angularSpeed) * t;
    });
    destination.m_PositionXZWeight += (source.m_PositionXZWeight - destination.m_PositionXZWeight) * t;
}

void ResetMotionOutputKeepRoot(MotionOutput& motion)
{
    // Both transforms are saved first because the assignment below overwrites the whole record.
    const xform root = motion.m_RootX;
    const xform current = motion.m_MotionX;
    motion = MotionOutput();
    motion.m_RootX = root;
    motion.m_MotionX = current;
}

float4 GetMotionDeltaTranslation(const MotionOutput& motion)
{
    return motion.m_Velocity * float4(motion.m_DeltaTime);
}

float4 GetMotionDeltaRotation(const MotionOutput& motion)
{
    // Angular velocity times time is a rotation vector: its direction is the axis and its length
    // the angle in radians. A vector of (0, 1.571, 0) gives about (0, 0.707, 0, 0.707).
    const float4 v = KeepXYZ(motion.m_AngularVelocity * float4(motion.m_DeltaTime));
    const float angle = Length3(v).x();
    // Written as a negated comparison so that NaN is caught along with zero; the division below
    // needs a positive finite angle.
    if (!(angle > 0.0f) || !std::isfinite(angle))
        return QuatIdentity<float4>();
    const float s = std::sin(0.5f * angle) / angle;
    return float4(v.x() * s, v.y() * s, v.z() * s, std::cos(0.5f * angle));
}

xform GetMotionDeltaTransform(const MotionOutput& motion)
{
    xform x = xform::Identity();
    x.t = KeepXYZ(GetMotionDeltaTranslation(motion));
    x.q = GetMotionDeltaRotation(motion);
    return x;
}

// The result lies between 0 and pi. Taking |w| gives q and -q the same angle, and w = 0 is a half
// turn, handled through infinity rather than a division by zero.
float QuaternionAngle(const float4& q)
{
    const float s = Length3(q).x();
    const float w = std::fabs(q.w());
    if (s == 0.0f)
        return 0.0f;
    const float ratio = w == 0.0f ? INFINITY : s / w;
    return 2.0f * (std::isinf(ratio) ? kHalfPi : AtanPositive(float4(ratio)).x());
}

void SetMotionAngularVelocity(MotionOutput& motion, const float4& rotation)
{
    const float4 q = NormalizeRotation(rotation);
    const float s = Length3(q).x();
    // Both values are divisors below; without elapsed time or a rotation axis the velocity is
    // zero.
    if (motion.m_DeltaTime == 0.0f || s == 0.0f)
    {
        motion.m_AngularVelocity = float4(0.0f);
        return;
    }
    // The sign of w picks the short way round.
    const float signedAngle = q.w() < 0.0f ? -QuaternionAngle(q) : QuaternionAngle(q);
    // Dividing by s makes the vector part a unit axis. A 90 degree turn about +Y over a delta time
    // of 0.5 gives 1.571 / 0.5 = 3.142 about +Y, which `GetMotionDeltaRotation` turns back into
    // the same rotation.
    motion.m_AngularVelocity = KeepXYZ(q) * float4(signedAngle / s / motion.m_DeltaTime);
}

// Reads the record's delta time, which must be set beforehand. The delta's scale is ignored.
void SetMotionFromDelta(MotionOutput& motion, const xform& delta)
{
    if (motion.m_DeltaTime == 0.0f)
    {
        motion.m_Velocity = float4(0.0f);
        motion.m_AngularVelocity = float4(0.0f);
        return;
    }
    motion.m_Velocity = KeepXYZ(delta.t) * float4(1.0f / motion.m_DeltaTime);
    SetMotionAngularVelocity(motion, delta.q);
}

void ApplyMotionDelta(const AvatarConstant& avatar, const AvatarOutput& output, xform& x)
{
    if (output.m_Motion == nullptr)
        return;
    float4 d = KeepXYZ(GetMotionDeltaTranslation(*output.m_Motion));
    const human::HumanConstant* human = avatar.m_Human.Get();
    if (human != nullptr && human->m_Skeleton.Get() != nullptr && human->m_Skeleton->m_NodeCount > 0)
        d = d * float4(human->m_Scale);
    d = d * x.s;
    // The delta is in the transform's own space, so it is rotated by the orientation held before
    // this step; updating the rotation first would bend the path.
    x.t = x.t + QuatRotate(x.q, d);
    x.q = QuatMul(x.q, GetMotionDeltaRotation(*output.m_Motion));
}

xform RepeatTransform(const xform& delta, int32_t n)
{
    xform r = xform::Identity();
    for (int32_t i = 0; i < n; ++i)
    {
        // Each step moves along the heading reached so far. Two steps of translation (0, 0, 1)
        // with a 90 degree turn about +Y end at (1, 0, 1), turned 180 degrees.
        r.t = r.t + QuatRotate(r.q, delta.t);
        r.q = QuatMul(r.q, delta.q);
    }
    return r;
}

xform LoopCyclesTransform(const xform& x, const xform& start, const xform& stop, int32_t cycles, float speed)
{
    if (cycles == 0)
        return x;
    // With cycles -2 and speed 1 the start is taken relative to the stop, twice; with cycles -2
    // and speed -1 the signs cancel and the forward step is used.
    const bool reversed = (cycles < 0) != (speed < 0.0f);
    const xform base = reversed ? XformMul(start, XformInverse(stop)) : XformMul(stop, XformInverse(start));
    // The repeated step goes on the left, so it moves x in the space that start and stop share. If
    // stop lies 3 units ahead of start without turning, two cycles move x by 6.
    return XformMul(RepeatTransform(base, cycles < 0 ? -cycles : cycles), x);
}

xform BakeLoopFlags(const xform& motion, const xform& start, bool orientation, bool height, bool horizontal)
{
    xform r = motion;
    // The motion's translation counts as relative to the start; each flag below then replaces its
    // part with the start's own. With start height 1 and motion height 0.5 the result is 1.5, or 1
    // when `height` is set.
    r.t = r.t + start.t;
    r.q = NormalizeRotation(r.q);
    if (orientation)
        r.q = start.q;
    if (height)
        r.t = float4(r.t.x(), start.t.y(), r.t.z(), 0.0f);
    if (horizontal)
        r.t = float4(start.t.x(), r.t.y(), start.t.z(), 0.0f);
    return r;
}

// Indices are not checked against an array size, so `values` must cover every mapped index.
xform ReadTransformFromValues(const int32_t* indexArray, uint32_t firstSlot, const float* values)
{
    return ReadSeven(indexArray, firstSlot,
                     [values](int32_t index, float missing) { return Component(values, index, missing); });
}

namespace
{
// An index at or past the delta count reads as missing, like a negative one, so a clip without
// deltas yields identity and its array is not touched.
template <class Pick> xform ReadDelta(const ClipMuscleConstant& clip, uint32_t firstSlot, Pick pick)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    const uint32_t count = clip.m_ValueArrayDeltaCount;
    return ReadSeven(clip.m_IndexArray, firstSlot, [deltas, count, pick](int32_t index, float missing) {
        return index < 0 || static_cast<uint32_t>(index) >= count ? missing : pick(deltas[index]);
    });
}
} // namespace

xform ReadTransformFromStart(const ClipMuscleConstant& clip, uint32_t firstSlot)
{
    return ReadDelta(clip, firstSlot, [](const ValueDelta& d) { return d.m_Start; });
}

xform ReadTransformFromStop(const ClipMuscleConstant& clip, uint32_t firstSlot)
{
    return ReadDelta(clip, firstSlot, [](const ValueDelta& d) { return d.m_Stop; });
}

namespace
{
template <class Read> void ReadHumanPose(const int32_t* indexArray, human::HumanPose& pose, const Read& read)
{
    const xform root = ReadSeven(indexArray, 7, read);
    pose.m_RootX = root;
    for (int32_t i = 0; i < human::kGoalCount; ++i)
    {
        const xform goal = ReadSeven(indexArray, 14u + 7u * static_cast<uint32_t>(i), read);
        // Only translation and rotation are written, so the goal's scale and weights survive; the
        // root above is replaced whole, with scale 1.
        pose.m_GoalArray[i].m_X.t = goal.t;
        pose.m_GoalArray[i].m_X.q = goal.q;
    }
    for (int32_t j = 0; j < human::kBodyMuscleCount; ++j)
        pose.m_DoFArray[j] = read(indexArray[42 + j], 0.0f);
    for (int32_t k = 0; k < human::kHandMuscleCount; ++k)
    {
        pose.m_LeftHandPose.m_DoFArray[k] = read(indexArray[97 + k], 0.0f);
        pose.m_RightHandPose.m_DoFArray[k] = read(indexArray[117 + k], 0.0f);
    }
    // Three slots per entry: m = 1 reads slots 140, 141 and 142.
    for (int32_t m = 0; m < human::kTranslationDoFCount; ++m)
        pose.m_TDoFArray[m] = float4(read(indexArray[137 + 3 * m], 0.0f), read(indexArray[138 + 3 * m], 0.0f),
                                     read(indexArray[139 + 3 * m], 0.0f), 0.0f);
}
} // namespace

void ReadHumanPoseFromValues(const int32_t* indexArray, const float* values, human::HumanPose& pose)
{
    ReadHumanPose(indexArray, pose, [values](int32_t index, float missing) { return Component(values, index, missing); });
}

void ReadHumanPoseFromStart(const ClipMuscleConstant& clip, human::HumanPose& pose)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    const uint32_t count = clip.m_ValueArrayDeltaCount;
    ReadHumanPose(clip.m_IndexArray, pose, [deltas, count](int32_t index, float missing) {
        return index < 0 || static_cast<uint32_t>(index) >= count ? missing : deltas[index].m_Start;
    });
}

ClipLoopTime ComputeClipLoopTime(bool loop, bool reverse, float normalizedTime, float startTime, float stopTime,
                                 float cycleOffset, float speed)
{
    const float shifted = normalizedTime + cycleOffset;
    // Truncation goes toward zero, so a negative time leaves a negative fraction: -1.25 gives -1
    // cycles and -0.25, which `reverse` lifts to phase 0.75.
    const float whole = std::trunc(shifted);
    ClipLoopTime result;
    result.cycles = loop ? whole : 0.0f;
    // Without looping the cycle offset is ignored.
    float time = loop ? shifted - whole : std::fmin(std::fmax(normalizedTime, 0.0f), 1.0f);
    if (loop && reverse)
        time += 1.0f;
    if (speed < 0.0f)
        time = 1.0f - time;
    result.normalizedTime = time;
    result.length = stopTime - startTime;
    // For time 2.25, offset 0.5 and a clip from 1 to 3, looping gives 2 cycles, phase 0.75 and
    // clip time 2 * 0.75 + 1 = 2.5.
    result.clipTime = result.length * time + startTime;
    return result;
}

} // namespace motivra
