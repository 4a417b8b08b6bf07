// The controller playable over authored controllers: its sub-graph, parameters and their result
// codes, triggers consumed by transitions, go-to requests and their warnings, state queries, layer
// weights, memory images, and a second controller set on the same playable.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Controller/ControllerMemoryImage.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Motivra/Controller/AnimationSetBindings.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"
#include "Modules/Animation/Playables/AnimationMixerPlayables.h"
#include "Modules/Animation/Playables/AnimationStateMachineMixerPlayable.h"
#include "Modules/Animation/Playables/ClipSetBindings.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Parameters and states are looked up by name hash, so tests pass readable names through this. A
// state answers to two hashes, its short name such as "Idle" and its full path such as
// "Base.Idle", and which one a check expects depends on the field it reads.
uint32_t Hash(const char* name)
{
    return ControllerNameHash(name);
}

// Gives each test a fresh manager and graph. The helpers form a chain: MakeClip authors a clip,
// MakeController builds a controller over a list of clips, and Play puts that controller on a new
// playable in the graph. Tests then drive the playable directly through UpdateStateMachines,
// PrepareFrameStep or AllocateBindings instead of evaluating the whole graph, and inspect its
// memory with Machine and CurrentState.
class AnimatorControllerPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager has to exist first, because the graph is created through it.
        CreatePlayableGraphManager();
        m_Graph = GetPlayableGraphManager()->CreateGraph();
    }
    void TearDown() override
    {
        // Outputs go while the graph and its manager still exist; after the next call m_Graph must
        // not be used.
        m_Graph->DestroyOutputs();
        DestroyPlayableGraphManager();
    }

    // A clip setting "thing"'s float, and with `parameter` also animating that animator parameter.
    AnimationClip* MakeClip(float value, const char* parameter = nullptr, std::vector<AnimationEvent> events = {})
    {
        AuthoredClip authored;
        authored.events = std::move(events);
        AuthoredCurve curve;
        curve.path = "thing";
        curve.attribute = "m_Value";
        curve.type = GameObject::GetClassTypeRecord();
        // Both keys hold the same value, so the curve is flat and a sample gives `value` wherever
        // the clip's time happens to be.
        curve.keys = {{0.0f, value, 0.0f, 0.0f}, {1.0f, value, 0.0f, 0.0f}};
        authored.curves.push_back(curve);
        if (parameter != nullptr)
        {
            // push_back copied the first curve, so the same object can be retargeted here. It
            // keeps its keys, which means the parameter is driven with the same number:
            // MakeClip(1.0f, "Rate") animates both the float and Rate to 1. The empty path
            // together with the animator type makes it a parameter curve instead of one on a child
            // object.
            curve.path = "";
            curve.attribute = parameter;
            curve.type = GetAnimatorStandInType();
            authored.curves.push_back(curve);
        }
        AnimationClip* clip = NewObject<AnimationClip>();
        std::string error;
        // An authoring failure fails the test with the author's message but does not stop it, so
        // the clip is returned either way.
        EXPECT_TRUE(AuthorAnimationClip(authored, *clip, &error)) << error;
        return clip;
    }

    AnimatorController* MakeController(const AuthoredController& authored, std::vector<AnimationClip*> clips)
    {
        // The order of `clips` matters, since the authored controller refers to them by position.
        // The locomotion example is given three clips and the two-state example two.
        AnimatorController* controller = NewObject<AnimatorController>();
        std::string error;
        EXPECT_TRUE(AuthorAnimatorController(authored, clips, *controller, &error)) << error;
        // This controller was filled in memory and not loaded, so the step that normally follows
        // loading is run by hand before a playable uses it.
        controller->AwakeAfterLoad(0);
        return controller;
    }

    AnimatorController* Locomotion()
    {
        // The tests rely on this example's authored contents: one layer named Base with stored
        // weight 0.75, a start in Move, an Idle state, and the parameters Speed (float, 0.5), Mode
        // (int, 2) and Jump (trigger).
        return MakeController(LocomotionExampleController(), {MakeClip(1.0f), MakeClip(2.0f), MakeClip(3.0f)});
    }

    AnimatorControllerPlayable* Play(RuntimeAnimatorController* controller)
    {
        // Setting the controller builds the sub-graph and starts the state machines, so the start
        // state can be read before any update. The playable is connected to no output. This helper
        // is unrelated to the playable's own Play, which requests a state.
        AnimatorControllerPlayable* playable = m_Graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(controller);
        return playable;
    }

    // The reference points into the playable's current memory block. CompactMemory, RestoreMemory
    // or a new controller can replace that block, so call this again after them instead of keeping
    // the result.
    motivra::StateMachineMemory& Machine(AnimatorControllerPlayable& playable, uint32_t index = 0)
    {
        return *playable.GetMemory().m_Memory->m_StateMachineMemory[index];
    }

    // Compares by short name, so the expected value is Hash("Move") and not Hash("Base.Move"). A
    // query that fails is reported here as a test failure.
    uint32_t CurrentState(AnimatorControllerPlayable& playable, int32_t layer = 0)
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(playable.GetAnimatorStateInfo(layer, kStateCurrent, info));
        return uint32_t(info.m_ShortNameHash);
    }

    // As a member it is constructed before SetUp runs, so the clip authoring classes are
    // registered and the messages known before the first NewObject call.
    GameObjectWorld m_World{{&kDidModifyMotionMessage, &kDidDeleteMotionMessage, &kDidModifyAnimatorControllerMessage,
                             &kDidModifyOverrideClipMessage, &kDidModifyAvatarMessage},
                            nullptr,
                            &RegisterClipAuthoringClasses};
    PlayableGraph* m_Graph = nullptr;
};

