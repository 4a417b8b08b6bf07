// The graph manager: commands, phase lists and their evaluation, frame times and the audio clock.
#include "Modules/Animation/Director/PlayableGraphManager.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Keeps the graphs in a playing and an other list, carries out their queued commands and evaluates
// the playing ones phase by phase. ProcessCommands runs commands in the order they were queued
// and, when one affects the lists, has RebuildLists file each playing graph under its phase, in
// the job or the main list, and its outputs under their processors. UpdatePhase drains the queue
// first, then evaluates the job list in parallel and the main list in order. The frame time
// updates supply the deltas and advance the frame ids, so they belong before the phases that use
// them.
struct GraphCommand : AtomicNode
{
    PlayableGraph* graph;
    int32_t kind;
};

// A command may queue others while it runs; these are picked up in the next round. Whatever is
// left after the last round waits for the next ProcessCommands call.
const int32_t kMaxCommandRounds = 10;

PlayableGraphManager* s_Manager = nullptr;

void EvaluatePhaseEntry(void* userData, unsigned index)
{
    PlayablePhaseEntry& entry = static_cast<PlayablePhaseEntry*>(userData)[index];
    const int32_t mode = entry.graph->GetTimeUpdateMode();
    entry.graph->PrepareFrame(kFrameEvaluationUpdate, PlayableGraphManager::AudioClockForMode(entry.times, mode),
                              int32_t(entry.times.audioSampleRate), 1,
                              PlayableGraphManager::DeltaTimeForMode(entry.times, mode));
}

// Whole samples into the clock; the fraction carried apart (above 1 it adds a sample).
void AddSamples(uint64_t& clock, double& fraction, double samples)
{
    // The samples must not be negative, since the whole part is cast to an unsigned count.
    const double whole = std::floor(samples);
    // With clock 100, fraction 0.7 and 735.5 samples, the fraction reaches 1.2, so 736 samples are
    // added: the clock becomes 836 and 0.2 is carried on.
    fraction += samples - whole;
    uint64_t add = uint64_t(whole);
    if (fraction > 1.0)
    {
        add += 1;
        fraction -= 1.0;
    }
    clock += add;
}
} // namespace

PlayableGraphManager* GetPlayableGraphManager()
{
    return s_Manager;
}

void CreatePlayableGraphManager()
{
    if (s_Manager == nullptr)
        s_Manager = EngineNew<PlayableGraphManager>(kMemDirector);
}

void DestroyPlayableGraphManager()
{
    if (s_Manager == nullptr)
        return;
    // Graphs whose destroy command is still queued get their destroy pass here; the destructor
    // frees graphs without one.
    s_Manager->ProcessCommands();
    EngineDelete(s_Manager, kMemDirector);
    s_Manager = nullptr;
}

PlayableGraphManager::PlayableGraphManager() : m_DeferredEvaluations(kMemDirector), m_Commands(AtomicStack::Create())
{
    m_DeferredEvaluations.reserve(10);
    m_PlayableNodes.Preallocate(kPlayableHandleNodesPreallocated, kHandleNodeVersionPreallocated);
}

PlayableGraphManager::~PlayableGraphManager()
{
    // The manager is current while its graphs go: playables give their records back through it.
    PlayableGraphManager* previous = s_Manager;
    s_Manager = this;
    for (List<PlayableGraph>* list : {&m_PlayingGraphs, &m_OtherGraphs})
        while (!list->IsEmpty())
        {
            PlayableGraph& graph = list->front();
            graph.RemoveFromList();
            graph.MarkAllPlayablesForDestruction();
            graph.DestroyPendingPlayables();
            graph.DestroyOutputs();
            FreeGraph(&graph);
        }
    // Leftover commands are freed without being run, because the graphs they point to are already
    // gone.
    while (AtomicNode* command = m_Commands->Pop())
        EngineDelete(static_cast<GraphCommand*>(command), kMemTempJobAlloc);
    AtomicStack::Destroy(m_Commands);
    s_Manager = previous == this ? nullptr : previous;
}

