/*
 * Creates and releases the records one animator needs to play a state machine, and answers lookups
 * on the machine's constant: a state by hash, the running transition, a state's blend tree. The
 * scratch is a tree of separate blocks, with a workspace owning a buffer set that owns one input,
 * output and weight workspace per motion set. Sizes come from the constant, so a workspace fits
 * only machines with no more motion sets and no larger blend trees than the one it was built for.
 * Creation either completes or releases what it had and returns null.
 */
#include "Modules/Animation/Motivra/Controller/StateMachine.h"

#include "Modules/Animation/Motivra/Controller/RuntimeBlocks.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"

namespace motivra
{

using memory::Allocator;

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, Allocator& allocator)
{
    StateMachineMemory* memory = NewRuntimeRecord<StateMachineMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    // The machine starts in its default state. The other fields keep the record's defaults, among
    // them a transition index of -1, so GetActiveTransition returns null for a new memory.
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    if (!OffsetPtrArrayResize(memory->m_MotionSetCount, memory->m_MotionSetAutoWeightArray, constant.m_MotionSetCount,
                              &allocator))
    {
        DestroyStateMachineMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, Allocator& allocator)
{
    if (memory == nullptr)
        return;
    ReleaseBlock(memory->m_MotionSetAutoWeightArray.Get(), allocator);
    ReleaseRuntimeRecord(memory, allocator);
}

StateMachineOutput* CreateStateMachineOutput(Allocator& allocator)
{
    return NewRuntimeRecord<StateMachineOutput>(allocator);
}

void DestroyStateMachineOutput(StateMachineOutput* output, Allocator& allocator)
{
    // The m_Mixers array is not freed with the output; the playable that set it keeps charge of
    // it.
    ReleaseRuntimeRecord(output, allocator);
}

BlendTreeInput* CreateBlendTreeInput(Allocator& allocator)
{
    return NewRuntimeRecord<BlendTreeInput>(allocator);
}

void DestroyBlendTreeInput(BlendTreeInput* input, Allocator& allocator)
{
    ReleaseRuntimeRecord(input, allocator);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, Allocator& allocator)
{
    BlendTreeOutput* output = NewRuntimeRecord<BlendTreeOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    if (!NewBlock(output->m_Leaves, capacity, allocator))
    {
        DestroyBlendTreeOutput(output, allocator);
        return nullptr;
    }
    // This is the capacity, not the number of leaves written by an evaluation.
    output->m_Count = capacity;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, Allocator& allocator)
{
    if (output == nullptr)
        return;
    ReleaseBlock(output->m_Leaves, allocator);
    ReleaseRuntimeRecord(output, allocator);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t capacity, Allocator& allocator)
{
    BlendTreeWorkspace* workspace = NewRuntimeRecord<BlendTreeWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    // The chain stops at the first failed buffer. That one and those after it are still null, so
    // the destroy function frees just the ones obtained.
    if (!NewBlock(workspace->m_NodeWeights, capacity, allocator) ||
        !NewBlock(workspace->m_ChildWeights, capacity, allocator) ||
        !NewBlock(workspace->m_Indices, capacity, allocator) || !NewBlock(workspace->m_Points, capacity, allocator))
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    workspace->m_Capacity = capacity;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    ReleaseBlock(workspace->m_Points, allocator);
    ReleaseBlock(workspace->m_Indices, allocator);
    ReleaseBlock(workspace->m_ChildWeights, allocator);
    ReleaseBlock(workspace->m_NodeWeights, allocator);
    ReleaseRuntimeRecord(workspace, allocator);
}

uint32_t LargestBlendTreeNodeCount(const StateMachineConstant& constant)
{
    // Takes the maximum over every state and motion set, skipping sets where a state has no tree.
    // Trees of 3, 7 and 5 nodes give 7; a machine with no trees gives 0, for which the weight
    // buffers are left null.
    uint32_t largest = 0;
    for (uint32_t s = 0; s < constant.m_StateCount; ++s)
        for (uint32_t set = 0; set < constant.m_MotionSetCount; ++set)
            if (const BlendTreeConstant* tree = GetStateBlendTree(*constant.m_StateConstantArray[s], set))
                largest = tree->m_NodeCount > largest ? tree->m_NodeCount : largest;
    return largest;
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t leafCapacity,
                                                   Allocator& allocator)
{
    StateMachineWorkspace* workspace = NewRuntimeRecord<StateMachineWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    BlendTreeBufferSet* buffers = NewRuntimeRecord<BlendTreeBufferSet>(allocator);
    // Attached before the null test, so the failure path below finds the buffer set through the
    // workspace.
    workspace->m_BlendTreeBuffers = buffers;
    const uint32_t sets = constant.m_MotionSetCount;
    // The weight buffers are always sized from the constant, while the leaf arrays take the
    // caller's leafCapacity. With 2 motion sets, a capacity of 5 and a largest tree of 7 nodes,
    // there are two outputs of 5 leaves and two workspaces of 7 entries.
    const uint32_t nodes = LargestBlendTreeNodeCount(constant);
    bool complete = buffers != nullptr && NewBlock(buffers->m_Inputs, sets, allocator) &&
                    NewBlock(buffers->m_Outputs, sets, allocator) && NewBlock(buffers->m_Workspaces, sets, allocator);
    if (complete)
    {
        // Set only when all three arrays exist, since the destroy loop indexes each of them up to
        // this count. After an earlier failure it stays 0 and the loop does nothing.
        buffers->m_Count = sets;
        for (uint32_t i = 0; i < sets && complete; ++i)
        {
            // All three are stored before being tested. If one is null, the others of this set are
            // released with the earlier sets, and the slots not reached are null from NewBlock.
            buffers->m_Inputs[i] = CreateBlendTreeInput(allocator);
            buffers->m_Outputs[i] = CreateBlendTreeOutput(leafCapacity, allocator);
            buffers->m_Workspaces[i] = CreateBlendTreeWorkspace(nodes, allocator);
            complete = buffers->m_Inputs[i] != nullptr && buffers->m_Outputs[i] != nullptr &&
                       buffers->m_Workspaces[i] != nullptr;
        }
    }
    if (!complete)
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    if (BlendTreeBufferSet* buffers = workspace->m_BlendTreeBuffers)
    {
        // What the slots point to has to go before DestroyThreeArrayRecord frees the arrays
        // holding the pointers.
        for (uint32_t i = 0; i < buffers->m_Count; ++i)
        {
            DestroyBlendTreeInput(buffers->m_Inputs[i], allocator);
            DestroyBlendTreeOutput(buffers->m_Outputs[i], allocator);
            DestroyBlendTreeWorkspace(buffers->m_Workspaces[i], allocator);
        }
        DestroyThreeArrayRecord(buffers, allocator);
    }
    ReleaseRuntimeRecord(workspace, allocator);
}

void DestroyThreeArrayRecord(BlendTreeBufferSet* record, Allocator& allocator)
{
    if (record == nullptr)
        return;
    ReleaseBlock(record->m_Workspaces, allocator);
    ReleaseBlock(record->m_Outputs, allocator);
    ReleaseBlock(record->m_Inputs, allocator);
    ReleaseRuntimeRecord(record, allocator);
}

void RegisterStateConstantRename()
{
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
}

int32_t FindStateIndexById(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateCount; ++i)
    {
        const StateConstant& state = *constant.m_StateConstantArray[i];
        // State order decides, not the kind of hash: if state 0 matches by name and state 2 by
        // full path, the result is 0.
        if (state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id)
            return int32_t(i);
    }
    return -1;
}