TEST_F(AnimatorControllerPlayableTest, SubGraphHasOneStateMachineMixerPerLayer)
{
    AnimatorControllerPlayable* playable = Play(Locomotion());
    ASSERT_TRUE(playable->IsValid());
    AnimationLayerMixerPlayable* layers = playable->GetLayerMixer();
    ASSERT_NE(layers, nullptr);
    // The controller playable has the layer mixer as its input 0, and each layer is one input of
    // that mixer. The example has a single layer, hence the count of 1 below.
    EXPECT_EQ(playable->GetInput(0), layers);
    ASSERT_EQ(layers->GetInputCount(), 1);
    AnimationStateMachineMixerPlayable* machine = playable->GetStateMachineMixer(0, 0);
    ASSERT_EQ(layers->GetInput(0), machine);
    // Port 0 holds the current state, port 1 the next state and port 2 the interruption pose, so
    // the loop below visits only the first two.
    ASSERT_EQ(machine->GetInputCount(), 3);
    EXPECT_EQ(machine->GetInterruptionPort(), 2);
    // Move's blend tree has three nodes (the 1D node and two clips): three clip playables and a pose.
    for (int32_t port = 0; port < 2; ++port)
    {
        Playable* state = machine->GetInput(port);
        // Each state mixer is sized for the machine's largest blend tree, whatever state it plays:
        // three clip inputs plus one pose makes 4, with the pose last at index 3.
        ASSERT_EQ(state->GetInputCount(), 4) << port;
        EXPECT_EQ(AnimationPlayable::AsAnimation(state->GetInput(3))->GetAnimationClass(),
                  AnimationPlayable::kClassPose);
    }
    // The machine started in Move: its two clips play in the current state's mixer.
    Playable* current = machine->GetInput(0);
    EXPECT_NE(static_cast<AnimationClipPlayable*>(current->GetInput(0))->GetClip(), nullptr);
    EXPECT_EQ(CurrentState(*playable), Hash("Move"));
    EXPECT_TRUE(playable->CanEvaluateInJob());
}

