#pragma once
// The clips of a controller tied to one value layout: per clip, the muscle clip and the index of each
// value's curve in the clip's sampled floats (-1 where the clip does not animate the value).
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Modules/Animation/Motivra/Values/ValueArray.h"

#include <cstdint>

namespace motivra
{

struct ClipBindings
{
    int16_t* m_PositionIndex = nullptr;
    int16_t* m_QuaternionIndex = nullptr;
    int16_t* m_EulerIndex = nullptr;
    int16_t* m_RotationOrder = nullptr;
    int16_t* m_ScaleIndex = nullptr;
    int16_t* m_FloatIndex = nullptr;
    int16_t* m_IntIndex = nullptr;
    const int32_t* m_IntegerCurveValues = nullptr; // borrowed from the clip
    uint32_t m_IntegerCurveValuesSize = 0;         // its size in bytes
};

struct AnimationSetClip
{
    const void* m_Owner = nullptr; // the clip object the entry was made for
    const ClipMuscleConstant* m_Clip = nullptr;
    uint32_t m_CurveCount = 0;
    ClipBindings m_Bindings;
};

struct AnimationSet
{
    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_Clips = nullptr;
    ValueArrayConstant* m_Values = nullptr;
    int32_t m_GravityWeightIndex = -1;
    uint32_t m_Reserved = 0;
    bool m_HasRootMotion = false; // some clip has motion or root curves
};

// Entries zeroed, no value layout; null when the allocator had no memory.
AnimationSet* CreateAnimationSet(uint32_t clipCount, memory::Allocator& allocator);
// Releases each entry's index arrays, the entries, the value layout and the set; null is ignored.
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);
// Stop minus start time of the entry's muscle clip; 0 for a missing entry or clip.
float GetAnimationSetClipLength(const AnimationSet* set, uint32_t clipIndex);

} // namespace motivra
