/*
 * Combines the results of input playables in three ways: a weighted mix, a stack of layers, and a
 * stored pose that is played back. The mixer and the layer mixer each use one template for both
 * passes, with RootPass choosing between root motion and animation. The mixer sums its inputs into
 * the output through temporary records and divides the work into prepare, accumulate and finish.
 * The layer mixer keeps an output and a value mask per layer, made by AllocateBindings, and blends
 * the layers in port order, each one seeing the result of those below it. The pose playable fills
 * its store in CapturePoses and copies it out in both passes.
 */
#include "Modules/Animation/Playables/AnimationMixerPlayables.h"
#include "Modules/Animation/Playables/EvaluationScratch.h"

#include "Modules/Animation/Director/PlayableConnections.h"
#include "Modules/Animation/Motivra/Clip/MotionOps.h"
#include "Modules/Animation/Motivra/Values/ValueArrayBlend.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace motivra;

namespace
{

// An input that passed the filter in MixInputs: connected and with a weight above zero.
struct WeightedInput
{
    AnimationPlayable* playable;
    float weight;
};

// The temporary records of one pass, from the job's temporary memory, released at its end.
struct PassScratch
{
    // Must be declared before `allocator`, which refers into it. The destructor body returns the
    // records first, and only then is this member destroyed.
    EvaluationTemporaries temporaries;
    memory::Allocator& allocator = temporaries.Get();
    ValueArrayWeight* weights = nullptr;
    AnimationEvaluationOutput* output = nullptr;