PlayableGraph* PlayableGraphManager::CreateGraph()
{
    PlayableGraph* graph = EngineNew<PlayableGraph>(kMemDirector);
    m_OtherGraphs.PushBack(*graph);
    return graph;
}

void PlayableGraphManager::FreeGraph(PlayableGraph* graph)
{
    if (HandleNode* node = graph->GetHandleNode())
    {
        // After DestroyGraph the node is already detached and this block is skipped; it serves
        // graphs freed directly by the manager's destructor.
        if (node->m_Target == graph)
            m_GraphNodes.Release(node);
        graph->DetachHandleNode();
    }
    EngineDelete(graph, kMemDirector);
}

void PlayableGraphManager::DestroyGraph(PlayableGraphHandle handle)
{
    PlayableGraph* graph = handle.Resolve();
    if (graph == nullptr)
        return;
    graph->GetManagedObject().ReleaseAndClear();
    // The handle is given up at once, while the graph itself lives on until the queued command has
    // run its destroy pass and freed it.
    m_GraphNodes.Release(graph->GetHandleNode());
    graph->DetachHandleNode();
    QueueCommand(graph, kGraphCommandDestroy);
}

void PlayableGraphManager::QueueCommand(PlayableGraph* graph, int32_t kind)
{
    GraphCommand* command = EngineNew<GraphCommand>(kMemTempJobAlloc);
    command->graph = graph;
    command->kind = kind;
    m_Commands->Push(command);
}

void PlayableGraphManager::HandleCommand(PlayableGraph* graph, int32_t kind, bool& listsChanged)
{
    graph->IncrementFrameId();
    switch (kind)
    {
    case kGraphCommandPlay:
        // The graph leaves its list before the pass and joins the playing list after it, so during
        // the start pass it is in neither.
        graph->RemoveFromList();
        graph->PrepareFrame(kFrameEvaluationGraphStart, 0, 0, 0, 0.0);
        m_PlayingGraphs.PushBack(*graph);
        break;
    case kGraphCommandStop:
        graph->RemoveFromList();
        graph->PrepareFrame(kFrameEvaluationGraphStop, 0, 0, 0, 0.0);
        m_OtherGraphs.PushBack(*graph);
        break;
    case kGraphCommandDestroy:
        graph->RemoveFromList();
        // The pass has to run while the playables are still connected; marking them below cuts the
        // connections it walks.
        graph->PrepareFrame(kFrameEvaluationGraphDestroy, 0, 0, 0, 0.0);
        graph->MarkAllPlayablesForDestruction();
        graph->DestroyPendingPlayables();
        graph->DestroyOutputs();
        FreeGraph(graph);
        break;
    case kGraphCommandRecheckJobSafety:
    {
        // This can set the mark as well as clear it. When the verdict is unchanged, the lists are
        // left alone.
        const bool safe = graph->ComputeJobSafety(false);
        if (safe != graph->IsJobSafe())
        {
            graph->SetJobSafe(safe);
            listsChanged = true;
        }
        return;
    }
    case kGraphCommandLeaveJobList:
        // LeaveJobList has already cleared the flag, but a recheck queued earlier may have set it
        // again in the meantime.
        graph->SetJobSafe(false);
        break;
    default:
        return;
    }
    listsChanged = true;
}

