// One frame of a state machine over an authored two-state controller ("A" plays clip 0, "B" clip 1;
// A goes to B while "Go" is set, B back to A when it is clear), played through a mixer that keeps
// the three ports as a state-machine mixer does: the current state's mixer, the next state's, and
// the interruption pose.
#include "Modules/Animation/Authoring/ControllerAuthoring.h"
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Motivra/Controller/StateMachineUpdate.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{

using namespace motivra;

// A state mixer of two clip inputs and the pose input.
struct StateMixer
{
    // Inputs 0 and 1 are clips and input 2 is the pose, which is why weights and masks have three
    // entries and the clip data two. A clip number of -1 means that nothing is connected.
    std::vector<float> weights = std::vector<float>(3, 0.0f);
    std::vector<int32_t> clips = std::vector<int32_t>(2, -1);
    std::vector<int32_t> masks = std::vector<int32_t>(3, kStateMessageNone);
    std::vector<ClipStateParameters> times = std::vector<ClipStateParameters>(2);
    std::vector<ClipTimeParameter> timeParameters = std::vector<ClipTimeParameter>(2);
    int32_t poseCaptures = 0;
};

// Each role is a port number, and a port names a mixer or the pose. Swapping ports therefore moves
// a whole state mixer between roles without copying it, and tests can follow a mixer by role
// through At or by its fixed number.
class WiredMixer final : public StateMachineMixerOps
{
public:
    // Ports: 0 and 1 hold state mixers (by number) or -1 for the pose.
    int32_t port[3] = {0, 1, -1};
    float portWeight[3] = {1.0f, 0.0f, 0.0f};
    StateMixer mixers[2];
    int32_t interruptionCaptures = 0;
    int32_t swaps = 0;
    // Shared by every state and input, so it shows only the latest leaf that was set.
    ClipLeafParameters lastLeaf;

    StateMixer* At(int32_t role) { return port[role] < 0 ? nullptr : &mixers[port[role]]; }
    const StateMixer* At(int32_t role) const { return port[role] < 0 ? nullptr : &mixers[port[role]]; }

    void SetStateWeight(int32_t role, float weight) override { portWeight[role] = weight; }
    // A port that shows the pose reports no inputs. The accessors for single inputs do not check
    // for null, so callers must stay within this count.
    int32_t GetStateInputCount(int32_t role) const override { return At(role) == nullptr ? 0 : 3; }
    float GetStateInputWeight(int32_t role, int32_t input) const override { return At(role)->weights[input]; }
    void SetStateInputWeight(int32_t role, int32_t input, float weight) override { At(role)->weights[input] = weight; }
    void SetStateClip(int32_t role, int32_t input, int32_t clip) override { At(role)->clips[input] = clip; }
    bool StateInputPlaysClip(int32_t role, int32_t input) const override
    {
        // The range test comes first because input 2 is the pose and has no entry in clips.
        return input < 2 && At(role)->clips[input] >= 0;
    }
    // Every clip lasts two seconds, unlike the one second a state lasts, so tests can tell state
    // time from clip time.
    float GetStateClipLength(int32_t, int32_t) const override { return 2.0f; }
    void SetStateClipLeaf(int32_t, int32_t, const ClipLeafParameters& leaf) override { lastLeaf = leaf; }
    void SetStateClipTime(int32_t role, int32_t input, const ClipStateParameters& p) override
    {
        At(role)->times[input] = p;
    }
    ClipTimeParameter* GetStateClipTimeParameter(int32_t role, int32_t input) override
    {
        // The pointer goes straight into the mixer's own vector, which is never resized, so writes
        // through it are seen by the tests.
        return &At(role)->timeParameters[input];
    }
    int32_t GetStateClipMessageMask(int32_t role, int32_t input) const override { return At(role)->masks[input]; }
    void SetStateClipMessageMask(int32_t role, int32_t input, int32_t mask) override { At(role)->masks[input] = mask; }
    void CaptureStatePose(int32_t role) override { ++At(role)->poseCaptures; }
    void CaptureInterruptionPose() override { ++interruptionCaptures; }
    void SwapAfterTransition() override
    {
        ++swaps;
        // After an interruption the ports are -1, 1, 0, and this branch turns them into 1, 0, -1:
        // the next state becomes current and the interrupted mixer fills the free port.
        if (port[0] < 0)
        {
            // Pose at 0, next at 1, the interrupted current at 2.
            port[0] = port[1];
            port[1] = port[2];
            port[2] = -1;
        }
        else
        {
            // In the plain case 0, 1 becomes 1, 0. The mixer that was current is then emptied, so
            // the next transition starts without old clips or weights.
            std::swap(port[0], port[1]);
            StateMixer& spare = mixers[port[1]];
            for (int32_t i = 0; i < 2; ++i)
            {
                spare.weights[i] = 0.0f;
                spare.clips[i] = -1;
            }
        }
        portWeight[1] = portWeight[2] = 0.0f;
    }
    void ShowInterruptedPose(bool) override
    {
        // The current mixer is parked on port 2 before the pose takes its place, because
        // SwapAfterTransition fetches it back from there.
        port[2] = port[0];
        port[0] = -1;
        portWeight[2] = 0.0f;
    }
};

// Accepts no messages, but it is still a messenger: the update treats a null one differently and
// holds a running transition.
class Messenger final : public StateMachineMessenger
{
public:
    bool IsAnimatorGone() const override { return false; }
    bool AcceptsStateMachineMessages() const override { return false; }
    void SendStateMachineMessage(int32_t, uint32_t, int32_t) override {}
};

// Owns everything one state machine needs and starts it on construction. The input, output and
// workspace keep pointers to other members, so an instance must stay where it was built and must
// not be copied.
struct Machine
{
    CompiledController compiled;
    memory::ChainedAllocator arena{kMemTempAlloc};
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput output;
    ValueArray* values = nullptr;
    GotoStateRequest request;
    WiredMixer mixer;
    StateMachineMixerOps* mixers[1] = {&mixer};
    uint8_t triggerBytes[4] = {};
    // The workspace stores the address of this pointer, not the pointer itself, so it has to be a
    // member that lives as long as the workspace.
    uint8_t* triggerMask = triggerBytes;
    Messenger messenger;
    StateMachineInput input;

    explicit Machine(const AuthoredController& authored)
    {
        std::string error;
        // An EXPECT, because the fatal ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(CompileController(authored, compiled, &error)) << error;
        memory = CreateStateMachineMemory(Constant(), arena);
        workspace = CreateStateMachineWorkspace(Constant(), 4, arena);
        workspace->m_Parameters = compiled.constant->m_Values.Get();
        workspace->m_TriggerResetMask = &triggerMask;
        values = CreateValueArray(*compiled.constant->m_Values, arena);
        // The live values are a separate copy, so Set changes what the machine sees without
        // altering the authored defaults.
        ValueArrayCopy(*compiled.constant->m_DefaultValues, *values);
        output.m_Mixers = mixers;
        input.m_Values = values;
        input.m_GotoState = &request;
        input.m_Messenger = &messenger;
        // The mixers and values must be in place by now, since starting already connects the
        // default state's clip.
        StartStateMachine(Constant(), input, output, *memory, *workspace);
        // Cleared after the start so that later updates do not count as the first evaluation; a
        // test that needs another value sets it after construction.
        input.m_FirstEval = 0;
    }
    ~Machine()
    {
        // Both go back to the arena here, in the destructor body, which runs before the arena
        // member itself is destroyed.
        DestroyStateMachineWorkspace(workspace, arena);
        DestroyStateMachineMemory(memory, arena);
    }
    // Gives write access on purpose: tests change the compiled constants between updates. Each
    // Machine compiles its own, so no change reaches another test.
    StateMachineConstant& Constant() { return *compiled.constant->m_StateMachineArray[0]; }
    StateConstant& State(uint32_t i) { return *Constant().m_StateConstantArray[i]; }
    // The name must be a parameter of the controller, as the lookup result is used unchecked. A
    // bool becomes true for any nonzero value; every other type is written to the float array, so
    // this suits bools and floats.
    void Set(const char* name, float value)
    {
        const ValueConstant& entry =
            compiled.constant->m_Values
                ->m_ValueArray[FindValueIndex(compiled.constant->m_Values.Get(), ControllerNameHash(name))];
        if (entry.m_Type == kBoolType)
            values->m_BoolValues[entry.m_Index] = value != 0.0f;
        else
            values->m_FloatValues[entry.m_Index] = value;
    }
    void Update(float dt)
    {
        input.m_DeltaTime = dt;
        UpdateStateMachine(Constant(), input, output, *memory, *workspace);
    }
};

// The playing state's messages: Enter, Move and IK (25) on the controller's first evaluation only,
// when the controller's count is 1; before it (0) and from the end of that frame on (2) Update, Move
// and IK (28), so OnStateEnter is not sent every frame.
TEST(StateMachineUpdate, TheCurrentStateIsEnteredOnTheFirstEvaluationOnly)
{
    const struct
    {
        int32_t firstEval, messages;
    } cases[] = {{0, 28}, {1, 25}, {2, 28}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.firstEval);
        Machine m(TwoStateExampleController(0.5f));
        m.input.m_FirstEval = c.firstEval;
        m.Update(0.1f);
        EXPECT_EQ(m.output.m_CurrentStateMessages, c.messages);
    }
}

