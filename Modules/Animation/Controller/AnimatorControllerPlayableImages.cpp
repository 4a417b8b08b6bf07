// AnimatorControllerPlayable: the controller memory as one relocatable block for recording, the
// recorded block played back over it, and the parameters that curves of the animated set drive.
#include <cstring>

#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Controller/ControllerMemoryImage.h"
#include "Modules/Animation/Controller/RuntimeAnimatorController.h"
#include "Modules/Animation/Motivra/Controller/AnimationSetBindings.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"
#include "Modules/Animation/Playables/AnimationMixerPlayables.h"
#include "Modules/Animation/Playables/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Objects/Types/ClassIDs.h"

using namespace motivra;

// Swaps the separately allocated controller records for one block holding the same content, so
// every pointer into the old records is dead once this returns. m_BlobSize is what tells the two
// forms apart: 0 means separate records, anything else is the byte size of the single block.
void AnimatorControllerPlayable::CompactMemory()
{
    // Memory that is already one block stays as it is, so repeated calls cost nothing.
    if (m_Memory.m_Memory == nullptr || m_Memory.m_BlobSize != 0)
        return;
    size_t size = 0;
    ControllerMemory* image = CopyControllerMemory(*m_Memory.m_Memory, m_Allocator, size);
    // The old records are still in place here, so a failed copy leaves the controller playable in
    // its old form with m_BlobSize at 0.
    if (image == nullptr)
        return;
    DestroyControllerMemory(m_Memory.m_Memory, m_Allocator);
    m_Memory.m_Memory = image;
    // Must change together with the pointer: RestoreMemory picks the way to free the memory, and
    // whether it can copy in place, from this size.
    m_Memory.m_BlobSize = size;
}

void AnimatorControllerPlayable::RestoreMemory(const ControllerMemory& blob)
{
    if (m_Memory.m_Memory == nullptr)
        return;
    dynamic_array<uint8_t> image(kMemTempAlloc);
    // The recording is flattened into a temporary before anything is overwritten or freed, and is
    // not read again after this, so it may even be the memory this playable holds now.
    WriteControllerMemoryImage(blob, image);
    // A copy in place leaves m_BlobSize alone, since it is the capacity of the block and not the
    // size of its last content. With a 4096-byte block, an image of 3000 bytes is copied in and
    // one of 4000 bytes still fits later.
    if (m_Memory.m_BlobSize != 0 && image.size() <= m_Memory.m_BlobSize)
        std::memcpy(static_cast<void*>(m_Memory.m_Memory), image.data(), image.size());
    else
    {
        void* block = m_Allocator.Allocate(image.size(), 16);
        // The new block is obtained before the old memory goes, so on failure the current state
        // stays whole and playback does not start.
        if (block == nullptr)
            return;
        std::memcpy(block, image.data(), image.size());
        // One block is freed with one call; separate records have to be taken apart piece by
        // piece.
        if (m_Memory.m_BlobSize != 0)
            m_Allocator.Deallocate(m_Memory.m_Memory);
        else
            DestroyControllerMemory(m_Memory.m_Memory, m_Allocator);
        m_Memory.m_Memory = static_cast<ControllerMemory*>(block);
        m_Memory.m_BlobSize = image.size();
    }
    ControllerMemory& memory = *m_Memory.m_Memory;
    // Set after the copy, because the flag lies inside the bytes that were just overwritten.
    memory.m_InPlayback = true;
    // Each machine's mixers follow its restored interruption.
    for (uint32_t s = 0; s < m_StateMachineCount && s < memory.m_StateMachineCount; ++s)
    {
        // The workspace is not part of the restored block, so the interruption flag below comes
        // from the recording while the feet IK flag is the one the workspace already held.
        const StateMachineOutput& output = *m_Memory.m_Workspace->m_StateMachineOutput[s];
        for (uint32_t m = 0; m < m_MachineMixers[s].m_Count; ++m)
            if (AnimationStateMachineMixerPlayable* mixer = m_MachineMixers[s].m_Mixers[m])
                mixer->SyncInterruption(memory.m_StateMachineMemory[s]->m_InInterruptedTransition, output.m_IKOnFeet);
    }
}

