/*
 * Frees controller constants block by block, from the innermost arrays outwards, because the
 * pointer to a block is stored inside the record that is freed after it. The function for a whole
 * controller first follows the pointers from machine to state to tree, then hands each record to
 * its own destroy function and leaves the root for last.
 */
#include "Modules/Animation/Motivra/Controller/ConstantRelease.h"

#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

namespace motivra
{

using memory::Allocator;

namespace
{

// Clearing the pointer after the release makes a second call on the same block do nothing.
template <class T> void ReleaseOwnedBlock(OffsetPtr<T>& block, Allocator& allocator)
{
    if (!block.IsNull())
        allocator.Deallocate(block.Get());
    block.Set(nullptr);
}

// The first record of a pointer array, or null if the array is empty, unset or starts with a null
// entry; the tests run in that order so that array[0] is read only when it exists.
template <class T> T* FirstOf(const OffsetPtr<OffsetPtr<T>>& array, uint32_t count)
{
    return count == 0 || array.IsNull() || array[0].IsNull() ? nullptr : array[0].Get();
}

// The three blend records are released after the arrays they point to, and the node itself last.
// Whichever records are null are skipped, so the blend type need not be looked at.
void DestroyBlendTreeNode(BlendTreeNodeConstant* node, Allocator& allocator)
{
    if (node == nullptr)
        return;
    ReleaseOwnedBlock(node->m_ChildIndices, allocator);
    if (Blend1dDataConstant* data = node->m_Blend1dData.IsNull() ? nullptr : node->m_Blend1dData.Get())
        ReleaseOwnedBlock(data->m_ChildThresholdArray, allocator);
    if (Blend2dDataConstant* data = node->m_Blend2dData.IsNull() ? nullptr : node->m_Blend2dData.Get())
    {
        ReleaseOwnedBlock(data->m_ChildPositionArray, allocator);
        ReleaseOwnedBlock(data->m_ChildMagnitudeArray, allocator);
        ReleaseOwnedBlock(data->m_ChildPairVectorArray, allocator);
        ReleaseOwnedBlock(data->m_ChildPairAvgMagInvArray, allocator);
        // The neighbour lists lie in the array by value: each one's index array is a block of its
        // own, but the lists themselves go with the single release that follows.
        if (!data->m_ChildNeighborListArray.IsNull())
            for (uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
                ReleaseOwnedBlock(data->m_ChildNeighborListArray[i].m_NeighborArray, allocator);
        ReleaseOwnedBlock(data->m_ChildNeighborListArray, allocator);
    }
    if (BlendDirectDataConstant* data = node->m_BlendDirectData.IsNull() ? nullptr : node->m_BlendDirectData.Get())
        ReleaseOwnedBlock(data->m_ChildBlendEventIDArray, allocator);
    ReleaseOwnedBlock(node->m_Blend1dData, allocator);
    ReleaseOwnedBlock(node->m_Blend2dData, allocator);
    ReleaseOwnedBlock(node->m_BlendDirectData, allocator);
    allocator.Deallocate(node);
}

} // namespace

void DestroyBlendTreeConstant(BlendTreeConstant* tree, Allocator& allocator)
{
    if (tree == nullptr)
        return;
    if (!tree->m_NodeArray.IsNull())
        for (uint32_t i = 0; i < tree->m_NodeCount; ++i)
            if (!tree->m_NodeArray[i].IsNull())
                DestroyBlendTreeNode(tree->m_NodeArray[i].Get(), allocator);
    ReleaseOwnedBlock(tree->m_NodeArray, allocator);
    allocator.Deallocate(tree);
}

// Frees the state's pointer arrays without following their entries, so the trees must already be
// gone or be reachable by another way.
void DestroyStateConstant(StateConstant* state, Allocator& allocator)
{
    if (state == nullptr)
        return;
    ReleaseOwnedBlock(state->m_TransitionConstantArray, allocator);
    ReleaseOwnedBlock(state->m_BlendTreeConstantIndexArray, allocator);
    ReleaseOwnedBlock(state->m_BlendTreeConstantArray, allocator);
    allocator.Deallocate(state);
}

void DestroyStateMachineConstant(StateMachineConstant* machine, Allocator& allocator)
{
    if (machine == nullptr)
        return;
    ReleaseOwnedBlock(machine->m_StateConstantArray, allocator);
    ReleaseOwnedBlock(machine->m_AnyStateTransitionConstantArray, allocator);
    ReleaseOwnedBlock(machine->m_SelectorStateConstantArray, allocator);
    allocator.Deallocate(machine);
}

void DestroyLayerConstant(LayerConstant* layer, Allocator& allocator)
{
    if (layer == nullptr)
        return;
    // The mask's data pointer is stored in the mask, so it has to be used before the mask is
    // released.
    if (!layer->m_SkeletonMask.IsNull())
        ReleaseOwnedBlock(layer->m_SkeletonMask->m_Data, allocator);
    ReleaseOwnedBlock(layer->m_SkeletonMask, allocator);
    allocator.Deallocate(layer);
}

// Handles the first entry of each pointer array and no others. The state pointer is fetched before
// anything is freed, since it can be reached only through the machine. Any step may find null,
// which the destroy functions for tree, state, machine and layer accept.
void DestroyMinimalControllerConstant(ControllerConstant* constant, Allocator& allocator)
{
    if (constant == nullptr)
        return;
    StateMachineConstant* machine = FirstOf(constant->m_StateMachineArray, constant->m_StateMachineCount);
    StateConstant* state = machine == nullptr ? nullptr : FirstOf(machine->m_StateConstantArray, machine->m_StateCount);
    if (state != nullptr)
        DestroyBlendTreeConstant(FirstOf(state->m_BlendTreeConstantArray, state->m_BlendTreeCount), allocator);
    DestroyStateConstant(state, allocator);
    DestroyStateMachineConstant(machine, allocator);
    DestroyLayerConstant(FirstOf(constant->m_LayerArray, constant->m_LayerCount), allocator);
    DestroyValueArray(constant->m_DefaultValues.IsNull() ? nullptr : constant->m_DefaultValues.Get(), allocator);
    DestroyValueArrayConstant(constant->m_Values.IsNull() ? nullptr : constant->m_Values.Get(), allocator);
    DestroyControllerConstantRoot(constant, allocator);
}

} // namespace motivra
