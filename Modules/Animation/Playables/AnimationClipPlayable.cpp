/*
 * Samples one animation clip at the playable's time and writes its curve values, root motion and
 * human pose into an evaluation output. AllocateBindings looks the clip up in the animation set
 * and creates the sampling memory; until that succeeds, both passes hand out defaults.
 * EvaluateRootMotion does the sampling and leaves values and motion in m_Memory, and
 * EvaluateAnimation reads them without sampling again, so the root pass has to run first for a
 * given time. AdvanceTime and SetTime keep the previous time next to the current one, and the pair
 * bounds both the motion delta and the interval that ProcessEvents records.
 */
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Motivra/Clip/ClipSampling.h"
#include "Modules/Animation/Motivra/Clip/MotionOps.h"
#include "Modules/Animation/Motivra/Controller/ValueBindings.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"
#include "Modules/Animation/Playables/AnimationPlayable.h"
#include "Modules/Animation/Playables/EvaluationScratch.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"

#include <cmath>
#include <new>

using namespace motivra;

// The clip's sampling state and value buffer, and its root motion.
struct ClipPlayableMemory
{
    // EvaluateClip works through this state for the previous and the current time alike, so the
    // order of those two calls matters.
    ClipMemory* clipMemory = nullptr;
    // Samples at the current time: filled by EvaluateRootMotion, read again by EvaluateAnimation.
    ClipOutput* values = nullptr;
    // Stays null when the constant wants neither root motion nor a human, or when its allocation
    // failed, so users test it first.
    MotionOutput* motion = nullptr;
};

namespace
{
// The modes are tested as bits in ProcessEvents, so each needs a bit of its own.
constexpr int32_t kEventModeFirstAdvance = 1;
constexpr int32_t kEventModeStateEnd = 2;
// Shares no bit with the two modes above (128 & 3 is 0), so after an ordinary advance only a
// weight above zero lets events through.
constexpr int32_t kEventModeNone = 128;
// Object references in a clip's integer table are instance IDs.
constexpr uint32_t kIntegerCurveStride = sizeof(int32_t);

// Asks for 16-byte alignment explicitly and constructs in place; a failed allocation comes back as
// null for the caller to handle.
MotionOutput* NewMotion(memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(MotionOutput), 16);
    return block == nullptr ? nullptr : new (block) MotionOutput();
}
} // namespace

AnimationClipPlayable::AnimationClipPlayable() : AnimationPlayable(kClassClip)
{
    m_TypeTag = 1;
}

AnimationClipPlayable::~AnimationClipPlayable()
{
    // Has to happen here: once a base destructor runs, this class's override is no longer
    // reachable and the clip memory would stay allocated.
    DeallocateBindings();
}

ScriptingClassPtr AnimationClipPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationClipPlayable;
}

bool AnimationClipPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    return klass == GetAnimationScriptingClasses().animationClipPlayable || Playable::IsOfScriptClass(klass);
}

// Stores where the interval starts before the base class moves the time; the other order would
// make both ends equal.
void AnimationClipPlayable::AdvanceTime(double delta)
{
    // With kFlagTimeSet raised the stored previous time is kept, so one that SetTime recorded is
    // not overwritten.
    if (!HasFlag(kFlagTimeSet))
        m_PreviousTime = float(GetTime());
    m_EventMode = kEventModeNone;
    // Finds the first advance that really moves time. Deltas of 0, 0.02 and 0.02 give states 0, 1
    // and 2 and modes none, first advance and none. A zero delta does not leave state 0, but it
    // does take state 1 to 2.
    if (m_AdvanceState == 1)
        m_AdvanceState = 2;
    else if (delta != 0.0 && m_AdvanceState == 0)
    {
        m_EventMode = kEventModeFirstAdvance;
        m_AdvanceState = 1;
    }
    Playable::AdvanceTime(delta);
}

