#pragma once
// Tests: the cut world with what the data-driven actions, screens and menus reach: the engine's
// clocks moving with the frames (scaled, unscaled and real time), the tween engine's, GUI and UI
// images, a scene host, a stand-in main camera on its object, an animator's state and the screen
// size.
#include "Game/Scripts/Tests/CutWorld.h"
#include "Runtime/Mono/Bindings/TestSupport/FixedFrameClock.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"

struct SceneHost;

class ActionWorld : public CutWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame: the engine's clocks move, then the world's waits read its game time.
    void Tick();
    void Frames(int32_t count);

    static constexpr float kFrameTime = 0.02f;
    FixedFrameClock m_Clock;
    SceneHost* m_Host = nullptr;
    OrvixEngine::GameObject* m_CameraObject = nullptr;

public:
    // What the stand-in calls answer.
    static OrvixEngine::Camera* s_MainCamera;
    static OrvixEngine::AnimatorStateInfo s_AnimatorState;
    static float s_AnimatorSpeed;
};
