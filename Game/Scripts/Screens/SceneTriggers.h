#pragma once
// Small behaviours that level and menu objects carry: one loads the next scene of the build list,
// one fires an animator trigger at random intervals, one removes its object once its joint has
// lost the body it held.
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Joint2D.h"

struct SceneAdvancer : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    // Reached from the scene's buttons.
    void LoadNext();
};

struct RandomTrigger : OrvixEngine::MonoBehaviour
{
    OrvixEngine::Animator* animator;
    bool flagOn;
    bool repeat;

    // The animator trigger, and the name the delayed call runs Fire under.
    static constexpr const char* kTriggerName = "Fire";

    static KestromClass* ManagedClass();
    void Construct();
    void Start();
    void Fire();
};

struct JointWatcher : OrvixEngine::MonoBehaviour
{
    OrvixEngine::Joint2D* joint;

    static KestromClass* ManagedClass();
    void Start();
    void Update();
};
