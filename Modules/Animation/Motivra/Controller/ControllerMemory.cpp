/*
 * Builds and releases what an animator holds for a controller: the memory kept between frames, the
 * scratch of an evaluation, the per-layer state requests and the avatar's own record. The builders
 * read the constant for its counts and defaults and leave it unchanged. A builder attaches its
 * blocks to the record as it goes, so when an allocation fails it can pass the partly built record
 * to the matching destroy function and return null. This works because the record's counts and
 * pointers start at zero or null and the release helpers skip null. Building and releasing must
 * use the same allocator.
 */
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"

#include "Modules/Animation/Motivra/Controller/RuntimeBlocks.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

namespace motivra
{

using memory::Allocator;

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, Allocator& allocator)
{
    ControllerMemory* memory = NewRuntimeRecord<ControllerMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    // A controller without parameter descriptions still gets a value array, built from this empty
    // description, so every completed memory has m_Values set.
    const ValueArrayConstant empty;
    const ValueArrayConstant& values = constant.m_Values.IsNull() ? empty : *constant.m_Values;
    ValueArray* current = CreateValueArray(values, allocator);
    memory->m_Values.Set(current);
    bool complete =
        current != nullptr &&
        OffsetPtrArrayResize(memory->m_StateMachineCount, memory->m_StateMachineMemory, constant.m_StateMachineCount,
                             &allocator) &&
        OffsetPtrArrayResize(memory->m_LayerCount, memory->m_LayerWeights, constant.m_LayerCount, &allocator);
    if (complete)
    {
        // The stored defaults overwrite the freshly created values; without stored defaults the
        // values stay as CreateValueArray left them.
        if (!constant.m_DefaultValues.IsNull())
            ValueArrayCopy(*constant.m_DefaultValues, *current);
        for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
            memory->m_LayerWeights[i] = constant.m_LayerArray[i]->m_DefaultWeight;
        for (uint32_t i = 0; i < memory->m_StateMachineCount && complete; ++i)
        {
            // The result is stored before it is tested, and the loop ends at the first null. The
            // destroy call then visits all the slots, including those never reached, and relies on
            // them being null.
            memory->m_StateMachineMemory[i].Set(CreateStateMachineMemory(*constant.m_StateMachineArray[i], allocator));
            complete = !memory->m_StateMachineMemory[i].IsNull();
        }
    }
    if (!complete)
    {
        DestroyControllerMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The machine memories go before the array that points to them, and the record goes last
    // because its offset pointers are read until then.
    for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
    if (!memory->m_Values.IsNull())
        DestroyValueArray(memory->m_Values.Get(), allocator);
    ReleaseBlock(memory->m_LayerWeights.Get(), allocator);
    ReleaseBlock(memory->m_StateMachineMemory.Get(), allocator);
    ReleaseRuntimeRecord(memory, allocator);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, Allocator& allocator)
{
    ControllerWorkspace* workspace = NewRuntimeRecord<ControllerWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    const uint32_t machines = constant.m_StateMachineCount;
    // One motion-set scratch buffer serves the whole controller, so it is sized for the machine
    // with the most sets: machines with 1, 3 and 2 sets give 3 entries.
    uint32_t largestSetCount = 0;
    for (uint32_t i = 0; i < machines; ++i)
        if (constant.m_StateMachineArray[i]->m_MotionSetCount > largestSetCount)
            largestSetCount = constant.m_StateMachineArray[i]->m_MotionSetCount;
    // Counts one scratch byte per bool or trigger parameter. A float, a bool and a trigger give 2.
    uint32_t boolCount = 0;
    if (!constant.m_Values.IsNull())
        for (uint32_t i = 0; i < constant.m_Values->m_Count; ++i)
        {
            const uint32_t type = constant.m_Values->m_ValueArray[i].m_Type;
            boolCount += type == kBoolType || type == kTriggerType ? 1u : 0u;
        }
    bool complete = NewBlock(workspace->m_StateMachineWorkspace, machines, allocator) &&
                    NewBlock(workspace->m_StateMachineOutput, machines, allocator) &&
                    NewBlock(workspace->m_MotionSetScratch, largestSetCount, allocator) &&
                    NewBlock(workspace->m_BoolScratch, boolCount, allocator);
    if (complete)
    {
        // The count is set only once both pointer arrays exist. If a block above failed it is
        // still 0, and the destroy function does not index an array that may be null.
        workspace->m_StateMachineCount = int32_t(machines);
        for (uint32_t i = 0; i < machines && complete; ++i)
        {
            const StateMachineConstant& machine = *constant.m_StateMachineArray[i];
            // The largest tree's node count is passed as the leaf capacity, so each motion set has
            // room for one leaf per node.
            workspace->m_StateMachineWorkspace[i] =
                CreateStateMachineWorkspace(machine, LargestBlendTreeNodeCount(machine), allocator);
            workspace->m_StateMachineOutput[i] = CreateStateMachineOutput(allocator);
            complete =
                workspace->m_StateMachineWorkspace[i] != nullptr && workspace->m_StateMachineOutput[i] != nullptr;
        }
    }
    if (!complete)
    {
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (int32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i], allocator);
        DestroyStateMachineOutput(workspace->m_StateMachineOutput[i], allocator);
    }
    ReleaseBlock(workspace->m_MotionSetScratch, allocator);
    ReleaseBlock(workspace->m_BoolScratch, allocator);
    ReleaseBlock(workspace->m_StateMachineOutput, allocator);
    ReleaseBlock(workspace->m_StateMachineWorkspace, allocator);
    ReleaseRuntimeRecord(workspace, allocator);
}

ControllerInput* CreateControllerInput(const ControllerConstant& constant, Allocator& allocator)
{
    ControllerInput* input = NewRuntimeRecord<ControllerInput>(allocator);
    if (input == nullptr)
        return nullptr;
    // One request per layer. With 0 layers the pointer stays null and the input is still a
    // success.
    if (!NewBlock(input->m_GotoStateRequests, constant.m_LayerCount, allocator))
    {
        DestroyControllerInput(input, allocator);
        return nullptr;
    }
    return input;
}

void DestroyControllerInput(ControllerInput* input, Allocator& allocator)
{
    if (input == nullptr)
        return;
    ReleaseBlock(input->m_GotoStateRequests, allocator);
    ReleaseRuntimeRecord(input, allocator);
}

void DestroyControllerConstantRoot(ControllerConstant* constant, Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // Only the arrays of pointers are freed, not what they point to. Both are reached through the
    // record, so the record has to be freed after them.
    if (!constant->m_LayerArray.IsNull())
        allocator.Deallocate(constant->m_LayerArray.Get());
    if (!constant->m_StateMachineArray.IsNull())
        allocator.Deallocate(constant->m_StateMachineArray.Get());
    allocator.Deallocate(constant);
}

AvatarMemory* CreateAvatarMemory(Allocator& allocator)
{
    return NewRuntimeRecord<AvatarMemory>(allocator);
}

void DestroyAvatarMemory(AvatarMemory* memory, Allocator& allocator)
{
    ReleaseRuntimeRecord(memory, allocator);
}

void ClearAvatarFirstEval(AvatarMemory& memory, float deltaTime)
{
    // The flag can only go from true to false here: a pending first evaluation survives a step of
    // 0, while a step of 0.016 clears it and a later step of 0 does not bring it back.
    memory.m_FirstEval = memory.m_FirstEval && deltaTime == 0.0f;
}

} // namespace motivra
