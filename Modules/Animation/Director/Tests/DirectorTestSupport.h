#pragma once
// The director tests' native playable and output, and a fixture that owns a graph manager and runs
// the director's steps as the player loop orders them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Modules/Animation/Director/DirectorModule.h"
#include "Modules/Animation/Director/Playable.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Director/PlayableOutput.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

// What the native test playables, outputs and processors saw, in order.
std::vector<std::string>& DirectorEvents();

// Records its play-state changes and preparations ("<name> state <s>", "<name> prepare"); playables
// evaluated in jobs keep only their own records (m_RecordEvents false).
class TestPlayable : public Playable
{
public:
    explicit TestPlayable(const char* name, int32_t kind = kPlayableKindAnimation,
                          ScriptingObjectPtr managedObject = nullptr, ScriptingClassPtr managedClass = nullptr)
        : Playable(kind, managedObject, managedClass), m_Name(name)
    {
    }
    void PrepareFrame(const PlayableFrameData& frame) override;
    void OnPlayStateChanged(int32_t state) override;
    void OnPlayerPause(bool paused) override;

    bool CanEvaluateInJob() const override { return !m_NotJobSafe && Playable::CanEvaluateInJob(); }

    std::string m_Name;
    bool m_RecordEvents = true;
    // Makes the playable one that a job pass must leave to the main thread.
    bool m_NotJobSafe = false;
    int32_t m_PrepareCount = 0;
    PlayableFrameData m_LastFrame;
    std::vector<int32_t> m_States;
};

// Accepts animation playables; its processor runs in the given phase and records
// "process <phase> <output count>".
class TestOutput : public PlayableOutput
{
public:
    TestOutput(int32_t nameHash, PlayableGraph* graph, int32_t phase = kPlayablePhaseAfterDelayedCalls)
        : PlayableOutput(nameHash, graph), m_Phase(phase)
    {
    }
    int32_t GetAcceptedKind() const override { return kPlayableKindAnimation; }
    void CollectProcessors(dynamic_array<OutputProcessorPhase>& processors) const override;
    void OnTopologyChanged() override { ++m_TopologyChanges; }

    int32_t m_Phase;
    int32_t m_TopologyChanges = 0;
};

class DirectorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    PlayableGraphManager& Manager() { return *GetPlayableGraphManager(); }
    // A graph with one test output whose source is a new test playable of that name.
    PlayableGraph* NewGraphWithRoot(const char* name, TestPlayable** root,
                                    int32_t processorPhase = kPlayablePhaseAfterDelayedCalls);
    // One frame of the director's steps without a fixed step, at the given delta.
    void Frame(float deltaTime, int32_t fixedSteps = 0, float fixedDeltaTime = 0.02f);
    // The same with every clock's values given: time scale, scaled and unscaled deltas of the frame
    // and of each fixed step.
    void FrameWithClocks(float timeScale, float deltaTime, float unscaledDeltaTime, int32_t fixedSteps,
                         float fixedDeltaTime, float fixedUnscaledDeltaTime);

    LogCapture m_Log;
    PlayerRuntimeState m_Run;
};
