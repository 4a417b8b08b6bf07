#pragma once
// The travelling character's states: idle, wait (two watchdogs look for a clear path and a tilt),
// walk (towards the current waypoint), tween (righting a tilt), stop and finish. The mover calls
// them through IMoverState; they call back the mover's notifications, which it binds to its own
// operations.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Coroutines.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct StateMover;

// The mover's settings; the states read speed, tween time and the wait cue, the mover its arrival
// flag, and the other four are kept for the levels that set them.
struct MoverSettings : KestromObject
{
    bool flagA;
    float speed;
    float valueA;
    float valueB;
    float tweenTime;
    bool flagB;
    bool waitCue;
    bool arrival;

    static KestromClass* ManagedClass();
    static MoverSettings* New();
    void Construct();
};

struct IMoverState : KestromObject
{
    static KestromClass* ManagedClass();

    static KestromString* GetName(KestromObject* state);
    static int32_t AnimationState(KestromObject* state);
    static int32_t Flag(KestromObject* state);
    // 2 makes the body kinematic, anything else dynamic.
    static int32_t BodyKind(KestromObject* state);
    static void Enter(KestromObject* state);
    static void Exit(KestromObject* state);
    static void Update(KestromObject* state);

    KestromString* GetName() { return nullptr; }
    int32_t AnimationState() { return 0; }
    int32_t Flag() { return 0; }
    int32_t BodyKind() { return 0; }
    void Enter() {}
    void Exit() {}
    void Update() {}
};

// A state of fixed kind, animation value, flag and body kind, which does nothing of its own.
template <int32_t Kind, int32_t Animation, int32_t FlagValue, int32_t Body> struct MoverStateBase : KestromObject
{
    StateMover* mover;

    KestromString* GetName();
    int32_t AnimationState() { return Animation; }
    int32_t Flag() { return FlagValue; }
    int32_t BodyKind() { return Body; }
    void Enter() {}
    void Exit() {}
    void Update() {}
};

struct IdleState : MoverStateBase<0, 0, 0, 1>
{
    static KestromClass* ManagedClass();
    static IdleState* New(StateMover* mover);
};

struct WaitState : MoverStateBase<1, 0, 1, 1>
{
    KestromObject* tiltWatchdog;
    KestromObject* pathWatchdog;

    static KestromClass* ManagedClass();
    static WaitState* New(StateMover* mover);
    void Enter();
    void Exit();
};

struct WalkState : MoverStateBase<2, 1, 0, 2>
{
    static KestromClass* ManagedClass();
    static WalkState* New(StateMover* mover);
    void Update();
};

struct TweenState : MoverStateBase<3, 1, 0, 2>
{
    // The mover's operation the tween calls when it ends.
    static const char* const kCompletionMethod;

    static KestromClass* ManagedClass();
    static TweenState* New(StateMover* mover);
    void Enter();
};

struct StopState : MoverStateBase<4, 0, 1, 1>
{
    static KestromClass* ManagedClass();
    static StopState* New(StateMover* mover);
    void Enter();
};

struct FinishState : MoverStateBase<5, 0, 0, 1>
{
    // The finished level's reward, read before the mover is told (which moves the flow on).
    KestromString* reward;
    bool hasFlow;

    static KestromClass* ManagedClass();
    // Tells the mover it is finishing, before the state becomes current.
    static FinishState* New(StateMover* mover);
    void Enter();
};

// The wait state's watchdogs: one frame's wait, then a check every period while they run.
struct MoverWatchdog : KestromObject
{
    StateMover* mover;
    bool checksPath;
    int32_t step;
    KestromObject* current;

    static KestromClass* ManagedClass();
    static MoverWatchdog* New(StateMover* mover, bool checksPath);
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() { step = 0; }
};
