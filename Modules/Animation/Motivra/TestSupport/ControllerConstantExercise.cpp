/*
 * Decodes a controller from raw bytes, validates it and drives its state machines through 60
 * rounds of changing parameters. The bytes after the selector are copied to a temporary array and
 * read into a constant whose data is allocated from an arena. Validation comes before the memory
 * and workspace are created, since the rounds index straight into the constant's arrays. In each
 * round the parameters are set once in a value array that all machines share, then the machines
 * run in index order, each with its own memory, workspace and output.
 */
#include "Modules/Animation/Motivra/TestSupport/ControllerConstantExercise.h"

#include "Modules/Animation/Motivra/Controller/BlendTreeWeights.h"
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Motivra/Controller/Transitions.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"
#include "Modules/Animation/Motivra/TestSupport/BlobTransferChecks.h"

namespace motivra::testing
{

namespace
{

// One round of one machine: the current state's and the any-state transitions, then the current
// state's blend trees. A started transition completes at once.
void RunMachineRound(const StateMachineConstant& machine, const ControllerConstant& constant, uint32_t round,
                     ValueArray& values, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                     StateMachineOutput& output)
{
    // Without a state, the current state index below would have nothing to refer to.
    if (machine.m_StateCount == 0)
        return;
    GotoStateRequest request;
    StateMachineInput input;
    input.m_Values = &values;
    input.m_GotoState = &request;
    // Time advances by 0.05 a round: round 1 passes 0.05 and 0, round 60 passes 3 and 2.95.
    const TransitionTiming timing{&values, float(round) / 20.0f, float(round - 1) / 20.0f};
    const ConditionContext context{constant.m_Values.Get()};
    TransitionResult result;
    const StateConstant& state = *machine.m_StateConstantArray[memory.m_CurrentStateIndex];
    // Any-state transitions go first, with -1 in place of a source state. The short circuit means
    // the current state's own transitions are tried only when none of those started.
    const bool started =
        EvaluateTransitions(machine.m_AnyStateTransitionConstantArray.Get(), machine.m_AnyStateTransitionCount, timing,
                            result, context, machine, input, output, memory, workspace, -1) ||
        EvaluateTransitions(state.m_TransitionConstantArray.Get(), state.m_TransitionCount, timing, result, context,
                            machine, input, output, memory, workspace, int32_t(memory.m_CurrentStateIndex));
    if (started)
    {
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_InTransition = false;
    }
    BlendTreeBufferSet& buffers = *workspace.m_BlendTreeBuffers;
    // Looked up again because a transition may just have changed the index, while `state` still
    // refers to the state it left.
    const StateConstant& current = *machine.m_StateConstantArray[memory.m_CurrentStateIndex];
    for (uint32_t set = 0; set < buffers.m_Count; ++set)
    {
        const BlendTreeConstant* tree = GetStateBlendTree(current, set);
        if (tree == nullptr)
            continue;
        BlendTreeInput input{constant.m_Values.Get(), &values};
        EvaluateBlendTree(*tree, input, *buffers.m_Outputs[set], *buffers.m_Workspaces[set], nullptr);
    }
}

} // namespace

bool ExerciseStoredControllerConstant(const uint8_t* data, size_t size)
{
    // The selector byte has to be present; a size of 1 passes on an empty stream.
    if (size < 1)
        return false;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    memory::ChainedAllocator arena(kMemTempAlloc);
    ControllerConstant constant;
    // The converting reader's outcome is not examined here, so on this path validation alone
    // decides acceptance. Its tree comes from the constant's own current layout.
    if ((data[0] & 1) != 0)
    {
        TypeTree tree;
        BuildBlobTree(constant, tree);
        SafeReadBlob(tree, bytes, constant, &arena);
    }
    else if (!ReadBlob(bytes, constant, &arena))
        return false;
    if (!ValidateControllerConstant(constant, kExercisedClipCount))
        return false;

    memory::MotivraAllocator allocator(kMemTempAlloc);
    ControllerMemory* memory = CreateControllerMemory(constant, allocator);
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, allocator);
    // If either creation gave null the rounds are skipped, yet the result is still true, since it
    // reports acceptance and not whether the rounds ran.
    if (memory != nullptr && workspace != nullptr)
    {
        for (uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
        {
            workspace->m_StateMachineWorkspace[m]->m_Parameters = constant.m_Values.Get();
            workspace->m_StateMachineWorkspace[m]->m_TriggerResetMask = &workspace->m_BoolScratch;
        }
        for (uint32_t round = 1; round <= 60; ++round)
        {
            // Parameters move through their range: bools flip, numbers sweep.
            ValueArray& values = *memory->m_Values;
            // Bool i changes every 2^(i % 4) rounds: bool 0 every round, bool 3 every eight, first
            // turning true in round 8.
            for (uint32_t i = 0; i < values.m_BoolCount; ++i)
                values.m_BoolValues[i] = ((round >> (i % 4)) & 1) != 0;
            // Sweeps -1.5 to 1.5 in steps of 0.5. The cast comes before the subtraction because
            // unsigned arithmetic would wrap below zero.
            for (uint32_t i = 0; i < values.m_FloatCount; ++i)
                values.m_FloatValues[i] = float(int32_t(round % 7) - 3) * 0.5f;
            for (uint32_t i = 0; i < values.m_IntCount; ++i)
                values.m_IntValues[i] = int32_t(round % 5);
            for (uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
                RunMachineRound(*constant.m_StateMachineArray[m], constant, round, values,
                                *memory->m_StateMachineMemory[m], *workspace->m_StateMachineWorkspace[m],
                                *workspace->m_StateMachineOutput[m]);
        }
    }
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
    return true;
}

dynamic_array<uint8_t> WriteControllerConstant(ControllerConstant& constant, memory::Allocator& allocator)
{
    return WriteBlob(constant, &allocator);
}

} // namespace motivra::testing
