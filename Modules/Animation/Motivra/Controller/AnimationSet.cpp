/*
 * Builds, releases and measures the per-clip entry array of a set. Creation leaves the index maps
 * and the value layout for the caller to fill in, and destruction frees whatever has been filled
 * in by then, so one release path also serves a half-built set.
 */
#include "Modules/Animation/Motivra/Controller/AnimationSet.h"

#include "Modules/Animation/Motivra/Controller/RuntimeBlocks.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

namespace motivra
{

AnimationSet* CreateAnimationSet(uint32_t clipCount, memory::Allocator& allocator)
{
    AnimationSet* set = NewRuntimeRecord<AnimationSet>(allocator);
    if (set == nullptr)
        return nullptr;
    if (!NewBlock(set->m_Clips, clipCount, allocator))
    {
        // The count is written only once the entries exist, so the release loop has nothing to
        // walk here.
        DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    set->m_ClipCount = clipCount;
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; i < set->m_ClipCount; ++i)
    {
        // The muscle clip and the integer curve values belong to the source clip and are not
        // released.
        ClipBindings& bindings = set->m_Clips[i].m_Bindings;
        for (int16_t* indices :
             {bindings.m_PositionIndex, bindings.m_QuaternionIndex, bindings.m_EulerIndex, bindings.m_RotationOrder,
              bindings.m_ScaleIndex, bindings.m_FloatIndex, bindings.m_IntIndex})
            ReleaseBlock(indices, allocator);
    }
    ReleaseBlock(set->m_Clips, allocator);
    if (set->m_Values != nullptr)
        DestroyValueArrayConstant(set->m_Values, allocator);
    ReleaseRuntimeRecord(set, allocator);
}

float GetAnimationSetClipLength(const AnimationSet* set, uint32_t clipIndex)
{
    if (set == nullptr || clipIndex >= set->m_ClipCount || set->m_Clips[clipIndex].m_Clip == nullptr)
        return 0.0f;
    const ClipMuscleConstant& clip = *set->m_Clips[clipIndex].m_Clip;
    return clip.m_StopTime - clip.m_StartTime;
}

} // namespace motivra
