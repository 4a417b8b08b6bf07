#pragma once
// The records a preparation pass shares: the frame data built for each pass (rewritten per edge as
// the traversal walks down), the frame times a clock keeps, the record scripts receive, and the
// enumerations of graphs and playables.
#include <cstdint>

enum GraphTimeUpdateMode : int32_t
{
    kGraphTimeUpdateAudioClock = 0,
    kGraphTimeUpdateScaledTime = 1,
    kGraphTimeUpdateUnscaledTime = 2,
    kGraphTimeUpdateManual = 3,
};

// The phases of the frame a playing graph is evaluated in: 0 and 1 in every fixed step (after the
// scripts' FixedUpdate, after physics), 2 to 6 once a frame.
enum PlayableUpdatePhase : int32_t
{
    kPlayablePhaseFixedAfterScripts = 0,
    kPlayablePhaseFixedAfterPhysics = 1,
    kPlayablePhaseAfterScripts = 2,
    kPlayablePhaseAfterDelayedCalls = 3,
    kPlayablePhaseAfterLegacyAnimation = 4,
    kPlayablePhaseAfterLateUpdate = 5,
    kPlayablePhaseBeforeRender = 6,
    kPlayablePhaseCount = 7,
};

enum FrameEvaluationKind : int32_t
{
    kFrameEvaluationUpdate = 0,
    kFrameEvaluationManualEvaluate = 1,
    kFrameEvaluationGraphStart = 2,
    kFrameEvaluationGraphStop = 3,
    kFrameEvaluationGraphDestroy = 4,
};

enum PlayableState : int32_t
{
    kPlayableStatePaused = 0,
    kPlayableStatePlaying = 1,
};

enum PlayableKind : int32_t
{
    kPlayableKindAnimation = 0,
    kPlayableKindAny = 3,
};

enum PlayableWrapMode : int32_t
{
    kPlayableWrapHold = 0,
    kPlayableWrapLoop = 1,
    kPlayableWrapClamp = 2,
    kPlayableWrapNone = 3,
};

// One clock's times for a frame. The fixed record uses only its first three fields.
struct PlayableFrameTimes
{
    float timeScale = 1.0f;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float audioDeltaTime = 0.0f;
    uint64_t smoothedAudioClock = 0;
    double smoothedAudioFraction = 0.0;
    double smoothedDrift = 0.0;
    uint64_t deadReckonedAudioClock = 0;
    double deadReckonedAudioFraction = 0.0;
    uint32_t audioSampleRate = 0;
    uint32_t audioBufferLength = 0;
    uint64_t lastAudioClockRead = 0;

    void ClearAudio();
};

inline void PlayableFrameTimes::ClearAudio()
{
    const float scale = timeScale, delta = deltaTime, unscaled = unscaledDeltaTime;
    *this = PlayableFrameTimes();
    timeScale = scale;
    deltaTime = delta;
    unscaledDeltaTime = unscaled;
}

struct PlayableFrameData
{
    uint64_t frameId = 0;
    double deltaTime = 0.0;
    // Local time of the root playable after it advanced.
    double rootTime = 0.0;
    uint64_t audioSampleClock = 0;
    int32_t audioSampleRate = 0;
    void* playerData = nullptr;
    float effectiveWeight = 1.0f;
    // Weight of the edge into the current playable.
    float edgeWeight = 1.0f;
    float effectiveSpeed = 1.0f;
    int32_t effectivePlayState = kPlayableStatePlaying;
    int32_t evaluationKind = kFrameEvaluationUpdate;
    int32_t inJob = 0;
};

// What scripts receive, by value.
struct ScriptFrameData
{
    enum Flags : int32_t
    {
        kManualEvaluation = 1,
        kSeekOccurred = 2,
        kLooped = 4,
        kHeld = 8,
    };
    uint64_t frameId;
    double deltaTime;
    float edgeWeight;
    float effectiveWeight;
    float effectiveSpeed;
    int32_t flags;
};
static_assert(sizeof(ScriptFrameData) == 32, "scripts read the frame record at fixed offsets");
static_assert(__builtin_offsetof(ScriptFrameData, edgeWeight) == 16 && __builtin_offsetof(ScriptFrameData, flags) == 28,
              "scripts read the frame record at fixed offsets");
