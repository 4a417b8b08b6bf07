// Conditions, exit times, the transition search over one list, selectors and triggers.
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Motivra/Controller/Transitions.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace motivra;
using namespace motivra::memory;
using namespace motivra::testing;

TEST(Transitions, ConditionsByModeAndParameterKind)
{
    ChainedAllocator arena(kMemTempAlloc);
    ControllerConstant* constant = BuildFixtureController(arena);
    const ValueArrayConstant* parameters = constant->m_Values.Get();
    // These are the controller's own default values, changed in place, so each case has to set
    // every value it depends on.
    ValueArray& values = *constant->m_DefaultValues;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Integers are compared with the threshold as numbers with a fraction: 1 is greater than 0.5,
    // and 3 is not equal to 3.5. Comparisons with NaN are false except for not-equal, which is
    // true. A mode that does not suit the parameter's kind, or is not known, does not hold.
    const struct
    {
        uint32_t mode;
        uint32_t parameter;
        float threshold;
        float floatValue;
        int32_t intValue;
        bool boolValue;
        bool holds;
    } cases[] = {
        {kConditionGreater, kFixtureModeID, 0.5f, 0, 1, false, true},
        {kConditionGreater, kFixtureModeID, 0.5f, 0, 0, false, false},
        {kConditionEquals, kFixtureModeID, 2.0f, 0, 2, false, true},
        {kConditionEquals, kFixtureSpeedID, 2.0f, 2.0f, 0, false, false}, // never on a float
        {kConditionEquals, kFixtureModeID, 3.0f, 0, 3, false, true},
        {kConditionNotEqual, kFixtureModeID, 3.5f, 0, 3, false, true},
        {kConditionNotEqual, kFixtureModeID, nan, 0, 3, false, true},
        {kConditionEquals, kFixtureModeID, nan, 0, 3, false, false},
        {kConditionGreater, kFixtureSpeedID, nan, 1.0f, 0, false, false},
        {kConditionLess, kFixtureSpeedID, 0.5f, 0.25f, 0, false, true},
        {kConditionLess, kFixtureModeID, 0.5f, 0, 1, false, false},
        {kConditionIf, kFixtureJumpID, 0, 0, 0, true, true},
        {kConditionIf, kFixtureJumpID, 0, 0, 0, false, false},
        {kConditionIfNot, kFixtureJumpID, 0, 0, 0, false, true},
        {kConditionIf, kFixtureModeID, 0, 0, 1, false, false}, // a bool mode on an int
        {0, kFixtureJumpID, 0, 0, 0, true, false},
        {5, kFixtureModeID, 0, 0, 1, false, false},
        {8, kFixtureModeID, 0, 0, 1, false, false},
    };
    for (const auto& test : cases)
    {
        // All three kinds are written although a condition reads just one, so nothing is left over
        // from the case before.
        values.m_FloatValues[0] = test.floatValue;
        values.m_IntValues[0] = test.intValue;
        values.m_BoolValues[0] = test.boolValue;
        ConditionConstant condition;
        condition.m_ConditionMode = test.mode;
        condition.m_EventID = test.parameter;
        condition.m_EventThreshold = test.threshold;
        EXPECT_EQ(EvaluateCondition(condition, parameters, values), test.holds)
            << "mode " << test.mode << " parameter " << test.parameter << " threshold " << test.threshold;
    }
    // A parameter the controller lacks never holds, whatever the mode.
    for (uint32_t mode : {1u, 2u, 3u, 4u, 6u, 7u})
    {
        ConditionConstant condition;
        condition.m_ConditionMode = mode;
        // No parameter has this ID. It is not treated as a false bool or a zero, since then mode
        // 2, which holds on false, would be met.
        condition.m_EventID = 999;
        condition.m_EventThreshold = 0.5f;
        EXPECT_FALSE(EvaluateCondition(condition, parameters, values)) << mode;
    }
}

TEST(Transitions, ExitTimesAcrossLoops)
{
    ValueArray values;
    const struct
    {
        float exitTime;
        float previous;
        float time;
        bool fires;
        float overshoot;
    } cases[] = {
        {0.75f, 0.7f, 0.8f, true, 0.05f}, {0.75f, 1.7f, 1.8f, true, 0.05f},  {0.75f, 0.8f, 0.9f, false, 0},
        {0.1f, 0.95f, 1.05f, false, 0},   {0.1f, 0.95f, 1.15f, true, 0.05f}, {2.5f, 2.4f, 2.6f, true, 0.1f},
        {2.5f, 3.4f, 3.6f, false, 0},     {2.5f, 2.5f, 2.7f, false, 0},      {1.0f, 0.9f, 1.0f, true, 0},
    };
    for (const auto& test : cases)
    {
        TransitionConstant transition;
        transition.m_HasExitTime = true;
        transition.m_ExitTime = test.exitTime;
        TransitionResult result;
        // These transitions have no conditions, so an empty value array and an empty context are
        // enough.
        EvaluateTransition(transition, TransitionTiming{&values, test.time, test.previous}, result, ConditionContext{});
        EXPECT_EQ(result.m_Fired, test.fires) << test.exitTime << " from " << test.previous << " to " << test.time;
        // Checked for the cases that do not fire as well, where the overshoot has to be 0.
        EXPECT_NEAR(result.m_ExitOvershoot, test.overshoot, 1e-5f) << test.exitTime << " from " << test.previous;
    }
    // Neither an exit time nor conditions: never.
    TransitionConstant never;
    TransitionResult result;
    EvaluateTransition(never, TransitionTiming{&values, 1.0f, 0.0f}, result, ConditionContext{});
    EXPECT_FALSE(result.m_Fired);
}

