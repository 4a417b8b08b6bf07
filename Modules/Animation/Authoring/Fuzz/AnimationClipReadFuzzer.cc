// Reads any bytes as a stored animation clip (mode in the first byte, AnimationClipFuzzSupport.h),
// loads it, takes its range and plays it: 32 samples of every curve and of the muscle clip across
// the range, the events fired forward and back; builds its animation set and evaluates its root
// motion and human pose at 16 steps across loop cycles; then writes it again and destroys it.
#include <cstddef>
#include <cstdint>

#include "Modules/Animation/Authoring/Fuzz/AnimationClipFuzzSupport.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Playables/ClipSetBindings.h"
#include "Modules/Animation/Motivra/Clip/ClipRootMotion.h"
#include "Modules/Animation/Motivra/Clip/ClipSampling.h"
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
void IgnoreEvent(const AnimationEvent&, const AnimationClipPlayRecord&, void*) {}

template <class Curves> void SampleCurves(const Curves& curves, float time)
{
    for (const auto& record : curves)
        if (record.curve.GetKeyCount() > 0)
            (void)record.curve.EvaluateClamp(time);
}

void PlayMuscleClip(const AnimationClip& clip, float start, float length)
{
    const motivra::ClipMuscleConstant* muscle = clip.GetMuscleClip();
    if (muscle == nullptr || muscle->m_Clip.IsNull())
        return;
    const motivra::Clip& data = *muscle->m_Clip;
    // A stored curve count alone can ask for any cache size; only clips of a size a clip can have play.
    if (uint64_t(data.m_StreamedClip.m_CurveCount) + data.m_DenseClip.m_CurveCount > (1u << 16))
        return;
    motivra::memory::MotivraAllocator allocator(kMemTempAlloc);
    motivra::ClipMemory* memory = motivra::CreateClipMemory(data, motivra::GetClipCurveCount(data), allocator);
    motivra::ClipOutput* buffer = motivra::CreateClipValueBuffer(data, allocator);
    for (int i = 0; i < 32; ++i)
        motivra::EvaluateClip(data, start + length * float(i) / 31.0f, *memory, *buffer);
    motivra::DestroyClipValueBuffer(buffer, allocator);
    motivra::DestroyClipMemory(memory, allocator);
}
// The clip's animation set, then its root motion between pairs of normalized times that cross loop
// cycles, forward and back, with and without a humanoid.
void PlayRootMotion(AnimationClip& clip)
{
    motivra::memory::MotivraAllocator allocator(kMemTempAlloc);
    AnimationClip* clips[1] = {&clip};
    motivra::AnimationSetBindings* bindings = CreateAnimationSetBindings(clips, 1, allocator);
    if (bindings == nullptr)
        return;
    const motivra::ClipMuscleConstant* muscle = bindings->m_AnimationSet->m_Clips[0].m_Clip;
    if (muscle != nullptr && !muscle->m_Clip.IsNull() &&
        uint64_t(muscle->m_Clip->m_StreamedClip.m_CurveCount) + muscle->m_Clip->m_DenseClip.m_CurveCount <= (1u << 16))
    {
        const motivra::Clip& data = *muscle->m_Clip;
        motivra::ClipMemory* memory = motivra::CreateClipMemory(data, motivra::GetClipCurveCount(data), allocator);
        motivra::ClipOutput* previous = motivra::CreateClipValueBuffer(data, allocator);
        motivra::ClipOutput* current = motivra::CreateClipValueBuffer(data, allocator);
        const float length = muscle->m_StopTime - muscle->m_StartTime;
        for (int i = 0; i < 16; ++i)
        {
            motivra::ClipMotionInput input;
            input.m_Time = -0.5f + 2.5f * float(i) / 15.0f;
            input.m_PreviousTime = input.m_Time - 0.35f;
            input.m_Speed = (i & 2) != 0 ? -1.5f : 1.0f;
            input.m_PlayableMirror = (i & 4) != 0;
            input.m_AccumulateCycles = (i & 8) != 0;
            input.m_RelativeToStart = (i & 1) != 0;
            const float currentPhase = motivra::ClipMotionPhase(*muscle, input, input.m_Time, input.m_Time, nullptr);
            const float previousPhase =
                motivra::ClipMotionPhase(*muscle, input, input.m_PreviousTime, input.m_Time, nullptr);
            if (previous->m_Values == nullptr || current->m_Values == nullptr)
                break;
            motivra::EvaluateClip(data, muscle->m_StartTime + previousPhase * length, *memory, *previous);
            motivra::EvaluateClip(data, muscle->m_StartTime + currentPhase * length, *memory, *current);
            motivra::MotionOutput motion;
            const bool humanoid = (i & 1) == 0;
            motivra::EvaluateClipRootMotion(*muscle, input, previous->m_Values, current->m_Values, motion, humanoid);
            motivra::human::HumanPose pose;
            motivra::EvaluateClipHumanPose(*muscle, input, current->m_Values, motion, pose);
        }
        motivra::DestroyClipValueBuffer(current, allocator);
        motivra::DestroyClipValueBuffer(previous, allocator);
        motivra::DestroyClipMemory(memory, allocator);
    }
    motivra::DestroyAnimationSetBindings(bindings, allocator);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    EnsureClipFuzzWorld();
    AnimationClip* clip = NewFuzzClip();
    ReadFuzzClip(*clip, data[0], data + 1, size - 1);
    clip->AwakeAfterLoad(0);
    const std::pair<float, float> range = clip->GetRange();
    const float length = range.second - range.first;
    for (int i = 0; i < 32; ++i)
    {
        const float time = range.first + length * float(i) / 31.0f;
        SampleCurves(clip->m_RotationCurves, time);
        SampleCurves(clip->m_EulerCurves, time);
        SampleCurves(clip->m_PositionCurves, time);
        SampleCurves(clip->m_ScaleCurves, time);
        SampleCurves(clip->m_FloatCurves, time);
    }
    PlayMuscleClip(*clip, range.first, length);
    PlayRootMotion(*clip);
    AnimationClipPlayRecord play;
    play.previousTime = range.first;
    play.currentTime = range.second;
    clip->FireAnimationEvents(play, &IgnoreEvent, nullptr);
    play.previousTime = range.second;
    play.currentTime = range.first;
    play.speed = -1.0f;
    clip->FireAnimationEvents(play, &IgnoreEvent, nullptr);
    WriteObjectBytes(*clip, FuzzTransferFlags(data[0]));
    DestroyObjectImmediate(clip, false);
    return 0;
}