TEST_F(AnimatorControllerPlayableTest, ControllerWithoutConstantIsNotValid)
{
    AnimatorController* empty = NewObject<AnimatorController>();
    empty->SetName("Empty");
    AnimatorController* other = NewObject<AnimatorController>();
    other->SetName("Other");
    // The capture must start before Play, because the warning is logged while the controller is
    // being set.
    LogCapture log;
    AnimatorControllerPlayable* playable = Play(empty);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "The Animator Controller (Empty) you have used is not valid. Animations will not play");
    EXPECT_FALSE(playable->IsValid());
    EXPECT_EQ(playable->GetLayerMixer(), nullptr);

    float f = 0.0f;
    int32_t i = 0;
    bool b = false;
    // The calls are wrapped so that one loop can check them all. The controller's validity is
    // tested before the parameter is looked up, so none of them reports a missing parameter.
    const std::function<int32_t()> calls[] = {
        [&] { return playable->GetFloat(Hash("Speed"), f); },  [&] { return playable->SetFloat(Hash("Speed"), 1); },
        [&] { return playable->GetInteger(Hash("Mode"), i); }, [&] { return playable->SetInteger(Hash("Mode"), 1); },
        [&] { return playable->GetBool(Hash("Jump"), b); },    [&] { return playable->SetBool(Hash("Jump"), true); },
        [&] { return playable->SetTrigger(Hash("Jump")); },    [&] { return playable->ResetTrigger(Hash("Jump")); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(call(), kParameterControllerNotValid);
    EXPECT_EQ(log.Messages().size(), 1u) << "parameter errors are results, not messages";

    playable->SetAnimatorController(empty);
    EXPECT_EQ(log.Messages().size(), 1u) << "the same controller again changes nothing";
    // A different controller is a real change even though it is invalid as well, so it logs its
    // own warning and the total goes from 1 to 2.
    playable->SetAnimatorController(other);
    EXPECT_EQ(log.Messages().size(), 2u) << "once per controller set";
    AnimatorStateInfo info;
    EXPECT_FALSE(playable->GetAnimatorStateInfo(0, kStateCurrent, info));
    EXPECT_EQ(log.Messages().size(), 2u) << "an invalid playable's layer checks are silent";
}

TEST_F(AnimatorControllerPlayableTest, ParameterResultsAndValues)
{
    AnimatorControllerPlayable* playable = Play(Locomotion());
    AnimatorControllerPlayable* twoState =
        Play(MakeController(TwoStateExampleController(0.5f), {MakeClip(1.0f), MakeClip(2.0f)}));
    // The starting values differ from the expected defaults of 0.5 and 2, so a getter that
    // returned OK without writing its output would still fail.
    float f = -1.0f;
    int32_t i = -1;
    bool b = false;
    // Each case pairs a call and its expected result with a check of the state it leaves behind.
    // The cases run in order on shared playables and build on each other: "reset trigger" clears
    // what "trigger" set, and "float on an int" verifies that the refused write left Mode at its
    // default of 2.
    struct Case
    {
        const char* what;
        std::function<int32_t()> call;
        int32_t result;
        std::function<bool()> holds;
    } cases[] = {
        {"float default", [&] { return playable->GetFloat(Hash("Speed"), f); }, kParameterOK,
         [&] { return f == 0.5f; }},
        {"int default", [&] { return playable->GetInteger(Hash("Mode"), i); }, kParameterOK, [&] { return i == 2; }},
        {"set float", [&] { return playable->SetFloat(Hash("Speed"), 0.25f); }, kParameterOK,
         [&] { return playable->GetFloat(Hash("Speed"), f) == 0 && f == 0.25f; }},
        {"float on an int", [&] { return playable->SetFloat(Hash("Mode"), 7.0f); }, kParameterTypeMismatch,
         [&] { return playable->GetInteger(Hash("Mode"), i) == 0 && i == 2; }},
        {"int on a float", [&] { return playable->GetInteger(Hash("Speed"), i); }, kParameterTypeMismatch,
         [&] { return true; }},
        {"bool on a float", [&] { return playable->SetBool(Hash("Speed"), true); }, kParameterTypeMismatch,
         [&] { return true; }},
        {"missing", [&] { return playable->GetFloat(Hash("Nothing"), f); }, kParameterDoesNotExist,
         [&] { return true; }},
        {"trigger", [&] { return playable->SetTrigger(Hash("Jump")); }, kParameterOK,
         [&] { return playable->GetBool(Hash("Jump"), b) == 0 && b; }},
        {"reset trigger", [&] { return playable->ResetTrigger(Hash("Jump")); }, kParameterOK,
         [&] { return playable->GetBool(Hash("Jump"), b) == 0 && !b; }},
        {"trigger on a bool", [&] { return twoState->SetTrigger(Hash("Go")); }, kParameterOK,
         [&] { return twoState->GetBool(Hash("Go"), b) == 0 && b; }},
        {"reset on a bool", [&] { return twoState->ResetTrigger(Hash("Go")); }, kParameterOK,
         [&] { return twoState->GetBool(Hash("Go"), b) == 0 && !b; }},
    };
    for (const Case& c : cases)
    {
        // The call has to run before holds(), which reads the variables and parameters the call
        // has just changed.
        EXPECT_EQ(c.call(), c.result) << c.what;
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

TEST_F(AnimatorControllerPlayableTest, CurveDrivenParameterRefusesEverySetterButReads)
{
    // Only the first clip carries a Rate curve, and one such clip is enough to put the parameter
    // under curve control for the whole controller.
    AnimatorController* controller =
        MakeController(TwoStateExampleController(0.5f), {MakeClip(1.0f, "Rate"), MakeClip(2.0f)});
    AnimatorControllerPlayable* playable = Play(controller);
    AnimationEvaluationConstant constant;
    constant.m_AnimationSet = controller->GetAnimationSetBindings()->m_AnimationSet;
    // Whether a curve controls a parameter is known only once bindings are allocated, so this
    // write succeeds. It also plants the 2 that is read back further down.
    EXPECT_EQ(playable->SetFloat(Hash("Rate"), 2.0f), kParameterOK) << "no curve before the bindings";
    playable->AllocateBindings(constant);
    ASSERT_NE(playable->GetParameterCurveMap(), nullptr);
    EXPECT_FALSE(playable->NeedsBinding());
    EXPECT_EQ(playable->GetLayerMixer()->GetLayer(0)->m_MaskSource,
              &controller->GetControllerConstant()->m_LayerArray[0]->m_BodyMask)
        << "the layer's masks go to its input of the layer mixer";
    // Rate is a float, yet the integer, bool and trigger setters return the curve result and not a
    // type mismatch, so the curve check comes before the type check.
    const std::function<int32_t()> setters[] = {
        [&] { return playable->SetFloat(Hash("Rate"), 3.0f); }, [&] { return playable->SetInteger(Hash("Rate"), 3); },
        [&] { return playable->SetBool(Hash("Rate"), true); },  [&] { return playable->SetTrigger(Hash("Rate")); },
        [&] { return playable->ResetTrigger(Hash("Rate")); },
    };
    for (const auto& setter : setters)
        EXPECT_EQ(setter(), kParameterIsControlledByCurve);
    float rate = 0.0f;
    EXPECT_EQ(playable->GetFloat(Hash("Rate"), rate), kParameterOK);
    // Still the 2 written earlier and not the clip's 1: allocating bindings marks the parameter as
    // driven but does not sample the curve into it.
    EXPECT_EQ(rate, 2.0f);
    EXPECT_EQ(playable->SetBool(Hash("Go"), true), kParameterOK) << "a parameter without a curve";
    // Control by a curve lasts only as long as the bindings do. Once the map is gone, the same
    // setter is accepted again.
    playable->DeallocateBindings();
    EXPECT_EQ(playable->GetParameterCurveMap(), nullptr);
    EXPECT_EQ(playable->SetFloat(Hash("Rate"), 3.0f), kParameterOK);
}

TEST_F(AnimatorControllerPlayableTest, TriggerConsumedByATransitionReadsFalseAfterTheUpdate)
{
    AnimatorControllerPlayable* playable = Play(Locomotion());
    // Starts true so that the EXPECT_FALSE below can pass only if GetBool really wrote false.
    bool jump = true;
    playable->UpdateStateMachines(0.1f);
    EXPECT_EQ(CurrentState(*playable), Hash("Move"));
    ASSERT_EQ(playable->SetTrigger(Hash("Jump")), kParameterOK);
    playable->UpdateStateMachines(0.1f); // Move leaves through Out on Jump
    EXPECT_EQ(playable->GetBool(Hash("Jump"), jump), kParameterOK);
    EXPECT_FALSE(jump) << "consumed by the transition";
    ASSERT_EQ(playable->SetTrigger(Hash("Jump")), kParameterOK);
    EXPECT_EQ(playable->GetBool(Hash("Jump"), jump), kParameterOK);
    EXPECT_TRUE(jump) << "set after the update";
    // Idle has no transition that reads Jump: the trigger waits.
    playable->UpdateStateMachines(0.1f);
    EXPECT_EQ(CurrentState(*playable), Hash("Idle"));
    // A further update goes by in which nothing uses Jump, and it stays set. A trigger is cleared
    // by the transition that consumes it, not by the passing of updates.
    playable->SetFloat(Hash("Speed"), 0.0f);
    playable->UpdateStateMachines(0.1f);
    EXPECT_EQ(playable->GetBool(Hash("Jump"), jump), kParameterOK);
    EXPECT_TRUE(jump);
}

TEST_F(AnimatorControllerPlayableTest, GotoRequestsAndTheirWarnings)
{
    AnimatorControllerPlayable* playable = Play(Locomotion());
    // This reference is read again after every request. It stays usable because nothing in this
    // test compacts, restores or replaces the memory.
    const motivra::GotoStateRequest& request = playable->GetMemory().m_Input->m_GotoStateRequests[0];
    const float kMinusInfinity = -std::numeric_limits<float>::infinity();
    // On layer -1 the layer is derived from the state hash. If that lookup fails, the layer
    // remains -1 and the range check then adds its own warning, so an unknown hash gives two
    // messages in this order, while layer 3 gives just the second. A time of minus infinity means
    // "only if not already there": Move is current, so it yields no request, while Idle yields
    // one.
    struct Case
    {
        const char* what;
        int32_t layer;
        uint32_t state;
        float time;
        bool active;
        std::vector<std::string> warnings;
    } cases[] = {
        {"state 0 on layer -1 goes to layer 0", -1, 0, 0.5f, true, {}},
        {"a state's name hash on layer -1", -1, Hash("Idle"), 0.25f, true, {}},
        {"a state's full path", 0, Hash("Base.Idle"), 0.0f, true, {}},
        {"an unknown hash on layer -1",
         -1,
         Hash("Nowhere"),
         0.0f,
         false,
         {"Animator.GotoState: State could not be found", "Invalid Layer Index '-1'"}},
        {"a layer that is not there", 3, Hash("Idle"), 0.0f, false, {"Invalid Layer Index '3'"}},
        {"-infinity on the current state", 0, Hash("Move"), kMinusInfinity, false, {}},
        {"-infinity on another state", 0, Hash("Idle"), kMinusInfinity, true, {}},
    };
    for (const Case& c : cases)
    {
        // No update runs inside the loop to use up a request, so the flag is cleared by hand.
        // Otherwise a case expecting no request would see the one left by the case before it.
        Machine(*playable).m_ActiveGotoState = false;
        LogCapture log;
        playable->Play(c.layer, c.state, c.time);
        EXPECT_EQ(Machine(*playable).m_ActiveGotoState, c.active) << c.what;
        EXPECT_EQ(log.Messages(), c.warnings) << c.what;
        if (c.active)
        {
            EXPECT_EQ(request.m_StateID, c.state) << c.what;
            // Minus infinity is not stored as a time; the request starts the state at offset 0
            // instead.
            EXPECT_EQ(request.m_NormalizedTimeOffset, std::isinf(c.time) ? 0.0f : c.time) << c.what;
            EXPECT_FALSE(request.m_FixedDuration);
        }
    }
    Machine(*playable).m_ActiveGotoState = false;
    // With a fixed duration the time argument is in seconds, so 0.75 lands in m_CarriedOverSeconds
    // and the normalized offset stays 0. Play does the opposite, filling the normalized offset and
    // leaving m_FixedDuration false.
    playable->GotoState(0, Hash("Idle"), true, 0.75f, 0.1f, 0.2f);
    EXPECT_TRUE(request.m_FixedDuration);
    EXPECT_EQ(request.m_NormalizedTimeOffset, 0.0f);
    EXPECT_EQ(request.m_CarriedOverSeconds, 0.75f);
    EXPECT_EQ(request.m_TransitionDuration, 0.1f);
    EXPECT_EQ(request.m_TransitionTime, 0.2f);

    // A request is only recorded by Play and is carried out by the next update. A zero-length step
    // is enough for that, as no time needs to pass.
    playable->Play(-1, Hash("Idle"), 0.0f);
    playable->UpdateStateMachines(0.0f);
    EXPECT_EQ(CurrentState(*playable), Hash("Idle"));
}

TEST_F(AnimatorControllerPlayableTest, StateQueries)
{
    AnimatorController* controller = MakeController(TwoStateExampleController(0.5f), {MakeClip(1.0f), MakeClip(2.0f)});
    AnimatorControllerPlayable* playable = Play(controller);
    playable->UpdateStateMachines(0.25f);
    AnimatorStateInfo info;
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, kStateCurrent, info));
    EXPECT_EQ(uint32_t(info.m_ShortNameHash), Hash("A"));
    EXPECT_EQ(uint32_t(info.m_FullPathHash), Hash("Base.A"));
    EXPECT_EQ(info.m_Speed, 1.0f);
    EXPECT_FALSE(playable->GetAnimatorStateInfo(0, kStateNext, info)) << "no next state outside a transition";

    playable->SetBool(Hash("Go"), true);
    // Go lets A leave for B within this step. The transition is still running when the step ends,
    // which is what makes a next state available to query.
    playable->UpdateStateMachines(0.25f);
    ASSERT_TRUE(Machine(*playable).m_InTransition);
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, kStateNext, info));
    EXPECT_EQ(uint32_t(info.m_ShortNameHash), Hash("B"));
    LogCapture log;
    // The controller has one layer, so index 1 is the first one out of range. Unlike the playable
    // without a valid controller, a valid one logs a warning for this.
    EXPECT_FALSE(playable->GetAnimatorStateInfo(1, kStateCurrent, info));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid Layer Index '1'"});
}

