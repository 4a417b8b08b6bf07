#pragma once
// The travelling character: walks from waypoint to waypoint under its states, waits while the way
// ahead is blocked, rights itself when tilted and finishes the level at the last waypoint.
#include <cstdint>

#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Flow/ProgressService.h"
#include "Game/Scripts/Pieces/AnimationCue.h"
#include "Game/Scripts/Pieces/MoverStates.h"
#include "Game/Scripts/Pieces/Waypoint.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct StateMover : OrvixEngine::MonoBehaviour
{
    MoverSettings* settings;
    ManagedList<OrvixEngine::GameObject>* rewardDisplays;
    ManagedList<OrvixEngine::Sprite>* rewardSprites;
    bool keepUpright;
    bool startWalking;
    SoundPlayer* introSound;
    SoundPlayer* arriveSound;
    SoundPlayer* secondSound;
    SoundPlayer* thirdSound;
    bool useAnimatorStates;
    Waypoint* waypoint;
    KestromObject* state;
    OrvixEngine::Rigidbody2D* body;
    bool completed;
    bool started;
    ProgressService* progress;
    AnimationCue* cue;
    int32_t waypointIndex;

    static KestromClass* ManagedClass();
    void Construct();
    void Awake();
    void Start();
    void Update();

    void EnterIdle();
    void EnterWalk();
    void EnterFinish();
    void EnterWait();
    void EnterTween();
    void SetState(KestromObject* next);
    void SetWaypoint(Waypoint* next);
    void CompleteLevelOnce();
    void PlayArriveSound() { arriveSound->PlayRandomClip(); }
    void PlaySecondSound() { secondSound->PlayRandomClip(); }
    void PlayThirdSound() { thirdSound->PlayRandomClip(); }
    void StopBody();
    // The progress's selected record becomes the id, shown on the reward displays; not saved here.
    void AwardRecord(KestromString* id);
    void RefreshRewardDisplays();
    OrvixEngine::Sprite* FindSprite(KestromString* name);
    bool IsTilted();
    Waypoint* FindWaypoint();
    void CheckArrival();
    bool IsAtWaypoint();
    void RotateToWaypoint();
    // How many times the level has been started before this one; the intro and the waiting cue
    // play on the first start only.
    int32_t StartCount();

    // The states' notifications and what the mover does on each.
    void OnFinalWaypoint() { EnterFinish(); }
    void OnBlocked() { EnterWait(); }
    void OnPathClear() { EnterWalk(); }
    void OnTilted() { EnterTween(); }
    void OnWaiting() { PlaySecondSound(); }
    // Runs while the finish state is being made: it must not enter a state itself.
    void OnFinishing() { CompleteLevelOnce(); }

    // Both z angles in radians in (-pi, pi]; tilted beyond 45 degrees of each other.
    static bool IsTiltedBetween(float ownDegrees, float waypointDegrees);
};