    PassScratch(const AnimationEvaluationConstant& constant)
    {
        if (const ValueArrayConstant* layout = constant.Layout())
            weights = CreateValueArrayWeight(*layout, allocator);
        output = CreateAnimationEvaluationOutput(constant, allocator);
    }
    ~PassScratch()
    {
        DestroyValueArrayWeight(weights, allocator);
        DestroyAnimationEvaluationOutput(output, allocator);
    }
    // Missing weights are a failure only if there is a layout; without one there are no values to
    // weigh.
    bool Ready(const AnimationEvaluationConstant& constant) const
    {
        return output != nullptr && (weights != nullptr || constant.Layout() == nullptr);
    }
};

void PassOf(bool rootPass, AnimationPlayable& playable, const AnimationEvaluationConstant& constant,
            const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (rootPass)
        playable.EvaluateRootMotion(constant, input, output);
    else
        playable.EvaluateAnimation(constant, input, output);
}

bool NeedsMotion(const AnimationEvaluationConstant& constant)
{
    return constant.m_HasRootMotion || constant.m_IsHuman;
}

// `weights` carries the weight gathered per value from one input to the next, until CompleteValues
// uses it. An input that did not write a value is told apart by its written flags.
void BlendValues(bool rootOnly, const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& source,
                 AnimationEvaluationOutput& destination, ValueArrayWeight& weights, float weight)
{
    if (source.m_Values == nullptr || destination.m_Values == nullptr)
        return;
    if (rootOnly)
        ValueArrayAccumulateRoot(constant.m_RootIndices, *source.m_Values, *source.m_Written, *destination.m_Values,
                                 *destination.m_Written, weights, weight);
    else
        ValueArrayAccumulate(*source.m_Values, *source.m_Written, *destination.m_Values, *destination.m_Written,
                             weights, weight);
}

void CompleteValues(bool rootOnly, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                    const ValueArrayWeight& weights, AnimationEvaluationOutput& output)
{
    if (output.m_Values == nullptr)
        return;
    // A skipped value source means no defaults at all here, whereas EvaluationValueSource alone
    // would go on to the input's or the constant's defaults.
    const ValueArray* defaults = input.m_SkipValueSource ? nullptr : EvaluationValueSource(constant, input);
    if (rootOnly)
        ValueArrayCompleteRoot(constant.m_RootIndices, defaults, *output.m_Written, weights, *output.m_Values);
    else
        ValueArrayComplete(defaults, *output.m_Written, weights, *output.m_Values);
}

// Gathers the inputs that count, handles none and a single full-weight one directly, and otherwise
// evaluates each into a temporary output and adds it to the sums by weight. The finishing calls
// get the total weight.
template <bool RootPass>
void MixInputs(AnimationPlayable& mixer, const AnimationEvaluationConstant& constant,
               const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    // The first 16 inputs fit on the stack, so the list allocates only beyond that. `pairAt` hides
    // the split: index 17 is more[1].
    WeightedInput pairs[16];
    dynamic_array<WeightedInput> more(kMemTempJobAlloc);
    int32_t count = 0;
    for (int32_t port = 0; port < mixer.GetInputCount(); ++port)
    {
        const float weight = mixer.GetInputWeight(port);
        AnimationPlayable* playable =
            IsConnectedPlayable(mixer.GetInput(port)) ? mixer.GetEffectiveInput(port) : nullptr;
        // Written as a negated comparison so that a weight that is not a number is dropped along
        // with zero and negative ones.
        if (playable == nullptr || !(weight > 0.0f))
            continue;
        if (count < 16)
            pairs[count] = WeightedInput{playable, weight};
        else
            more.push_back(WeightedInput{playable, weight});
        ++count;
    }
    const auto pairAt = [&](int32_t i) -> const WeightedInput& { return i < 16 ? pairs[i] : more[i - 16]; };
    // Only the root pass can be limited to root values, and only when the caller does not want the
    // rest.
    const bool rootOnly = RootPass && !input.m_WantsValues;

    // With no inputs the flags say that nothing was written, the values stay as they were, and the
    // motion or the pose is reset according to the pass.
    if (count == 0)
    {
        if (RootPass)
        {
            if (constant.m_HasBoundValues && output.m_Written != nullptr)
                ValueArrayMaskFill(*output.m_Written, false);
            if (output.m_Motion != nullptr)
                ResetMotionOutput(*output.m_Motion);
        }
        else
        {
            if (output.m_Written != nullptr)
                ValueArrayMaskFill(*output.m_Written, false);
            if (output.m_Pose != nullptr)
                human::ResetHumanPose(*output.m_Pose);
        }
        return;
    }
    // One input at exactly 1 needs no blending and writes straight into the output. A single input
    // at 0.5 still takes the long way, as its weight has to enter the sums.
    if (count == 1 && pairAt(0).weight == 1.0f)
    {
        PassOf(RootPass, *pairAt(0).playable, constant, input, output);
        return;
    }

    PassScratch scratch(constant);
    // Without memory for the temporary records the output is left as it came in.
    if (!scratch.Ready(constant))
        return;
    // Prepare: empty sums.
    if (output.m_Written != nullptr)
        ValueArrayMaskFill(*output.m_Written, false);
    // Sums have to start empty, so this is an accumulator reset and not the ResetMotionOutput used
    // when there are no inputs.
    if (RootPass && NeedsMotion(constant) && output.m_Motion != nullptr)
        ResetMotionAccumulator(*output.m_Motion);
    // The root pass handles poses only on request; the animation pass does so for a human whose
    // output has a pose.
    const bool poses = constant.m_IsHuman && output.m_Pose != nullptr && (!RootPass || input.m_WantsPose);
    if (poses)
        human::ZeroHumanPose(*output.m_Pose);
    if (!RootPass && poses && output.m_SecondPose != nullptr)
        human::ZeroHumanPose(*output.m_SecondPose);

    float total = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const WeightedInput& pair = pairAt(i);
        AnimationEvaluationOutput& temporary = *scratch.output;
        // One temporary output serves all inputs, and a pass may only add to these flags, as the
        // clip playable does. Without clearing, one input's flags would show up under the next.
        temporary.m_HasRootMotion = temporary.m_HasHumanPose = temporary.m_PoseWritten = false;
        PassOf(RootPass, *pair.playable, constant, input, temporary);
        // Inputs of 0.5 and 0.25 give 0.75, which the motion and pose finishers need to account
        // for weights that do not add up to 1.
        total += pair.weight;
        if (scratch.weights != nullptr)
            BlendValues(rootOnly, constant, temporary, output, *scratch.weights, pair.weight);
        if (RootPass)
        {
            output.m_HasRootMotion = output.m_HasRootMotion || temporary.m_HasRootMotion;
            if (output.m_Motion != nullptr && temporary.m_Motion != nullptr)
                AccumulateMotion(*output.m_Motion, *temporary.m_Motion, constant.m_HasRootMotion, constant.m_IsHuman,
                                 constant.m_HumanMask, pair.weight);
        }
        else
        {
            output.m_PoseWritten = output.m_PoseWritten || temporary.m_PoseWritten;
            output.m_HasHumanPose = output.m_HasHumanPose || temporary.m_HasHumanPose;
        }
        if (poses && temporary.m_Pose != nullptr)
            human::AccumulateHumanPose(*output.m_Pose, *temporary.m_Pose, pair.weight);
    }
    // Has to wait until all inputs are in, since only then are the gathered weights per value
    // final.
    if (scratch.weights != nullptr)
        CompleteValues(rootOnly, constant, input, *scratch.weights, output);
    if (RootPass && output.m_Motion != nullptr)
        FinishMotionAccumulation(*output.m_Motion, constant.m_HasRootMotion, constant.m_IsHuman, constant.m_HumanMask,
                                 total);
    if (poses)
        human::FinishHumanPoseAccumulation(*output.m_Pose, total);
}

} // namespace