TEST_F(AnimatorControllerPlayableTest, LayerZeroMixesAtFullWeightWhateverItsStoredWeight)
{
    AnimatorControllerPlayable* playable = Play(Locomotion()); // its layer's weight is 0.75
    AnimationLayerMixerPlayable* layers = playable->GetLayerMixer();
    EXPECT_EQ(playable->GetMemory().m_Memory->m_LayerWeights[0], 0.75f);
    EXPECT_EQ(layers->GetInputWeight(0), 1.0f);
    EXPECT_EQ(layers->GetLayer(0)->m_Weight, 1.0f);
    // Changing the stored weight and updating shows that the full weight is applied again on each
    // update, and not just when the sub-graph is built.
    playable->GetMemory().m_Memory->m_LayerWeights[0] = 0.2f;
    playable->UpdateStateMachines(0.1f);
    EXPECT_EQ(layers->GetInputWeight(0), 1.0f);
    EXPECT_EQ(layers->GetLayer(0)->m_Weight, 1.0f);
    EXPECT_FALSE(layers->GetLayer(0)->m_Additive);
}

TEST_F(AnimatorControllerPlayableTest, FirstEvaluationAndPlaybackThroughThePrepareStep)
{
    AnimatorControllerPlayable* playable = Play(Locomotion());
    motivra::ControllerMemory& memory = *playable->GetMemory().m_Memory;
    // m_FirstEval moves 0, 1, 2: a step with zero delta leaves it at 0, the first step that
    // advances time makes it 1, and the end of that frame makes it 2.
    playable->PrepareFrameStep(0.0f, false);
    EXPECT_EQ(memory.m_FirstEval, 0) << "time has not moved";
    playable->PrepareFrameStep(0.1f, false);
    EXPECT_EQ(memory.m_FirstEval, 1);
    playable->EndFrame();
    EXPECT_EQ(memory.m_FirstEval, 2);
}

