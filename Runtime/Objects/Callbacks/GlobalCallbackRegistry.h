#pragma once
// The record of life-cycle callback arrays through which subsystems announce and
// observe events without knowing each other. Member positions are fixed; member
// 0, the log-handler array, is the one the log owns. Owners whose events need
// arguments give their member its signature when they arrive.
#include <cstdint>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"

class Camera;
class ISceneRenderer;
class Matrix4x4f;
struct CameraCullingParameters;
struct CullResults;

struct GlobalCallbackRegistry
{
    enum
    {
        kMemberCount = 61,
    };

    // 0: every dispatched log record, on the logging thread.
    LogHandlerCallbacks& logHandlers() { return GetLogHandlerCallbacks(); }

    // 1: the script cache and the audio sample-buffer refresh.
    CallbackArray<void()> scriptCacheCreated;
    // 2: a scene is unloading: its objects are gone, its level managers not yet.
    CallbackArray<void(int32_t sceneHandle)> sceneUnloading;
    // 3: after a scene's objects were unloaded.
    CallbackArray<void()> afterSceneUnload;
    // 4: another scene became active, once its level managers are installed (previous handle 0: none).
    CallbackArray<void(int32_t previousSceneHandle, int32_t nextSceneHandle)> activeSceneChanged;
    // 5: scene activation, before the awake calls.
    CallbackArray<void()> beforeSceneAwake;
    // 6, 7: a scene was loaded, before and after its objects are awoken (load mode 2: the first scene).
    CallbackArray<void(int32_t sceneHandle, int32_t loadMode)> sceneLoadedBeforeAwake;
    CallbackArray<void(int32_t sceneHandle, int32_t loadMode)> sceneLoadedAfterAwake;
    CallbackArray<void()> member8;
    CallbackArray<void()> member9;
    // 10: after a level was loaded.
    CallbackArray<void()> levelLoaded;
    CallbackArray<void()> member11;
    // 12: end of the player start without graphics.
    CallbackArray<void()> engineInitialized;
    // 13: graphics device initialisation, before the device exists.
    CallbackArray<void()> beforeGraphicsDeviceCreated;
    // 14: after the engine's graphics part was initialised.
    CallbackArray<void()> graphicsInitialized;
    // 15: end of the player start with graphics.
    CallbackArray<void()> playerGraphicsReady;
    // 16: the graphics device and its capabilities are set up (the crash record's renderer text).
    CallbackArray<void()> graphicsDeviceCreated;
    // 17: a graphics device was created (event 0) or is going away (1); native plugins register here.
    CallbackArray<void(int32_t eventType)> graphicsDeviceEvent;
    // 18: start of the clean-up of all objects.
    CallbackArray<void()> beforeObjectsTeardown;
    // 19: during the clean-up of all objects, before the managers go.
    CallbackArray<void()> objectsDeleted;
    // 20: end of the clean-up of all objects.
    CallbackArray<void()> afterObjectsTeardown;
    CallbackArray<void()> member21;
    CallbackArray<void()> member22;
    CallbackArray<void()> member23;
    // 24: end of the scripting manager's awake.
    CallbackArray<void()> managedAssembliesLoaded;
    CallbackArray<void()> member25;
    CallbackArray<void()> member26;
    // 27: before the managed audio configuration event.
    CallbackArray<void()> audioConfigurationChanged;
    CallbackArray<void()> member28;
    // 29: pause state changes.
    CallbackArray<void(bool paused)> playerPause;
    CallbackArray<void()> member30;
    // 31: memory warning, before the managed low-memory event.
    CallbackArray<void()> lowMemory;
    // 32: player clean-up, after the quit notification.
    CallbackArray<void()> playerQuit;
    CallbackArray<void()> member33;
    // 34: the audio output was set up again (the audio manager's reset): its sample rate and buffer
    // length may have changed.
    CallbackArray<void()> audioOutputChanged;
    CallbackArray<void()> member35;
    // 36: the managed classes were loaded again (caches of their methods are stale).
    CallbackArray<void()> managedClassesReloaded;
    CallbackArray<void()> member37;
    // 38: before the first scene is loaded.
    CallbackArray<void()> beforeFirstScene;
    CallbackArray<void()> member39;
    CallbackArray<void()> member40;
    // 41: camera culling's visible renderer lists: static indices, then dynamic indices counted
    // from the first dynamic renderer.
    CallbackArray<void(const int32_t* staticIndices, int32_t staticCount, const int32_t* dynamicIndices,
                       int32_t dynamicCount)>
        visibleLists;
    // 42-53: one array per renderer type, run with each type's visible renderers, the culling
    // parameters they were found with and the view (world-to-camera) matrix to build them for.
    CallbackArray<void(ISceneRenderer* const* renderers, int32_t count, const CameraCullingParameters& parameters,
                       const Matrix4x4f& worldToCamera)>
        rendererVisibility[12];
    // 54: a camera's culling is done: its results hold the visible node lists.
    CallbackArray<void(CullResults& results)> afterCameraCulling;
    // 55: lights of other systems for a camera's light culling; while it has entries, light culling
    // runs even without scene lights.
    CallbackArray<void()> cameraLightCulling;
    // 56: a camera starts rendering (after culling, inside the frame).
    CallbackArray<void(Camera& camera)> beforeCameraRender;
    // 57: a camera is rendered on request, outside the render manager's camera loop.
    CallbackArray<void(Camera& camera)> beforeStandaloneRender;
    // 58: light probes transferred or updated.
    CallbackArray<void()> lightProbesChanged;
    // 59: load operation steps and preload integration.
    CallbackArray<void(bool isLoading)> loadingProgress;
    // 60: the analytics session changed state (state, session ID, elapsed time).
    CallbackArray<void(int32_t state, uint64_t sessionID, double elapsedTime)> analyticsSessionStateChanged;
};

// Never null; it exists from process start and is never destroyed.
GlobalCallbackRegistry& GetGlobalCallbackRegistry();

// The member at a position (0 to 60), as its signature-free base; null outside.
CallbackArrayBase* GetGlobalCallbackMember(int index);
// Tests: empties every member the registry owns (not the log's array).
void ClearGlobalCallbackRegistryForTests();
