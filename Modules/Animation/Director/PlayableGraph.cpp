// Playable graphs: playing and stopping through commands, passes, manual evaluation and the
// destruction of playables and outputs.
#include "Modules/Animation/Director/PlayableGraph.h"

#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Runtime/Core/Log/LogMessage.h"

// Holds one graph's play state, its evaluation passes and the freeing of its playables and
// outputs. Play and Stop change the playing flag at once, and the manager moves the graph between
// its lists later, when it carries out the queued command. A pass fills one frame record and hands
// it to each output; Evaluate also runs the outputs' processors itself. Playables go in two steps:
// DestroyPlayable disconnects and marks them, DestroyPendingPlayables frees them.
static PlayableGraphManager& Manager()
{
    return *GetPlayableGraphManager();
}

PlayableGraph::PlayableGraph() : m_PendingDestruction(kMemDirector) {}

PlayableGraph::~PlayableGraph()
{
    m_ManagedObject.ReleaseAndClear();
}

PlayableGraphHandle PlayableGraph::GetHandle()
{
    return MakeDirectorHandle<PlayableGraphHandle>(m_HandleNode, Manager().GetGraphNodes(), this);
}

bool PlayableGraph::ComputeJobSafety(bool stopAtFirstUnsafe) const
{
    bool safe = true;
    for (Playable& playable : const_cast<List<Playable>&>(m_Playables))
    {
        safe = safe && playable.CanEvaluateInJob();
        if (!safe && stopAtFirstUnsafe)
            break;
    }
    return safe;
}

void PlayableGraph::Play()
{
    if (IsPlaying())
        return;
    // Only a graph still marked job safe is scanned, so this can take the mark away but never give
    // it back; the recheck command can do both.
    if (IsJobSafe())
        SetJobSafe(ComputeJobSafety(true));
    // A manual graph gets the flag without a command, so Play does not bring it into the manager's
    // playing list.
    if (m_TimeUpdateMode != kGraphTimeUpdateManual)
        Manager().QueueCommand(this, kGraphCommandPlay);
    m_Flags |= kFlagPlaying;
}

void PlayableGraph::Stop()
{
    if (!IsPlaying())
        return;
    Manager().QueueCommand(this, kGraphCommandStop);
    m_Flags &= ~kFlagPlaying;
}

void PlayableGraph::SetTimeUpdateMode(int32_t mode)
{
    if (mode == kGraphTimeUpdateManual)
        Stop();
    m_TimeUpdateMode = mode;
}

void PlayableGraph::SetUpdatePhase(int32_t phase)
{
    // The manager reads the phase when it rebuilds its lists, so a change during play would leave
    // the graph filed under the old one. A phase out of range is ignored.
    if (IsPlaying() || phase < 0 || phase >= kPlayablePhaseCount)
        return;
    m_UpdatePhase = phase;
}

void PlayableGraph::RequestJobSafetyCheck()
{
    if (IsPlaying())
        Manager().QueueCommand(this, kGraphCommandRecheckJobSafety);
}

void PlayableGraph::LeaveJobList()
{
    // Tested before the flag is cleared below: afterwards IsJobSafe would be false, and a playing
    // graph would keep its place in the job list.
    if (IsPlaying() && IsJobSafe())
        Manager().QueueCommand(this, kGraphCommandLeaveJobList);
    SetJobSafe(false);
}

void PlayableGraph::PrepareFrame(int32_t kind, uint64_t audioSampleClock, int32_t audioSampleRate, int32_t inJob,
                                 double deltaTime)
{
    PlayableFrameData frame;
    frame.frameId = m_FrameId;
    frame.deltaTime = deltaTime;
    frame.audioSampleClock = audioSampleClock;
    frame.audioSampleRate = audioSampleRate;
    frame.effectivePlayState = kind == kFrameEvaluationGraphStop || kind == kFrameEvaluationGraphDestroy
                                   ? kPlayableStatePaused
                                   : kPlayableStatePlaying;
    frame.evaluationKind = kind;
    frame.inJob = inJob;
    m_LastDeltaTime = deltaTime;
    if (m_Outputs.IsEmpty())
    {
        WarningString("PlayableGraph being evaluated with no outputs. Playables will not be updated");
        return;
    }
    for (PlayableOutput& output : m_Outputs)
        output.Evaluate(frame);
}