void PlayableGraphManager::ProcessCommands()
{
    // A callback that gets here while a command runs returns at once; what it queued is left to
    // the rounds of the outer call.
    if (m_Processing)
        return;
    m_Processing = true;
    bool listsChanged = false;
    std::vector<GraphCommand*> batch;
    for (int32_t round = 0; round < kMaxCommandRounds; ++round)
    {
        AtomicNode* chain = m_Commands->PopAll();
        if (chain == nullptr)
            break;
        // The stack gives the newest first; commands run in the order they were queued.
        batch.clear();
        for (AtomicNode* node = chain; node != nullptr; node = node->Next())
            batch.push_back(static_cast<GraphCommand*>(node));
        // Walks from the back, where the oldest command sits. Play followed by Stop gives the
        // batch Stop, Play, so index 1 runs first. Entries below i are therefore the ones queued
        // later, which a destroy command has to blank.
        for (size_t i = batch.size(); i-- > 0;)
        {
            GraphCommand* command = batch[i];
            if (command->graph != nullptr)
            {
                PlayableGraph* graph = command->graph;
                const int32_t kind = command->kind;
                // Nothing may reach a graph freed by an earlier command of the batch.
                if (kind == kGraphCommandDestroy)
                    for (size_t j = 0; j < i; ++j)
                        if (batch[j]->graph == graph)
                            batch[j]->graph = nullptr;
                HandleCommand(graph, kind, listsChanged);
            }
            EngineDelete(command, kMemTempJobAlloc);
        }
    }
    // The phase lists hold plain graph and output pointers, so they must be rebuilt before the
    // next evaluation once a graph has been destroyed.
    if (listsChanged)
        RebuildLists();
    m_Processing = false;
}

void PlayableGraphManager::RebuildLists()
{
    for (int32_t phase = 0; phase < kPlayablePhaseCount; ++phase)
    {
        m_JobLists[phase].clear();
        m_MainLists[phase].clear();
        m_ProcessorLists[phase].clear();
    }
    dynamic_array<OutputProcessorPhase> pairs(kMemTempAlloc);
    for (PlayableGraph& graph : m_PlayingGraphs)
    {
        const int32_t phase = graph.GetUpdatePhase();
        PlayablePhaseEntry entry;
        entry.times = PlayableFrameTimes();
        entry.graph = &graph;
        (graph.IsJobSafe() ? m_JobLists : m_MainLists)[phase].push_back(entry);
        for (PlayableOutput& output : graph.GetOutputs())
        {
            pairs.clear();
            output.CollectProcessors(pairs);
            for (const OutputProcessorPhase& pair : pairs)
            {
                if (pair.phase < 0 || pair.phase >= kPlayablePhaseCount || pair.processor == nullptr)
                    continue;
                dynamic_array<OutputProcessorEntry>& entries = m_ProcessorLists[pair.phase];
                OutputProcessorEntry* target = nullptr;
                for (OutputProcessorEntry& existing : entries)
                    if (existing.processor == pair.processor)
                        target = &existing;
                // One entry per processor and phase, in the order first met. The pointer from
                // emplace_back is used up before the array can grow again.
                if (target == nullptr)
                {
                    target = entries.emplace_back();
                    target->processor = pair.processor;
                }
                target->outputs.push_back(&output);
            }
        }
    }
}

double PlayableGraphManager::DeltaTimeForMode(const PlayableFrameTimes& times, int32_t mode)
{
    switch (mode)
    {
    case kGraphTimeUpdateAudioClock:
        return times.audioDeltaTime;
    case kGraphTimeUpdateScaledTime:
        return times.deltaTime;
    case kGraphTimeUpdateUnscaledTime:
        return times.unscaledDeltaTime;
    default:
        return 0.0;
    }
}

uint64_t PlayableGraphManager::AudioClockForMode(const PlayableFrameTimes& times, int32_t mode)
{
    return mode == kGraphTimeUpdateAudioClock ? times.smoothedAudioClock : times.deadReckonedAudioClock;
}

