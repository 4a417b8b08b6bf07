// Per-animator records of a controller: state-machine memory and lookups, controller memory,
// workspace and input, their creation from a constant and their release.
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerFixture.h"
#include "Modules/Animation/Motivra/TestSupport/CountingAllocator.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"

#include <gtest/gtest.h>

#include <new>

namespace
{

using namespace motivra;
using namespace motivra::memory;
using namespace motivra::testing;

// One fixture controller serves the whole test and its constants are edited in place, so the
// sections depend on their order. Each edit stays in force for the checks after it.
TEST(StateMachineMemory, FreshMemoryAndLookups)
{
    ChainedAllocator arena(kMemTempAlloc);
    ControllerConstant* constant = BuildFixtureController(arena);
    StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    // A default state other than 0 tells an index copied from the constant apart from one that was
    // merely zeroed.
    machine.m_DefaultState = 1;
    CountingAllocator allocator;
    StateMachineMemory* memory = CreateStateMachineMemory(machine, allocator);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(memory->m_TransitionIndex, -1);
    EXPECT_EQ(memory->m_TransitionSourceStateIndex, -1);
    EXPECT_EQ(memory->m_TransitionType, 1u);
    // The count is asserted, not just expected, because the next check indexes the array.
    ASSERT_EQ(memory->m_MotionSetCount, 1u);
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray[0], 0.0f);
    EXPECT_EQ(GetActiveTransition(machine, *memory), nullptr);
    // The pair picks the transition: entry 0 in the array of source state 0. The current state is
    // still 1, so the result also shows that the lookup goes by the source index and not by the
    // current state.
    memory->m_TransitionIndex = 0;
    memory->m_TransitionSourceStateIndex = 0;
    EXPECT_EQ(GetActiveTransition(machine, *memory),
              machine.m_StateConstantArray[0]->m_TransitionConstantArray[0].Get());
    DestroyStateMachineMemory(memory, allocator);

    // With no motion sets the weight array stays a null offset pointer, and the destroyer has to
    // accept that. The count of live blocks below covers both rounds, since they share the
    // allocator.
    machine.m_MotionSetCount = 0;
    memory = CreateStateMachineMemory(machine, allocator);
    EXPECT_TRUE(memory->m_MotionSetAutoWeightArray.IsNull());
    DestroyStateMachineMemory(memory, allocator);
    EXPECT_EQ(allocator.Live(), 0u);

    // Full path, path or name; the first of two states sharing a hash.
    machine.m_StateConstantArray[1]->m_NameID = 200;
    // After the edit above both states answer to 200, and the lower index wins. 201 still leads to
    // state 1 although its name hash is now 200, so it matches through another of the state's ids.
    // 999 belongs to neither state and gives -1.
    const struct
    {
        uint32_t id;
        int32_t state;
    } lookups[] = {{300, 0}, {201, 1}, {100, 0}, {200, 0}, {301, 1}, {999, -1}};
    for (const auto& lookup : lookups)
        EXPECT_EQ(FindStateIndexById(machine, lookup.id), lookup.state) << lookup.id;

    // The const reference does not prevent the write below, because constness does not pass
    // through the offset pointer to its elements.
    const StateConstant& blending = *machine.m_StateConstantArray[0];
    EXPECT_EQ(GetStateBlendTree(blending, 0), blending.m_BlendTreeConstantArray[0].Get());
    // The lookup goes from the index array to the tree array. An entry of -1 therefore yields null
    // even though the tree itself is still in place.
    blending.m_BlendTreeConstantIndexArray[0] = -1;
    EXPECT_EQ(GetStateBlendTree(blending, 0), nullptr);
    EXPECT_EQ(GetStateBlendTree(blending, 1), nullptr);
}

