/*
 * Prepares a controller constant for use: one function rewrites the clip identifiers in a state's
 * blend trees into clip indices, the other checks the whole constant and changes nothing. The
 * check descends from layers and machines through states, transitions and selectors to the blend
 * tree nodes, then compares the value descriptions with the default values. It stops at the first
 * failure. Clip ids are tested as indices, so identifiers have to be resolved before validation.
 */
#include "Modules/Animation/Motivra/Controller/Controller.h"

namespace motivra
{

// Each leaf info covers a run of clip indices that starts at m_IndexOffset: an identifier found at
// position 1 of an info with offset 3 becomes 4. An identifier found nowhere stays as it is, and
// if several entries match, the last one wins. It should run once per state, since a second run
// would look up the new indices as if they were identifiers.
void ResolveLeafClipIndices(StateConstant& state, const LeafInfoConstant* leafInfo, uint32_t leafInfoCount)
{
    if (leafInfo == nullptr)
        return;
    for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
    {
        const BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
        if (tree == nullptr)
            continue;
        for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
        {
            BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            // Kept in a local because the loops write m_ClipID; comparing against the field could
            // match an index just written.
            const uint32_t identifier = node->m_ClipID;
            for (uint32_t k = 0; k < leafInfoCount; ++k)
                for (uint32_t l = 0; l < leafInfo[k].m_IDCount; ++l)
                    if (leafInfo[k].m_IDArray[l] == identifier)
                        node->m_ClipID = leafInfo[k].m_IndexOffset + l;
        }
    }
}

namespace
{

// A destination is either a state index or a selector index raised by kSelectorStateEncoding. With
// 3 selectors, the encoding plus 2 passes and the encoding plus 3 fails.
bool ValidDestination(uint32_t destination, const StateMachineConstant& machine)
{
    if (IsSelectorDestination(destination))
        return destination - kSelectorStateEncoding < machine.m_SelectorStateCount;
    return destination < machine.m_StateCount;
}

// An unset array is accepted when the count is 0; otherwise the array and each entry must be set,
// which lets callers dereference the entries.
template <class T> bool AllSet(const OffsetPtr<OffsetPtr<T>>& array, uint32_t count)
{
    if (count != 0 && array.IsNull())
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (array[i].IsNull())
            return false;
    return true;
}

bool ValidTransitions(const OffsetPtr<OffsetPtr<TransitionConstant>>& transitions, uint32_t count,
                      const StateMachineConstant& machine)
{
    if (!AllSet(transitions, count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& transition = *transitions[i];
        if (!ValidDestination(transition.m_DestinationState, machine) ||
            !AllSet(transition.m_ConditionConstantArray, transition.m_ConditionCount))
            return false;
    }
    return true;
}

// The weight functions loop up to the node's own child count, so a data record may hold more
// entries than that but not fewer. A node without children passes with whatever blend type it has,
// since evaluation never reaches its blend data.
bool ValidBlendData(const BlendTreeNodeConstant& node)
{
    const uint32_t children = node.m_ChildCount;
    if (children == 0)
        return true;
    switch (node.m_BlendType)
    {
    case kBlendSimple1D:
        return !node.m_Blend1dData.IsNull() && node.m_Blend1dData->m_ChildCount >= children;
    case kBlendSimpleDirectional2D:
    case kBlendFreeformCartesian2D:
        return !node.m_Blend2dData.IsNull() && node.m_Blend2dData->m_ChildCount >= children;
    case kBlendFreeformDirectional2D:
    {
        if (node.m_Blend2dData.IsNull())
            return false;
        const Blend2dDataConstant& data = *node.m_Blend2dData;
        // Computed in 64 bits: 65536 children would give 2^32 pairs, which wraps to 0 in 32 bits
        // and would let empty tables pass.
        const uint64_t pairs = uint64_t(children) * children;
        if (data.m_ChildCount < children || data.m_ChildMagnitudeCount < children || data.m_ChildPairCount < pairs ||
            data.m_ChildPairAvgMagInvCount < pairs || data.m_ChildNeighborListCount < children)
            return false;
        // Neighbour entries are used as child indices into the points, the positions and the pair
        // tables, so each must name a child of this node.
        for (uint32_t i = 0; i < children; ++i)
            for (uint32_t k = 0; k < data.m_ChildNeighborListArray[i].m_Count; ++k)
                if (data.m_ChildNeighborListArray[i].m_NeighborArray[k] >= children)
                    return false;
        return true;
    }
    case kBlendDirect:
        return !node.m_BlendDirectData.IsNull() && node.m_BlendDirectData->m_ChildCount >= children;
    default:
        return false;
    }
}

// Every child comes after its parent (so the weights flow from node 0 down in one pass and no node is
// its own descendant), inside the list.
bool ValidBlendTree(const BlendTreeConstant& tree, uint32_t clipCount)
{
    if (!AllSet(tree.m_NodeArray, tree.m_NodeCount))
        return false;
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[n];
        // kNoClip marks a node that plays no clip and is exempt from the range test.
        if (node.m_ClipID != kNoClip && node.m_ClipID >= clipCount)
            return false;
        for (uint32_t c = 0; c < node.m_ChildCount; ++c)
            if (node.m_ChildIndices[c] <= n || node.m_ChildIndices[c] >= tree.m_NodeCount)
                return false;
        if (!ValidBlendData(node))
            return false;
    }
    return true;
}

// The index array needs an entry for each motion set of the machine. An entry is a position in the
// state's tree list or -1 for no tree: with 2 trees, -1, 0 and 1 pass, while -2 and 2 fail.
bool ValidState(const StateConstant& state, const StateMachineConstant& machine, uint32_t clipCount)
{
    if (!ValidTransitions(state.m_TransitionConstantArray, state.m_TransitionCount, machine))
        return false;
    if (state.m_BlendTreeIndexCount < machine.m_MotionSetCount ||
        !AllSet(state.m_BlendTreeConstantArray, state.m_BlendTreeCount))
        return false;
    for (uint32_t i = 0; i < state.m_BlendTreeIndexCount; ++i)
    {
        const int32_t slot = state.m_BlendTreeConstantIndexArray[i];
        if (slot < -1 || (slot >= 0 && uint32_t(slot) >= state.m_BlendTreeCount))
            return false;
    }
    for (uint32_t i = 0; i < state.m_BlendTreeCount; ++i)
        if (!ValidBlendTree(*state.m_BlendTreeConstantArray[i], clipCount))
            return false;
    return true;
}

bool ValidStateMachine(const StateMachineConstant& machine, uint32_t clipCount)
{
    if (!AllSet(machine.m_StateConstantArray, machine.m_StateCount) ||
        !AllSet(machine.m_SelectorStateConstantArray, machine.m_SelectorStateCount))
        return false;
    // A machine without states has nothing its default could name, so the default is tested only
    // when there are states.
    if (machine.m_StateCount != 0 && machine.m_DefaultState >= machine.m_StateCount)
        return false;
    if (!ValidTransitions(machine.m_AnyStateTransitionConstantArray, machine.m_AnyStateTransitionCount, machine))
        return false;
    for (uint32_t i = 0; i < machine.m_StateCount; ++i)
        if (!ValidState(*machine.m_StateConstantArray[i], machine, clipCount))
            return false;
    for (uint32_t i = 0; i < machine.m_SelectorStateCount; ++i)
    {
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[i];
        if (!AllSet(selector.m_TransitionConstantArray, selector.m_TransitionCount))
            return false;
        // Selector transitions are a record type of their own, with their own destination field,
        // so ValidTransitions cannot take them; the rules are the same.
        for (uint32_t t = 0; t < selector.m_TransitionCount; ++t)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[t];
            if (!ValidDestination(transition.m_Destination, machine) ||
                !AllSet(transition.m_ConditionConstantArray, transition.m_ConditionCount))
                return false;
        }
    }
    return true;
}

// How many default values exist for a type. Bools and triggers share one array and so one count.
uint32_t CountOfKind(const ValueArray& values, uint32_t type)
{
    switch (type)
    {
    case kFloatType:
        return values.m_FloatCount;
    case kInt32Type:
        return values.m_IntCount;
    case kBoolType:
    case kTriggerType:
        return values.m_BoolCount;
    case kPositionType:
        return values.m_PositionCount;
    case kQuaternionType:
        return values.m_QuaternionCount;
    case kScaleType:
        return values.m_ScaleCount;
    default:
        return UINT32_MAX; // not held anywhere: nothing to index
    }
}

} // namespace

bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount)
{
    if (!AllSet(constant.m_LayerArray, constant.m_LayerCount) ||
        !AllSet(constant.m_StateMachineArray, constant.m_StateMachineCount))
        return false;
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        // The machine index is tested first because the motion set test uses it to reach the
        // machine.
        const LayerConstant& layer = *constant.m_LayerArray[i];
        if (layer.m_StateMachineIndex >= constant.m_StateMachineCount ||
            layer.m_StateMachineMotionSetIndex >=
                constant.m_StateMachineArray[layer.m_StateMachineIndex]->m_MotionSetCount)
            return false;
    }
    // Every motion set of a machine is a layer's (the machine's own or a synchronised one), so a
    // count above the layers' comes from damaged data: the runtime would size arrays by it.
    const uint32_t motionSetLimit = constant.m_LayerCount > 1 ? constant.m_LayerCount : 1;
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
        if (constant.m_StateMachineArray[i]->m_MotionSetCount > motionSetLimit ||
            !ValidStateMachine(*constant.m_StateMachineArray[i], clipCount))
            return false;
    // Without value descriptions there are no indices to check, so missing default values are
    // acceptable.
    if (!constant.m_Values.IsNull() && constant.m_Values->m_Count != 0)
    {
        if (constant.m_DefaultValues.IsNull())
            return false;
        // The runtime's value arrays hold one slot per description of a kind (bools and triggers
        // together), so an index must lie below that count as well as below the defaults'.
        const ValueArrayConstant& values = *constant.m_Values;
        uint32_t described[kLastType + 1] = {};
        for (uint32_t i = 0; i < values.m_Count; ++i)
        {
            const uint32_t type =
                values.m_ValueArray[i].m_Type == kTriggerType ? kBoolType : values.m_ValueArray[i].m_Type;
            // Types come from the data and may exceed the table, so larger ones are not counted.
            if (type <= kLastType)
                ++described[type];
        }
        for (uint32_t i = 0; i < values.m_Count; ++i)
        {
            const ValueConstant& value = values.m_ValueArray[i];
            const uint32_t count = CountOfKind(*constant.m_DefaultValues, value.m_Type);
            const uint32_t type = value.m_Type == kTriggerType ? kBoolType : value.m_Type;
            // The sentinel test comes first, so described is not indexed with a type that
            // CountOfKind does not know. With two bools and one trigger, described is 3 for both
            // kinds: index 2 passes if the defaults hold at least 3 bools, and index 3 fails even
            // if they hold more.
            if (count != UINT32_MAX && (value.m_Index >= count || value.m_Index >= described[type]))
                return false;
        }
    }
    return true;
}

} // namespace motivra