TEST_F(AnimatorControllerPlayableTest, CompactedMemoryRestoresTheSameStatesAndTimes)
{
    AnimatorControllerPlayable* playable = Play(Locomotion());
    playable->UpdateStateMachines(0.1f);
    // Compaction gathers the memory into one block and records its size. The block pointer is
    // taken only afterwards, so that it names the block the later restore should reuse.
    playable->CompactMemory();
    const uint64_t blobSize = playable->GetMemory().m_BlobSize;
    ASSERT_GT(blobSize, 0u);
    const motivra::ControllerMemory* block = playable->GetMemory().m_Memory;
    playable->UpdateStateMachines(0.1f);
    // The recording: a copy of the memory at this frame.
    motivra::memory::MotivraAllocator allocator(kMemTempAlloc);
    size_t size = 0;
    // The copy belongs to the test and comes from this allocator, so it must be released through
    // the same one. Both restores read from it, which is why that happens at the very end.
    motivra::ControllerMemory* recorded = CopyControllerMemory(*playable->GetMemory().m_Memory, allocator, size);
    ASSERT_NE(recorded, nullptr);
    // Saved by value, since the updates and the restore below overwrite the memory it comes from.
    const float time = Machine(*playable).m_CurrentStatePreviousTime;

    // Drives the machine away from Move first, so that finding Move again after the restore proves
    // the recorded memory was really brought back.
    playable->SetTrigger(Hash("Jump"));
    playable->UpdateStateMachines(0.3f);
    ASSERT_NE(CurrentState(*playable), Hash("Move"));
    playable->RestoreMemory(*recorded);
    EXPECT_EQ(playable->GetMemory().m_Memory, block) << "a blob that fits is copied in place";
    EXPECT_EQ(CurrentState(*playable), Hash("Move"));
    EXPECT_EQ(Machine(*playable).m_CurrentStatePreviousTime, time);
    EXPECT_TRUE(playable->GetMemory().m_Memory->m_InPlayback);
    // Restoring put the memory into playback, so even a 0.5 step leaves the state's time alone.
    // Passing true as the second argument forces evaluation regardless.
    playable->PrepareFrameStep(0.5f, false);
    EXPECT_EQ(Machine(*playable).m_CurrentStatePreviousTime, time) << "playback does not evaluate";
    playable->PrepareFrameStep(0.1f, true);
    EXPECT_GT(Machine(*playable).m_CurrentStatePreviousTime, time) << "unless forced";

    // A playable whose memory is not one block (or a smaller one) takes a new block.
    AnimatorControllerPlayable* other = Play(Locomotion());
    const motivra::ControllerMemory* tree = other->GetMemory().m_Memory;
    other->RestoreMemory(*recorded);
    EXPECT_NE(other->GetMemory().m_Memory, tree);
    EXPECT_EQ(other->GetMemory().m_BlobSize, size);
    EXPECT_EQ(CurrentState(*other), Hash("Move"));
    allocator.Deallocate(recorded);
}

