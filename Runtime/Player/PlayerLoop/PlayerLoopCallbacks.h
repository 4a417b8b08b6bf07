#pragma once
// The frame's step table: nullable step slots called by PlayerLoop in a fixed order, and trailing
// hook slots through which modules add work to the canvas, render, end-of-frame and screen-capture
// paths. The player runtime fills its own steps at engine start; modules fill theirs.
#include <cstdint>

#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

typedef void (*PlayerLoopFunction)();

// Hooks take the entries after the step slots, 117 to 128.
constexpr int32_t kPlayerLoopEntryCount = 129;

struct PlayerLoopCallbacks
{
    PlayerLoopFunction steps[kPlayerLoopStepSlotCount];
    // 117, 118: the canvas update step's hooks.
    PlayerLoopFunction updateCameraSpaceCanvases;
    PlayerLoopFunction willRenderCanvases;
    // 119, 120: hand canvases to the cameras' render lists (120 first); the screen-capture path
    // passes its own function to 120, the loop passes null.
    PlayerLoopFunction addCanvasesToSecondRenderList;
    void (*addCanvasesToFirstRenderList)(PlayerLoopFunction captureFunction);
    // 121, 122: per display.
    void (*renderOverlayCanvases)(int32_t display);
    void (*drawImmediateGUI)(int32_t display);
    // 123, 127, 125, 126: the before-render step calls them in this order.
    PlayerLoopFunction beforeRender123;
    // 124: end of frame.
    PlayerLoopFunction endOfFrame;
    PlayerLoopFunction beforeRender125;
    PlayerLoopFunction beforeRender126;
    PlayerLoopFunction beforeRender127;
    // 128: with 0 and the temporary pool's answer.
    void (*releaseUnusedTextMeshes)(int32_t reserved, int32_t poolAnswer);
};

// The process's table; zero at start.
PlayerLoopCallbacks& GetPlayerLoopCallbacks();
// Tests: every step and hook back to null.
void ResetPlayerLoopCallbacks();

// Stores a step into its slot of the process's table (null empties it); returns what was there.
PlayerLoopFunction SetPlayerLoopStep(PlayerLoopStepSlot slot, PlayerLoopFunction step);
PlayerLoopFunction GetPlayerLoopStep(PlayerLoopStepSlot slot);
