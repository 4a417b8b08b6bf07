// The process-wide callback registry and positional access to its members.
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

// Constant-initialised: registrations from static initialisers find it ready.
static GlobalCallbackRegistry s_GlobalCallbackRegistry;

GlobalCallbackRegistry& GetGlobalCallbackRegistry()
{
    return s_GlobalCallbackRegistry;
}

// Slot i holds member i + 1, because position 0 belongs to the log. The order must follow the
// positions in the header, since callers find a member by number alone. The fixed array size
// rejects a surplus entry at compile time, but a forgotten one would leave a null last slot that
// the clear loop dereferences.
static CallbackArrayBase* const* GetOwnMembers()
{
    GlobalCallbackRegistry& r = s_GlobalCallbackRegistry;
    static CallbackArrayBase* const kMembers[GlobalCallbackRegistry::kMemberCount - 1] = {
        &r.scriptCacheCreated,
        &r.sceneUnloading,
        &r.afterSceneUnload,
        &r.activeSceneChanged,
        &r.beforeSceneAwake,
        &r.sceneLoadedBeforeAwake,
        &r.sceneLoadedAfterAwake,
        &r.member8,
        &r.member9,
        &r.levelLoaded,
        &r.member11,
        &r.engineInitialized,
        &r.beforeGraphicsDeviceCreated,
        &r.graphicsInitialized,
        &r.playerGraphicsReady,
        &r.graphicsDeviceCreated,
        &r.graphicsDeviceEvent,
        &r.beforeObjectsTeardown,
        &r.objectsDeleted,
        &r.afterObjectsTeardown,
        &r.member21,
        &r.member22,
        &r.member23,
        &r.managedAssembliesLoaded,
        &r.member25,
        &r.member26,
        &r.audioConfigurationChanged,
        &r.member28,
        &r.playerPause,
        &r.member30,
        &r.lowMemory,
        &r.playerQuit,
        &r.member33,
        &r.audioOutputChanged,
        &r.member35,
        &r.managedClassesReloaded,
        &r.member37,
        &r.beforeFirstScene,
        &r.member39,
        &r.member40,
        &r.visibleLists,
        &r.rendererVisibility[0],
        &r.rendererVisibility[1],
        &r.rendererVisibility[2],
        &r.rendererVisibility[3],
        &r.rendererVisibility[4],
        &r.rendererVisibility[5],
        &r.rendererVisibility[6],
        &r.rendererVisibility[7],
        &r.rendererVisibility[8],
        &r.rendererVisibility[9],
        &r.rendererVisibility[10],
        &r.rendererVisibility[11],
        &r.afterCameraCulling,
        &r.cameraLightCulling,
        &r.beforeCameraRender,
        &r.beforeStandaloneRender,
        &r.lightProbesChanged,
        &r.loadingProgress,
        &r.analyticsSessionStateChanged,
    };
    return kMembers;
}

CallbackArrayBase* GetGlobalCallbackMember(int index)
{
    // Position 0 has no slot in the table, so it is answered before the index is shifted down by
    // one.
    if (index == 0)
        return &GetLogHandlerCallbacks();
    if (index < 0 || index >= GlobalCallbackRegistry::kMemberCount)
        return nullptr;
    // Position 29 reads slot 28, playerPause; position 42 reads slot 41, the first of the twelve
    // rendererVisibility arrays.
    return GetOwnMembers()[index - 1];
}

void ClearGlobalCallbackRegistryForTests()
{
    // Starting at 1 leaves the log's handlers registered. Positions 1 to 60 cover slots 0 to 59,
    // so the whole table is emptied.
    for (int i = 1; i < GlobalCallbackRegistry::kMemberCount; ++i)
        GetOwnMembers()[i - 1]->Clear();
}