TEST(ControllerMemory, StartsAtTheConstantsDefaultsAndReleasesEveryBlock)
{
    ChainedAllocator arena(kMemTempAlloc);
    ControllerConstant* constant = BuildFixtureController(arena);
    CountingAllocator allocator;
    ControllerMemory* memory = CreateControllerMemory(*constant, allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(memory->m_LayerCount, 1u);
    EXPECT_EQ(memory->m_LayerWeights[0], 0.75f);
    // This default and the layer weight above are neither 0 nor 1, so a record that was just
    // cleared, or filled with ones, would not pass.
    EXPECT_EQ(memory->m_Values->m_FloatValues[0], 0.5f);
    // The trigger is stored among the bools, which is why the count is 1.
    EXPECT_EQ(memory->m_Values->m_BoolCount, 1u);
    ASSERT_EQ(memory->m_StateMachineCount, 1u);
    EXPECT_EQ(memory->m_StateMachineMemory[0]->m_CurrentStateIndex, 0u);
    EXPECT_EQ(memory->m_FirstEval, 0);

    ControllerWorkspace* workspace = CreateControllerWorkspace(*constant, allocator);
    ASSERT_NE(workspace, nullptr);
    ASSERT_EQ(workspace->m_StateMachineCount, 1);
    ASSERT_NE(workspace->m_BoolScratch, nullptr); // the trigger
    ASSERT_NE(workspace->m_MotionSetScratch, nullptr);
    const BlendTreeBufferSet& buffers = *workspace->m_StateMachineWorkspace[0]->m_BlendTreeBuffers;
    ASSERT_EQ(buffers.m_Count, 1u);
    EXPECT_EQ(buffers.m_Workspaces[0]->m_Capacity, 3u); // the blending state's three nodes
    ASSERT_EQ(buffers.m_Outputs[0]->m_Count, 3u);
    // The last of the three leaves is the one read, so initialisation that stopped short of the
    // end of the array would show here.
    EXPECT_EQ(buffers.m_Outputs[0]->m_Leaves[2].m_ReciprocalDuration, 1.0f);
    EXPECT_EQ(workspace->m_StateMachineOutput[0]->m_NextStateMessages, kStateMessageNone);

    ControllerInput* input = CreateControllerInput(*constant, allocator);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->m_Speed, 1.0f);
    EXPECT_EQ(input->m_GotoStateRequests[0].m_StateID, 0u);

    // The three records share one allocator, so the single count below catches a block left behind
    // by whichever destroyer missed it.
    DestroyControllerInput(input, allocator);
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
    EXPECT_EQ(allocator.Live(), 0u);

    // Without bools or triggers no scratch; without machines null arrays.
    constant->m_Values->m_ValueArray[2].m_Type = kFloatType;
    workspace = CreateControllerWorkspace(*constant, allocator);
    EXPECT_EQ(workspace->m_BoolScratch, nullptr);
    DestroyControllerWorkspace(workspace, allocator);
    ControllerConstant empty;
    memory = CreateControllerMemory(empty, allocator);
    // A controller with nothing in it still gets a real record. Callers can therefore take null to
    // mean that memory ran out, not that there was nothing to create.
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_StateMachineCount, 0u);
    EXPECT_TRUE(memory->m_StateMachineMemory.IsNull());
    workspace = CreateControllerWorkspace(empty, allocator);
    EXPECT_EQ(workspace->m_StateMachineWorkspace, nullptr);
    EXPECT_EQ(workspace->m_StateMachineOutput, nullptr);
    EXPECT_EQ(workspace->m_MotionSetScratch, nullptr);
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
    EXPECT_EQ(allocator.Live(), 0u);
}

TEST(ControllerMemory, CreatorsWithoutMemoryReleaseWhatTheyHad)
{
    ChainedAllocator arena(kMemTempAlloc);
    ControllerConstant* constant = BuildFixtureController(arena);
    CountingAllocator counter;
    DestroyControllerWorkspace(CreateControllerWorkspace(*constant, counter), counter);
    DestroyControllerMemory(CreateControllerMemory(*constant, counter), counter);
    // The number is read after both records are gone, so it has to count allocations made and not
    // blocks still live. Otherwise it would be 0 and the loop below would not run.
    const size_t needed = counter.Made();
    // Each pass allows one allocation more than the one before, so the failure moves through every
    // allocation step of the two creators. If they needed 10 together, the limits would run from 0
    // to 9, and each would leave at least one creator without enough.
    for (size_t limit = 0; limit < needed; ++limit)
    {
        CountingAllocator allocator(limit);
        ControllerWorkspace* workspace = CreateControllerWorkspace(*constant, allocator);
        ControllerMemory* memory = CreateControllerMemory(*constant, allocator);
        EXPECT_TRUE(workspace == nullptr || memory == nullptr) << limit;
        // At least one of the two pointers is null here, so the destroyers must accept null. A
        // creator that fails returns no record to destroy and has to free its earlier blocks
        // itself.
        DestroyControllerWorkspace(workspace, allocator);
        DestroyControllerMemory(memory, allocator);
        EXPECT_EQ(allocator.Live(), 0u) << limit;
    }
}

