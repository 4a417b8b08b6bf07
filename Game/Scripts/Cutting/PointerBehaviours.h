#pragma once
// The small pointer-driven behaviours: a swipe that pokes the bodies its path crosses, the poked
// object's reaction, an object that follows the pointer, and the mouse form of a carousel's swipe
// source.
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Geometry/GeometryTypes.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

// What a carousel reads its swipes from.
struct ISwipeSource : KestromObject
{
    static KestromClass* ManagedClass();

    void Update() {}
    void LateUpdate() {}
    bool IsTouching() { return false; }
    float GetDelta() { return 0.0f; }
};

struct SwipePoker : OrvixEngine::MonoBehaviour
{
    bool tracking;
    OrvixEngine::Vector2 last;

    static KestromClass* ManagedClass();
    void Update();
};

struct PokeReactor : OrvixEngine::MonoBehaviour
{
    SoundPlayer* sound;
    OrvixEngine::Animator* animator;
    KestromObject* dragInput;

    static const char* const kPokedTrigger;

    static KestromClass* ManagedClass();
    void Construct() { sound = SoundPlayer::New(); }
    void Awake();
    void Start();
    void Update();
    // The engine's message while the pointer is over the object's collider.
    void OnMouseHover();
    void OnDestroy() { DropDragInput(); }
    void React();
    // Reached by animation events: the object comes loose and falls silent.
    void Detach();
    void DestroySelf();

private:
    void DropDragInput();
};

struct PointerFollower : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void Update();
};

struct MouseSwipeSource : KestromObject
{
    bool started;
    OrvixEngine::Vector3 last;
    float delta;

    static KestromClass* ManagedClass();
    static MouseSwipeSource* New();
    void Update();
    void LateUpdate();
    bool IsTouching();
    float GetDelta() { return delta; }
};