TEST_F(AnimatorControllerPlayableTest, SecondControllerReleasesWhatTheFirstMade)
{
    AnimatorController* first = Locomotion();
    AnimatorController* second = MakeController(TwoStateExampleController(0.5f), {MakeClip(1.0f), MakeClip(2.0f)});
    AnimatorControllerPlayable* playable = Play(first);
    // Playables that are released wait in a pending list and would still be counted, so the list
    // is emptied before each count.
    m_Graph->DestroyPendingPlayables();
    const int32_t withFirst = m_Graph->GetPlayableCount();
    playable->SetAnimatorController(second);
    m_Graph->DestroyPendingPlayables();
    // The two-state machine's largest blend tree has one node: its state mixers hold one clip.
    const int32_t expected = 1 + 1 + 1 + 2 * (1 + 1 + 1) + 1;
    EXPECT_EQ(m_Graph->GetPlayableCount(), expected) << "was " << withFirst;
    EXPECT_EQ(playable->GetAnimatorController(), second);
    EXPECT_EQ(playable->GetMemory().m_Constant, second->GetControllerConstant());
    EXPECT_EQ(CurrentState(*playable), Hash("A"));
    playable->SetAnimatorController(nullptr);
    m_Graph->DestroyPendingPlayables();
    // With no controller only the controller playable itself is left, its whole sub-graph having
    // been released.
    EXPECT_EQ(m_Graph->GetPlayableCount(), 1);
    EXPECT_FALSE(playable->IsValid());
}