// --- mixer ----------------------------------------------------------------------------------------

ScriptingClassPtr AnimationMixerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationMixerPlayable;
}

bool AnimationMixerPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    return klass == GetAnimationScriptingClasses().animationMixerPlayable || Playable::IsOfScriptClass(klass);
}

bool AnimationMixerPlayable::SetInputConnection(Playable* input, int32_t port)
{
    const bool connected = Playable::SetInputConnection(input, port);
    // Raised whatever the base call returned.
    m_InputsChanged = true;
    return connected;
}

void AnimationMixerPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                                const AnimationEvaluationInput& input,
                                                AnimationEvaluationOutput& output)
{
    MixInputs<true>(*this, constant, input, output);
}

void AnimationMixerPlayable::EvaluateAnimation(const AnimationEvaluationConstant& constant,
                                               const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    MixInputs<false>(*this, constant, input, output);
}

// --- layer mixer ----------------------------------------------------------------------------------

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    // The body masks belong to the layers and not to the bindings: they outlive a rebinding, so
    // they are released separately here.
    DeallocateBindings();
    for (AnimationLayer& layer : m_Layers)
        ReleaseBodyMask(layer);
}

ScriptingClassPtr AnimationLayerMixerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationLayerMixerPlayable;
}

bool AnimationLayerMixerPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    return klass == GetAnimationScriptingClasses().animationLayerMixerPlayable || Playable::IsOfScriptClass(klass);
}

void AnimationLayerMixerPlayable::SetInputCount(int32_t count)
{
    AnimationPlayable::SetInputCount(count);
    SyncLayers();
}

// The layer keeps a copy of its port's weight. Evaluate reads the port, ProcessEvents tests the
// copy, so the two must change together.
void AnimationLayerMixerPlayable::SetInputWeight(int32_t port, float weight)
{
    AnimationPlayable::SetInputWeight(port, weight);
    if (port >= 0 && port < GetLayerCount())
        m_Layers[port].m_Weight = weight;
}

void AnimationLayerMixerPlayable::Cleanup()
{
    // Releasing also clears each pointer, so the destructor finds nothing left to free.
    for (AnimationLayer& layer : m_Layers)
        ReleaseBodyMask(layer);
    AnimationPlayable::Cleanup();
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* input, int32_t port)
{
    const bool connected = AnimationPlayable::SetInputConnection(input, port);
    // Connecting can change the input count, and each input needs a layer.
    if (connected)
        SyncLayers();
    return connected;
}

void AnimationLayerMixerPlayable::SyncLayers()
{
    const int32_t inputs = GetInputCount();
    // Only a changed layer count changes the bindings: weights are set through here every frame.
    if (GetLayerCount() != inputs)
    {
        // A layer holds its mask by plain pointer, so shrinking the array would lose it: going
        // from 4 inputs to 2 frees the masks of layers 2 and 3 first. Added layers start with
        // default settings.
        for (int32_t i = inputs; i < GetLayerCount(); ++i)
            ReleaseBodyMask(m_Layers[i]);
        m_Layers.resize_initialized(size_t(inputs), AnimationLayer());
        SetNeedsBinding();
    }
}

