// The muscle clip record: defaults, creation and checks.
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"

#include <new>

namespace motivra
{

ClipMuscleConstant::ClipMuscleConstant()
{
    // Zero is a valid value index, so unmapped slots need -1 to read as missing.
    for (int32_t& index : m_IndexArray)
        index = -1;
}

ClipMuscleConstant* CreateClipMuscleConstant(memory::ChainedAllocator& allocator, uint32_t size)
{
    allocator.Reserve(size);
    // The alignment matches the record's own alignas(16), which its float4 members rely on.
    void* memory = allocator.Allocate(sizeof(ClipMuscleConstant), 16);
    return memory != nullptr ? new (memory) ClipMuscleConstant() : nullptr;
}

bool IsHumanMotion(const ClipMuscleConstant& constant)
{
    // Slots below 14 hold motion and root curves, which do not make a clip human.
    for (uint32_t slot = 14; slot < kClipCurveSlotCount; ++slot)
        if (constant.m_IndexArray[slot] != -1)
            return true;
    return false;
}

bool IsMuscleClipSound(const ClipMuscleConstant& constant, std::string* error)
{
    // Tested first because the soundness check below dereferences the pointer.
    if (constant.m_Clip.IsNull())
    {
        if (error != nullptr)
            *error = "the muscle clip has no curve data";
        return false;
    }
    return IsClipSound(*constant.m_Clip, error);
}

} // namespace motivra