TEST(StateMachineUpdate, StartEntersTheDefaultStateWithItsClipConnected)
{
    Machine m(TwoStateExampleController(0.5f));
    EXPECT_EQ(m.memory->m_CurrentStateIndex, 0u);
    // Checked before any update: the clip and its full weight come from the start in the
    // constructor.
    EXPECT_EQ(m.mixer.mixers[0].clips[0], 0);
    EXPECT_EQ(m.mixer.mixers[0].weights[0], 1.0f);
    EXPECT_EQ(m.memory->m_MotionSetAutoWeightArray[0], 1.0f);
    m.Update(0.25f);
    // No clip lengths in the set: a state lasts one second.
    EXPECT_FLOAT_EQ(m.memory->m_CurrentStatePreviousTime, 0.25f);
    EXPECT_FLOAT_EQ(m.mixer.mixers[0].times[0].m_Time, 0.5f); // × the clip's 2 seconds
    EXPECT_FLOAT_EQ(m.mixer.mixers[0].times[0].m_PreviousTime, 0.0f);
    EXPECT_EQ(m.mixer.mixers[0].masks[0], 28);
}

TEST(StateMachineUpdate, LeafParametersAndTheTimeParameter)
{
    Machine m(TwoStateExampleController(0.5f));
    StateConstant& a = m.State(0);
    a.m_Mirror = true;
    a.m_CycleOffset = 1.5f; // clamped to 1
    a.m_Speed = -2.0f;
    // The changes above take effect in this update, since the constants are read again each time.
    m.Update(0.1f);
    EXPECT_TRUE(m.mixer.lastLeaf.m_Mirror);
    EXPECT_FLOAT_EQ(m.mixer.lastLeaf.m_CycleOffset, 1.5f); // 0.5 for the mirror + 1
    EXPECT_FLOAT_EQ(m.mixer.lastLeaf.m_Speed, -2.0f);
    EXPECT_EQ(m.mixer.lastLeaf.m_FullPathID, a.m_FullPathID);
    // The state advances by the speed's magnitude.
    EXPECT_FLOAT_EQ(m.memory->m_CurrentStatePreviousTime, 0.2f);

    // A time parameter gives the clip's time; its pair keeps the last two values it had.
    a.m_Speed = 1.0f;
    a.m_TimeParamID = ControllerNameHash("Rate");
    m.Set("Rate", 0.3f);
    m.Update(0.1f);
    EXPECT_FLOAT_EQ(m.mixer.mixers[0].times[0].m_Time, 0.6f); // 0.3 of the 2-second clip
    EXPECT_FLOAT_EQ(m.mixer.mixers[0].timeParameters[0].m_Current, 0.3f);
    m.Set("Rate", 0.4f);
    m.Update(0.1f);
    EXPECT_FLOAT_EQ(m.mixer.mixers[0].timeParameters[0].m_Previous, 0.3f);
    EXPECT_FLOAT_EQ(m.mixer.mixers[0].timeParameters[0].m_Current, 0.4f);
    a.m_TimeParamID = 0;
    // With the parameter's ID back at 0 the pair is reset, and -1 marks that there is no earlier
    // value.
    m.Update(0.1f);
    EXPECT_EQ(m.mixer.mixers[0].timeParameters[0].m_Previous, -1.0f);
}