// Members are initialised in the order they are declared, and most use earlier ones: the arena
// comes first, then the constant built in it, then the memory and workspace made from that
// constant, then references into them. Moving one above something it uses would read an
// uninitialised member. The arena is also destroyed last.
struct TransitionFixture : ::testing::Test
{
    ChainedAllocator arena{kMemTempAlloc};
    ControllerConstant* constant = BuildFixtureController(arena);
    StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    ControllerMemory* memory = CreateControllerMemory(*constant, arena);
    ControllerWorkspace* workspace = CreateControllerWorkspace(*constant, arena);
    StateMachineMemory& state = *memory->m_StateMachineMemory[0];
    StateMachineWorkspace& scratch = *workspace->m_StateMachineWorkspace[0];
    StateMachineOutput& output = *workspace->m_StateMachineOutput[0];
    GotoStateRequest request;
    StateMachineInput input;
    ValueArray& values = *memory->m_Values;
    // A reference into the controller itself, so a change made through jump is seen by the next
    // search.
    TransitionConstant& jump = *machine.m_StateConstantArray[0]->m_TransitionConstantArray[0];

    TransitionFixture()
    {
        scratch.m_Parameters = constant->m_Values.Get();
        // Triggers used by a transition are marked in this mask, which is why the tests look at
        // m_BoolScratch.
        scratch.m_TriggerResetMask = &workspace->m_BoolScratch;
        input.m_Values = &values;
        input.m_GotoState = &request;
    }
    // Searches a list of one transition, the first of state 0. The detailed result is dropped, so
    // tests read the outcome from the state memory, the output and the request.
    bool Search(float time = 0.5f, float previous = 0.4f)
    {
        TransitionResult result;
        return EvaluateTransitions(machine.m_StateConstantArray[0]->m_TransitionConstantArray.Get(), 1,
                                   TransitionTiming{&values, time, previous}, result,
                                   ConditionContext{constant->m_Values.Get()}, machine, input, output, state, scratch,
                                   0);
    }
};

TEST_F(TransitionFixture, StartingATransitionMarksItsTriggerAndWritesTheMemory)
{
    // The trigger is not set yet, so nothing starts and nothing is marked.
    EXPECT_FALSE(Search());
    EXPECT_EQ(workspace->m_BoolScratch[0], 0u);

    values.m_BoolValues[0] = true;
    jump.m_TransitionDuration = 0.25f;
    jump.m_TransitionOffset = 0.1f;
    state.m_CurrentStateDuration = 2.0f;
    ASSERT_TRUE(Search());
    EXPECT_EQ(workspace->m_BoolScratch[0], 1u);
    EXPECT_TRUE(state.m_InTransition);
    EXPECT_EQ(state.m_NextStateIndex, 1u);
    EXPECT_EQ(state.m_TransitionType, kTransitionStarted | kTransitionThroughEntry);
    EXPECT_EQ(state.m_TransitionIndex, 0);
    EXPECT_EQ(state.m_TransitionSourceStateIndex, 0);
    EXPECT_EQ(state.m_TransitionDuration, 0.25f);
    // The start time is the current time given to the search, 0.5 by default.
    EXPECT_EQ(state.m_TransitionStartTime, 0.5f);
    EXPECT_TRUE(state.m_ActiveGotoState);
    // The offset goes into the request that the input points at, not into the state memory.
    EXPECT_EQ(request.m_NormalizedTimeOffset, 0.1f);
    EXPECT_EQ(output.m_NextStateMessages, 25);

    // Mode 2 on the same trigger does not mark it.
    workspace->m_BoolScratch[0] = 0;
    values.m_BoolValues[0] = false;
    // The condition now holds while the trigger is false, which is why the value was cleared
    // above. The mask was cleared too, so a new mark would be noticed.
    jump.m_ConditionConstantArray[0]->m_ConditionMode = kConditionIfNot;
    // The first search left the machine in a transition. Resetting this lets the second one start
    // from a state at rest.
    state.m_InTransition = false;
    ASSERT_TRUE(Search());
    EXPECT_EQ(workspace->m_BoolScratch[0], 0u);
}