// Null outside the range. The pointer leads into m_Layers, so it must not be kept across a change
// of the layer count.
AnimationLayer* AnimationLayerMixerPlayable::GetLayer(int32_t index)
{
    return index >= 0 && index < GetLayerCount() ? &m_Layers[index] : nullptr;
}

void AnimationLayerMixerPlayable::SetLayerWeight(int32_t index, float weight)
{
    SyncLayers();
    if (AnimationLayer* layer = GetLayer(index))
        layer->m_Weight = weight;
}

// Needs no new binding, because the flag is read at each evaluation.
void AnimationLayerMixerPlayable::SetLayerAdditive(int32_t index, bool additive)
{
    SyncLayers();
    if (AnimationLayer* layer = GetLayer(index))
        layer->m_Additive = additive;
}

// The elements are an allocation of their own, reachable only through the mask, so they go first.
// A layer without a mask is left alone.
void AnimationLayerMixerPlayable::ReleaseBodyMask(AnimationLayer& layer)
{
    if (layer.m_BodyMask == nullptr)
        return;
    if (SkeletonMaskElement* elements = layer.m_BodyMask->m_Data.Get())
        m_Allocator.Deallocate(elements);
    layer.m_BodyMask->~SkeletonMask();
    m_Allocator.Deallocate(layer.m_BodyMask);
    layer.m_BodyMask = nullptr;
}

// Copies the mask into this playable's memory, so the caller keeps its own. `maskSource` is only
// stored and handed to the layer's input. A null mask removes the layer's mask.
void AnimationLayerMixerPlayable::SetLayerMask(int32_t index, const void* maskSource, const SkeletonMask* mask)
{
    SyncLayers();
    AnimationLayer* layer = GetLayer(index);
    if (layer == nullptr)
        return;
    layer->m_MaskSource = maskSource;
    // The old mask goes before the new one is built; if that then fails, the layer has no mask and
    // covers everything.
    ReleaseBodyMask(*layer);
    if (mask != nullptr)
    {
        void* block = m_Allocator.Allocate(sizeof(SkeletonMask), alignof(SkeletonMask));
        // An empty mask is still a mask: it has no elements and includes nothing, the opposite of
        // having no mask.
        void* elements = mask->m_Count == 0 ? nullptr
                                            : m_Allocator.Allocate(sizeof(SkeletonMaskElement) * mask->m_Count,
                                                                   alignof(SkeletonMaskElement));
        if (block != nullptr && (elements != nullptr || mask->m_Count == 0))
        {
            SkeletonMask* copy = new (block) SkeletonMask();
            copy->m_Count = mask->m_Count;
            if (elements != nullptr)
                std::memcpy(elements, mask->m_Data.Get(), sizeof(SkeletonMaskElement) * mask->m_Count);
            copy->m_Data.Set(static_cast<SkeletonMaskElement*>(elements));
            layer->m_BodyMask = copy;
        }
        else
        {
            // Only one of the two allocations succeeded, so that one is given back.
            if (block != nullptr)
                m_Allocator.Deallocate(block);
            if (elements != nullptr)
                m_Allocator.Deallocate(elements);
        }
    }
    // AllocateBindings turns the body mask into flags per value, so a new mask has no effect on
    // values until the next binding.
    SetNeedsBinding();
}

namespace
{
// True if an element with this path hash has a weight above zero. An id of 0 matches any such
// element, so a mask with a single active element includes id 0, while an empty mask includes
// nothing.
bool MaskIncludes(const SkeletonMask& mask, uint32_t id)
{
    for (uint32_t i = 0; i < mask.m_Count; ++i)
        if (mask.m_Data[i].m_Weight > 0.0f && (id == 0 || mask.m_Data[i].m_PathHash == id))
            return true;
    return false;
}
} // namespace