void AnimationClipPlayable::SetTime(double time)
{
    // Read before the base class replaces the time, so the next interval runs from the old
    // position to the new one.
    m_PreviousTime = float(GetTime());
    Playable::SetTime(time);
}

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    // The sampling memory is sized for one particular clip, so a different clip asks for a new
    // binding, while setting the same clip again costs nothing.
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    SetNeedsBinding();
}

Object* AnimationClipPlayable::GetAsset() const
{
    return m_Clip;
}

// Length in seconds: a bound clip that starts at 0.5 and stops at 2.0 gives 1.5. Before binding
// the clip itself is asked, and without a clip the result is 0, so callers that divide by it check
// for zero.
float AnimationClipPlayable::GetClipLength() const
{
    if (m_ClipConstant != nullptr)
        return m_ClipConstant->m_StopTime - m_ClipConstant->m_StartTime;
    return m_Clip == nullptr ? 0.0f : m_Clip->GetMuscleClipLength();
}

// Expresses both times in clip lengths rather than seconds and does not wrap them: 3 seconds into
// a 2 second clip is 1.5. A clip of zero length gives 0 instead of a division by zero.
ClipMotionInput AnimationClipPlayable::MakeMotionInput(const AnimationEvaluationConstant& constant) const
{
    ClipMotionInput input;
    const float length = GetClipLength();
    input.m_Time = length == 0.0f ? 0.0f : float(GetTime()) / length;
    input.m_PreviousTime = length == 0.0f ? 0.0f : m_PreviousTime / length;
    input.m_Speed = m_ClipSpeed;
    input.m_PlayableMirror = m_Mirror;
    input.m_PlayableCycleOffset = m_CycleOffset;
    input.m_AccumulateCycles = constant.m_AccumulateCycles;
    input.m_RelativeToStart = m_RelativeToStart;
    return input;
}

// Passes on only the speed and the cycle offset; the other input fields keep their defaults.
// Callers give the current time as `referenceTime` even when they ask for the phase of the
// previous time, so both ends of an interval are judged against the same reference.
float AnimationClipPlayable::ClipPhase(float normalizedTime, float referenceTime, float* cycles) const
{
    // An unbound clip reports phase 0 and, if asked, 0 cycles, so the caller's counter is set on
    // this path too.
    if (m_ClipConstant == nullptr)
    {
        if (cycles != nullptr)
            *cycles = 0.0f;
        return 0.0f;
    }
    ClipMotionInput input;
    input.m_Speed = m_ClipSpeed;
    input.m_PlayableCycleOffset = m_CycleOffset;
    return ClipMotionPhase(*m_ClipConstant, input, normalizedTime, referenceTime, cycles);
}

// Fills in the defaults but leaves the flags false, so whoever blends this output can tell that
// the clip wrote nothing. Values and flags are handled independently, as either may be absent.
void AnimationClipPlayable::ClearToDefaults(const AnimationEvaluationConstant& constant,
                                            const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (output.m_Written != nullptr)
        ValueArrayMaskFill(*output.m_Written, false);
    if (output.m_Values == nullptr)
        return;
    if (const ValueArray* defaults = EvaluationValueSource(constant, input))
        ValueArrayCopy(*defaults, *output.m_Values);
}

