#pragma once
// One frame of a state machine: the current state's time, goto requests, the transition search,
// the running transition's progress and completion, and the playables that show the states. Each
// motion set is played through one state-machine mixer, reached through `StateMachineMixerOps`:
// its port 0 shows the current state's mixer, port 1 the next state's, and a pose input holds a
// frozen blend while an interrupted transition plays. A state mixer has one input per clip playable
// and, last, a pose input that can hold the values of the previous frame.
#include "Modules/Animation/Motivra/Controller/StateMachine.h"
#include "Modules/Animation/Motivra/Controller/Transitions.h"

#include <cstdint>

namespace motivra
{

enum StateRole : int32_t
{
    kCurrentState = 0,
    kNextState = 1
};

// What a blend-tree leaf gives its clip playable.
struct ClipLeafParameters
{
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    bool m_Loop = false;
};

// The state's time parameter as its clip playable saw it: previous −1 when the state has none.
struct ClipTimeParameter
{
    float m_Previous = -1.0f;
    float m_Current = 0.0f;
};

// What a weighted clip of the state gets every update.
struct ClipStateParameters
{
    bool m_IKOnFeet = false;
    float m_Time = 0.0f;         // seconds
    float m_PreviousTime = 0.0f; // seconds
    const StateMachineMemory* m_Memory = nullptr;
    int32_t m_FirstEval = 0;
    bool m_WriteDefaultValues = true;
    float m_NormalizedTime = 0.0f;
    float m_Duration = 0.0f;
    float m_StateSpeed = 1.0f;
    float m_SpeedModifier = 1.0f;
};

// One motion set's state-machine mixer. `role` chooses the state mixer (current or next); inputs
// of a state mixer count its clips first and its pose input last. A role without a state mixer has
// no inputs.
class StateMachineMixerOps
{
public:
    virtual ~StateMachineMixerOps() = default;
    virtual void SetStateWeight(int32_t role, float weight) = 0;
    virtual int32_t GetStateInputCount(int32_t role) const = 0;
    virtual float GetStateInputWeight(int32_t role, int32_t input) const = 0;
    virtual void SetStateInputWeight(int32_t role, int32_t input, float weight) = 0;
    // An entry of the input's animation set, or -1 for none.
    virtual void SetStateClip(int32_t role, int32_t input, int32_t clipIndex) = 0;
    // True when the input is a clip playable with an animation clip.
    virtual bool StateInputPlaysClip(int32_t role, int32_t input) const = 0;
    virtual float GetStateClipLength(int32_t role, int32_t input) const = 0;
    virtual void SetStateClipLeaf(int32_t role, int32_t input, const ClipLeafParameters& leaf) = 0;
    virtual void SetStateClipTime(int32_t role, int32_t input, const ClipStateParameters& parameters) = 0;
    virtual ClipTimeParameter* GetStateClipTimeParameter(int32_t role, int32_t input) = 0;
    virtual int32_t GetStateClipMessageMask(int32_t role, int32_t input) const = 0;
    // Ignored by inputs that are not clip playables.
    virtual void SetStateClipMessageMask(int32_t role, int32_t input, int32_t mask) = 0;
    // The state mixer's pose input is to hold the values the graph produces next.
    virtual void CaptureStatePose(int32_t role) = 0;
    virtual void CaptureInterruptionPose() = 0;
    // After a transition: the next state's mixer becomes the current one, the former current one
    // the spare next mixer without clips, and the pose goes back to its own port.
    virtual void SwapAfterTransition() = 0;
    // The current blend is frozen into the pose, which takes the current state's port.
    virtual void ShowInterruptedPose(bool ikOnFeet) = 0;
};

void UpdateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                        StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);
// The first evaluation after the graph was built: the default state is entered at time 0.
void StartStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                       StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);
// The animator was destroyed by a behaviour message: further state machines are not updated.
bool IsStateMachineUpdateAborted(const StateMachineInput& input);

} // namespace motivra
