// Start-up of the core and the engine, the first scene, and the player's cleanup.
#include "Runtime/Player/Startup/PlayerStartup.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/GameManagerLoading.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/BatchDelete.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveFileSystem.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadManager.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Modules/ModuleCallbacks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Resources/BuiltinResources.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Persistence/AsyncReadService.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Streams/FileReadService.h"

// Set by InitializeMainThreadAndCore and cleared by ShutdownCore, so each does its work at most
// once per cycle and the core can be started again in the same process.
static bool s_CoreInitialized;
// Tells CleanupEngineGraphics whether there is anything to release; a start can end before
// graphics came up.
static bool s_EngineGraphicsInitialized;
// From the end of InitializeEngine to the start of CleanupEngine.
static bool s_EngineInitialized;
// Owned here. It is built on the async read manager by reference, so both cleanup paths delete it
// before they destroy that manager.
static AsyncReadService* s_AsyncReadService;
static bool s_FirstSceneUnloadable;

static const PlayerStartupServices& Services()
{
    return GetPlayerStartupServices();
}

// Runs an optional service. A null pointer makes the step a no-op, so the callers need no test of
// their own.
static void Call(void (*function)())
{
    if (function != nullptr)
        function();
}

bool IsCoreInitialized()
{
    return s_CoreInitialized;
}

bool IsEngineGraphicsInitialized()
{
    return s_EngineGraphicsInitialized;
}

// The allocators come up before the file system and the registered initialisers. A second call
// returns before touching any of them.
void InitializeMainThreadAndCore()
{
    if (s_CoreInitialized)
        return;
    Thread::SetCurrentThreadAsMainThread();
    s_CoreInitialized = true;
    MemoryManager::InitializeMainThreadAllocators();
    CreateFileSystem();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

// Brings up everything that needs no graphics. The order is by dependency: classes are registered
// before they get runtime indices, and the dispatch and manager tables are built from the finished
// registry. Modules and the per-type initialise callbacks follow once those tables exist.
bool InitializeEngine()
{
    Thread::SetCurrentThreadAsMainThread();
    StartBatchDeleteThread();
    RegisterAllClasses();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    // One entry per runtime type, so only after the indices are assigned.
    Call(Services().createObjectTypeOrderTable);
    Call(Services().createScriptingTables);

    CreateAsyncReadManager();
    // The service is made once and only if a manager exists. Otherwise no file read service is
    // installed here.
    if (s_AsyncReadService == nullptr && GetAsyncReadManager() != nullptr)
    {
        s_AsyncReadService = new AsyncReadService(*GetAsyncReadManager());
        SetFileReadService(s_AsyncReadService);
    }

    AssignMessageIDs();
    GetMessageDispatchTable().Initialize(GetObjectTypeRegistry(), Object::GetClassTypeRecord());
    InitializeManagerTypeTable();
    Call(Services().createTemporaryRenderTexturePool);

    ModuleCallbacks& modules = GetModuleCallbacks();
    // The modules have to be on the list before it is invoked, or their initialisation would be
    // missed.
    RegisterModulesOnce(modules);
    modules.initialize.Invoke();

    Call(Services().createScreenManager);
    GetObjectTypeRegistry()->CallInitializeCallbacks();
    RegisterPlayerLoopCallbacks();
    // Set at the very end, because PlayerCleanupAfterFailedStart uses it to decide whether a full
    // CleanupEngine is due.
    s_EngineInitialized = true;
    return true;
}

// First phase of the start: engine, data archive, then the global managers. Each failure prints
// its reason and returns false but undoes nothing; the engine may already be running, and giving
// it back is left to PlayerCleanupAfterFailedStart.
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder)
{
    const core::string data(dataFolder);
    // The graphics phase names "globalgamemanagers" without a folder, so the data folder has to be
    // the current directory from here on.
    FileSystem::SetCurrentDirectory(dataFolder);
    InitPersistentManager();
    RegisterBuiltinResourceFiles(core::string(applicationFolder));
    if (!InitializeEngine())
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    // Without the archive the loose data folder serves.
    if (FileSystem* fileSystem = GetFileSystemPtr())
        MountPlayerDataArchive(*fileSystem, dataFolder, PathJoin(data, core::string("data.orvix3d")).c_str());

    // Looked for only after the archive was mounted, so a managers file that exists solely inside
    // the archive is found as well as a loose one.
    const core::string globalManagers = PathJoin(data, core::string("globalgamemanagers"));
    if (!IsFileCreated(globalManagers))
    {
        PrintConsole("No GlobalGameManagers file was found at %s, quitting player!\n", dataFolder);
        return false;
    }
    // The loader reports failure as text; an empty string means success.
    const core::string error = LoadGlobalGameManagers(globalManagers.c_str());
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    GetGlobalCallbackRegistry().engineInitialized.Invoke();
    return true;
}

