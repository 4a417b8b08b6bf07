#pragma once
// What one animator keeps of a controller it plays: parameter values, layer weights and one
// state-machine memory per machine (`ControllerMemory`, persists across frames); the scratch of one
// evaluation (`ControllerWorkspace`); the per-layer state requests handed to the evaluation
// (`ControllerInput`); the avatar's root and feet between frames (`AvatarMemory`).
#include "Modules/Animation/Motivra/Controller/StateMachine.h"
#include "Modules/Animation/Motivra/Math/Float4.h"
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"

#include <cstdint>

namespace motivra
{

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    int32_t m_FirstEval = 0;
    bool m_InPlayback = false;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    uint8_t* m_BoolScratch = nullptr;
    int32_t m_StateMachineCount = 0;
    int32_t* m_MotionSetScratch = nullptr;
};

struct ControllerInput
{
    float m_Speed = 1.0f;
    uint64_t m_Reserved[2] = {0, 0};
    GotoStateRequest* m_GotoStateRequests = nullptr;
};

struct AvatarMemory
{
    xform m_AvatarX = xform::Identity();
    xform m_LeftFootX = xform::Identity();
    xform m_RightFootX = xform::Identity();
    float4 m_Pivot = float4(0.0f);
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

// Null when the allocator had no memory (what was had is released).
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);
// The last step of releasing a constant built from separate blocks: its layer and state-machine
// pointer arrays (when set) and the record; the layers, machines and values are released before.
void DestroyControllerConstantRoot(ControllerConstant* constant, memory::Allocator& allocator);

// Identity transforms, pivot 0 at weight 0.5, first evaluation pending.
AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
// The first evaluation stays pending only while time does not move.
void ClearAvatarFirstEval(AvatarMemory& memory, float deltaTime);

} // namespace motivra
