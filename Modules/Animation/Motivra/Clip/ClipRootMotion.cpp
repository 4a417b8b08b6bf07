/*
 * Turns two samplings of one clip's values into the root motion of the step between them, and then
 * into the humanoid pose that rides on it. The step function picks a reference movement (the
 * motion curves, or the root curves reshaped by the clip's options), expresses body root and feet
 * relative to it, corrects them for looping, takes the delta and mirrors last. The pose function
 * must run after it for the same step, because it reads the finished root from that output. Both
 * get their loop fraction from one phase function, so pose and root are corrected by the same
 * amount.
 */
#include "Modules/Animation/Motivra/Clip/ClipRootMotion.h"

#include "Modules/Animation/Motivra/Clip/MotionOps.h"
#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Math/Polynomials.h"

#include <cmath>

namespace motivra
{

using namespace math;

namespace
{

// Both ends are inclusive, and -1 marks a channel without a curve. One present channel is enough
// for the group to count.
bool AnySlot(const ClipMuscleConstant& constant, uint32_t first, uint32_t last)
{
    for (uint32_t i = first; i <= last; ++i)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}

xform UnitScale(xform x)
{
    x.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
    return x;
}

float4 WithY(const float4& t, float y)
{
    return float4(t.x(), y, t.z(), t.w());
}

float4 WithXZ(const float4& t, const float4& source)
{
    return float4(source.x(), t.y(), source.z(), t.w());
}

// The delta's rotation in its tangent form: normalize(q.xyz / w′, 1) with w′ kept away from 0.
float4 TangentRotation(const float4& q, bool yawOnly)
{
    // A half turn has w = 0, so the division needs this floor. Elsewhere, dividing by w makes q
    // and −q, which are the same rotation, give one result with positive w.
    const float w = std::fabs(q.w()) < 1e-6f ? 1e-6f : q.w();
    if (yawOnly)
        return NormalizeRotation(float4(0.0f, q.y() / w, 0.0f, 1.0f));
    return NormalizeRotation(float4(q.x() / w, q.y() / w, q.z() / w, 1.0f));
}

xform Cycles(const xform& x, const xform& start, const xform& stop, int32_t n, float sign)
{
    return LoopCyclesTransform(x, start, stop, n, sign);
}

// Left and right goals exchanged and mirrored; a half turn about Y keeps the foot's frame.
void MirrorFeet(xform& left, xform& right)
{
    const float4 halfTurn(0.0f, 1.0f, 0.0f, 0.0f);
    // Both parameters are references, so the new left is kept in a temporary until the new right
    // has been made from the old left.
    xform newLeft = MirrorXform(right);
    newLeft.q = QuatMul(newLeft.q, halfTurn);
    xform newRight = MirrorXform(left);
    newRight.q = QuatMul(newRight.q, halfTurn);
    left = newLeft;
    right = newRight;
}

// Needs a nonzero deltaTime, which the caller ensures by returning first. Each axis gives the
// angle 2·atan(component / w): a quarter turn about Y has y = w = 0.707, so about 1.571, and over
// 0.5 s the angular speed is about 3.14.
void FootSpeeds(const xform& delta, float deltaTime, float& speed, float& angularSpeed)
{
    speed = Length3(delta.t).x() / deltaTime;
    const float w = std::fabs(delta.q.w()) < 1e-6f ? 1e-6f : delta.q.w();
    const float4 angles(2.0f * Atan(float4(delta.q.x() / w)).x(), 2.0f * Atan(float4(delta.q.y() / w)).x(),
                        2.0f * Atan(float4(delta.q.z() / w)).x(), 0.0f);
    angularSpeed = Length3(angles).x() / deltaTime;
}

} // namespace

bool ClipHasMotionCurves(const ClipMuscleConstant& constant)
{
    return AnySlot(constant, 0, 6);
}

bool ClipHasRootCurves(const ClipMuscleConstant& constant)
{
    return AnySlot(constant, 7, 13);
}

bool ClipHasHumanCurves(const ClipMuscleConstant& constant)
{
    return AnySlot(constant, 14, kClipCurveSlotCount - 1);
}

uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip == nullptr ? 0 : GetClipCurveCount(*clip);
}