// Copies sampled curves into the output, with the defaults supplied for values the clip has no
// curve for. With `allValues` false only the root position, rotation and scale are handled.
void AnimationClipPlayable::WriteValues(const AnimationEvaluationConstant& constant,
                                        const AnimationEvaluationInput& input, AnimationEvaluationOutput& output,
                                        const float* sampled, bool allValues)
{
    if (output.m_Values == nullptr || output.m_Written == nullptr || m_ClipBindings == nullptr)
        return;
    // Cleared before the defaults are looked up, so that leaving early for lack of defaults does
    // not keep flags from an earlier pass.
    ValueArrayMaskFill(*output.m_Written, false);
    const ValueArray* defaults = EvaluationValueSource(constant, input);
    if (defaults == nullptr)
        return;
    const ClipBindings& bindings = m_ClipBindings->m_Bindings;
    if (allValues)
        CopyClipValues(*defaults, sampled, bindings, kIntegerCurveStride, *output.m_Values, *output.m_Written, false);
    else
    {
        const ValueArrayRootIndices& root = constant.m_RootIndices;
        // The layout marks a missing root value with kNoRootIndex, while the copy takes a signed
        // index, so each one is translated to -1.
        CopyClipRootValues(root.position == kNoRootIndex ? -1 : int32_t(root.position),
                           root.rotation == kNoRootIndex ? -1 : int32_t(root.rotation),
                           root.scale == kNoRootIndex ? -1 : int32_t(root.scale), *defaults, sampled, bindings,
                           *output.m_Values, *output.m_Written, false);
    }
}

// Samples the clip at the previous and the current time and derives the motion between them. The
// current samples and the motion stay in m_Memory for EvaluateAnimation.
void AnimationClipPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                               const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    // Combined with the old flag and not assigned, so the caller has to clear it before a pass if
    // it wants this clip's answer alone.
    output.m_HasRootMotion = output.m_HasRootMotion || m_HasRootMotionCurves;
    const bool wantsValues = constant.m_HasBoundValues || input.m_WantsValues;
    // Without a binding there is nothing to sample: the motion is reset and the values fall back
    // to defaults.
    if (m_ClipConstant == nullptr || m_Memory == nullptr)
    {
        if (output.m_Motion != nullptr)
            ResetMotionOutput(*output.m_Motion);
        if (wantsValues)
            ClearToDefaults(constant, input, output);
        return;
    }
    const Clip& data = *m_ClipConstant->m_Clip;
    const ClipMotionInput motionInput = MakeMotionInput(constant);
    // A human needs the motion record even without root motion, because EvaluateAnimation builds
    // the pose from it.
    const bool needsMotion = constant.m_HasRootMotion || constant.m_IsHuman;
    // The previous time's values live for this pass only.
    EvaluationTemporaries temporaries;
    memory::Allocator& temporary = temporaries.Get();
    ClipOutput* previous = nullptr;
    if (needsMotion)
    {
        // The previous time is sampled first and into a buffer of its own. The clip memory shared
        // by both samples therefore ends the pass at the current time, and m_Memory->values never
        // holds the older sample.
        previous = CreateClipValueBuffer(data, temporary);
        if (previous != nullptr)
        {
            const float phase = ClipPhase(motionInput.m_PreviousTime, motionInput.m_Time, nullptr);
            // Turns the phase back into clip seconds: start 0.5, length 2 and phase 0.25 sample at
            // 1.0.
            EvaluateClip(data, m_ClipConstant->m_StartTime + phase * GetClipLength(), *m_Memory->clipMemory, *previous);
        }
    }
    m_NormalizedTime = ClipPhase(motionInput.m_Time, motionInput.m_Time, nullptr);
    EvaluateClip(data, m_ClipConstant->m_StartTime + m_NormalizedTime * GetClipLength(), *m_Memory->clipMemory,
                 *m_Memory->values);
    // If the caller did not ask for values but some are bound, only the root values are written.
    if (wantsValues)
        WriteValues(constant, input, output, m_Memory->values->m_Values, input.m_WantsValues);

    // The motion is a difference between two samples, so it is computed only when the record and
    // the previous buffer both exist.
    if (needsMotion && m_Memory->motion != nullptr && previous != nullptr)
    {
        MotionOutput& motion = *m_Memory->motion;
        EvaluateClipRootMotion(*m_ClipConstant, motionInput, previous->m_Values, m_Memory->values->m_Values, motion,
                               constant.m_IsHuman);
        // Turns velocities into the movement over this step, unless the caller blends velocities:
        // 2 per second over 0.02 seconds becomes 0.04.
        if (!input.m_LinearVelocityBlending)
        {
            motion.m_Velocity = motion.m_Velocity * float4(motion.m_DeltaTime);
            motion.m_AngularVelocity = motion.m_AngularVelocity * float4(motion.m_DeltaTime);
        }
        // A gravity weight value in the set can supply the Y weight. It is read back from the
        // output, so WriteValues must have run, and it counts only when its written flag is set,
        // not when the slot holds a default.
        const AnimationSet* set = constant.m_AnimationSet;
        const int32_t gravity = set == nullptr ? -1 : set->m_GravityWeightIndex;
        bool gravityWritten = false;
        if (gravity >= 0 && input.m_WantsValues && output.m_Values != nullptr && output.m_Written != nullptr)
        {
            // Two steps: the set's index picks the value's description, whose m_Index is the slot
            // among the floats.
            const uint32_t index = set->m_Values->m_ValueArray[gravity].m_Index;
            if (index < output.m_Values->m_FloatCount && output.m_Written->m_FloatValues[index])
            {
                motion.m_PositionYWeight = output.m_Values->m_FloatValues[index];
                gravityWritten = true;
            }
        }
        // Without a written gravity weight, an avatar with a root-motion node gets 1 or 0 by the
        // clip's m_LoopBlendPositionY, and one without a node gets 1.
        if (!gravityWritten)
            motion.m_PositionYWeight =
                constant.m_HasRootMotionNode ? (m_ClipConstant->m_LoopBlendPositionY ? 1.0f : 0.0f) : 1.0f;
    }
    // Goes back to the temporary allocator while `temporaries` is still alive.
    DestroyClipValueBuffer(previous, temporary);
    // Motion kept only for a human is not copied out here; EvaluateAnimation does that.
    if (constant.m_HasRootMotion && output.m_Motion != nullptr && m_Memory->motion != nullptr)
        CopyMotionOutput(*output.m_Motion, *m_Memory->motion, true, constant.m_IsHuman, constant.m_HumanMask);
}

