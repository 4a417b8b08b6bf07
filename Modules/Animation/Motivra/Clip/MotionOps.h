#pragma once
// The transform operations root motion is made of: weighted sums and blends of motion records,
// motion deltas from velocities and back, whole loop cycles repeated, transforms read out of clip
// curve values, and the clip time of a normalized playing time. Transforms are `xform`;
// quaternions are (x, y, z, w) with the Hamilton product.
#include "Modules/Animation/Motivra/Controller/AvatarRecords.h"
#include "Modules/Animation/Motivra/Human/HumanPose.h"
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"

#include <cstdint>

namespace motivra
{

struct ClipMuscleConstant;

// --- transform algebra ----------------------------------------------------------------------------

// a·b: t = a.t + a.q ⊗ (a.s ∘ b.t), q = a.q·b.q, s = a.s ∘ b.s.
xform XformMul(const xform& a, const xform& b);
// Conjugate rotation, reciprocal scale (0 below 1e-9), t = (q ⊗ −a.t) ∘ s.
xform XformInverse(const xform& a);
// a⁻¹·b.
xform XformInvMul(const xform& a, const xform& b);
// Unit quaternion; a rotation of no length (or not finite) becomes the identity.
float4 NormalizeRotation(const float4& q);
// The rotation about +Y left in q; identity for a q that turns +Y upside down.
float4 TwistY(const float4& q);
// Translation w·x.t, rotation normalize(w·q.xyz, q.w), scale 1.
xform PartialXform(const xform& x, float w);
// t.x, q.y and q.z negated.
xform MirrorXform(const xform& x);
// The quaternion of a rotation about +Y by `degrees`.
float4 RotationAboutY(float degrees);

// --- motion records -------------------------------------------------------------------------------

// Translations and quaternions 0, scales 1, weights 0: the start of a weighted sum.
void ResetMotionAccumulator(MotionOutput& motion);
// `mask` bit 0 asks for the root group without root motion; its foot goal bits for the feet.
void AccumulateMotion(MotionOutput& destination, const MotionOutput& source, bool hasRootMotion, bool isHuman,
                      const human::HumanPoseMask& mask, float weight);
void FinishMotionAccumulation(MotionOutput& destination, bool hasRootMotion, bool isHuman,
                              const human::HumanPoseMask& mask, float totalWeight);
// t ≥ 1 copies the source; otherwise linear by t, rotations on the destination's hemisphere.
void BlendMotion(MotionOutput& destination, const MotionOutput& source, bool hasRootMotion, bool isHuman,
                 const human::HumanPoseMask& mask, float t);
// Like `ResetMotionOutput`, keeping `m_RootX` and `m_MotionX`.
void ResetMotionOutputKeepRoot(MotionOutput& motion);

float4 GetMotionDeltaTranslation(const MotionOutput& motion);
float4 GetMotionDeltaRotation(const MotionOutput& motion);
xform GetMotionDeltaTransform(const MotionOutput& motion);
// Velocities from a delta over `m_DeltaTime`; both 0 when the delta time is 0.
void SetMotionFromDelta(MotionOutput& motion, const xform& delta);
void SetMotionAngularVelocity(MotionOutput& motion, const float4& rotation);
// 2·atan(|xyz| / |w|) of a unit quaternion, by the runtime's polynomial.
float QuaternionAngle(const float4& q);

// Moves `x` by the output's motion delta, scaled by the human scale (a human with skeleton nodes)
// and by the transform's own scale.
void ApplyMotionDelta(const AvatarConstant& avatar, const AvatarOutput& output, xform& x);

// n repetitions of the delta; n ≤ 0 gives identity.
xform RepeatTransform(const xform& delta, int32_t n);
// x moved by |cycles| whole cycles: stop relative to start, or start relative to stop when exactly
// one of cycles and speed is negative.
xform LoopCyclesTransform(const xform& x, const xform& start, const xform& stop, int32_t cycles, float speed);
xform BakeLoopFlags(const xform& motion, const xform& start, bool orientation, bool height, bool horizontal);

// Seven curve values (translation x, y, z, rotation x, y, z, w) by the clip's slot table from
// `firstSlot`; a missing translation or rotation x, y, z reads 0, a missing w 1.
xform ReadTransformFromValues(const int32_t* indexArray, uint32_t firstSlot, const float* values);
xform ReadTransformFromStart(const ClipMuscleConstant& clip, uint32_t firstSlot);
xform ReadTransformFromStop(const ClipMuscleConstant& clip, uint32_t firstSlot);
// Root (slot 7), the four goals (14 + 7i), muscles (42), fingers (97, 117) and translation degrees
// of freedom (137) of the pose from sampled values; other fields are left.
void ReadHumanPoseFromValues(const int32_t* indexArray, const float* values, human::HumanPose& pose);
void ReadHumanPoseFromStart(const ClipMuscleConstant& clip, human::HumanPose& pose);

struct ClipLoopTime
{
    float clipTime = 0.0f;
    float length = 0.0f;
    float normalizedTime = 0.0f;
    float cycles = 0.0f;
};
// The clip time (stop − start) × phase + start of a normalized time with cycle offset; the phase is
// the fraction when looping (plus 1 with `reverse`), else the time clamped to [0, 1]; a negative
// speed plays it from the end.
ClipLoopTime ComputeClipLoopTime(bool loop, bool reverse, float normalizedTime, float startTime, float stopTime,
                                 float cycleOffset, float speed);

} // namespace motivra