// With looping and no offsets, time 2.25 gives 2 cycles and phase 0.25, or 0.75 at negative speed.
// Without looping, 1.4 is clamped to 1 and the cycle count is 0.
float ClipMotionPhase(const ClipMuscleConstant& constant, const ClipMotionInput& input, float time,
                      float referenceTime, float* cycles)
{
    float phase;
    if (constant.m_LoopTime)
    {
        const float shifted = time + constant.m_CycleOffset + input.m_PlayableCycleOffset;
        const float whole = std::trunc(shifted);
        phase = shifted - whole;
        // trunc rounds toward zero, so −1.25 leaves −0.25 and this makes it 0.75. The sign tested
        // is the reference time's, which keeps two phases of one step comparable: from 0.1 to −0.1
        // with reference −0.1 they are 1.1 and 0.9, still 0.2 apart.
        if (referenceTime < 0.0f)
            phase += 1.0f;
        if (cycles != nullptr)
            *cycles = whole;
    }
    else
    {
        phase = std::fmin(std::fmax(time, 0.0f), 1.0f);
        if (cycles != nullptr)
            *cycles = 0.0f;
    }
    return input.m_Speed < 0.0f ? 1.0f - phase : phase;
}

void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, const float* previous,
                            const float* current, MotionOutput& output, bool humanoid)
{
    // Done before any return, so a clip without usable curves, or a step of zero duration, still
    // leaves defined values in the output.
    ResetMotionOutput(output);
    const bool hasMotion = ClipHasMotionCurves(constant);
    const bool hasRoot = ClipHasRootCurves(constant);
    if (!hasMotion && !hasRoot && !humanoid)
        return;
    const int32_t* slots = constant.m_IndexArray;

    float cycles1 = 0.0f;
    float cycles0 = 0.0f;
    const float f1 = ClipMotionPhase(constant, input, input.m_Time, input.m_Time, &cycles1);
    // The current time is passed as the reference here too, so both phases are shifted by 1 or
    // neither is.
    const float f0 = ClipMotionPhase(constant, input, input.m_PreviousTime, input.m_Time, &cycles0);

    const xform root1 = ReadTransformFromValues(slots, kRootSlot, current);
    const xform root0 = ReadTransformFromValues(slots, kRootSlot, previous);
    xform leftFoot1 = xform::Identity(), rightFoot1 = xform::Identity();
    xform leftFoot0 = xform::Identity(), rightFoot0 = xform::Identity();
    if (humanoid)
    {
        leftFoot1 = ReadTransformFromValues(slots, kLeftFootGoalSlot, current);
        rightFoot1 = ReadTransformFromValues(slots, kRightFootGoalSlot, current);
        leftFoot0 = ReadTransformFromValues(slots, kLeftFootGoalSlot, previous);
        rightFoot0 = ReadTransformFromValues(slots, kRightFootGoalSlot, previous);
    }
    const xform goal0 = UnitScale(constant.m_DeltaPose.m_GoalArray[0].m_X);
    const xform goal1 = UnitScale(constant.m_DeltaPose.m_GoalArray[1].m_X);

    xform start, stop, motion1, motion0;
    if (hasMotion)
    {
        // Motion curves are taken as they are. The level, orientation and loop-blend options below
        // act on the root curves alone.
        start = ReadTransformFromStart(constant, kMotionSlot);
        stop = ReadTransformFromStop(constant, kMotionSlot);
        motion1 = ReadTransformFromValues(slots, kMotionSlot, current);
        motion0 = ReadTransformFromValues(slots, kMotionSlot, previous);
    }
    else
    {
        start = ReadTransformFromStart(constant, kRootSlot);
        stop = ReadTransformFromStop(constant, kRootSlot);
        motion1 = root1;
        motion0 = root0;
        for (xform* x : {&start, &stop, &motion1, &motion0})
            x->q = TwistY(x->q);

        if (humanoid && constant.m_HeightFromFeet)
        {
            // Lowers a height to the lowest of body and feet and never raises it. It must run
            // before the offset is computed, which reads start's height.
            const auto lowest = [](xform& x, float a, float b) {
                x.t = WithY(x.t, std::fmin(x.t.y(), std::fmin(a, b)));
            };
            const xform startX = constant.m_StartX;
            const xform stopX = constant.m_StopX;
            lowest(start, XformMul(startX, constant.m_LeftFootStartX).t.y(),
                   XformMul(startX, constant.m_RightFootStartX).t.y());
            // The constant holds the feet at the start only. The loop correction multiplies a foot
            // by its goal delta to lead the stop back to the start, so the inverse of that delta
            // gives the foot at the stop.
            lowest(stop, XformMul(XformMul(stopX, constant.m_LeftFootStartX), XformInverse(goal0)).t.y(),
                   XformMul(XformMul(stopX, constant.m_RightFootStartX), XformInverse(goal1)).t.y());
            lowest(motion1, XformMul(root1, leftFoot1).t.y(), XformMul(root1, rightFoot1).t.y());
            lowest(motion0, XformMul(root0, leftFoot0).t.y(), XformMul(root0, rightFoot0).t.y());
        }

        float4 offset(0.0f, constant.m_Level, 0.0f, 0.0f);
        // Puts the start exactly on m_Level: with start at 0.9 and level 0 the offset is −0.9, and
        // a motion height of 1.0 becomes 0.1.
        if (constant.m_KeepOriginalPositionY)
            offset = WithY(offset, constant.m_Level - start.t.y());
        if (constant.m_KeepOriginalPositionXZ)
            offset = float4(-start.t.x(), offset.y(), -start.t.z(), 0.0f);
        float4 turn = RotationAboutY(constant.m_OrientationOffsetY);
        // Cancels the start's own rotation, so that start.q ends up as the orientation offset
        // alone.
        if (constant.m_KeepOriginalOrientation)
            turn = NormalizeRotation(QuatMul(turn, QuatConj(start.q)));

        // The start is moved first because the loop below copies its final rotation and position
        // into the others. Offset and turn were both derived from the unmoved start.
        start.t = start.t + offset;
        start.q = NormalizeRotation(QuatMul(turn, start.q));
        for (xform* x : {&stop, &motion1, &motion0})
        {
            x->t = x->t + offset;
            x->q = NormalizeRotation(QuatMul(turn, x->q));
            // A component copied from the start no longer moves with the motion. It stays in the
            // body root instead, which is taken relative to the motion further down.
            if (constant.m_LoopBlendOrientation)
                x->q = start.q;
            if (constant.m_LoopBlendPositionY)
                x->t = WithY(x->t, start.t.y());
            if (constant.m_LoopBlendPositionXZ)
                x->t = WithXZ(x->t, start.t);
        }
        output.m_PositionXZWeight = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    xform rootM1 = XformInvMul(motion1, root1);
    xform rootM0 = XformInvMul(motion0, root0);

    // At the stop the body root relative to the motion is a, at the start it is b, and d = a⁻¹·b,
    // so a·d = b and the cycle's end meets its beginning. The phase scales the correction: without
    // rotation, a height gap of 0.05 adds 0.025 at phase 0.5.
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        const xform a = XformInvMul(stop, UnitScale(constant.m_StopX));
        const xform b = XformInvMul(start, UnitScale(constant.m_StartX));
        const xform d = XformInvMul(a, b);
        rootM1 = XformMul(rootM1, PartialXform(d, f1));
        rootM0 = XformMul(rootM0, PartialXform(d, f0));
        if (humanoid)
        {
            leftFoot1 = XformMul(leftFoot1, PartialXform(goal0, f1));
            rightFoot1 = XformMul(rightFoot1, PartialXform(goal1, f1));
            leftFoot0 = XformMul(leftFoot0, PartialXform(goal0, f0));
            rightFoot0 = XformMul(rightFoot0, PartialXform(goal1, f0));
        }
    }

    xform leftFootM1 = xform::Identity(), rightFootM1 = xform::Identity();
    xform leftFootM0 = xform::Identity(), rightFootM0 = xform::Identity();
    if (humanoid)
    {
        leftFootM1 = XformMul(rootM1, leftFoot1);
        rightFootM1 = XformMul(rootM1, rightFoot1);
        leftFootM0 = XformMul(rootM0, leftFoot0);
        rightFootM0 = XformMul(rootM0, rightFoot0);
    }

    xform delta;
    if (constant.m_LoopTime)
    {
        // Whole cycles crossed in this step. From 0.9 to 1.1 without offset n is 1, and the
        // current motion is carried one cycle on; otherwise the delta would run backwards from 0.9
        // to 0.1.
        const int32_t n = static_cast<int32_t>(cycles1 - cycles0);
        delta = XformInvMul(motion0, Cycles(motion1, start, stop, n, input.m_Speed));
    }
    else
        delta = input.m_Time == input.m_PreviousTime ? xform::Identity() : XformInvMul(motion0, motion1);
    delta.q = TangentRotation(delta.q, !hasMotion);
    if (!hasMotion)
    {
        // Sets the components held at the start to exactly no movement, whatever the cycle and
        // inverse products left in them.
        if (constant.m_LoopBlendOrientation)
            delta.q = QuatIdentity<float4>();
        if (constant.m_LoopBlendPositionY)
            delta.t = WithY(delta.t, 0.0f);
        if (constant.m_LoopBlendPositionXZ)
            delta.t = float4(0.0f, delta.t.y(), 0.0f, 0.0f);
    }

    // Must follow the delta, which has already counted the crossed cycles; accumulating earlier
    // would count them twice.
    if (constant.m_LoopTime && input.m_AccumulateCycles)
        motion1 = Cycles(motion1, start, stop, static_cast<int32_t>(cycles1), 0.0f);

    // Two mirror flags cancel each other. motion0 and rootM0 stay unmirrored because nothing reads
    // them after this point.
    if (humanoid && constant.m_Mirror != input.m_PlayableMirror)
    {
        motion1 = MirrorXform(motion1);
        start = MirrorXform(start);
        stop = MirrorXform(stop);
        rootM1 = MirrorXform(rootM1);
        delta = MirrorXform(delta);
        MirrorFeet(leftFootM1, rightFootM1);
        MirrorFeet(leftFootM0, rightFootM0);
    }

    const float span = constant.m_StopTime - constant.m_StartTime;
    // Normalized time becomes seconds through the clip's length: 0.5 to 0.6 over a span of 2 is
    // 0.2 at speed 1 and 0.1 at speed 2. Speed 0 would divide by zero, so it gives 0.
    output.m_DeltaTime =
        input.m_Speed == 0.0f ? 0.0f : (input.m_Time - input.m_PreviousTime) * span / std::fabs(input.m_Speed);
    const float dt = output.m_DeltaTime;
    if (dt != 0.0f)
    {
        output.m_Velocity = KeepXYZ(delta.t) * float4(1.0f / dt);
        const float4 q = NormalizeRotation(delta.q);
        const float s = Length3(q).x();
        // xyz / s is the unit axis, multiplied by angle over time. Without rotation s is 0 and
        // there is no axis, so the velocity keeps its reset value.
        if (s > 0.0f)
            output.m_AngularVelocity = KeepXYZ(q) * float4(QuaternionAngle(q) / s / dt);
    }
    output.m_RootX = rootM1;
    if (input.m_RelativeToStart)
    {
        output.m_MotionX = XformInvMul(start, motion1);
        output.m_MotionStartX = xform::Identity();
        output.m_MotionStopX = XformInvMul(start, stop);
    }
    else
    {
        output.m_MotionX = motion1;
        output.m_MotionStartX = start;
        output.m_MotionStopX = stop;
    }
    if (!humanoid)
        return;
    output.m_LeftFootGoalX = leftFootM1;
    output.m_RightFootGoalX = rightFootM1;
    if (dt == 0.0f)
        return;
    // The previous foot's inverse, the motion's delta, then the current foot: a foot that stays
    // planted while the body moves gives the identity and so speed 0.
    output.m_LeftFootDeltaX = XformMul(XformMul(XformInverse(leftFootM0), delta), leftFootM1);
    output.m_RightFootDeltaX = XformMul(XformMul(XformInverse(rightFootM0), delta), rightFootM1);
    FootSpeeds(output.m_LeftFootDeltaX, dt, output.m_LeftFootSpeed, output.m_LeftFootAngularSpeed);
    FootSpeeds(output.m_RightFootDeltaX, dt, output.m_RightFootSpeed, output.m_RightFootAngularSpeed);
}

void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipMotionInput& input, const float* values,
                           const MotionOutput& motion, human::HumanPose& pose)
{
    const float f1 = ClipMotionPhase(constant, input, input.m_Time, input.m_Time, nullptr);
    ReadHumanPoseFromValues(constant.m_IndexArray, values, pose);
    // The stored delta pose is unmirrored, so it has to be added before the mirroring below.
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        human::HumanPose scaled;
        human::ScaleHumanPose(scaled, constant.m_DeltaPose, f1);
        human::AddHumanPoses(pose, pose, scaled);
    }
    if (constant.m_Mirror != input.m_PlayableMirror)
        human::MirrorHumanPose(pose);
    // This root is already loop-corrected and mirrored, so it replaces the one read from the
    // values. It must be in place before the goals, which are relative to the root, are multiplied
    // by it.
    pose.m_RootX = motion.m_RootX;
    for (int32_t i = 0; i < human::kGoalCount; ++i)
        pose.m_GoalArray[i].m_X = XformMul(pose.m_RootX, pose.m_GoalArray[i].m_X);
}

} // namespace motivra
