#pragma once
// One frame of the player: the step table's non-empty slots in their fixed order, with the
// fixed-time steps repeated while the time manager has a fixed step due. Main thread only.
#include <cstdint>

void PlayerLoop();
// Fills the player runtime's own steps and the before-render hook 126.
void RegisterPlayerLoopCallbacks();

bool IsPlayingThisFrame();
bool IsRenderingThisFrame();
void SetRenderingThisFrame(bool rendering);

// The platform layer re-times its frame clock from it (positive values, capped at 60; else 30).
typedef void (*TargetFrameRateListener)(int32_t frameRate);
void SetTargetFrameRate(int32_t frameRate);
int32_t GetTargetFrameRate();
void SetTargetFrameRateListener(TargetFrameRateListener listener);

void PlayerRenderFrame();
void RenderCamerasForDisplay(int32_t display);
void PresentFrame();
void InvokeOnBeforeRenderHook();

struct PlayerLoopFlags
{
    bool inPlayerLoop = false;
    bool playingThisFrame = false;
    bool renderingThisFrame = true;
    bool frameRendered = true;
    bool presentPending = true;
    bool inputResetRequestAtGUIStep = false;
    int32_t targetFrameRate = -1;
};
// The run's flags (PlayerRuntimeState); only while a run's state exists. Outside a run the queries
// answer the start values, the setters do nothing and PlayerLoop logs and skips the frame.
PlayerLoopFlags& GetPlayerLoopFlags();
