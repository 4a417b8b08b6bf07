#pragma once
// What one animator keeps of a state machine it plays (`StateMachineMemory`, from frame to frame),
// what an update writes for the mixers (`StateMachineOutput`), and the update's scratch
// (`StateMachineWorkspace`: per motion set, the blend-tree input, the weighted leaves and the weight
// buffers). Created from the constant, released through the same allocator.
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

namespace motivra
{

constexpr uint32_t kNoState = 0xFFFFFFFFu;

enum TransitionTypeBits : uint32_t
{
    kTransitionStarted = 1,
    kTransitionThroughEntry = 2,
    kTransitionThroughExit = 4
};

enum StateMessageMask : int32_t
{
    kStateMessageEnter = 1,
    kStateMessageExit = 2,
    kStateMessageUpdate = 4,
    kStateMessageMove = 8,
    kStateMessageIK = 16,
    kStateMessageMachineEnter = 32,
    kStateMessageMachineExit = 64,
    kStateMessageNone = 128
};

// A requested change of state of one layer; a target of 0 is resolved (or none).
struct GotoStateRequest
{
    uint32_t m_StateID = 0;
    float m_NormalizedTimeOffset = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_CarriedOverSeconds = 0.0f;
    bool m_FixedDuration = false;
};

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    uint32_t m_InterruptedStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    uint32_t m_TransitionType = kTransitionStarted;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_InterruptedStatePreviousTime = 0.0f;
    float m_ExitStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_NextStateBaseDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_InterruptedStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_InterruptedStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool m_CleanAfterTransition = false;
    bool m_ResetPlayableGraph = false;
};

class StateMachineMixerOps;

struct StateMachineOutput
{
    int32_t m_CurrentStateMessages = kStateMessageNone;
    int32_t m_NextStateMessages = kStateMessageNone;
    int32_t m_InterruptedStateMessages = kStateMessageNone;
    StateMachineMixerOps** m_Mixers = nullptr; // one per motion set, set by the playable
    bool m_IKOnFeet = false;
    bool m_DefaultPoseUsed = false;
    bool m_Interrupted = false;
    bool m_TransitionCompleted = false;
};

// Where a blend tree reads its parameters.
struct BlendTreeInput
{
    const ValueArrayConstant* m_Values = nullptr;
    const ValueArray* m_Parameters = nullptr;
};

// One weighted leaf; a clip ID of -1 ends the written entries.
struct BlendTreeLeaf
{
    float m_Weight = 0.0f;
    int32_t m_ClipID = 0;
    float m_ReciprocalDuration = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    int32_t m_LeafIndex = 0;
};

struct BlendTreeOutput
{
    BlendTreeLeaf* m_Leaves = nullptr;
    uint32_t m_Count = 0;
    float m_Duration = 0.0f;
};

// Buffers of one evaluation, each of the capacity given at creation (the largest node count).
struct BlendTreeWorkspace
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_Indices = nullptr;
    Vector2f* m_Points = nullptr;
    uint32_t m_Capacity = 0;
};

struct BlendTreeBufferSet
{
    BlendTreeInput** m_Inputs = nullptr;
    BlendTreeOutput** m_Outputs = nullptr;
    BlendTreeWorkspace** m_Workspaces = nullptr;
    uint32_t m_Count = 0;
};

struct StateMachineWorkspace
{
    BlendTreeBufferSet* m_BlendTreeBuffers = nullptr;
    const ValueArrayConstant* m_Parameters = nullptr;
    uint8_t** m_TriggerResetMask = nullptr; // one byte per bool or trigger parameter, set by the playable
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t leafCapacity,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);

// The set's three pointer arrays (the last first, each when set) and the record; what they point
// to is released before. Null is ignored.
void DestroyThreeArrayRecord(BlendTreeBufferSet* record, memory::Allocator& allocator);
// Older state data stored its path hash as "m_ID"; registered once at start.
void RegisterStateConstantRename();

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// The largest node count of the blend trees any state of the machine plays in any motion set.
uint32_t LargestBlendTreeNodeCount(const StateMachineConstant& constant);
// The first state whose full path, path or name hash is `id`; -1 when none.
int32_t FindStateIndexById(const StateMachineConstant& constant, uint32_t id);
// The running transition: null without one; from the any-state list for source -1.
const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory);
// The state's blend tree in a motion set; null when it has none there (or the set is beyond its slots).
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSetIndex);

} // namespace motivra
