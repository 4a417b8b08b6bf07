// Graphs and the director: handles, deferred commands, phases with their clocks and processors,
// manual and deferred evaluation, and the audio clock.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Animation/Director/Tests/DirectorTestSupport.h"
#include "Runtime/Core/Modules/TestSupport/QuietAudio.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
using PlayableGraphTest = DirectorTest;

// Node versions are what tell a live handle from a dead one. The test makes the pool run dry once,
// so that both preallocated and newly allocated nodes are seen, and then reuses a freed node.
TEST_F(PlayableGraphTest, HandlesCarryTheirNodesVersionsAndDieWithTheirTargets)
{
    PlayableGraph* graph = Manager().CreateGraph();
    const PlayableGraphHandle graphHandle = graph->GetHandle();
    EXPECT_EQ(10u, graphHandle.m_Version);
    EXPECT_EQ(graph, graphHandle.Resolve());
    EXPECT_FALSE(PlayableGraphHandle().IsValid());

    // The 128 preallocated playable nodes carry 11; then new nodes carry 10.
    std::vector<PlayableHandle> handles;
    // One playable more than the pool holds: indices 0 to 127 use up the 128 preallocated nodes,
    // and the one at index 128 has to get a new node.
    for (int32_t i = 0; i < kPlayableHandleNodesPreallocated + 1; ++i)
        handles.push_back(graph->CreatePlayable<TestPlayable>("p")->GetHandle());
    for (int32_t i = 0; i < kPlayableHandleNodesPreallocated; ++i)
        EXPECT_EQ(11u, handles[i].m_Version);
    EXPECT_EQ(10u, handles.back().m_Version);

    TestOutput* output = graph->CreateOutput<TestOutput>("out");
    EXPECT_EQ(10u, output->GetHandle().m_Version);

    // A destroyed playable's handle dies when it is freed, and its node goes back to the pool with
    // the next version.
    graph->DestroyPlayable(handles[0]);
    // DestroyPlayable only queues the playable, so its handle still resolves here.
    // DestroyPendingPlayables does the freeing, and that ends the handle.
    EXPECT_TRUE(handles[0].IsValid());
    graph->DestroyPendingPlayables();
    EXPECT_FALSE(handles[0].IsValid());
    // The node of handles[0] carried 11 and went back as 12. The next playable takes that same
    // node, so an old handle with 11 can't match it.
    EXPECT_EQ(12u, graph->CreatePlayable<TestPlayable>("q")->GetHandle().m_Version);
}

// Destroying a graph has two stages: the handle dies in the call, while the playables are told and
// the graph leaves the manager's lists when the queued commands are next carried out.
TEST_F(PlayableGraphTest, DestroyedGraphsHandleDiesAtOnceWhileItsPlayablesGetTheDestroyPass)
{
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewGraphWithRoot("root", &root);
    graph->Play();
    // The frame starts the graph and brings the root to state 1. Without it there would be no
    // change to state 0 for the destroy pass to report.
    Frame(0.1f);
    const PlayableGraphHandle handle = graph->GetHandle();
    DirectorEvents().clear();

    Manager().DestroyGraph(handle);
    EXPECT_FALSE(handle.IsValid());
    // No playable has been called yet, so destroying a graph from inside a callback does not
    // re-enter its playables.
    EXPECT_TRUE(DirectorEvents().empty());
    // A second destruction through the dead handle must do nothing; the single "root state 0"
    // expected below would show a repeated pass.
    Manager().DestroyGraph(handle);

    // One director step is enough to carry out the queued destruction; no whole frame is needed.
    PlayableUpdateAfterScripts();
    EXPECT_EQ(std::vector<std::string>({"root state 0"}), DirectorEvents());
    // The graph must be gone from both graph lists and from the phase's two work lists, or a later
    // step would reach a freed graph.
    EXPECT_TRUE(Manager().GetPlayingGraphs().IsEmpty());
    EXPECT_TRUE(Manager().GetOtherGraphs().IsEmpty());
    EXPECT_TRUE(Manager().GetMainThreadList(kPlayablePhaseAfterScripts).empty());
    EXPECT_TRUE(Manager().GetJobList(kPlayablePhaseAfterScripts).empty());
}