void PlayableGraph::Evaluate(double deltaTime)
{
    ++m_FrameId;
    const PlayableFrameTimes& times = Manager().GetUpdateFrameTimes();
    PrepareFrame(kFrameEvaluationManualEvaluate, times.deadReckonedAudioClock, int32_t(times.audioSampleRate), 0,
                 deltaTime);

    dynamic_array<OutputProcessorPhase> pairs(kMemTempAlloc);
    // Runs parallel to pairs: owners[i] is the output that added pairs[i], and one output may add
    // several.
    dynamic_array<PlayableOutput*> owners(kMemTempAlloc);
    for (PlayableOutput& output : m_Outputs)
    {
        const size_t before = pairs.size();
        output.CollectProcessors(pairs);
        for (size_t i = before; i < pairs.size(); ++i)
            owners.push_back(&output);
    }
    dynamic_array<bool> done(pairs.size(), false, kMemTempAlloc);
    dynamic_array<PlayableOutput*> gathered(kMemTempAlloc);
    // Phases go in ascending order, and within a phase a processor gets all its outputs in one
    // call. Pairs (2, A), (2, B), (2, A) from outputs x, y, z give A the list x, z and then B the
    // list y. A pair with a phase out of range never matches and is dropped.
    for (int32_t phase = 0; phase < kPlayablePhaseCount; ++phase)
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            if (done[i] || pairs[i].phase != phase)
                continue;
            gathered.clear();
            for (size_t j = i; j < pairs.size(); ++j)
                if (!done[j] && pairs[j].phase == phase && pairs[j].processor == pairs[i].processor)
                {
                    gathered.push_back(owners[j]);
                    done[j] = true;
                }
            if (pairs[i].processor != nullptr)
                pairs[i].processor(gathered);
        }
    // RunDeferredEvaluations tests this flag, so a graph listed there twice is evaluated once.
    m_Flags &= ~kFlagEvaluationRequested;
    DestroyPendingPlayables();
}

void PlayableGraph::AddPlayable(Playable* playable)
{
    m_Playables.PushBack(*playable);
    ++m_PlayableCount;
    m_Flags |= kFlagTopologyChanged;
    playable->SetGraph(this);
}

void PlayableGraph::DestroyPlayable(PlayableHandle handle)
{
    Playable* playable = handle.Resolve();
    if (playable == nullptr || playable->GetGraph() != this)
        return;
    playable->DisconnectAllInputs();
    playable->DisconnectFromOutputs();
    playable->SetFlag(Playable::kFlagMarkedForDestruction);
    // The handle is kept, not the pointer, so an entry that no longer resolves is skipped when the
    // pending list is worked off.
    m_PendingDestruction.push_back(handle);
    m_Flags |= kFlagTopologyChanged;
}

// Inputs before the playable itself; marked playables are skipped.
static void MarkSubtree(PlayableGraph& graph, Playable* playable)
{
    // A playable reached over two paths is already marked the second time, so it is queued once.
    if (playable == nullptr || playable->IsMarkedForDestruction())
        return;
    // Inputs must go first: DestroyPlayable disconnects them, and the walk could not reach them
    // afterwards.
    for (int32_t port = 0; port < playable->GetInputCount(); ++port)
        MarkSubtree(graph, playable->GetInput(port));
    graph.DestroyPlayable(playable->GetHandle());
}

void PlayableGraph::DestroySubtree(PlayableHandle handle)
{
    Playable* playable = handle.Resolve();
    if (playable == nullptr || playable->GetGraph() != this || playable->IsMarkedForDestruction())
        return;
    playable->DisconnectFromOutputs();
    MarkSubtree(*this, playable);
}

void PlayableGraph::MarkAllPlayablesForDestruction()
{
    for (Playable& playable : m_Playables)
        if (!playable.IsMarkedForDestruction())
            DestroyPlayable(playable.GetHandle());
}

void PlayableGraph::FreePlayable(Playable* playable)
{
    playable->RemoveFromList();
    --m_PlayableCount;
    playable->~Playable();
    FreeMemory(playable, kMemDirector);
}

void PlayableGraph::DestroyPendingPlayables()
{
    // Comes before the early return, so outputs without a source are reset even when nothing is
    // pending.
    for (PlayableOutput& output : m_Outputs)
        if (output.GetSourcePlayable() == nullptr)
            output.SetSourcePlayable(nullptr);
    if (m_PendingDestruction.empty())
        return;
    // Working on a copy keeps the loop valid if Cleanup queues further playables; those wait in
    // m_PendingDestruction for the next call.
    dynamic_array<PlayableHandle> pending(kMemTempAlloc);
    pending.assign(m_PendingDestruction.begin(), m_PendingDestruction.end());
    m_PendingDestruction.clear();
    for (const PlayableHandle& handle : pending)
    {
        Playable* playable = handle.Resolve();
        if (playable == nullptr)
            continue;
        playable->Cleanup();
        FreePlayable(playable);
    }
}

void PlayableGraph::DestroyOutputs()
{
    while (!m_Outputs.IsEmpty())
    {
        PlayableOutput& output = m_Outputs.front();
        output.OnDestroy();
        output.ReleaseHandleAndReference();
        // Must come before the destructor, and it is what ends the loop, as the front is taken
        // anew each time.
        output.RemoveFromList();
        output.~PlayableOutput();
        FreeMemory(&output, kMemDirector);
    }
}