// Takes no samples itself: the values and the motion are those the last EvaluateRootMotion left in
// m_Memory.
void AnimationClipPlayable::EvaluateAnimation(const AnimationEvaluationConstant& constant,
                                              const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (m_ClipConstant == nullptr || m_Memory == nullptr)
    {
        ClearToDefaults(constant, input, output);
        if (constant.m_IsHuman)
        {
            output.m_PoseWritten = output.m_PoseWritten || m_WrittenFlag;
            if (output.m_Pose != nullptr)
                human::ResetHumanPose(*output.m_Pose);
        }
        return;
    }
    if (constant.m_HasRootMotion && output.m_Motion != nullptr && m_Memory->motion != nullptr)
        CopyMotionOutput(*output.m_Motion, *m_Memory->motion, true, constant.m_IsHuman, constant.m_HumanMask);
    const ClipMotionInput motionInput = MakeMotionInput(constant);
    // Writes the whole set of values whatever input.m_WantsValues says; that switch narrows only
    // the root pass.
    WriteValues(constant, input, output, m_Memory->values->m_Values, true);
    if (!constant.m_IsHuman)
        return;
    output.m_PoseWritten = output.m_PoseWritten || m_WrittenFlag;
    output.m_HasHumanPose = output.m_HasHumanPose || m_HasHumanCurves;
    if (output.m_Motion != nullptr && m_Memory->motion != nullptr)
        CopyMotionOutput(*output.m_Motion, *m_Memory->motion, constant.m_HasRootMotion, true, constant.m_HumanMask);
    // The pose needs both the sampled values and the motion record, so it is left alone if the
    // record could not be allocated.
    if (output.m_Pose != nullptr && m_Memory->motion != nullptr)
        EvaluateClipHumanPose(*m_ClipConstant, motionInput, m_Memory->values->m_Values, *m_Memory->motion,
                              *output.m_Pose);
}

void AnimationClipPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    // Nothing filters duplicates: two playables that share a clip each add it.
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectAnimationClips(clips);
}