// Prepares for each layer an output to evaluate into, a mask over the layout's values and whether
// it may move the root. The body mask is resolved here once, so evaluation only has to combine
// flags.
void AnimationLayerMixerPlayable::AllocateBindings(const AnimationEvaluationConstant& constant)
{
    // Stops before the arrays are overwritten, which would lose the outputs and masks they hold.
    if (m_Bound)
        return;
    SyncLayers();
    const int32_t layers = GetLayerCount();
    const ValueArrayConstant* layout = constant.Layout();
    m_LayerOutputs.resize_initialized(size_t(layers), nullptr);
    m_LayerMasks.resize_initialized(size_t(layers), nullptr);
    m_LayerAffectsRoot.resize_initialized(size_t(layers), 1);
    for (int32_t i = 0; i < layers; ++i)
    {
        // May be null when memory runs out; Evaluate then skips this layer.
        m_LayerOutputs[i] = CreateAnimationEvaluationOutput(constant, m_Allocator);
        const SkeletonMask* body = m_Layers[i].m_BodyMask;
        // The base layer drives the root whatever its mask says. A higher layer does so without a
        // mask, or when its mask includes the root node.
        m_LayerAffectsRoot[i] = i == 0 || body == nullptr || MaskIncludes(*body, m_RootNodeID);
        if (layout == nullptr)
            continue;
        ValueArrayMask* mask = CreateValueArrayMask(*layout, m_Allocator);
        m_LayerMasks[i] = mask;
        if (mask == nullptr)
            continue;
        // Starts with everything included, so only a layer with a body mask needs the loop below.
        ValueArrayMaskFill(*mask, true);
        if (body == nullptr)
            continue;
        for (uint32_t v = 0; v < layout->m_Count; ++v)
        {
            // m_Index counts within the array of the value's own type, so the type has to choose
            // the array.
            const ValueConstant& value = layout->m_ValueArray[v];
            const bool included = MaskIncludes(*body, value.m_ID);
            switch (value.m_Type)
            {
            case kInt32Type:
                mask->m_IntValues[value.m_Index] = included;
                break;
            case kPositionType:
                mask->m_PositionValues[value.m_Index] = included;
                break;
            case kQuaternionType:
                mask->m_QuaternionValues[value.m_Index] = included;
                break;
            case kScaleType:
                mask->m_ScaleValues[value.m_Index] = included;
                break;
            default:
                break; // floats and bools stay included
            }
        }
    }
    AnimationPlayable::AllocateBindings(constant);
}

void AnimationLayerMixerPlayable::DeallocateBindings()
{
    for (AnimationEvaluationOutput* output : m_LayerOutputs)
        DestroyAnimationEvaluationOutput(output, m_Allocator);
    for (ValueArrayMask* mask : m_LayerMasks)
        DestroyValueArrayMask(mask, m_Allocator);
    // Empty arrays also keep Evaluate from running: the layer count is then above their size until
    // the next binding.
    m_LayerOutputs.clear();
    m_LayerMasks.clear();
    m_LayerAffectsRoot.clear();
    AnimationPlayable::DeallocateBindings();
}