// Play, Stop and a mode change take effect in ProcessCommands, not in the call. Each case makes
// its calls, checks that nothing has happened yet, and then compares the outcome after one
// ProcessCommands.
TEST_F(PlayableGraphTest, CommandsAreQueuedAndCarriedOutInOrderAtTheNextStep)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> calls;
        int32_t mode;
        // How many passes the commands cause, seen as the growth of the graph's frame id: starting
        // is one pass and stopping another, so play then stop gives 2, and a second play adds
        // none.
        uint64_t frameIdAdvance;
        // Whether the graph ends up in the manager's list of playing graphs.
        bool playingList;
        // The play states the root is told, in order. A graph that never left its stopped state
        // tells nothing.
        std::vector<int32_t> states;
    };
    // Play then stop is not cancelled out: both commands run, and the root sees 1 and then 0.
    // Switching a playing graph to manual has the same effect as stopping it.
    const Case cases[] = {
        {"play twice", {"play", "play"}, kGraphTimeUpdateScaledTime, 1, true, {1}},
        {"play then stop", {"play", "stop"}, kGraphTimeUpdateScaledTime, 2, false, {1, 0}},
        {"stop while stopped", {"stop"}, kGraphTimeUpdateScaledTime, 0, false, {}},
        // A Manual graph is marked playing but never enters a phase list.
        {"manual play", {"play"}, kGraphTimeUpdateManual, 0, false, {}},
        {"manual after play", {"play", "manual"}, kGraphTimeUpdateScaledTime, 2, false, {1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestPlayable* root = nullptr;
        PlayableGraph* graph = NewGraphWithRoot("root", &root);
        graph->SetTimeUpdateMode(c.mode);
        // Read after the graph is set up, so the check below measures just the passes that the
        // commands cause.
        const uint64_t before = graph->GetFrameId();
        for (const char* call : c.calls)
        {
            if (std::string(call) == "play")
                graph->Play();
            else if (std::string(call) == "stop")
                graph->Stop();
            else
                graph->SetTimeUpdateMode(kGraphTimeUpdateManual);
        }
        // The calls above must not have reached the root before the queue is processed.
        EXPECT_TRUE(root->m_States.empty());
        Manager().ProcessCommands();
        EXPECT_EQ(before + c.frameIdAdvance, graph->GetFrameId());
        EXPECT_EQ(c.states, root->m_States);
        bool inPlaying = false;
        // The list is walked and compared by address, since a graph that was left out must not be
        // mistaken for another one.
        for (PlayableGraph& playing : Manager().GetPlayingGraphs())
            inPlaying = inPlaying || &playing == graph;
        EXPECT_EQ(c.playingList, inPlaying);
        // Each case removes its graph at once, so the next one starts without playing graphs or
        // queued commands from this one.
        Manager().DestroyGraph(graph->GetHandle());
        Manager().ProcessCommands();
    }
}

TEST_F(PlayableGraphTest, ManualGraphRunsOnlyThroughEvaluate)
{
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewGraphWithRoot("root", &root);
    graph->SetTimeUpdateMode(kGraphTimeUpdateManual);
    graph->Play();
    // The graph counts as playing from its own point of view, although the frame below will not
    // advance it.
    EXPECT_TRUE(graph->IsPlaying());
    Frame(0.1f);
    // The frame neither prepared the root nor moved its time.
    EXPECT_EQ(0, root->m_PrepareCount);
    EXPECT_DOUBLE_EQ(0.0, root->GetTime());

    DirectorEvents().clear();
    // Evaluate does a whole pass by itself: it first brings the root to state 1, which Play had
    // left undone, then prepares it with a delta of 0.25 and runs the processors.
    graph->Evaluate(0.25);
    EXPECT_EQ(1, root->m_PrepareCount);
    EXPECT_DOUBLE_EQ(0.25, root->GetTime());
    EXPECT_EQ(kFrameEvaluationManualEvaluate, root->m_LastFrame.evaluationKind);
    // The processors of its outputs run once, with every output of that processor.
    EXPECT_EQ(std::vector<std::string>({"root state 1", "root prepare", "process 3 1"}), DirectorEvents());
}

// Four graphs, each updated in its own phase and with its processor in a chosen phase, show the
// order of the phases and which delta each graph gets.
TEST_F(PlayableGraphTest, PhasesRunTheirGraphsWithTheirClockAndThenTheirProcessors)
{
    TestPlayable* scaled = nullptr;
    TestPlayable* fixed0 = nullptr;
    TestPlayable* fixed1 = nullptr;
    TestPlayable* unscaled = nullptr;
    // This graph updates in its default phase, after the scripts, but its processor runs later, in
    // phase 5. Update and processing need not share a phase.
    PlayableGraph* scaledGraph = NewGraphWithRoot("scaled", &scaled, kPlayablePhaseAfterLateUpdate);
    PlayableGraph* fixedGraph0 = NewGraphWithRoot("fixed0", &fixed0, kPlayablePhaseFixedAfterScripts);
    fixedGraph0->SetUpdatePhase(kPlayablePhaseFixedAfterScripts);
    PlayableGraph* fixedGraph1 = NewGraphWithRoot("fixed1", &fixed1, kPlayablePhaseFixedAfterPhysics);
    fixedGraph1->SetUpdatePhase(kPlayablePhaseFixedAfterPhysics);
    PlayableGraph* unscaledGraph = NewGraphWithRoot("unscaled", &unscaled, kPlayablePhaseBeforeRender);
    unscaledGraph->SetTimeUpdateMode(kGraphTimeUpdateUnscaledTime);
    unscaledGraph->SetUpdatePhase(kPlayablePhaseBeforeRender);
    // Started after their phases and modes are set, because a playing graph ignores a new phase.
    for (PlayableGraph* graph : {scaledGraph, fixedGraph0, fixedGraph1, unscaledGraph})
        graph->Play();
    // The phase is kept only while the graph is not playing.
    scaledGraph->SetUpdatePhase(kPlayablePhaseAfterLegacyAnimation);
    EXPECT_EQ(kPlayablePhaseAfterScripts, scaledGraph->GetUpdatePhase());

    // This frame has no fixed step. It also carries out the queued Play commands, so the start
    // events are gone before the order is compared below.
    Frame(0.1f);
    // No fixed step this frame: phases 0 and 1 do not run.
    EXPECT_DOUBLE_EQ(0.0, fixed0->GetTime());
    EXPECT_DOUBLE_EQ(0.0, fixed1->GetTime());
    EXPECT_FLOAT_EQ(0.1f, float(scaled->GetTime()));

    DirectorEvents().clear();
    // The clocks get different values so that a mix-up shows. With time scale 0.5 the frame is
    // 0.05 scaled and 0.1 unscaled, and it has two fixed steps of 0.02 scaled and 0.04 unscaled.
    FrameWithClocks(0.5f, 0.05f, 0.1f, 2, 0.02f, 0.04f);
    // Two fixed steps of 0.02 give 0.04; the unscaled fixed delta would have given 0.08.
    EXPECT_FLOAT_EQ(0.04f, float(fixed0->GetTime()));
    EXPECT_FLOAT_EQ(0.04f, float(fixed1->GetTime()));
    // 0.1 from the first frame and the scaled 0.05 from this one.
    EXPECT_FLOAT_EQ(0.15f, float(scaled->GetTime()));
    // The unscaled graph takes 0.1 in both frames, whatever the time scale.
    EXPECT_FLOAT_EQ(0.1f + 0.1f, float(unscaled->GetTime()));
    // Each fixed step runs phase 0 with its processors and then phase 1 with its own, before the
    // next step starts. The phases of the frame itself follow after the last fixed step.
    EXPECT_EQ(std::vector<std::string>({"fixed0 prepare", "process 0 1", "fixed1 prepare", "process 1 1",
                                        "fixed0 prepare", "process 0 1", "fixed1 prepare", "process 1 1",
                                        "scaled prepare", "process 5 1", "unscaled prepare", "process 6 1"}),
              DirectorEvents());

    // Not playing this frame: the phase steps do nothing; without a device that can render,
    // phase 6 does not run.
    GetPlayerLoopFlags().playingThisFrame = false;
    // Phase 6 is stopped by the device check, so it has to be switched off apart from the playing
    // flag.
    GetPlayerFrameServices().isDeviceValid = [] { return false; };
    DirectorEvents().clear();
    // One fixed step is asked for, so phases 0 and 1 would have their chance to run as well.
    Frame(0.1f, 1);
    EXPECT_TRUE(DirectorEvents().empty());
}

TEST_F(PlayableGraphTest, GraphWithoutOutputsWarnsOnEveryPass)
{
    // A graph without outputs has no root to start the traversal from, so its playable can't be
    // reached although the graph is playing.
    PlayableGraph* graph = Manager().CreateGraph();
    TestPlayable* playable = graph->CreatePlayable<TestPlayable>("lonely");
    graph->Play();
    Frame(0.1f);
    Frame(0.1f);
    int32_t warnings = 0;
    // Messages are compared by their whole text, so other log lines don't count.
    for (const std::string& message : m_Log.Messages())
        if (message == "PlayableGraph being evaluated with no outputs. Playables will not be updated")
            ++warnings;
    // The GraphStart pass and two update passes.
    EXPECT_EQ(3, warnings);
    EXPECT_EQ(0, playable->m_PrepareCount);
}

TEST_F(PlayableGraphTest, TopologyChangesReachTheOutputAfterThePhase)
{
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewGraphWithRoot("root", &root);
    // NewGraphWithRoot makes exactly one output and it is a TestOutput, so the first in the list
    // can be cast.
    TestOutput& output = static_cast<TestOutput&>(graph->GetOutputs().front());
    graph->Play();
    Frame(0.1f);
    // Setting up the graph already counts as a change, and it is reported once however many steps
    // it took.
    EXPECT_EQ(1, output.m_TopologyChanges);
    Frame(0.1f);
    EXPECT_EQ(1, output.m_TopologyChanges);
    TestPlayable* child = graph->CreatePlayable<TestPlayable>("child");
    // An input port of -1 appends a new input to the root.
    ASSERT_TRUE(Playable::Connect(child, root, 0, -1));
    Frame(0.1f);
    // The new connection is reported once more, and the child is prepared in the same frame in
    // which it was connected.
    EXPECT_EQ(2, output.m_TopologyChanges);
    EXPECT_EQ(1, child->m_PrepareCount);
}

TEST_F(PlayableGraphTest, DeferredEvaluationRunsRequestedGraphsWithNoDelta)
{
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewGraphWithRoot("root", &root);
    graph->SetTimeUpdateMode(kGraphTimeUpdateManual);
    // Being in the list is not enough: without a request on the graph itself, the step passes it
    // over.
    Manager().GetDeferredEvaluations().push_back(graph->GetHandle());
    PlayableDeferredEvaluation();
    EXPECT_EQ(0, root->m_PrepareCount);

    graph->RequestEvaluation();
    // The handle is put in the list again for the second run, this time with the request set.
    Manager().GetDeferredEvaluations().push_back(graph->GetHandle());
    PlayableDeferredEvaluation();
    EXPECT_EQ(1, root->m_PrepareCount);
    // The pass prepares the root with a delta of 0, so it refreshes the pose without moving time.
    EXPECT_DOUBLE_EQ(0.0, root->m_LastFrame.deltaTime);
    // Both the request and the list are used up, so the next deferred step does not evaluate the
    // graph again.
    EXPECT_FALSE(graph->IsEvaluationRequested());
    EXPECT_TRUE(Manager().GetDeferredEvaluations().empty());
}

TEST_F(PlayableGraphTest, PlayerPauseReachesThePlayablesOfPlayingGraphs)
{
    TestPlayable* playing = nullptr;
    TestPlayable* stopped = nullptr;
    NewGraphWithRoot("playing", &playing)->Play();
    NewGraphWithRoot("stopped", &stopped);
    // The queued Play has to be carried out first, since the pause goes to the playables of graphs
    // that are already playing. The start event is then cleared.
    Manager().ProcessCommands();
    DirectorEvents().clear();
    NotifyDirectorPlayerPause(true);
    NotifyDirectorPlayerPause(false);
    EXPECT_EQ(std::vector<std::string>({"playing player paused", "playing player resumed"}), DirectorEvents());
}

// The mix's clock as a sound kit advances it: the test moves it on by hand.
class TestAudio : public QuietAudio
{
public:
    uint64_t GetDSPClock() override { return clock; }
    uint32_t GetOutputSampleRate() override { return 48000; }
    // Half of this buffer, 512 samples, is the gap that the drift correction leaves alone.
    uint32_t GetDSPBufferSize() override { return 1024; }
    // Two seconds of samples at 48000 Hz, so the mix is already running when a test takes its
    // first reading.
    uint64_t clock = 96000;
};

class AudioClockTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        SetIAudio(&m_Audio);
    }
    void TearDown() override
    {
        // The slot is emptied before the base tears down, because m_Audio is a member of the
        // fixture and must not be reached after the test.
        SetIAudio(nullptr);
        DirectorTest::TearDown();
    }
    // A frame of 1/30 s in which the mix advanced by the given samples.
    float AudioFrame(uint64_t samples)
    {
        // At 48000 samples a second, 1600 samples are exactly 1/30 s, so passing 1600 means that
        // the mix keeps pace with the frame.
        m_Audio.clock += samples;
        Manager().UpdateFrameTimes(1.0f, 1.0f / 30.0f, 1.0f / 30.0f);
        return Manager().GetUpdateFrameTimes().audioDeltaTime;
    }
    TestAudio m_Audio;
};