// Can be called again: once graphics are up it returns true without repeating a step.
bool InitializeEngineGraphics()
{
    if (s_EngineGraphicsInitialized)
        return true;
    PrintConsole("Initialize engine version: %s\n", kEngineVersionString);
    InitializeJobSystem();
    Call(Services().initializeGlobalShaderState);
    GetObjectTypeRegistry()->CallPostInitializeCallbacks();
    GetMessageDispatchTable().BuildSupportBits();
    if (BuiltinResources* resources = GetBuiltinResources())
        resources->RegisterResources();
    Call(Services().initializeShaderSystem);
    // The slot is filled by loading the global managers. If it is empty, neither the shader
    // preload nor the tier settings are applied.
    if (GetManagerFromTable(kGraphicsSettingsSlot) != nullptr)
    {
        // The preload is not run here but queued for PlayerLoadFirstScene, after callbacks that
        // were registered on the list earlier.
        if (Services().preloadGraphicsSettingsShaders != nullptr)
            GetGlobalCallbackRegistry().beforeFirstScene.Register(Services().preloadGraphicsSettingsShaders);
        Call(Services().applyGraphicsTierSettings);
    }
    // Set before the list is invoked, so the callbacks already see IsEngineGraphicsInitialized()
    // return true.
    s_EngineGraphicsInitialized = true;
    GetGlobalCallbackRegistry().graphicsInitialized.Invoke();
    return true;
}

// Second phase of the start. When it fails after InitializeEngineGraphics succeeded, the graphics
// flag stays set, so a later CleanupEngine still releases what was taken.
bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    if (Services().getGpuUnsupportedReason != nullptr)
    {
        const char* reason = Services().getGpuUnsupportedReason();
        // A null or empty reason means the GPU is supported, just as a missing service does.
        if (reason != nullptr && reason[0] != '\0')
        {
            PrintConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", reason);
            return false;
        }
    }
    const core::string error = LoadGameManagerAssets("globalgamemanagers", "globalgamemanagers.assets", ~0u);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    Call(Services().setShaderTimeValues);
    GetGlobalCallbackRegistry().playerGraphicsReady.Invoke();
    return true;
}

// A null result is not by itself an error: it is also what a blocking load gives. Only the missing
// loader is reported with a warning.
AsyncOperation* LoadFirstSceneFromBuildSettings(bool asynchronous)
{
    Call(Services().detachAllRootsOfPermanentScene);
    if (TimeManager* time = GetTimeManager())
        time->ResetTime(true);
    BuildSettings* build = GetBuildSettings();
    // Without build settings or scenes the path is empty, and the request still names "level0" and
    // its shared assets.
    FirstSceneRequest request = {build != nullptr && !build->scenes.empty() ? build->scenes[0] : core::string(),
                                 "level0",
                                 "sharedassets0.assets",
                                 0,
                                 2,
                                 asynchronous};
    FirstSceneLoader loader = GetFirstSceneLoader();
    if (loader == nullptr)
    {
        WarningString("No scene manager is installed: the first scene was not loaded.");
        return nullptr;
    }
    return loader(request);
}

void SetFirstSceneUnloadable(bool unloadable)
{
    s_FirstSceneUnloadable = unloadable;
}

bool IsFirstSceneUnloadable()
{
    return s_FirstSceneUnloadable;
}