// Evaluates each layer into its own output, limits it by the layer's mask and blends it over what
// the layers below left in `output`. Port order is blend order, so swapping two inputs can change
// the result.
template <bool RootPass>
void AnimationLayerMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                           const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (size_t(GetLayerCount()) > m_LayerOutputs.size() || GetLayerCount() == 0)
        return; // not bound yet
    // Each layer gets a changed copy of the input, so its additive flag, mask source and value
    // source do not leak into the next layer.
    const auto layerInput = [&](int32_t i, const ValueArray* valueSource)
    {
        AnimationEvaluationInput copy = input;
        copy.m_Additive = m_Layers[i].m_Additive;
        copy.m_MaskSource = m_Layers[i].m_MaskSource;
        copy.m_ValueSource = valueSource;
        return copy;
    };
    // A single layer that is not additive has nothing to blend with, so it is evaluated straight
    // into the output and then copied to its own record. The values kept there serve as its value
    // source the next time.
    if (GetInputCount() == 1 && !m_Layers[0].m_Additive)
    {
        AnimationEvaluationOutput* own = m_LayerOutputs[0];
        if (AnimationPlayable* playable = GetEffectiveInput(0))
            PassOf(RootPass, *playable, constant, layerInput(0, own == nullptr ? nullptr : own->m_Values), output);
        // Masking clears flags only. The masked values stay in the array but no longer count as
        // written.
        if (output.m_Written != nullptr && m_LayerMasks[0] != nullptr)
            ValueArrayMaskAnd(*m_LayerMasks[0], *output.m_Written);
        if (own != nullptr)
            CopyAnimationEvaluationOutput(constant, output, *own);
        return;
    }

    // Flags, motion and pose start afresh, but the values do not: the first layer blends over
    // whatever the caller left in the output.
    if (output.m_Written != nullptr)
        ValueArrayMaskFill(*output.m_Written, false);
    if (RootPass && output.m_Motion != nullptr)
        ResetMotionOutput(*output.m_Motion);
    if (!RootPass && output.m_Pose != nullptr)
        human::ResetHumanPose(*output.m_Pose);
    EvaluationTemporaries temporaries;
    memory::Allocator& temporary = temporaries.Get();
    // Null without a layout or without memory; the layers then get no value source and fall back
    // to the other defaults.
    ValueArray* below = constant.Layout() == nullptr ? nullptr : CreateValueArray(*constant.Layout(), temporary);
    for (int32_t i = 0; i < GetInputCount() && i < GetLayerCount(); ++i)
    {
        const float weight = GetInputWeight(i);
        AnimationPlayable* playable = GetEffectiveInput(i);
        AnimationEvaluationOutput* own = m_LayerOutputs[i];
        if (!(weight > 0.0f) || playable == nullptr || own == nullptr)
            continue;
        // A fresh snapshot for each layer: layer 2 sees the blend of layers 0 and 1, and values it
        // has no curves for come from there.
        if (below != nullptr && output.m_Values != nullptr)
            ValueArrayCopy(*output.m_Values, *below);
        // These records persist between passes, so flags from the previous one have to be cleared.
        own->m_HasRootMotion = own->m_HasHumanPose = own->m_PoseWritten = false;
        PassOf(RootPass, *playable, constant, layerInput(i, below), *own);
        // Must come before the blend, so that values outside the layer's mask are not taken from
        // this layer.
        if (own->m_Written != nullptr && m_LayerMasks[i] != nullptr)
            ValueArrayMaskAnd(*m_LayerMasks[i], *own->m_Written);
        const bool additive = m_Layers[i].m_Additive;
        if (output.m_Values != nullptr && own->m_Values != nullptr)
        {
            if (RootPass)
                ValueArrayBlendLayerRoot(constant.m_RootIndices, nullptr, *own->m_Values, *own->m_Written, additive,
                                         *output.m_Values, weight, *output.m_Written);
            else
                ValueArrayBlendLayer(nullptr, *own->m_Values, *own->m_Written, additive, *output.m_Values,
                                     *output.m_Written, weight);
        }
        if (RootPass)
        {
            // Only layers that report root motion and are not additive contribute motion.
            if (own->m_HasRootMotion && !additive && output.m_Motion != nullptr && own->m_Motion != nullptr)
            {
                human::HumanPoseMask mask = constant.m_HumanMask;
                // Works on a local copy, so the constant's mask stays intact for the next layer.
                if (!m_LayerAffectsRoot[i])
                    mask.word0 &= ~1u;
                BlendMotion(*output.m_Motion, *own->m_Motion, constant.m_HasRootMotion && m_LayerAffectsRoot[i],
                            constant.m_IsHuman, mask, weight);
            }
            output.m_HasRootMotion = output.m_HasRootMotion || own->m_HasRootMotion;
        }
        else
        {
            if (constant.m_IsHuman && own->m_HasHumanPose && output.m_Pose != nullptr && own->m_Pose != nullptr)
            {
                const human::HumanPoseMask mask = human::FullHumanPoseMask();
                // An additive layer is added on top of the pose so far, the others are blended
                // towards by their weight.
                if (additive)
                    human::AddHumanPoseLayerMasked(*output.m_Pose, *own->m_Pose, mask, weight);
                else
                    human::BlendHumanPoseMasked(*output.m_Pose, *own->m_Pose, mask, weight);
            }
            output.m_HasHumanPose = output.m_HasHumanPose || own->m_HasHumanPose;
        }
    }
    DestroyValueArray(below, temporary);
}

void AnimationLayerMixerPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                                     const AnimationEvaluationInput& input,
                                                     AnimationEvaluationOutput& output)
{
    Evaluate<true>(constant, input, output);
}

void AnimationLayerMixerPlayable::EvaluateAnimation(const AnimationEvaluationConstant& constant,
                                                    const AnimationEvaluationInput& input,
                                                    AnimationEvaluationOutput& output)
{
    Evaluate<false>(constant, input, output);
}