const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    // Tested before the source, because a source of -1 also occurs with no transition running and
    // would otherwise index the any-state list with -1.
    if (memory.m_TransitionIndex == -1)
        return nullptr;
    // The transition index counts within the list chosen by the source. Index 2 with source -1 is
    // the third any-state transition; index 2 with source 4 is the third transition of state 4.
    // Both indices must belong to this same constant, as they are used without a range check.
    if (memory.m_TransitionSourceStateIndex == -1)
        return constant.m_AnyStateTransitionConstantArray[memory.m_TransitionIndex].Get();
    const StateConstant& source = *constant.m_StateConstantArray[memory.m_TransitionSourceStateIndex];
    return source.m_TransitionConstantArray[memory.m_TransitionIndex].Get();
}

const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSetIndex)
{
    if (motionSetIndex >= state.m_BlendTreeIndexCount)
        return nullptr;
    // The lookup has two steps: the motion set selects a slot, and the slot selects the tree. With
    // slots 0, -1, 1 and two trees, set 0 gives tree 0, set 1 gives null, set 2 gives tree 1, and
    // set 3 has already returned null above.
    const int32_t slot = state.m_BlendTreeConstantIndexArray[motionSetIndex];
    // The sign is tested first, so the cast for the upper bound sees only non-negative slots.
    if (slot < 0 || uint32_t(slot) >= state.m_BlendTreeCount)
        return nullptr;
    return state.m_BlendTreeConstantArray[slot].Get();
}

} // namespace motivra
