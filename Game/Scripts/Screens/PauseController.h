#pragma once
// The in-level pause screen: time, audio and pointer input stand still while it is shown, and come
// back exactly as they were found.
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"

struct PauseController : OrvixEngine::MonoBehaviour
{
    OrvixEngine::Animator* animator;
    float savedTimeScale;
    bool savedLock;

    // The closing animation's trigger, and the tag of the objects that go with the screen.
    static constexpr const char* kCloseTrigger = "Close";
    static constexpr const char* kScreenTag = "PauseScreen";

    static KestromClass* ManagedClass();
    void Construct();
    void Start();
    void Update();
    void OnDestroy();
    void Pause();
    void Restore();
    // The screen's buttons.
    void Resume();
    void Restart();
    void ExitToMap();
    // Reached at the end of the closing animation.
    void Close();
};