// Each scenario prepares the machine, runs its updates and checks what must hold.
struct Scenario
{
    const char* name;
    float transitionDuration;
    std::function<void(Machine&)> run;
};

void SpeedZero(Machine& m)
{
    m.State(0).m_Speed = 0.0f;
    // An exit-time transition cannot fire while time stands still.
    m.State(0).m_TransitionConstantArray[0]->m_HasExitTime = true;
    m.State(0).m_TransitionConstantArray[0]->m_ExitTime = 0.5f;
    m.State(0).m_TransitionConstantArray[0]->m_ConditionCount = 0;
    // Two seconds in total, which would carry a state of normal speed well past its exit time of
    // 0.5.
    for (int i = 0; i < 8; ++i)
        m.Update(0.25f);
    // Dividing by a speed of 0 makes the duration infinite, so the state's normalized time stays
    // at exactly 0.
    EXPECT_TRUE(std::isinf(m.memory->m_CurrentStateDuration));
    EXPECT_EQ(m.memory->m_CurrentStatePreviousTime, 0.0f);
    EXPECT_FALSE(m.memory->m_InTransition);
    // Conditions alone still lead away.
    m.State(0).m_TransitionConstantArray[0]->m_HasExitTime = false;
    // Only the count had been set to 0, so the authored condition is still in its array and works
    // again once it is counted.
    m.State(0).m_TransitionConstantArray[0]->m_ConditionCount = 1;
    m.Set("Go", 1.0f);
    m.Update(0.25f);
    EXPECT_TRUE(m.memory->m_InTransition);
    EXPECT_EQ(m.memory->m_NextStateIndex, 1u);
}