void PlayableGraphManager::UpdatePhase(int32_t phase)
{
    if (phase < 0 || phase >= kPlayablePhaseCount)
        return;
    // Must come before the lists are read, so that graphs stopped or destroyed since the last
    // phase are no longer in them.
    ProcessCommands();
    const PlayableFrameTimes& source = phase <= kPlayablePhaseFixedAfterPhysics ? m_FixedTimes : m_UpdateTimes;

    dynamic_array<PlayablePhaseEntry>& jobs = m_JobLists[phase];
    if (!jobs.empty())
    {
        // The job function sees nothing but the entry array, so each entry carries its own copy of
        // the times.
        for (PlayablePhaseEntry& entry : jobs)
            entry.times = source;
        JobFence fence;
        ScheduleJobForEach(fence, &EvaluatePhaseEntry, jobs.data(), int32_t(jobs.size()));
        // The main list and the topology changes below start only after all jobs are done.
        fence.Complete();
    }
    // By index: callbacks may queue commands but never change the lists.
    dynamic_array<PlayablePhaseEntry>& main = m_MainLists[phase];
    for (size_t i = 0; i < main.size(); ++i)
    {
        PlayableGraph* graph = main[i].graph;
        const int32_t mode = graph->GetTimeUpdateMode();
        graph->PrepareFrame(kFrameEvaluationUpdate, AudioClockForMode(source, mode), int32_t(source.audioSampleRate), 0,
                            DeltaTimeForMode(source, mode));
    }
    for (dynamic_array<PlayablePhaseEntry>* list : {&jobs, &main})
        for (PlayablePhaseEntry& entry : *list)
            for (PlayableOutput& output : entry.graph->GetOutputs())
                output.ProcessTopologyChange();
}

void PlayableGraphManager::RunOutputProcessors(int32_t phase)
{
    if (phase < 0 || phase >= kPlayablePhaseCount)
        return;
    // Uses the lists as last rebuilt and does not drain the command queue itself.
    for (OutputProcessorEntry& entry : m_ProcessorLists[phase])
        entry.processor(entry.outputs);
}

void PlayableGraphManager::DestroyPendingPlayablesOfPlayingGraphs()
{
    for (PlayableGraph& graph : m_PlayingGraphs)
        graph.DestroyPendingPlayables();
}

void PlayableGraphManager::RunDeferredEvaluations()
{
    // The size is read again on each turn, so entries added during an evaluation are run too,
    // before the list is cleared.
    for (size_t i = 0; i < m_DeferredEvaluations.size(); ++i)
    {
        PlayableGraph* graph = m_DeferredEvaluations[i].Resolve();
        if (graph != nullptr && graph->IsEvaluationRequested())
            graph->Evaluate(0.0);
    }
    m_DeferredEvaluations.clear();
    ProcessCommands();
}

void PlayableGraphManager::UpdateFrameTimes()
{
    TimeManager* time = GetTimeManager();
    if (time == nullptr)
    {
        UpdateFrameTimes(m_UpdateTimes.timeScale, 0.0f, 0.0f);
        return;
    }
    const TimeChannel& frame = time->GetDynamicChannel();
    UpdateFrameTimes(time->GetTimeScale(), frame.deltaTime, frame.unscaledDeltaTime);
}

void PlayableGraphManager::UpdateFrameTimes(float timeScale, float deltaTime, float unscaledDeltaTime)
{
    m_Connections.Refill();
    m_UpdateTimes.timeScale = timeScale;
    m_UpdateTimes.deltaTime = deltaTime;
    m_UpdateTimes.unscaledDeltaTime = unscaledDeltaTime;
    // Needs the unscaled delta stored just above, from which it estimates how far the audio clock
    // moved.
    UpdateAudioClock(m_UpdateTimes);
    // Graphs in the two fixed phases are left out; UpdateFixedFrameTimes advances their ids at
    // each fixed step.
    for (int32_t phase = kPlayablePhaseAfterScripts; phase < kPlayablePhaseCount; ++phase)
        for (dynamic_array<PlayablePhaseEntry>* list : {&m_JobLists[phase], &m_MainLists[phase]})
            for (PlayablePhaseEntry& entry : *list)
                entry.graph->IncrementFrameId();
}

void PlayableGraphManager::UpdateFixedFrameTimes()
{
    TimeManager* time = GetTimeManager();
    if (time == nullptr)
    {
        UpdateFixedFrameTimes(m_FixedTimes.timeScale, 0.0f, 0.0f);
        return;
    }
    UpdateFixedFrameTimes(time->GetTimeScale(), time->GetFixedDeltaTime(), time->GetActiveChannel().unscaledDeltaTime);
}