// The releasers of records the runtime assembles from separate blocks free exactly those blocks.
TEST(ControllerMemory, RootAndThreeArrayReleasersFreeTheirBlocks)
{
    // The rows cover both arrays present, one missing and none.
    const struct
    {
        uint32_t layers;
        uint32_t machines;
    } roots[] = {{2, 1}, {0, 3}, {0, 0}};
    for (const auto& root : roots)
    {
        CountingAllocator allocator;
        ControllerConstant* constant = new (allocator.Allocate(sizeof(ControllerConstant), 8)) ControllerConstant();
        // The array entries are never written and no count is set on the constant. The releaser
        // must go by whether an array pointer is null, and must free the block without following
        // its entries.
        if (root.layers != 0)
            constant->m_LayerArray.Set(static_cast<OffsetPtr<LayerConstant>*>(
                allocator.Allocate(root.layers * sizeof(OffsetPtr<LayerConstant>), 8)));
        if (root.machines != 0)
            constant->m_StateMachineArray.Set(static_cast<OffsetPtr<StateMachineConstant>*>(
                allocator.Allocate(root.machines * sizeof(OffsetPtr<StateMachineConstant>), 8)));
        DestroyControllerConstantRoot(constant, allocator);
        EXPECT_EQ(allocator.Live(), 0u) << root.layers << " " << root.machines;
    }
    CountingAllocator allocator;
    DestroyControllerConstantRoot(nullptr, allocator);
    DestroyThreeArrayRecord(nullptr, allocator);

    // A set whose middle array was never made.
    BlendTreeBufferSet* set = new (allocator.Allocate(sizeof(BlendTreeBufferSet), 8)) BlendTreeBufferSet();
    set->m_Inputs = static_cast<BlendTreeInput**>(allocator.Allocate(2 * sizeof(void*), 8));
    set->m_Workspaces = static_cast<BlendTreeWorkspace**>(allocator.Allocate(2 * sizeof(void*), 8));
    // The count says 2, but the entries of both arrays are unwritten, so the releaser may free the
    // arrays and must not touch what they would point to.
    set->m_Count = 2;
    DestroyThreeArrayRecord(set, allocator);
    EXPECT_EQ(allocator.Live(), 0u);
}

TEST(StateMachineMemory, OlderPathHashNameIsRegistered)
{
    // Registration comes first because the registry pointer is dereferenced below; the assertion
    // stops the test if there is still none.
    RegisterStateConstantRename();
    ASSERT_NE(GetRenamedFieldRegistry(), nullptr);
    EXPECT_TRUE(GetRenamedFieldRegistry()->IsOldName("StateConstant", "m_PathID", "m_ID"));
    // The name hash is a field of its own in the state constant, so it must not be taken for an
    // older spelling of the id.
    EXPECT_FALSE(GetRenamedFieldRegistry()->IsOldName("StateConstant", "m_NameID", "m_ID"));
}

} // namespace

namespace
{

TEST(AvatarMemory, StartsAtIdentityAndLeavesItsFirstEvaluationOnceTimeMoves)
{
    CountingAllocator allocator;
    motivra::AvatarMemory* memory = motivra::CreateAvatarMemory(allocator);
    ASSERT_NE(memory, nullptr);
    // Aligned SSE loads and stores fault on an address that is not a multiple of 16, so the block
    // has to start on such a boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 16, 0u);
    EXPECT_EQ(memory->m_AvatarX.q.w(), 1.0f);
    EXPECT_EQ(memory->m_RightFootX.s.y(), 1.0f);
    EXPECT_EQ(memory->m_Pivot.x(), 0.0f);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    // The steps share one record, so their order matters. Zero time leaves the flag set however
    // often it is passed, 0.02 clears it, and a later zero does not set it again.
    const struct
    {
        float deltaTime;
        bool pending;
    } steps[] = {{0.0f, true}, {0.0f, true}, {0.02f, false}, {0.0f, false}};
    for (const auto& step : steps)
    {
        motivra::ClearAvatarFirstEval(*memory, step.deltaTime);
        EXPECT_EQ(memory->m_FirstEval, step.pending) << step.deltaTime;
    }
    motivra::DestroyAvatarMemory(memory, allocator);
    EXPECT_EQ(allocator.Live(), 0u);
}

} // namespace