void AnimationClipPlayable::CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectClipPlayables(playables);
}

void AnimationClipPlayable::ProcessEvents(AnimationEventList& events, float weight)
{
    // No record is made before the first advance with a nonzero delta, since there is no interval
    // to look for events in yet.
    if (m_Clip == nullptr || m_ClipConstant == nullptr || m_Clip->m_Events.empty() || m_AdvanceState == 0)
        return;
    // A weight of zero still gets through on the first advance and at a state's end, so the events
    // of those intervals are recorded.
    if (weight > 0.0f || (m_EventMode & (kEventModeFirstAdvance | kEventModeStateEnd)) != 0)
    {
        const float length = GetClipLength();
        AnimationEventRecord record;
        record.m_Clip = m_Clip;
        record.m_StateInfo = m_StateInfo;
        // Holds the state's speed multiplier, or 1 without a state, and scales the clip speed
        // below.
        record.m_StateWeight = m_StateReference != nullptr ? m_StateInfo.m_SpeedMultiplier : 1.0f;
        record.m_InstanceID = m_Clip->GetInstanceID();
        record.m_Weight = weight;
        // The override pair is previous then current, already in clip lengths. A negative first
        // entry means there is none, and the playable's own times are used.
        float current = m_TimeOverride[1];
        float previous = m_TimeOverride[0];
        if (m_TimeOverride[0] < 0.0f)
        {
            current = length == 0.0f ? 0.0f : float(GetTime()) / length;
            previous = length == 0.0f ? 0.0f : m_PreviousTime / length;
        }
        record.m_Speed = record.m_StateWeight * m_ClipSpeed;
        const float direction = m_ClipSpeed < 0.0f ? -1.0f : 1.0f;
        float currentCycles = 0.0f, previousCycles = 0.0f;
        const float start = m_ClipConstant->m_StartTime;
        record.m_Time = start + ClipPhase(current, current, &currentCycles) * length;
        record.m_PreviousTime = start + ClipPhase(previous, current, &previousCycles) * length;
        // Unwraps the current time after a loop so the interval runs one way. For a 2 second clip
        // starting at 0, times 1.8 and 0.2 in cycles 0 and 1 become 1.8 to 2.2; played backwards,
        // 0.2 and 1.8 become 0.2 to -0.2.
        if (currentCycles != previousCycles)
            record.m_Time += std::fabs(currentCycles - previousCycles) * length * direction;
        // Moves the start of the first interval slightly against the play direction, so an event
        // exactly at time 0 lies inside the interval and not on its edge.
        if ((m_EventMode & kEventModeFirstAdvance) != 0)
            record.m_PreviousTime -= 1e-6f * direction;
        else if ((m_EventMode & kEventModeStateEnd) != 0 && m_ClipConstant->m_LoopTime && m_StateReference != nullptr)
        {
            // Works out where the state stops playing the clip, in clip seconds. With start 0,
            // length 2, reference time 0.75 and a duration of 0.25 lengths, the end is 1.5 + 0.5 =
            // 2.0.
            const float referenceTime = m_StateReference->m_NormalizedTime;
            float referenceCycles = 0.0f;
            float end = start + ClipPhase(referenceTime, referenceTime, &referenceCycles) * length;
            // A nonzero whole reference time such as 1.0 gets one more clip length, so it counts
            // as the end of a cycle; 0 remains the start.
            if (referenceTime != 0.0f && referenceTime == std::trunc(referenceTime))
                end += length;
            end += m_StateReference->m_DurationInSeconds ? m_StateReference->m_Duration
                                                         : m_StateReference->m_Duration * length;
            // Removes rounding noise, so an end that should be the stop time compares equal to it.
            if (std::fabs(end - m_ClipConstant->m_StopTime) < 1e-6f)
                end = m_ClipConstant->m_StopTime;
            // Cuts the interval off at the state's end. In the example above a current time of 2.1
            // becomes 2.0, and as 2.0 / 2 is whole, the record is also marked not to fire. The
            // previous time is pulled back too, so it never lies after the current one.
            if (record.m_Time >= end)
            {
                record.m_Time = end;
                if (length != 0.0f && end / length == std::trunc(end / length))
                    record.m_Fire = false;
                if (record.m_PreviousTime > record.m_Time)
                    record.m_PreviousTime = record.m_Time;
            }
        }
        events.push_back(record);
    }
    AnimationPlayable::ProcessEvents(events, weight);
}