void ZeroDuration(Machine& m)
{
    m.Set("Go", 1.0f);
    m.Update(0.1f);
    EXPECT_TRUE(m.output.m_TransitionCompleted);
    EXPECT_EQ(m.memory->m_CurrentStateIndex, 1u);
    EXPECT_FALSE(m.memory->m_InTransition);
    // The state index has already moved to B while B's mixer is still on the next port, so the
    // flag carries the pending swap over to the next update.
    EXPECT_TRUE(m.memory->m_CleanAfterTransition);
    EXPECT_EQ(m.mixer.portWeight[1], 1.0f);
    // The next update swaps the mixers first: B's mixer is the current one.
    m.Update(0.1f);
    EXPECT_EQ(m.mixer.swaps, 1);
    EXPECT_EQ(m.mixer.At(kCurrentState)->clips[0], 1);
    // A's old mixer now waits on the next port and has been emptied.
    EXPECT_EQ(m.mixer.At(kNextState)->clips[0], -1);
}

void GotoUnknownState(Machine& m)
{
    // Moves the state to a nonzero time first, so that a reset to 0 would be noticed below.
    m.Update(0.1f);
    const uint32_t currentBefore = m.memory->m_CurrentStateIndex, nextBefore = m.memory->m_NextStateIndex;
    const float timeBefore = m.memory->m_CurrentStatePreviousTime;
    m.memory->m_ActiveGotoState = true;
    m.request.m_StateID = ControllerNameHash("Base.Nowhere");
    // No time passes in this update, so a changed state time could only come from the goto
    // request.
    m.Update(0.0f);
    EXPECT_TRUE(m.memory->m_ActiveGotoState);
    EXPECT_EQ(m.request.m_StateID, ControllerNameHash("Base.Nowhere"));
    EXPECT_FALSE(m.memory->m_InTransition);
    EXPECT_EQ(m.memory->m_CurrentStateIndex, currentBefore);
    EXPECT_EQ(m.memory->m_CurrentStatePreviousTime, timeBefore);
    EXPECT_EQ(m.memory->m_NextStateIndex, nextBefore);
}

void GotoDuringTransition(Machine& m)
{
    m.Set("Go", 1.0f);
    m.Update(0.1f);
    ASSERT_TRUE(m.memory->m_InTransition);
    EXPECT_FALSE(m.output.m_Interrupted);
    m.memory->m_ActiveGotoState = true;
    // The target is the state being left, so the machine goes back to A out of a blend between A
    // and B.
    m.request.m_StateID = ControllerNameHash("Base.A");
    m.request.m_TransitionDuration = 0.5f;
    m.Update(0.1f);
    EXPECT_TRUE(m.output.m_Interrupted);
    EXPECT_TRUE(m.memory->m_InInterruptedTransition);
    EXPECT_TRUE(m.memory->m_InDynamicTransition);
    EXPECT_EQ(m.memory->m_NextStateIndex, 0u);
    EXPECT_EQ(m.mixer.port[0], -1); // the frozen blend shows on the current state's port
    // One capture shows that the blend was frozen when the interruption happened and not again
    // later in the same update.
    EXPECT_EQ(m.mixer.interruptionCaptures, 1);
    EXPECT_EQ(m.output.m_InterruptedStateMessages, 26);
}