TEST_F(TransitionFixture, SelectorsRouteAndAChainWithoutAPassingTransitionStartsNothing)
{
    // Three selectors: 2 leads to state 1 only while "Mode" is above 0.5.
    OffsetPtr<SelectorStateConstant>* selectors =
        NewBlobRecordArray(machine.m_SelectorStateCount, machine.m_SelectorStateConstantArray, 3, arena);
    // Only selector 2 gets a transition. The other two stay empty, and the controller must still
    // pass validation below.
    SelectorTransitionConstant& route =
        *NewBlobRecordArray(selectors[2]->m_TransitionCount, selectors[2]->m_TransitionConstantArray, 1, arena)[0];
    route.m_Destination = 1;
    ConditionConstant& above = *NewBlobRecordArray(route.m_ConditionCount, route.m_ConditionConstantArray, 1, arena)[0];
    above.m_ConditionMode = kConditionGreater;
    above.m_EventID = kFixtureModeID;
    above.m_EventThreshold = 0.5f;
    ASSERT_TRUE(ValidateControllerConstant(*constant, kFixtureClipCount));

    values.m_IntValues[0] = 1;
    // 30002 stands for selector 2. Mode is 1, above 0.5, so the route passes and leads to state 1.
    EXPECT_EQ(ResolveDestinationState(machine, constant->m_Values.Get(), values, 30002, input, state, scratch), 1u);
    EXPECT_EQ(state.m_TransitionType & kTransitionThroughExit, kTransitionThroughExit);
    // A destination that is no selector comes back unchanged.
    EXPECT_EQ(ResolveDestinationState(machine, constant->m_Values.Get(), values, 5, input, state, scratch), 5u);

    // The jump's own condition holds, but Mode is 0 and the selector's route fails. The transition
    // must have no effect then, so the memory may be written and the trigger marked only once a
    // destination state is found.
    jump.m_DestinationState = 30002;
    values.m_BoolValues[0] = true;
    values.m_IntValues[0] = 0;
    state.m_NextStateIndex = 0;
    EXPECT_FALSE(Search());
    EXPECT_FALSE(state.m_InTransition);
    EXPECT_EQ(state.m_TransitionIndex, -1);
    EXPECT_EQ(workspace->m_BoolScratch[0], 0u); // the trigger stays for a later frame

    // A selector that leads back to itself reaches no state.
    route.m_Destination = 30002;
    // The route passes again and leads to the same selector each time. The lookup has to give up
    // with kNoState, as following it would never end.
    values.m_IntValues[0] = 1;
    EXPECT_EQ(ResolveDestinationState(machine, constant->m_Values.Get(), values, 30002, input, state, scratch),
              kNoState);
    EXPECT_FALSE(Search());
}

TEST_F(TransitionFixture, SelfTransitionsNeedTheirFlagOutsideATransition)
{
    // The jump now leads from state 0 to state 0. Its trigger is set, so only the missing flag
    // holds the first search back.
    jump.m_DestinationState = 0;
    values.m_BoolValues[0] = true;
    EXPECT_FALSE(Search());
    jump.m_CanTransitionToSelf = true;
    EXPECT_TRUE(Search());
}

TEST(Transitions, InterruptionGroups)
{
    TransitionConstant active;
    const struct
    {
        int32_t source;
        uint32_t groups;
        // Each number is the group's place in the search order, and -1 means it is not searched.
        // Sources 3 and 4 use the same three groups but swap current and next. Unknown sources, 5
        // and -1 here, behave like 0.
        int32_t fromAny, fromCurrent, fromNext;
    } cases[] = {
        {0, 0, 0, -1, -1}, {1, 2, 0, 1, -1},  {2, 2, 0, -1, 1},   {3, 3, 0, 1, 2},
        {4, 3, 0, 2, 1},   {5, 0, 0, -1, -1}, {-1, 0, 0, -1, -1},
    };
    for (const auto& test : cases)
    {
        active.m_InterruptionSource = test.source;
        // For source 0 the count is 0 although the any group still has place 0, so the places
        // alone do not tell whether a group is searched.
        EXPECT_EQ(GetTransitionGroupCount(&active), test.groups) << test.source;
        EXPECT_EQ(GetOrderedInterruptionGroup(test.source, 0), test.fromAny) << test.source;
        EXPECT_EQ(GetOrderedInterruptionGroup(test.source, 1), test.fromCurrent) << test.source;
        EXPECT_EQ(GetOrderedInterruptionGroup(test.source, 2), test.fromNext) << test.source;
    }
    // Without an active transition the count is 2, unlike an active one with source 0, which gives
    // 0.
    EXPECT_EQ(GetTransitionGroupCount(nullptr), 2u);
}

} // namespace