// Visits the layers itself, so that one whose weight is zero passes no events on. Weights multiply
// on the way down: an input at 0.5 under a mixer at 0.8 gets 0.4.
void AnimationLayerMixerPlayable::ProcessEvents(AnimationEventList& events, float weight)
{
    for (int32_t i = 0; i < GetInputCount() && i < GetLayerCount(); ++i)
    {
        AnimationPlayable* playable = IsConnectedPlayable(GetInput(i)) ? GetEffectiveInput(i) : nullptr;
        if (playable != nullptr && m_Layers[i].m_Weight > 0.0f)
            playable->ProcessEvents(events, GetInputWeight(i) * weight);
    }
}

// --- pose -----------------------------------------------------------------------------------------

AnimationPosePlayable::~AnimationPosePlayable()
{
    DeallocateBindings();
}

void AnimationPosePlayable::AllocateBindings(const AnimationEvaluationConstant& constant)
{
    // A store that already exists is kept, along with the pose in it.
    if (!m_Bound && m_Stored == nullptr)
        m_Stored = CreateAnimationEvaluationOutput(constant, m_Allocator);
    AnimationPlayable::AllocateBindings(constant);
}

void AnimationPosePlayable::DeallocateBindings()
{
    DestroyAnimationEvaluationOutput(m_Stored, m_Allocator);
    // Cleared so that evaluation and capture see that there is no store. The captured pose is gone
    // after this, and a new binding starts from the defaults.
    m_Stored = nullptr;
    AnimationPlayable::DeallocateBindings();
}

void AnimationPosePlayable::CapturePoses(const AnimationEvaluationConstant& constant,
                                         const AnimationEvaluationOutput& evaluated)
{
    // A request is served once. While there is no store it stays pending, and the first capture
    // after binding fulfils it.
    if (m_CaptureRequested && m_Stored != nullptr)
    {
        CopyAnimationEvaluationOutput(constant, evaluated, *m_Stored);
        m_CaptureRequested = false;
    }
    AnimationPlayable::CapturePoses(constant, evaluated);
}

void AnimationPosePlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                               const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (m_Stored == nullptr)
        return;
    if (output.m_Motion != nullptr && m_Stored->m_Motion != nullptr)
        CopyMotionOutput(*output.m_Motion, *m_Stored->m_Motion, constant.m_HasRootMotion, constant.m_IsHuman,
                         constant.m_HumanMask);
    // The flags are copied as captured, so values not written then do not count as written now.
    // The animation pass instead marks all of them.
    if (constant.m_HasBoundValues && output.m_Values != nullptr && m_Stored->m_Values != nullptr)
    {
        ValueArrayCopy(*m_Stored->m_Values, *output.m_Values);
        ValueArrayMaskCopy(*m_Stored->m_Written, *output.m_Written);
    }
    if (input.m_WantsPose && output.m_Pose != nullptr && m_Stored->m_Pose != nullptr)
        *output.m_Pose = *m_Stored->m_Pose;
    // Follows what the animator wants, not whether the captured output had root motion.
    output.m_HasRootMotion = constant.m_HasRootMotion;
}

void AnimationPosePlayable::EvaluateAnimation(const AnimationEvaluationConstant& constant,
                                              const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (m_Stored == nullptr || output.m_Values == nullptr)
        return;
    if (m_Stored->m_Values != nullptr)
    {
        ValueArrayCopy(*m_Stored->m_Values, *output.m_Values);
        // The stored pose counts as complete, so every value is marked written and a mixer above
        // weighs them all.
        ValueArrayMaskFill(*output.m_Written, true);
    }
    else if (const ValueArray* defaults = EvaluationValueSource(constant, input))
        ValueArrayCopy(*defaults, *output.m_Values);
    if (constant.m_IsHuman && output.m_Pose != nullptr && m_Stored->m_Pose != nullptr)
    {
        *output.m_Pose = *m_Stored->m_Pose;
        // Set even if the captured output had no human pose flag, because a layer mixer blends a
        // pose only when this is true.
        output.m_HasHumanPose = true;
        output.m_PoseWritten = m_Written;
    }
}