namespace
{
// The value a curve-driven float parameter takes from its bound float (or gives it), by the
// parameter curve map; other types have no curve.
template <bool ToParameters>
void CopyCurveParameters(const ValueArrayConstant& parameters, ValueArray& values, const int32_t* map, uint32_t count,
                         ValueArray& bound)
{
    for (uint32_t p = 0; p < count && p < parameters.m_Count; ++p)
    {
        // Three index spaces meet here: p counts parameters of all types, m_Index counts within
        // the floats of the controller's values, and b is a float slot of the animated set. If
        // parameter 2 is a float with m_Index 1 and map[2] is 5, the copy runs between values
        // float 1 and bound float 5.
        const int32_t b = map[p];
        const ValueConstant& entry = parameters.m_ValueArray[p];
        if (b < 0 || entry.m_Type != kFloatType || uint32_t(b) >= bound.m_FloatCount)
            continue;
        if (ToParameters)
            values.m_FloatValues[entry.m_Index] = bound.m_FloatValues[b];
        else
            bound.m_FloatValues[b] = values.m_FloatValues[entry.m_Index];
    }
}
} // namespace

// Overrides the link AllocateBindings found for one parameter; a negative index unlinks it. It has
// effect only while the map exists, and DeallocateBindings discards the choice.
void AnimatorControllerPlayable::SetParameterCurve(uint32_t parameterIndex, int32_t bindingIndex)
{
    if (m_ParameterCurves != nullptr && parameterIndex < m_ParameterCurveCount)
        m_ParameterCurves[parameterIndex] = bindingIndex;
}

void AnimatorControllerPlayable::AllocateBindings(const AnimationEvaluationConstant& constant)
{
    // Returning while already bound keeps the map and values allocated below from being replaced
    // without being freed.
    if (IsBound() || m_Controller == nullptr || !IsValid())
        return;
    const ValueArrayConstant* parameters = m_Memory.m_Constant->m_Values.Get();
    m_ParameterCurveCount = parameters != nullptr ? parameters->m_Count : 0;
    if (m_ParameterCurveCount != 0)
    {
        m_ParameterCurves =
            static_cast<int32_t*>(m_Allocator.Allocate(sizeof(int32_t) * m_ParameterCurveCount, alignof(int32_t)));
        // With the count at 0 the fill loop is skipped and binding goes on without curve-driven
        // parameters.
        if (m_ParameterCurves == nullptr)
            m_ParameterCurveCount = 0;
        for (uint32_t i = 0; i < m_ParameterCurveCount; ++i)
            m_ParameterCurves[i] = -1;
    }
    // A float curve of the animator's class whose attribute is a parameter's ID drives it; in the
    // set's layout the float bindings come first, in binding order. The bindings are those of the
    // set being evaluated: an animator playing several outputs builds one over all their clips,
    // where the controller's own set has other indices.
    const AnimationSetBindings* bindings = constant.m_SetBindings;
    const AnimationSetBindings* own = m_Controller->GetAnimationSetBindings();
    // The controller's own bindings serve only when they describe the very set being evaluated, as
    // their positions are used as float slots.
    if (bindings == nullptr && own != nullptr && own->m_AnimationSet == constant.m_AnimationSet)
        bindings = own;
    if (bindings != nullptr && m_ParameterCurves != nullptr)
        for (uint64_t b = 0; b < bindings->m_FloatBindingCount; ++b)
        {
            const CurveBinding& binding = bindings->m_FloatBindings[b];
            if (binding.classID != kClassIDAnimator)
                continue;
            // If binding 7 carries the ID of parameter 2, the map gets 7 at index 2. When several
            // bindings match one parameter, the last one wins.
            const int32_t parameter = FindValueIndex(parameters, binding.attribute);
            if (parameter >= 0)
                m_ParameterCurves[parameter] = int32_t(b);
        }
    // Each layer's masks travel to its input of the layer mixer; an empty skeleton mask is none.
    const ControllerConstant& controller = *m_Memory.m_Constant;
    if (m_LayerMixer != nullptr)
        for (uint32_t l = 0; l < controller.m_LayerCount && int32_t(l) < m_LayerMixer->GetInputCount(); ++l)
        {
            const LayerConstant& layer = *controller.m_LayerArray[l];
            const SkeletonMask* skeleton = layer.m_SkeletonMask.IsNull() || layer.m_SkeletonMask->m_Count == 0
                                               ? nullptr
                                               : layer.m_SkeletonMask.Get();
            m_LayerMixer->SetLayerMask(int32_t(l), &layer.m_BodyMask, skeleton, &layer.m_BodyMask);
        }
    const ValueArrayConstant* layout = constant.Layout();
    if (layout != nullptr)
    {
        // Without a layout this stays null and evaluation uses the caller's default values.
        m_BindingsValues = CreateValueArray(*layout, m_Allocator);
        // The set's defaults go in first, so that the parameter values copied next replace them in
        // the curve-driven slots.
        if (m_BindingsValues != nullptr && constant.m_DefaultValues != nullptr)
            ValueArrayCopy(*constant.m_DefaultValues, *m_BindingsValues);
        // A curve-driven parameter that a state's clips leave alone keeps the value it has now.
        if (m_BindingsValues != nullptr && m_ParameterCurves != nullptr && parameters != nullptr)
            CopyCurveParameters<false>(*parameters, *m_Memory.m_Memory->m_Values, m_ParameterCurves,
                                       m_ParameterCurveCount, *m_BindingsValues);
    }
    AnimationPlayable::AllocateBindings(constant);
}

