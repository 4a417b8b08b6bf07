#pragma once
// Leaving a state: a transition fires when its exit time was crossed (if it has one) and all its
// conditions on the controller's parameters hold. The search over one list in priority order, the
// self-transition rule, destinations routed through entry and exit selectors, triggers marked for
// reset, and what starting a transition writes into the memory.
#include "Modules/Animation/Motivra/Controller/StateMachine.h"

#include <cstdint>

namespace motivra
{

struct AnimationSet;

// The sender of state-machine behaviour messages of the controller being updated.
class StateMachineMessenger
{
public:
    virtual ~StateMachineMessenger() = default;
    // The animator was destroyed by a message handler: the update stops.
    virtual bool IsAnimatorGone() const = 0;
    virtual bool AcceptsStateMachineMessages() const = 0;
    virtual void SendStateMachineMessage(int32_t message, uint32_t fullPathID, int32_t layerIndex) = 0;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const AnimationSet* m_AnimationSet = nullptr;
    float m_Speed = 1.0f;
    ValueArray* m_Values = nullptr;
    const float* m_MotionSetTimingWeights = nullptr;
    GotoStateRequest* m_GotoState = nullptr;
    int32_t m_FirstEval = 0;
    StateMachineMessenger* m_Messenger = nullptr;
    int32_t m_LayerIndex = 0;
};

// Normalised times of the list's state after and before this update's advance.
struct TransitionTiming
{
    const ValueArray* m_Values = nullptr;
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
};

struct TransitionResult
{
    bool m_Fired = false;
    float m_ExitOvershoot = 0.0f;
};

struct ConditionContext
{
    const ValueArrayConstant* m_Parameters = nullptr;
};

// False for an unknown mode, a parameter the constant lacks, or a kind the mode does not read.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* parameters,
                       const ValueArray& values);
void EvaluateTransition(const TransitionConstant& transition, const TransitionTiming& timing, TransitionResult& result,
                        const ConditionContext& context);
bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition, const ValueArrayConstant* parameters,
                                const ValueArray& values);
// Marks for reset each trigger a mode-1 condition reads.
void ConsumeTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                     const ValueArrayConstant* parameters, StateMachineWorkspace& workspace);
// The state a destination leads to, following selectors; kNoState when the chain ends in a selector
// without a passing transition (or runs in a circle), or the animator is gone.
uint32_t ResolveDestinationState(const StateMachineConstant& machine, const ValueArrayConstant* parameters,
                                 const ValueArray& values, uint32_t destination, const StateMachineInput& input,
                                 StateMachineMemory& memory, StateMachineWorkspace& workspace);
// Tests the list in order and starts the first transition that fires; true when one started.
bool EvaluateTransitions(const OffsetPtr<TransitionConstant>* transitions, uint32_t count,
                         const TransitionTiming& timing, TransitionResult& result, const ConditionContext& context,
                         const StateMachineConstant& machine, const StateMachineInput& input,
                         StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                         int32_t sourceStateIndex);
// How many transition lists an update searches: 2 without a running transition, otherwise by the
// running one's interruption source (0 for source 0 and unknown sources).
uint32_t GetTransitionGroupCount(const TransitionConstant* activeTransition);
// kind: 0 the running transition came from the any-state list, 1 from the current state, 2 otherwise.
int32_t GetOrderedInterruptionGroup(int32_t interruptionSource, int32_t kind);

} // namespace motivra