TEST_F(AnimatorControllerPlayableTest, JobEvaluationFollowsTheControllersFlag)
{
    AnimatorController* controller = Locomotion();
    controller->SetMultiThreadedStateMachine(false);
    AnimatorControllerPlayable* playable = Play(controller);
    EXPECT_FALSE(playable->CanEvaluateInJob());
    // The new controller's flag was not turned off, so the answer changes along with the
    // controller and does not stick to the playable.
    playable->SetAnimatorController(Locomotion());
    EXPECT_TRUE(playable->CanEvaluateInJob());
}

} // namespace

// The curve that drives a parameter is found in the bindings of the set being evaluated: an
// animator playing a second output evaluates a set built over the clips of both, where the float
// binding of "Rate" sits at another index than in the controller's own set. The parameter's
// current value is where the subtree starts from for states whose clips leave it alone.
TEST_F(AnimatorControllerPlayableTest, ParameterCurvesFollowTheBindingsOfTheEvaluatedSet)
{
    AnimationClip* driving = MakeClip(1.0f, "Rate");
    AnimatorController* controller = MakeController(TwoStateExampleController(0.5f), {driving, MakeClip(2.0f)});
    AnimatorControllerPlayable* playable = Play(controller);
    // Has to precede AllocateBindings, after which the setter is refused. The 4 is also different
    // from the clip's 1, so the check on the binding values can tell which of the two was used.
    ASSERT_EQ(playable->SetFloat(Hash("Rate"), 4.0f), kParameterOK);

    // Another output's clip animating floats of "a", "b" and "c" ahead of the controller's clips.
    AuthoredClip other;
    for (const char* path : {"a", "b", "c"})
    {
        AuthoredCurve curve;
        curve.path = path;
        curve.attribute = "m_Value";
        curve.type = GameObject::GetClassTypeRecord();
        curve.keys = {{0.0f, 7.0f, 0.0f, 0.0f}, {1.0f, 7.0f, 0.0f, 0.0f}};
        other.curves.push_back(curve);
    }
    AnimationClip* otherClip = NewObject<AnimationClip>();
    std::string error;
    ASSERT_TRUE(AuthorAnimationClip(other, *otherClip, &error)) << error;
    motivra::memory::MotivraAllocator allocator{kMemAnimation};
    // otherClip comes first on purpose: its three floats push the Rate binding to a different
    // index than in the controller's own set.
    AnimationClip* const clips[] = {otherClip, driving};
    motivra::AnimationSetBindings* combined = CreateAnimationSetBindings(clips, 2, allocator);
    ASSERT_NE(combined, nullptr);

    // Finds the float binding that animates the Rate parameter by matching both the animator class
    // and the attribute hash, and returns -1 when the set has none.
    const auto rateBinding = [](const motivra::AnimationSetBindings& bindings)
    {
        for (uint64_t b = 0; b < bindings.m_FloatBindingCount; ++b)
            if (bindings.m_FloatBindings[b].classID == kClassIDAnimator &&
                bindings.m_FloatBindings[b].attribute == Hash("Rate"))
                return int32_t(b);
        return -1;
    };
    const int32_t inCombined = rateBinding(*combined);
    ASSERT_GE(inCombined, 0);
    // If both indices were equal, a playable that wrongly used its own set would pass as well, so
    // the test stops here instead of proving nothing.
    ASSERT_NE(inCombined, rateBinding(*controller->GetAnimationSetBindings())) << "the fixture needs other indices";

    AnimationEvaluationConstant constant;
    constant.m_AnimationSet = combined->m_AnimationSet;
    constant.m_SetBindings = combined;
    playable->AllocateBindings(constant);
    // Two index spaces meet here: `rate` is the parameter's place among the controller's values,
    // while inCombined is a place among the set's float bindings. The curve map is indexed by the
    // first and holds the second.
    const int32_t rate = motivra::FindValueIndex(controller->GetControllerConstant()->m_Values.Get(), Hash("Rate"));
    ASSERT_GE(rate, 0);
    ASSERT_NE(playable->GetParameterCurveMap(), nullptr);
    EXPECT_EQ(playable->GetParameterCurveMap()[rate], inCombined);
    ASSERT_NE(playable->GetBindingsValues(), nullptr);
    EXPECT_EQ(playable->GetBindingsValues()->m_FloatValues[inCombined], 4.0f);
    EXPECT_EQ(playable->SetFloat(Hash("Rate"), 3.0f), kParameterIsControlledByCurve);
    // The bindings were allocated against the combined set, so they are released before that set
    // is destroyed with the allocator that created it.
    playable->DeallocateBindings();
    motivra::DestroyAnimationSetBindings(combined, allocator);
}

