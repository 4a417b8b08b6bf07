// The director tests' native playable, output and fixture.
#include "Modules/Animation/Director/Tests/DirectorTestSupport.h"

// Gives the director tests a playable and an output that log what happens to them, and a fixture
// that plays whole frames by hand. Playables and processors append to one shared list of events,
// which SetUp empties so that each test reads only its own. The fixture creates the manager before
// a test and destroys it afterwards, and its frame functions feed in clock times and then run the
// director steps in a fixed order.
std::vector<std::string>& DirectorEvents()
{
    static std::vector<std::string> events;
    return events;
}

void TestPlayable::PrepareFrame(const PlayableFrameData& frame)
{
    ++m_PrepareCount;
    // A copy, since the traversal goes on rewriting the same frame record for other playables.
    m_LastFrame = frame;
    // The event list has no lock, so tests that evaluate graphs in jobs turn recording off and
    // rely on the per-playable counters and states.
    if (m_RecordEvents)
        DirectorEvents().push_back(m_Name + " prepare");
    Playable::PrepareFrame(frame);
}

void TestPlayable::OnPlayStateChanged(int32_t state)
{
    m_States.push_back(state);
    if (m_RecordEvents)
        DirectorEvents().push_back(m_Name + " state " + std::to_string(state));
}

void TestPlayable::OnPlayerPause(bool paused)
{
    DirectorEvents().push_back(m_Name + (paused ? " player paused" : " player resumed"));
}

static void RecordProcessor(int32_t phase, const dynamic_array<PlayableOutput*>& outputs)
{
    DirectorEvents().push_back("process " + std::to_string(phase) + " " + std::to_string(outputs.size()));
}

// An output processor is a plain function pointer that receives no phase, so each phase gets its
// own instantiation to carry the number.
template <int32_t Phase> static void ProcessInPhase(const dynamic_array<PlayableOutput*>& outputs)
{
    RecordProcessor(Phase, outputs);
}

void TestOutput::CollectProcessors(dynamic_array<OutputProcessorPhase>& processors) const
{
    static const OutputProcessor kProcessors[kPlayablePhaseCount] = {
        &ProcessInPhase<0>, &ProcessInPhase<1>, &ProcessInPhase<2>, &ProcessInPhase<3>,
        &ProcessInPhase<4>, &ProcessInPhase<5>, &ProcessInPhase<6>,
    };
    // m_Phase is used as an index without a check and must lie within the table's seven entries, 0
    // to 6.
    processors.push_back(OutputProcessorPhase{kProcessors[m_Phase], m_Phase});
}

void DirectorTest::SetUp()
{
    DirectorEvents().clear();
    CreatePlayableGraphManager();
    GetPlayerLoopFlags().playingThisFrame = true;
    GetPlayerLoopFlags().renderingThisFrame = true;
    GetPlayerFrameServices().isDeviceValid = [] { return true; };
}

void DirectorTest::TearDown()
{
    // The service record outlives the fixture, so the callback set in SetUp is taken out again.
    GetPlayerFrameServices().isDeviceValid = nullptr;
    DestroyPlayableGraphManager();
}

PlayableGraph* DirectorTest::NewGraphWithRoot(const char* name, TestPlayable** root, int32_t processorPhase)
{
    // The graph comes back wired but not playing; the test calls Play itself, after adding inputs
    // if it needs them.
    PlayableGraph* graph = Manager().CreateGraph();
    graph->SetTimeUpdateMode(kGraphTimeUpdateScaledTime);
    TestPlayable* playable = graph->CreatePlayable<TestPlayable>(name);
    TestOutput* output = graph->CreateOutput<TestOutput>("out", processorPhase);
    output->SetSourcePlayable(playable);
    if (root != nullptr)
        *root = playable;
    return graph;
}

void DirectorTest::Frame(float deltaTime, int32_t fixedSteps, float fixedDeltaTime)
{
    // Scaled and unscaled deltas are equal here at time scale 1; tests that need them to differ
    // call FrameWithClocks.
    FrameWithClocks(1.0f, deltaTime, deltaTime, fixedSteps, fixedDeltaTime, fixedDeltaTime);
}

void DirectorTest::FrameWithClocks(float timeScale, float deltaTime, float unscaledDeltaTime, int32_t fixedSteps,
                                   float fixedDeltaTime, float fixedUnscaledDeltaTime)
{
    // The times go in before any step runs, so the steps work with this frame's clock.
    Manager().UpdateFrameTimes(timeScale, deltaTime, unscaledDeltaTime);
    // Each fixed step sets the fixed clock anew: two steps of 0.02 run both fixed phases twice
    // before the update phases, and zero steps skip them.
    for (int32_t step = 0; step < fixedSteps; ++step)
    {
        Manager().UpdateFixedFrameTimes(timeScale, fixedDeltaTime, fixedUnscaledDeltaTime);
        PlayableFixedUpdateAfterScripts();
        PlayableFixedUpdateAfterPhysics();
    }
    PlayableUpdateAfterScripts();
    PlayableUpdateAfterDelayedCalls();
    PlayableUpdateAfterLegacyAnimation();
    PlayableDeferredEvaluation();
    PlayableUpdateAfterLateUpdate();
    PlayableUpdateBeforeRender();
}