void NoClipNoWriteDefaults(Machine& m)
{
    // An index of -1 gives the state no blend tree and so no clips.
    m.State(0).m_BlendTreeConstantIndexArray[0] = -1;
    m.State(0).m_WriteDefaultValues = false;
    // Compared with this count and not with 0, since starting the machine may already have
    // captured a pose.
    const int32_t captures = m.mixer.mixers[0].poseCaptures;
    m.Update(0.1f);
    // Input 2 is the pose, which holds the last result while the state neither plays a clip nor
    // writes defaults.
    EXPECT_EQ(m.mixer.mixers[0].weights[2], 1.0f);
    EXPECT_EQ(m.mixer.mixers[0].poseCaptures, captures + 1);
    EXPECT_TRUE(m.output.m_DefaultPoseUsed);
    m.State(0).m_WriteDefaultValues = true;
    m.Update(0.1f);
    EXPECT_EQ(m.mixer.mixers[0].weights[2], 0.0f);
    EXPECT_FALSE(m.output.m_DefaultPoseUsed);
}

void OnlyNextHasClips(Machine& m)
{
    m.State(0).m_BlendTreeConstantIndexArray[0] = -1; // A plays nothing, writing defaults
    m.Set("Go", 1.0f);
    m.Update(0.1f); // starts the transition: 0.1 s of a half-second blend
    ASSERT_TRUE(m.memory->m_InTransition);
    // The blend has not advanced yet, but A has nothing to show, so B gets the full port weight at
    // once instead of fading in from nothing.
    EXPECT_EQ(m.mixer.portWeight[0], 0.0f);
    EXPECT_EQ(m.mixer.portWeight[1], 1.0f);
    m.Update(0.1f);
    // The fade is carried by the auto weight instead. The starting update does not advance the
    // blend, so one update of 0.1 out of 0.5 gives 0.2.
    EXPECT_NEAR(m.memory->m_MotionSetAutoWeightArray[0], m.memory->m_TransitionTime, 1e-6f);
    EXPECT_NEAR(m.memory->m_TransitionTime, 0.2f, 1e-5f);
}

void NoMessengerHoldsTheTransition(Machine& m)
{
    m.Set("Go", 1.0f);
    m.Update(0.1f);
    ASSERT_TRUE(m.memory->m_InTransition);
    const float progress = m.memory->m_TransitionTime;
    // The transition is already running when the messenger goes away, so this shows an advance
    // being held and not a start being refused.
    m.input.m_Messenger = nullptr;
    m.Update(0.1f);
    EXPECT_EQ(m.memory->m_TransitionTime, progress);
}

void TransitionRunsItsCourse(Machine& m)
{
    m.Set("Go", 1.0f);
    // The update that starts the transition does not advance it.
    m.Update(0.1f);
    ASSERT_TRUE(m.memory->m_InTransition);
    EXPECT_EQ(m.memory->m_TransitionTime, 0.0f);
    float previous = 0.0f;
    int updates = 0;
    do
    {
        m.Update(0.1f);
        ++updates;
        // The completing update ends the transition, so the weights are compared only while both
        // states still blend: B's must grow each time and the two must add up to 1.
        if (m.memory->m_InTransition)
        {
            EXPECT_GT(m.mixer.portWeight[1], previous);
            EXPECT_NEAR(m.mixer.portWeight[0] + m.mixer.portWeight[1], 1.0f, 1e-6f);
            previous = m.mixer.portWeight[1];
        }
    } while (!m.output.m_TransitionCompleted && updates < 20);
    // Half a second of a one-second state: five more updates of 0.1.
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(m.memory->m_CurrentStateIndex, 1u);
    // The state that was left stays on record after the transition has completed.
    EXPECT_EQ(m.memory->m_ExitStateIndex, 0u);
}

TEST(StateMachineUpdate, Scenarios)
{
    const Scenario scenarios[] = {
        {"speed 0: infinite duration, leaving only on conditions", 0.5f, SpeedZero},
        {"a transition of duration 0 completes in the update that starts it", 0.0f, ZeroDuration},
        {"a goto to an unknown state changes nothing and stays pending", 0.5f, GotoUnknownState},
        {"a goto during a transition interrupts it and freezes the blend", 0.5f, GotoDuringTransition},
        {"a state without clips or write-defaults holds its pose", 0.5f, NoClipNoWriteDefaults},
        {"only the next state has clips: it shows at once, the auto weight follows", 0.5f, OnlyNextHasClips},
        {"without a messenger a running transition does not advance", 0.5f, NoMessengerHoldsTheTransition},
        {"a transition blends over its duration and completes", 0.5f, TransitionRunsItsCourse},
    };
    for (const Scenario& s : scenarios)
    {
        SCOPED_TRACE(s.name);
        // A new machine for each scenario, because the scenarios change constants and parameters.
        // The duration is given to the example controller, so it is compiled in before the start.
        Machine m(TwoStateExampleController(s.transitionDuration));
        s.run(m);
    }
}

} // namespace