// The mark is cleared first, so one left by an earlier load cannot be taken for this one's result.
// The empty scene is made before the callbacks run and before the load begins.
AsyncOperation* PlayerLoadFirstScene(bool asynchronous)
{
    s_FirstSceneUnloadable = false;
    Call(Services().createEmptyActiveScene);
    GetGlobalCallbackRegistry().beforeFirstScene.Invoke();
    return LoadFirstSceneFromBuildSettings(asynchronous);
}

// Releases in the opposite order to the start: shader system, built-in resources, then the global
// shader state. It does nothing when graphics never came up, so CleanupEngine can call it without
// a test.
void CleanupEngineGraphics()
{
    if (!s_EngineGraphicsInitialized)
        return;
    Call(Services().releaseShaderSystem);
    if (BuiltinResources* resources = GetBuiltinResources())
        resources->DestroyAllResources();
    Call(Services().freeGlobalShaderState);
    s_EngineGraphicsInitialized = false;
}

void CleanupEngine()
{
    // Cleared first, so a later PlayerCleanupAfterFailedStart does not tear the engine down a
    // second time.
    s_EngineInitialized = false;
    Call(Services().finishDeviceWork);
    // Objects go while the type registry, the scripting tables and the dispatch table still stand,
    // because the teardown looks up types and shuts down behaviours.
    CleanupAllObjects();
    Call(Services().freeScriptingTables);
    Call(Services().destroyObjectTypeOrderTable);
    GetMessageDispatchTable().Cleanup();
    GetObjectTypeRegistry()->CallCleanupCallbacks();
    ModuleCallbacks& modules = GetModuleCallbacks();
    // PlayerCleanup gets here without asking whether InitializeEngine ran, so the module list is
    // filled, if it was not yet, before its cleanup is invoked.
    RegisterModulesOnce(modules);
    modules.cleanup.Invoke();
    Call(Services().releaseLightingBuffers);
    Call(Services().destroyTemporaryRenderTexturePool);
    CleanupEngineGraphics();
    StopBatchDeleteThread();
    Call(Services().destroyScreenManager);
    ShutdownJobSystemThreads();
}

void PlayerCleanupAfterFailedStart()
{
    // A start that failed after the engine came up (no first scene, a launch check) gives back what
    // the engine took: its objects, the class and module kits (the physics foundation among them) and
    // threads, and the managed runtime, so that a later start in this process can take them again.
    if (s_EngineInitialized)
        CleanupEngine();
    // What InitializeEngine started runs threads: they must end before the core's memory goes.
    StopBatchDeleteThread();
    if (s_AsyncReadService != nullptr)
    {
        // The service is uninstalled before it is deleted, so file reads cannot reach a freed
        // object.
        SetFileReadService(nullptr);
        delete s_AsyncReadService;
        s_AsyncReadService = nullptr;
    }
    DestroyAsyncReadManager();
    Call(Services().shutdownManagedRuntime);
}

// Asks first, tears down second. A declined quit sets the pause state back to 0 and returns before
// anything was released.
bool PlayerCleanup(bool forceQuit)
{
    SetPlayerPauseStateDirect(2);
    if (!NotifyPlayerQuit(forceQuit))
    {
        SetPlayerPauseStateDirect(0);
        return false;
    }
    GetGlobalCallbackRegistry().playerQuit.Invoke();
    ReleasePreloadManager();
    // The preferences are saved while the engine and its managers still exist.
    Call(Services().savePlayerPrefs);
    CleanupEngine();
    Call(Services().resetPlatformInput);
    // Has to follow CleanupEngine: the object teardown uses the persistent manager to make the
    // managers unpersistent.
    CleanupPersistentManager();
    if (s_AsyncReadService != nullptr)
    {
        SetFileReadService(nullptr);
        delete s_AsyncReadService;
        s_AsyncReadService = nullptr;
    }
    DestroyAsyncReadManager();
    Call(Services().shutdownManagedRuntime);
    CleanupJobSystem();
    return true;
}

void ShutdownCore()
{
    if (!s_CoreInitialized)
        return;
    s_CoreInitialized = false;
    // The registered cleanups run while the file system and the allocators are still there; the
    // main thread's memory is shut down last.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    DestroyFileSystem();
    FileSystem::SetCurrentDirectory("");
    GetMemoryManager().PerFrameMaintenance(true);
    LogShutdown();
    MemoryManager::ShutdownMainThread();
}
