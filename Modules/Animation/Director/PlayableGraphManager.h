#pragma once
// The owner of every playable graph of the process: the deferred graph commands, the per-phase lists
// of playing graphs (evaluated one job per graph when no script is involved, else on the main
// thread), the output processors of each phase, the frame times of the update and fixed clocks with
// the audio clock, the script method cache, and the pools of handle nodes and port records.
#include <cstdint>

#include "Modules/Animation/Director/DirectorHandles.h"
#include "Modules/Animation/Director/ListElement.h"
#include "Modules/Animation/Director/PlayableConnections.h"
#include "Modules/Animation/Director/PlayableFrameData.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Director/PlayableOutput.h"
#include "Modules/Animation/Director/ScriptPlayableMethods.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class AtomicStack;

enum GraphCommandKind : int32_t
{
    kGraphCommandPlay = 0,
    kGraphCommandStop = 1,
    kGraphCommandDestroy = 2,
    kGraphCommandRecheckJobSafety = 3,
    kGraphCommandLeaveJobList = 4,
};

// A playing graph in a phase list, with its own copy of the clock's times (a job reads only these).
struct PlayablePhaseEntry
{
    PlayableFrameTimes times;
    PlayableGraph* graph;
};

struct OutputProcessorEntry
{
    OutputProcessor processor;
    dynamic_array<PlayableOutput*> outputs;
};

class PlayableGraphManager
{
public:
    PlayableGraphManager();
    ~PlayableGraphManager();
    PlayableGraphManager(const PlayableGraphManager&) = delete;
    PlayableGraphManager& operator=(const PlayableGraphManager&) = delete;

    PlayableGraph* CreateGraph();
    // The handle dies at once; the graph goes at the next command processing.
    void DestroyGraph(PlayableGraphHandle handle);
    void QueueCommand(PlayableGraph* graph, int32_t kind);
    void ProcessCommands();

    // The director steps. The frame times come from the time manager, or are given.
    void UpdateFrameTimes();
    void UpdateFrameTimes(float timeScale, float deltaTime, float unscaledDeltaTime);
    void UpdateFixedFrameTimes();
    void UpdateFixedFrameTimes(float timeScale, float fixedDeltaTime, float unscaledDeltaTime);
    void UpdatePhase(int32_t phase);
    void RunOutputProcessors(int32_t phase);
    void DestroyPendingPlayablesOfPlayingGraphs();
    void RunDeferredEvaluations();
    void UpdateAudioClock(PlayableFrameTimes& times);
    void NotifyPlayerPause(bool paused);

    int16_t GetScriptMethods(ScriptingClassPtr klass) { return m_MethodCache.GetScriptMethods(klass); }
    const ScriptPlayableMethods& GetMethods(int16_t id) const { return m_MethodCache.GetMethods(id); }
    void ClearScriptMethodCache() { m_MethodCache.Clear(); }
    void ClearAudioFields();

    const PlayableFrameTimes& GetUpdateFrameTimes() const { return m_UpdateTimes; }
    const PlayableFrameTimes& GetFixedFrameTimes() const { return m_FixedTimes; }
    const dynamic_array<PlayablePhaseEntry>& GetJobList(int32_t phase) const { return m_JobLists[phase]; }
    const dynamic_array<PlayablePhaseEntry>& GetMainThreadList(int32_t phase) const { return m_MainLists[phase]; }
    List<PlayableGraph>& GetPlayingGraphs() { return m_PlayingGraphs; }
    List<PlayableGraph>& GetOtherGraphs() { return m_OtherGraphs; }
    dynamic_array<PlayableGraphHandle>& GetDeferredEvaluations() { return m_DeferredEvaluations; }

    HandleNodePool& GetPlayableNodes() { return m_PlayableNodes; }
    HandleNodePool& GetGraphNodes() { return m_GraphNodes; }
    HandleNodePool& GetOutputNodes() { return m_OutputNodes; }
    PlayableConnectionsPool& GetConnectionsPool() { return m_Connections; }

    // The delta a graph of the mode advances by with these times.
    static double DeltaTimeForMode(const PlayableFrameTimes& times, int32_t mode);
    static uint64_t AudioClockForMode(const PlayableFrameTimes& times, int32_t mode);

private:
    void HandleCommand(PlayableGraph* graph, int32_t kind, bool& listsChanged);
    void RebuildLists();
    void FreeGraph(PlayableGraph* graph);

    PlayableFrameTimes m_UpdateTimes;
    PlayableFrameTimes m_FixedTimes;
    dynamic_array<PlayablePhaseEntry> m_JobLists[kPlayablePhaseCount];
    dynamic_array<PlayablePhaseEntry> m_MainLists[kPlayablePhaseCount];
    dynamic_array<OutputProcessorEntry> m_ProcessorLists[kPlayablePhaseCount];
    ScriptPlayableMethodCache m_MethodCache;
    List<PlayableGraph> m_PlayingGraphs;
    List<PlayableGraph> m_OtherGraphs;
    dynamic_array<PlayableGraphHandle> m_DeferredEvaluations;
    bool m_Processing = false;

    AtomicStack* m_Commands;
    HandleNodePool m_PlayableNodes;
    HandleNodePool m_GraphNodes;
    HandleNodePool m_OutputNodes;
    PlayableConnectionsPool m_Connections;
};

// Null before the module's start-up step and after its shutdown step.
PlayableGraphManager* GetPlayableGraphManager();
void CreatePlayableGraphManager();
// Carries out the commands still queued, then frees every graph and pooled node.
void DestroyPlayableGraphManager();