void AnimationClipPlayable::AllocateBindings(const AnimationEvaluationConstant& constant)
{
    // An existing binding is kept; allocating again would lose the old memory.
    if (m_Bound || m_Clip == nullptr)
    {
        AnimationPlayable::AllocateBindings(constant);
        return;
    }
    const AnimationSet* set = constant.m_AnimationSet;
    const AnimationSetClip* entry = nullptr;
    // Stops at the first entry owned by the clip. Without a set the loop never runs and the clip
    // stays unbound.
    for (uint32_t i = 0; set != nullptr && i < set->m_ClipCount && entry == nullptr; ++i)
        if (set->m_Clips[i].m_Owner == m_Clip)
            entry = &set->m_Clips[i];
    const ClipMuscleConstant* muscle = m_Clip->GetMuscleClip();
    // The entry must describe the very muscle clip the asset holds now, because its bindings are
    // matched to that clip's curves. Otherwise the playable stays unbound and gives defaults.
    if (entry != nullptr && entry->m_Clip == muscle && muscle != nullptr && muscle->m_Clip.Get() != nullptr)
    {
        void* block = m_Allocator.Allocate(sizeof(ClipPlayableMemory), alignof(ClipPlayableMemory));
        if (block == nullptr)
        {
            AnimationPlayable::AllocateBindings(constant);
            return;
        }
        m_Memory = new (block) ClipPlayableMemory();
        const Clip& data = *muscle->m_Clip;
        const uint32_t curves = constant.m_UseSetCurveCounts ? entry->m_CurveCount : GetClipCurveCount(*muscle);
        m_Memory->clipMemory = CreateClipMemory(data, curves, m_Allocator);
        m_Memory->values = CreateClipValueBuffer(data, m_Allocator);
        if (constant.m_HasRootMotion || constant.m_IsHuman)
            m_Memory->motion = NewMotion(m_Allocator);
        // The constant and the bindings are set only when both buffers exist. Evaluation tests
        // m_ClipConstant first, so half-built memory is not sampled, and DeallocateBindings still
        // frees it. A missing motion record does not prevent binding.
        if (m_Memory->clipMemory != nullptr && m_Memory->values != nullptr)
        {
            m_ClipConstant = muscle;
            m_ClipBindings = entry;
            m_HasRootMotionCurves = ClipHasMotionCurves(*muscle) || ClipHasRootCurves(*muscle);
            m_HasHumanCurves = ClipHasHumanCurves(*muscle);
        }
    }
    AnimationPlayable::AllocateBindings(constant);
}

// Frees the members before the block that holds their pointers, then clears the pointer, so the
// destructor can call this again after an earlier release.
void AnimationClipPlayable::DeallocateBindings()
{
    if (m_Memory != nullptr)
    {
        DestroyClipMemory(m_Memory->clipMemory, m_Allocator);
        DestroyClipValueBuffer(m_Memory->values, m_Allocator);
        if (m_Memory->motion != nullptr)
            m_Allocator.Deallocate(m_Memory->motion);
        m_Memory->~ClipPlayableMemory();
        m_Allocator.Deallocate(m_Memory);
        m_Memory = nullptr;
    }
    // These point into the clip and the set, which this class does not own, so they are only
    // forgotten. GetClipLength then asks the clip again.
    m_ClipConstant = nullptr;
    m_ClipBindings = nullptr;
    AnimationPlayable::DeallocateBindings();
}