TEST_F(AudioClockTest, DeltaFollowsTheMixClockAndCorrectsDrift)
{
    // The first frame takes the clock. The smoothed clock starts a frame behind the mix; the drift
    // correction closes the gap down to half a buffer, and from then on a mix that keeps pace gives
    // exactly a frame.
    EXPECT_EQ(0.0f, AudioFrame(1600));
    // Time for the drift correction to settle; the deltas on the way are not checked.
    for (int32_t frame = 0; frame < 200; ++frame)
        AudioFrame(1600);
    // Compared exactly, not approximately: once the gap is inside the tolerance, no correction may
    // leak into the delta.
    for (int32_t frame = 0; frame < 10; ++frame)
        EXPECT_EQ(1.0f / 30.0f, AudioFrame(1600)) << frame;

    // The mix jumped ahead by far more than half a buffer: the graph's time runs faster until it
    // caught up, never backwards, then keeps pace again.
    float caughtUp = AudioFrame(1600 + 4800);
    EXPECT_GT(caughtUp, 1.0f / 30.0f);
    for (int32_t frame = 0; frame < 300; ++frame)
    {
        const float delta = AudioFrame(1600);
        EXPECT_GE(delta, 1.0f / 30.0f);
        caughtUp += delta;
    }
    // The sum covers 301 frames, this one and the 300 after it. Catching up must have added more
    // than 0.05 s of the 0.1 s jump; a part may stay open inside the tolerance.
    EXPECT_GT(caughtUp, 301.0f / 30.0f + 0.05f);
    EXPECT_EQ(1.0f / 30.0f, AudioFrame(1600));

    // An AudioClock graph advances by the audio delta.
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewGraphWithRoot("root", &root);
    graph->SetTimeUpdateMode(kGraphTimeUpdateAudioClock);
    graph->Play();
    // Frame does not move the fake mix, so the samples of its 1/30 s are added by hand.
    m_Audio.clock += 1600;
    Frame(1.0f / 30.0f);
    // The root's time equals the delta of a single frame, so starting the graph added no time of
    // its own.
    EXPECT_DOUBLE_EQ(double(Manager().GetUpdateFrameTimes().audioDeltaTime), root->GetTime());
    EXPECT_EQ(int32_t(48000), root->m_LastFrame.audioSampleRate);
    EXPECT_EQ(Manager().GetUpdateFrameTimes().smoothedAudioClock, root->m_LastFrame.audioSampleClock);
}

