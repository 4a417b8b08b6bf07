#pragma once
// The frame's step table: nullable step slots called by PlayerLoop in a fixed order, and trailing
// hook slots through which modules add work to the canvas, render, end-of-frame and screen-capture
// paths. The player runtime fills its own steps at engine start; modules fill theirs.
#include <cstdint>

typedef void (*PlayerLoopFunction)();

enum
{
    // Step slots 0 to 115 plus the unused slot 116.
    kPlayerLoopStepSlotCount = 117,
    // Hooks take slots 117 to 128.
    kPlayerLoopEntryCount = 129,
    // Positions of the calling order: 1 to 38 before the fixed-time loop, 39 to 52 inside it.
    kPlayerLoopCalledStepCount = 114,
    kPlayerLoopFirstFixedPosition = 39,
    kPlayerLoopLastFixedPosition = 52,
    // Called only through the after-present step (slot 113).
    kPlayerLoopAfterPresentHookSlot = 102,
};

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

// Position (0-based: position 1 is entry 0) to slot, in calling order.
extern const uint8_t kPlayerLoopCallingOrder[kPlayerLoopCalledStepCount];
