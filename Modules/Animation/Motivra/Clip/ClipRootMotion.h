#pragma once
// A clip's movement for one step: from the values sampled at the previous and the current time,
// the motion at the current time, its start and stop, the delta with its velocities, the body root
// relative to the motion and, on humanoids, the foot goals with their deltas and speeds. Loops
// (whole cycles crossed), the loop-pose correction, mirroring and the clip's root-transform options
// are applied here. Pure functions: no state, no allocation.
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Modules/Animation/Motivra/Controller/AvatarRecords.h"

#include <cstdint>

namespace motivra
{

struct ClipMotionInput
{
    float m_Time = 0.0f;         // normalized: 1.0 is one cycle from start to stop
    float m_PreviousTime = 0.0f; // normalized
    float m_Speed = 1.0f;        // signed; its magnitude divides the delta time
    bool m_PlayableMirror = false;
    float m_PlayableCycleOffset = 0.0f;
    bool m_AccumulateCycles = false;
    bool m_RelativeToStart = false;
};

// The slot groups of the motion, root and foot curves.
constexpr uint32_t kMotionSlot = 0;
constexpr uint32_t kRootSlot = 7;
constexpr uint32_t kLeftFootGoalSlot = 14;
constexpr uint32_t kRightFootGoalSlot = 21;

bool ClipHasMotionCurves(const ClipMuscleConstant& constant);
bool ClipHasRootCurves(const ClipMuscleConstant& constant);
bool ClipHasHumanCurves(const ClipMuscleConstant& constant);
// Streamed, dense and constant curves of the clip's data; 0 without data.
uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);

// The phase of a normalized time (and its whole cycles) as the root motion and the sampler read it:
// with looping the fraction of time + cycle offsets (plus 1 when `referenceTime` is negative), else
// the time clamped to [0, 1]; a negative speed plays from the end.
float ClipMotionPhase(const ClipMuscleConstant& constant, const ClipMotionInput& input, float time,
                      float referenceTime, float* cycles);

// `previous` and `current` are the clip's values sampled at the two times (indices by
// `m_IndexArray`, each below the value count and the delta count).
void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, const float* previous,
                            const float* current, MotionOutput& output, bool humanoid);
// The pose at the current time; `motion` is what EvaluateClipRootMotion gave for the same step.
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipMotionInput& input, const float* values,
                           const MotionOutput& motion, human::HumanPose& pose);

} // namespace motivra
