#pragma once
// What the frame's core steps need from the layers above the player runtime (graphics device,
// cameras and renderers, screen manager, managed code). The composition root installs them; an
// entry left null means "not available" and its step part is skipped.
#include <cstdint>

struct PlayerFrameServices
{
    // Graphics device.
    bool (*isDeviceValid)() = nullptr;
    // True when the device could be brought back to a valid state.
    bool (*recoverDevice)() = nullptr;
    bool (*isInsideFrame)() = nullptr;
    void (*beginFrame)() = nullptr;
    void (*endFrame)() = nullptr;
    bool (*presentsFromLoop)() = nullptr;
    // Finish the frame's work (argument 0), then present it (argument -1).
    void (*finishFrame)() = nullptr;
    void (*presentFrame)() = nullptr;
    void (*resetFrameStats)() = nullptr;
    void (*processPendingWork)() = nullptr;
    bool (*doesEndOfFrameDuringRender)() = nullptr;
    // Complete outstanding jobs when asked, advance the global frame counter and start a new frame
    // of the dynamic vertex buffer.
    void (*endOfFrameWork)() = nullptr;
    int32_t (*getDeviceStateValue)() = nullptr;
    void (*setDeviceStateValue)(int32_t value) = nullptr;
    void (*applyAsyncUploadSettings)() = nullptr;
    void (*updateTextureState)() = nullptr;
    void (*releaseShaderPrograms)() = nullptr;

    // Cameras, renderers, render textures.
    void (*updateCamerasForFrame)() = nullptr;
    void (*prepareCameraLists)() = nullptr;
    void (*setBackBufferTarget)() = nullptr;
    int32_t (*getDisplayCount)() = nullptr;
    bool (*isDisplayActive)(int32_t display) = nullptr;
    void (*selectDisplay)(int32_t display) = nullptr;
    void (*renderCamerasOfDisplay)(int32_t display) = nullptr;
    void (*updateRendererNodes)() = nullptr;
    void (*clearRendererNodes)() = nullptr;
    void (*batchModeRenderCleanup)() = nullptr;
    void (*refreshRenderers)() = nullptr;
    // Releases temporaries unused for 15 frames; the answer goes to the text-mesh hook.
    int32_t (*releaseUnusedTemporaries)() = nullptr;
    void (*updateProceduralMaterials)() = nullptr;

    // Screen manager.
    bool (*getScreenSize)(int32_t& width, int32_t& height) = nullptr;
    void (*setMouseInsideScreen)(bool inside) = nullptr;
    // True when a pending resolution change was applied this frame.
    bool (*applyScreenChanges)() = nullptr;

    // Managed code (each logs its own managed exceptions).
    void (*executeSynchronizationContext)() = nullptr;
    void (*sendMouseEvents)(int32_t argument) = nullptr;
    void (*invokeOnBeforeRender)() = nullptr;
    bool (*mouseEventsForScriptsEnabled)() = nullptr;

    // Legacy networking managers (slots 13 and 14) when present.
    void (*updateNetworkManager)() = nullptr;
    void (*updateMasterServer)() = nullptr;
};

PlayerFrameServices& GetPlayerFrameServices();
// Tests and shutdown: every entry back to null.
void ResetPlayerFrameServices();
