#pragma once
// A node of a playable graph: a local clock (time, speed, duration, wrap mode, play state), input
// ports with weights and output ports, and an optional managed behaviour object that receives the
// script callbacks. Subclasses add their evaluation; the graph creates and frees them.
#include <cstdint>

#include "Modules/Animation/Director/DirectorHandles.h"
#include "Modules/Animation/Director/ListElement.h"
#include "Modules/Animation/Director/PlayableFrameData.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

class PlayableGraph;
struct PlayableConnections;
struct PlayablePort;

// An optional native object beside a playable that runs with its preparation (the owner of the
// playable sets it; the playable releases it at clean-up).
class PlayableCompanion
{
public:
    virtual void OnPrepareFrame(ScriptingObjectPtr managedObject, float localTime) = 0;
    virtual void Release() = 0;

protected:
    virtual ~PlayableCompanion() {}
};

// Port counts from scripts above this raise an argument exception instead of being allocated.
constexpr int32_t kMaxPlayablePortCount = 65536;

class Playable : public ListElement
{
public:
    enum Flags : uint32_t
    {
        kFlagMarkedForDestruction = 1u << 0,
        kFlagTimeSet = 1u << 1,
        kFlagPropagateSetTime = 1u << 2,
        kFlagGraphStartSent = 1u << 3,
        kFlagGraphStopSent = 1u << 4,
        kFlagDone = 1u << 5,
        kFlagAdvancedWithoutSeek = 1u << 6,
        kFlagTopologyChanged = 1u << 7,
        kFlagLooped = 1u << 8,
        kFlagHeld = 1u << 9,
    };

    // With a managed object, or only its class (an object is made without a constructor), the
    // playable is bound to it and its script method set.
    explicit Playable(int32_t kind, ScriptingObjectPtr managedObject = nullptr,
                      ScriptingClassPtr managedClass = nullptr);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool CanEvaluateInJob() const;
    // Negative counts, and counts above kMaxPlayablePortCount, raise a managed argument exception.
    virtual void SetInputCount(int32_t count);
    virtual void SetOutputCount(int32_t count);
    virtual void SetInputWeight(int32_t port, float weight);
    // -1.0 for a port outside the range.
    virtual float GetInputWeight(int32_t port) const;
    virtual void PrepareFrame(const PlayableFrameData& frame);
    virtual void SetTime(double time);
    virtual double GetTime() const { return m_Time; }
    virtual void SetPlayState(int32_t state) { m_PlayState = state; }
    virtual int32_t GetPlayState() const { return m_PlayState; }
    virtual void BroadcastToInputs(int32_t message, void* data);
    virtual void ProcessFrame(const PlayableFrameData& frame, ScriptingObjectPtr playerData);
    virtual ScriptingClassPtr GetScriptClass() const;
    virtual bool IsOfScriptClass(ScriptingClassPtr klass) const { return klass == GetScriptClass(); }
    virtual void OnPlayerPause(bool paused) { (void)paused; }
    virtual void OnPlayStateChanged(int32_t state) { (void)state; }
    // The last notifications and releases before the playable is freed.
    virtual void Cleanup();
    // The delta is already multiplied by the effective speed.
    virtual void AdvanceTime(double delta);
    virtual bool SetInputConnection(Playable* input, int32_t port);
    virtual bool SetOutputConnection(Playable* output, int32_t port);
    virtual void DisconnectInputSlot(int32_t port);
    virtual void DisconnectOutputSlot(int32_t port);

    // Connects the source's output port to the target's input port (-1 appends an input); the target
    // may be kPortTakenByNonPlayable, which only takes the source's port.
    static bool Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort);
    void DisconnectInput(int32_t port);
    void DisconnectFromOutputs();
    void DisconnectAllInputs();

    PlayableHandle GetHandle();
    // The play-state and graph notifications of one visit (an update pass without a change of
    // state has none).
    void NotifyPlayState(const PlayableFrameData& frame)
    {
        if (frame.evaluationKind != kFrameEvaluationUpdate || frame.effectivePlayState != m_NotifiedPlayState)
            SendPlayStateNotifications(frame);
    }

    int32_t GetInputCount() const;
    int32_t GetOutputCount() const;
    Playable* GetInput(int32_t port) const;
    Playable* GetOutput(int32_t port) const;
    const PlayablePort* GetInputPorts() const;
    int32_t GetConnectionsLevel() const;

    double GetSpeed() const { return m_Speed; }
    void SetSpeed(double speed) { m_Speed = speed; }
    double GetDuration() const { return m_Duration; }
    void SetDuration(double duration) { m_Duration = duration; }
    double GetPreviousTime() const { return m_PreviousTime; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    int32_t GetKind() const { return m_Kind; }
    uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint32_t flag) { m_Flags |= flag; }
    void ClearFlag(uint32_t flag) { m_Flags &= ~flag; }
    bool IsMarkedForDestruction() const { return HasFlag(kFlagMarkedForDestruction); }
    uint64_t GetLastFrameId() const { return m_LastFrameId; }
    void SetLastFrameId(uint64_t id) { m_LastFrameId = id; }
    int16_t GetMethodSetId() const { return m_MethodSetId; }
    ScriptingObjectPtr GetManagedObject() const { return m_ManagedObject.Resolve(); }
    PlayableGraph* GetGraph() const { return m_Graph; }
    void SetGraph(PlayableGraph* graph) { m_Graph = graph; }
    void SetCompanion(PlayableCompanion* companion) { m_Companion = companion; }
    ScriptFrameData MakeScriptFrameData(const PlayableFrameData& frame) const;

private:
    void MarkTopologyChanged();
    void SendPlayStateNotifications(const PlayableFrameData& frame);
    void ResolveMethodSetIfNeeded()
    {
        if (m_MethodSetId == 0 && m_ManagedObject.HasHandle())
            ResolveMethodSet();
    }
    void ResolveMethodSet();
    void SendGraphStart();
    void SendGraphStop();
    // Invokes one of the eight callbacks (its index in ScriptPlayableMethods) when the method set has it.
    void InvokeCallback(int32_t callback, const ScriptFrameData* frame, bool withPlayerData,
                        ScriptingObjectPtr playerData);

    PlayableConnections* m_Connections;
    PlayableCompanion* m_Companion = nullptr;
    uint64_t m_LastFrameId = ~uint64_t(0);
    double m_Time = 0.0;
    double m_PreviousTime = 0.0;
    double m_Duration;
    double m_Speed = 1.0;
    int32_t m_PlayState = kPlayableStatePlaying;
    int32_t m_NotifiedPlayState = -1;
    int32_t m_Kind;
    HandleNode* m_HandleNode = nullptr;
    int16_t m_MethodSetId = 0;
    ScriptingGCHandle m_ManagedObject;

protected:
    // Subclasses set their own; nothing here reads it.
    int32_t m_TypeTag = 0;

private:
    PlayableGraph* m_Graph = nullptr;
    uint32_t m_Flags = kFlagTopologyChanged;
    int32_t m_WrapMode = kPlayableWrapClamp;
};

// The time after an advance in the Hold and Loop modes (other modes leave it).
double WrapPlayableTime(double time, double duration, int32_t wrapMode);