TEST_F(AudioClockTest, WithoutAudioAnAudioClockGraphDoesNotAdvance)
{
    // Two frames with audio come first, so that a clock has been taken and its loss is tested, not
    // just its absence.
    AudioFrame(1600);
    AudioFrame(1600);
    SetIAudio(nullptr);
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewGraphWithRoot("root", &root);
    graph->SetTimeUpdateMode(kGraphTimeUpdateAudioClock);
    graph->Play();
    Frame(0.1f);
    Frame(0.1f);
    // The delta must be 0 and not the last known one, and the sample rate must not keep its old
    // value.
    EXPECT_EQ(0.0f, Manager().GetUpdateFrameTimes().audioDeltaTime);
    EXPECT_EQ(0u, Manager().GetUpdateFrameTimes().audioSampleRate);
    EXPECT_DOUBLE_EQ(0.0, root->GetTime());
    // The graph is still evaluated in both frames, just with a delta of 0. The pass that starts it
    // does not prepare the root.
    EXPECT_EQ(2, root->m_PrepareCount);
}

TEST_F(AudioClockTest, ClearedAudioFieldsAreReadAgain)
{
    AudioFrame(1600);
    EXPECT_EQ(48000u, Manager().GetUpdateFrameTimes().audioSampleRate);
    // Clearing sets the cached sample rate and buffer length to 0; the next UpdateFrameTimes asks
    // the audio interface for them again.
    Manager().ClearAudioFields();
    EXPECT_EQ(0u, Manager().GetUpdateFrameTimes().audioSampleRate);
    EXPECT_EQ(0u, Manager().GetUpdateFrameTimes().audioBufferLength);
    AudioFrame(1600);
    EXPECT_EQ(1024u, Manager().GetUpdateFrameTimes().audioBufferLength);
}
} // namespace