void PlayableGraphManager::UpdateFixedFrameTimes(float timeScale, float fixedDeltaTime, float unscaledDeltaTime)
{
    m_FixedTimes.timeScale = timeScale;
    m_FixedTimes.deltaTime = fixedDeltaTime;
    m_FixedTimes.unscaledDeltaTime = unscaledDeltaTime;
    for (int32_t phase = kPlayablePhaseFixedAfterScripts; phase <= kPlayablePhaseFixedAfterPhysics; ++phase)
        for (dynamic_array<PlayablePhaseEntry>* list : {&m_JobLists[phase], &m_MainLists[phase]})
            for (PlayablePhaseEntry& entry : *list)
                entry.graph->IncrementFrameId();
}

void PlayableGraphManager::UpdateAudioClock(PlayableFrameTimes& times)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
    {
        // This also zeroes the cached sample rate and buffer length, so they are read afresh once
        // audio is there again.
        times.ClearAudio();
        return;
    }
    if (times.audioSampleRate == 0)
        times.audioSampleRate = audio->GetOutputSampleRate();
    if (times.audioBufferLength == 0)
        times.audioBufferLength = audio->GetDSPBufferSize();
    const uint64_t clock = audio->GetDSPClock();
    if (times.lastAudioClockRead == 0)
        times.lastAudioClockRead = clock;

    const double samples = double(times.audioSampleRate) * double(times.unscaledDeltaTime);
    AddSamples(times.deadReckonedAudioClock, times.deadReckonedAudioFraction, samples);
    // The unsigned difference is read as signed: an estimate of 400 against a clock of 1000 gives
    // -600.
    const int64_t reckoningError = int64_t(times.deadReckonedAudioClock - clock);
    // With a buffer of 1024 samples the estimate may be off by up to 2048 before it is reset to
    // the real clock.
    if (std::llabs(reckoningError) > int64_t(times.audioBufferLength) * 2)
    {
        times.deadReckonedAudioClock = clock;
        times.deadReckonedAudioFraction = 0.0;
    }

    double advance = samples;
    // The first update takes over the real clock and advances by nothing, which makes its audio
    // delta 0.
    if (times.smoothedAudioClock == 0)
    {
        times.smoothedAudioClock = clock;
        times.smoothedAudioFraction = 0.0;
        times.smoothedDrift = 0.0;
        advance = 0.0;
    }
    // Drift is measured only when the real clock has moved since the last read, and averaged half
    // and half: an old drift of 200 and a clock 600 samples ahead give 400. A positive drift means
    // the smoothed clock lags.
    if (clock != times.lastAudioClockRead)
        times.smoothedDrift =
            0.5 * times.smoothedDrift + 0.5 * double(int32_t(uint32_t(clock - times.smoothedAudioClock)));
    // Drift within half a buffer is tolerated. Beyond that, half of it is made up per second: a
    // drift of 640 samples over 0.25 s adds 80.
    const double correction = std::fabs(times.smoothedDrift) > double(times.audioBufferLength) * 0.5
                                  ? times.smoothedDrift * double(times.unscaledDeltaTime) * 0.5
                                  : 0.0;
    // Clamped at zero so that a large negative correction halts the smoothed clock and never turns
    // it back, as AddSamples requires.
    advance = advance + correction > 0.0 ? advance + correction : 0.0;
    AddSamples(times.smoothedAudioClock, times.smoothedAudioFraction, advance);
    // The delta comes from the samples really added, so it stays in step with the smoothed clock:
    // 12000 + 80 samples at 48000 Hz give about 0.2517 s.
    times.audioDeltaTime = times.audioSampleRate != 0 ? float(advance / double(times.audioSampleRate)) : 0.0f;
    times.lastAudioClockRead = clock;
}

void PlayableGraphManager::ClearAudioFields()
{
    m_UpdateTimes.ClearAudio();
    m_FixedTimes.ClearAudio();
}

void PlayableGraphManager::NotifyPlayerPause(bool paused)
{
    // Graphs in the other list are not told. Playables marked for destruction still are, as they
    // stay in the graph's list until freed.
    for (PlayableGraph& graph : m_PlayingGraphs)
        for (Playable& playable : graph.GetPlayables())
            playable.OnPlayerPause(paused);
}