void AnimatorControllerPlayable::DeallocateBindings()
{
    if (m_ParameterCurves != nullptr)
        m_Allocator.Deallocate(m_ParameterCurves);
    if (m_BindingsValues != nullptr)
        DestroyValueArray(m_BindingsValues, m_Allocator);
    // Cleared so that a second call frees nothing twice and GetBindingsValues answers null.
    m_ParameterCurves = nullptr;
    m_ParameterCurveCount = 0;
    m_BindingsValues = nullptr;
    AnimationPlayable::DeallocateBindings();
}

// Wraps the base evaluation: the full pass seeds the curve-driven slots before it and copies the
// results into the parameters after it, while the root pass only clears the written flags of those
// slots.
void AnimatorControllerPlayable::EvaluateWithParameterCurves(bool rootPass, const AnimationEvaluationConstant& constant,
                                                             const AnimationEvaluationInput& input,
                                                             AnimationEvaluationOutput& output)
{
    const bool mapped = m_ParameterCurves != nullptr && IsValid();
    const ValueArrayConstant* parameters = mapped ? m_Memory.m_Constant->m_Values.Get() : nullptr;
    if (mapped && parameters != nullptr && output.m_Written != nullptr && output.m_Values != nullptr)
    {
        // The curves of the controller's own parameters start from the parameters' defaults.
        for (uint32_t p = 0; p < m_ParameterCurveCount; ++p)
        {
            const int32_t b = m_ParameterCurves[p];
            // True in the full pass, which puts a value in the slot itself; false in the root
            // pass, which does not.
            if (b >= 0 && uint32_t(b) < output.m_Written->m_FloatCount)
                output.m_Written->m_FloatValues[b] = !rootPass;
        }
        if (!rootPass && !m_Memory.m_Constant->m_DefaultValues.IsNull())
            CopyCurveParameters<false>(*parameters, *m_Memory.m_Constant->m_DefaultValues, m_ParameterCurves,
                                       m_ParameterCurveCount, *output.m_Values);
    }
    // The caller's input is const, so the default values are replaced in a local copy.
    AnimationEvaluationInput substituted = input;
    if (m_BindingsValues != nullptr)
        substituted.m_DefaultValues = m_BindingsValues;
    // The qualified calls bypass virtual dispatch; a plain call would land in the overrides below
    // and recurse without end.
    if (rootPass)
        AnimationPlayable::EvaluateRootMotion(constant, substituted, output);
    else
        AnimationPlayable::EvaluateAnimation(constant, substituted, output);
    // Runs after the evaluation because it needs the blended result: if slot 7 came out as 0.25,
    // the parameter mapped to 7 now reads 0.25, replacing whatever was set on it before.
    if (!rootPass && mapped && parameters != nullptr && output.m_Values != nullptr)
        CopyCurveParameters<true>(*parameters, *m_Memory.m_Memory->m_Values, m_ParameterCurves, m_ParameterCurveCount,
                                  *output.m_Values);
}

void AnimatorControllerPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                                    const AnimationEvaluationInput& input,
                                                    AnimationEvaluationOutput& output)
{
    EvaluateWithParameterCurves(true, constant, input, output);
}

void AnimatorControllerPlayable::EvaluateAnimation(const AnimationEvaluationConstant& constant,
                                                   const AnimationEvaluationInput& input,
                                                   AnimationEvaluationOutput& output)
{
    EvaluateWithParameterCurves(false, constant, input, output);
}
