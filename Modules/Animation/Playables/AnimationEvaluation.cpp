/*
 * Creates, frees and copies the output records that evaluation passes write to, and chooses the
 * defaults for values a pass leaves out. Creation is all or nothing: a failure frees what was
 * already made, so a null member in a finished output means that the constant did not call for it.
 * An output has to be destroyed with the allocator that created it.
 */
#include "Modules/Animation/Playables/AnimationEvaluation.h"

#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <new>

using namespace motivra;

namespace
{
// Raises the alignment to at least 16 bytes: a type aligned to 8 gets 16, one aligned to 32 keeps
// 32.
template <class T> T* NewRecord(memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    return block == nullptr ? nullptr : new (block) T();
}
template <class T> void FreeRecord(T* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    record->~T();
    allocator.Deallocate(record);
}
} // namespace

AnimationEvaluationOutput* CreateAnimationEvaluationOutput(const AnimationEvaluationConstant& constant,
                                                           memory::Allocator& allocator)
{
    AnimationEvaluationOutput* output = NewRecord<AnimationEvaluationOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    // Each later step runs only while this is true, so the first failed allocation ends the work.
    bool ok = true;
    if (const ValueArrayConstant* layout = constant.Layout())
    {
        output->m_Values = CreateValueArray(*layout, allocator);
        output->m_Written = CreateValueArrayMask(*layout, allocator);
        ok = output->m_Values != nullptr && output->m_Written != nullptr;
        // A new output starts with the defaults as its values, so they can be read before any pass
        // has written.
        if (ok && constant.m_DefaultValues != nullptr)
            ValueArrayCopy(*constant.m_DefaultValues, *output->m_Values);
    }
    if (ok && (constant.m_HasRootMotion || constant.m_IsHuman))
        ok = (output->m_Motion = NewRecord<MotionOutput>(allocator)) != nullptr;
    if (ok && constant.m_IsHuman)
        ok = (output->m_Pose = NewRecord<human::HumanPose>(allocator)) != nullptr &&
             (output->m_SecondPose = NewRecord<human::HumanPose>(allocator)) != nullptr;
    if (!ok)
    {
        // Members not reached yet are still null, so the ordinary release also handles a
        // half-built output.
        DestroyAnimationEvaluationOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAnimationEvaluationOutput(AnimationEvaluationOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_Values, allocator);
    DestroyValueArrayMask(output->m_Written, allocator);
    FreeRecord(output->m_Motion, allocator);
    FreeRecord(output->m_Pose, allocator);
    FreeRecord(output->m_SecondPose, allocator);
    // Last, because the members above are read from this block.
    FreeRecord(output, allocator);
}

void CopyAnimationEvaluationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& source,
                                   AnimationEvaluationOutput& destination)
{
    // A part is copied only when both sides have it; otherwise the destination keeps what it held.
    if (source.m_Values != nullptr && destination.m_Values != nullptr)
        ValueArrayCopy(*source.m_Values, *destination.m_Values);
    if (source.m_Written != nullptr && destination.m_Written != nullptr)
        ValueArrayMaskCopy(*source.m_Written, *destination.m_Written);
    if (source.m_Motion != nullptr && destination.m_Motion != nullptr)
        CopyMotionOutput(*destination.m_Motion, *source.m_Motion, constant.m_HasRootMotion, constant.m_IsHuman,
                         constant.m_HumanMask);
    if (source.m_Pose != nullptr && destination.m_Pose != nullptr)
        *destination.m_Pose = *source.m_Pose;
    if (source.m_SecondPose != nullptr && destination.m_SecondPose != nullptr)
        *destination.m_SecondPose = *source.m_SecondPose;
    // Assigned, not combined: flags the destination had raised are lost.
    destination.m_HasRootMotion = source.m_HasRootMotion;
    destination.m_HasHumanPose = source.m_HasHumanPose;
    destination.m_PoseWritten = source.m_PoseWritten;
}

const ValueArray* EvaluationValueSource(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input)
{
    // Skipping affects only the value source; the defaults below still apply. The result can be
    // null when none of the three is set, so callers test it.
    if (input.m_ValueSource != nullptr && !input.m_SkipValueSource)
        return input.m_ValueSource;
    if (input.m_DefaultValues != nullptr)
        return input.m_DefaultValues;
    return constant.m_DefaultValues;
}