// A state's clips give their events at their weight in the layer; a state entered or left in this
// update (its message mask holds enter or exit) gives them at weight 0 too, so that B's event at
// its start fires on the frame the transition to B begins even before B has any weight.
TEST_F(AnimatorControllerPlayableTest, StatesBeingEnteredOrLeftGiveEventsAtWeightZero)
{
    AnimationEvent atStart;
    atStart.time = 0.0f;
    atStart.functionName = "Begin";
    AnimationClip* clipB = MakeClip(2.0f, nullptr, {atStart});
    AnimatorController* controller = MakeController(TwoStateExampleController(0.5f), {MakeClip(1.0f), clipB});
    AnimatorControllerPlayable* playable = Play(controller);
    ASSERT_TRUE(playable->IsValid());
    EXPECT_EQ(playable->SetBool(Hash("Go"), true), kParameterOK);
    playable->PrepareFrameStep(0.1f, false);
    ASSERT_TRUE(Machine(*playable).m_InTransition);

    AnimationStateMachineMixerPlayable* machine = playable->GetStateMachineMixer(0, 0);
    // B is the next state, so it plays on port 1, and its single clip is input 0 of that state
    // mixer. The assert on the clip confirms the cast found the intended playable.
    auto* next = static_cast<AnimationClipPlayable*>(machine->GetInput(1)->GetInput(0));
    ASSERT_EQ(next->GetClip(), clipB);
    AnimationEvaluationConstant constant;
    constant.m_AnimationSet = controller->GetAnimationSetBindings()->m_AnimationSet;
    // The graph is not evaluated here, so the clip playable is bound and advanced by hand to give
    // it a time range that covers the event at 0.
    next->AllocateBindings(constant);
    next->AdvanceTime(0.1);
    ASSERT_EQ(next->GetEventMode(), 1) << "its first advance lets the event at the start fire";
    // With the clip at full weight inside its state, the expected event weight reduces to incoming
    // weight times state weight.
    machine->GetInput(1)->SetInputWeight(0, 1.0f);

    // The loop writes the message mask straight into the machine's output, so each case picks its
    // own combination without running the state machine again.
    motivra::StateMachineOutput& output = *playable->GetMemory().m_Workspace->m_StateMachineOutput[0];
    struct Case
    {
        int32_t nextMessages;
        float stateWeight;
        float incoming;
        size_t records; // of B's clip
        float weight;
    };
    // Bit 1 marks entering and bit 2 leaving. 25 is 16 + 8 + 1 and 26 is 16 + 8 + 2, so each gives
    // an event at weight 0, while 28 is 16 + 8 + 4 and has neither bit. In the last case the state
    // has weight of its own, so the event comes through without any message, at 0.5 x 0.5 x 1 =
    // 0.25.
    const Case cases[] = {
        {motivra::kStateMessageNone, 0.0f, 1.0f, 0, 0.0f},  // no weight, no change: nothing
        {28, 0.0f, 1.0f, 0, 0.0f},                          // update, move, IK only
        {25, 0.0f, 1.0f, 1, 0.0f},                          // being entered
        {26, 0.0f, 1.0f, 1, 0.0f},                          // being left
        {25, 0.0f, 0.0f, 1, 0.0f},                          // the caller's weight 0 too
        {motivra::kStateMessageNone, 0.5f, 0.5f, 1, 0.25f}, // weighted: incoming x state x clip
    };
    for (const Case& c : cases)
    {
        output.m_NextStateMessages = c.nextMessages;
        machine->SetInputWeight(1, c.stateWeight);
        // A new list for each case keeps records of earlier cases out of the count.
        AnimationEventList events(kMemTempAlloc);
        playable->ProcessEvents(events, c.incoming);
        size_t fromNext = 0;
        for (const AnimationEventRecord& record : events)
            if (record.m_Clip == clipB)
            {
                ++fromNext;
                EXPECT_FLOAT_EQ(record.m_Weight, c.weight) << c.nextMessages;
            }
        EXPECT_EQ(fromNext, c.records) << c.nextMessages << " " << c.stateWeight << " " << c.incoming;
    }
    // Balances the AllocateBindings call this test made on the clip playable itself.
    next->DeallocateBindings();
}
