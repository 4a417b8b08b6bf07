#pragma once
// A graph of playables and outputs with a time update mode, an update phase and a playing flag.
// Playing, stopping and destroying are queued as commands that the graph manager carries out at its
// next director step, so graphs never change lists while a phase is being evaluated.
#include <cstdint>
#include <new>
#include <utility>

#include "Modules/Animation/Director/DirectorHandles.h"
#include "Modules/Animation/Director/ListElement.h"
#include "Modules/Animation/Director/Playable.h"
#include "Modules/Animation/Director/PlayableFrameData.h"
#include "Modules/Animation/Director/PlayableOutput.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

class PlayableGraph : public ListElement
{
public:
    enum Flags : uint8_t
    {
        kFlagPlaying = 1u << 0,
        kFlagEvaluationRequested = 1u << 1,
        kFlagJobSafe = 1u << 2,
        kFlagTopologyChanged = 1u << 3,
    };

    PlayableGraph();
    ~PlayableGraph();
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    PlayableGraphHandle GetHandle();
    void Play();
    void Stop();
    void SetTimeUpdateMode(int32_t mode);
    int32_t GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    // Only while the graph is not playing.
    void SetUpdatePhase(int32_t phase);
    int32_t GetUpdatePhase() const { return m_UpdatePhase; }
    // A pass of its own with the given delta, then the processors of its outputs.
    void Evaluate(double deltaTime);
    void RequestJobSafetyCheck();
    void LeaveJobList();
    void RequestEvaluation() { m_Flags |= kFlagEvaluationRequested; }

    // One preparation pass over every output.
    void PrepareFrame(int32_t kind, uint64_t audioSampleClock, int32_t audioSampleRate, int32_t inJob,
                      double deltaTime);
    // True when no playable of the graph runs script callbacks.
    bool ComputeJobSafety(bool stopAtFirstUnsafe) const;

    template <class T, class... Args> T* CreatePlayable(Args&&... args);
    template <class T, class... Args> T* CreateOutput(const char* name, Args&&... args);
    void AddPlayable(Playable* playable);
    void DestroyPlayable(PlayableHandle handle);
    void DestroySubtree(PlayableHandle handle);
    void DestroyPendingPlayables();
    void DestroyOutputs();
    // Marks every playable for destruction (the graph is going away).
    void MarkAllPlayablesForDestruction();

    List<Playable>& GetPlayables() { return m_Playables; }
    List<PlayableOutput>& GetOutputs() { return m_Outputs; }
    int32_t GetPlayableCount() const { return m_PlayableCount; }
    size_t GetPendingDestructionCount() const { return m_PendingDestruction.size(); }
    uint64_t GetFrameId() const { return m_FrameId; }
    void IncrementFrameId() { ++m_FrameId; }
    double GetLastDeltaTime() const { return m_LastDeltaTime; }
    bool IsPlaying() const { return (m_Flags & kFlagPlaying) != 0; }
    bool IsJobSafe() const { return (m_Flags & kFlagJobSafe) != 0; }
    void SetJobSafe(bool safe) { m_Flags = safe ? (m_Flags | kFlagJobSafe) : (m_Flags & ~kFlagJobSafe); }
    bool IsEvaluationRequested() const { return (m_Flags & kFlagEvaluationRequested) != 0; }
    void MarkTopologyChanged() { m_Flags |= kFlagTopologyChanged; }
    ScriptingGCHandle& GetManagedObject() { return m_ManagedObject; }
    HandleNode* GetHandleNode() const { return m_HandleNode; }
    void DetachHandleNode() { m_HandleNode = nullptr; }

private:
    void FreePlayable(Playable* playable);

    HandleNode* m_HandleNode = nullptr;
    int32_t m_TimeUpdateMode = kGraphTimeUpdateAudioClock;
    uint64_t m_FrameId = 0xdeadbeef;
    int32_t m_UpdatePhase = kPlayablePhaseAfterScripts;
    int32_t m_PlayableCount = 0;
    double m_LastDeltaTime = 0.0;
    List<Playable> m_Playables;
    dynamic_array<PlayableHandle> m_PendingDestruction;
    List<PlayableOutput> m_Outputs;
    uint8_t m_Flags = kFlagJobSafe | kFlagTopologyChanged;
    ScriptingGCHandle m_ManagedObject;
};

template <class T, class... Args> T* PlayableGraph::CreatePlayable(Args&&... args)
{
    void* memory = AllocateMemory(sizeof(T), 16, kMemDirector, 0, "", __LINE__);
    T* playable = new (memory) T(std::forward<Args>(args)...);
    AddPlayable(playable);
    if (!playable->CanEvaluateInJob())
        LeaveJobList();
    return playable;
}

template <class T, class... Args> T* PlayableGraph::CreateOutput(const char* name, Args&&... args)
{
    void* memory = AllocateMemory(sizeof(T), 16, kMemDirector, 0, "", __LINE__);
    T* output = new (memory) T(PlayableOutputNameHash(name), this, std::forward<Args>(args)...);
    m_Outputs.PushBack(*output);
    return output;
}
