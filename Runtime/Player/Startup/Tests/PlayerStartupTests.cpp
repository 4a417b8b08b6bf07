// Start-up and shutdown end to end on a data folder written here: the order of the lists, modules
// and services each step runs, the failure texts, the archive mount before the data check, and
// the teardown that keeps the player settings to the end.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Scripts/ObjectTypeOrderTable.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "Runtime/Player/Modules/ModuleCallbacks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Startup/PlayerStartup.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"

namespace
{
// One log shared by the services, callback lists, module callbacks, console hook and destruction
// callback. Because they all append here, their order relative to each other can be checked.
std::vector<std::string> s_Events;

void Record(const char* event)
{
    s_Events.push_back(event);
}

// The graphics and quality settings classes live above the player runtime.
template <int Slot> class StandInSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(StandInSettings)
public:
    StandInSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};
// Defines the static record for every slot the template is used with.
template <int Slot> ObjectTypeInfo StandInSettings<Slot>::s_TypeRecord;

// Used in two registries: directly in MakeGlobalManagerFiles, which writes these objects, and
// through the fixture's ClassRegistrar, so the engine under test knows the same classes when it
// reads them back.
void RegisterStandInSettings()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        StandInSettings<kGraphicsSettingsSlot>::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(),
        "GraphicsSettings", "", 30, sizeof(StandInSettings<kGraphicsSettingsSlot>),
        &ProduceObjectOfClass<StandInSettings<kGraphicsSettingsSlot>>, false));
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        StandInSettings<kQualitySettingsSlot>::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "QualitySettings",
        "", 47, sizeof(StandInSettings<kQualitySettingsSlot>),
        &ProduceObjectOfClass<StandInSettings<kQualitySettingsSlot>>, false));
}

// Puts console output into the log as formatted text. The trailing newline is kept, so the
// expected strings contain it too.
bool CaptureConsole(int, const char* format, va_list args)
{
    char line[512];
    // Text beyond 511 characters is cut off and still terminated, so a long temporary path cannot
    // overrun the buffer.
    vsnprintf(line, sizeof(line), format, args);
    s_Events.push_back(std::string("console: ") + line);
    return false;
}

// The length is passed on explicitly because serialized bytes may contain zeros, which would end a
// C string early.
std::string ToBytes(SerializedFileWriter& writer)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The failed assertion leaves only this function, not the calling test; it keeps a null file from
// being written to or closed.
void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    fclose(file);
}

// "globalgamemanagers" with the six early managers and "globalgamemanagers.assets" with its
// preload list, written in a registry of their own.
std::pair<std::string, std::string> MakeGlobalManagerFiles()
{
    // A registry of its own keeps the classes and objects made here apart from the ones the test
    // starts with. It ends with this function, before SetUp creates the fixture's scope.
    ObjectRegistryTestScope scope;
    RegisterAllClasses();
    RegisterStandInSettings();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    // GetManagerTypeFromTable below depends on this, and the table in turn on the classes
    // registered above.
    InitializeManagerTypeTable();
    SerializedFileWriter managers;
    std::vector<Object*> made;
    for (int32_t slot : {kPlayerSettingsSlot, kInputManagerSlot, kGraphicsSettingsSlot, kBuildSettingsSlot,
                         kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot})
    {
        const ObjectTypeInfo* type = GetManagerTypeFromTable(slot);
        Object* manager = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
        manager->SetDefaultValues();
        // Only the build settings get values of their own: the scene path comes back in the
        // recorded load request, which proves that the file was really read.
        if (slot == kBuildSettingsSlot)
        {
            static_cast<BuildSettings*>(manager)->scenes.push_back(core::string("Assets/First.orvix"));
            static_cast<BuildSettings*>(manager)->m_Version = "3016.4.1f5";
        }
        // Identifiers start at 1, since slot 0 is written as 1; no object gets the identifier 0.
        managers.AddObject(*manager, slot + 1);
        made.push_back(manager);
    }
    SerializedFileWriter assets;
    PreloadData* preload = ProduceManager<PreloadData>();
    assets.AddObject(*preload, 1);
    made.push_back(preload);
    // Both files are turned into bytes while the objects are alive; they are destroyed afterwards
    // and inside the scope they were made in.
    std::pair<std::string, std::string> files(ToBytes(managers), ToBytes(assets));
    for (Object* object : made)
        DestroyAndFreeObject(object);
    return files;
}

// Lists the filled slots in rising order, for example "managers 0 1 6 10 11 18", or just
// "managers" when the table is empty.
std::string ManagersPresent()
{
    std::string slots = "managers";
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
    {
        if (GetManagerFromTable(slot) != nullptr)
            slots += " " + std::to_string(slot);
    }
    return slots;
}

// Makes nearly every service log its name, so a run leaves a readable trace. The type order table
// is the exception: its real functions are installed, and the tests ask HasObjectTypeOrderTable
// instead.
void InstallRecordingServices()
{
    PlayerStartupServices& services = GetPlayerStartupServices();
    // Scripting's own table, as the composition root installs it.
    services.createObjectTypeOrderTable = &CreateObjectTypeOrderTable;
    services.destroyObjectTypeOrderTable = &DestroyObjectTypeOrderTable;
    services.createScriptingTables = [] { Record("scripting tables"); };
    services.createTemporaryRenderTexturePool = [] { Record("temporary render textures"); };
    services.createScreenManager = [] { Record("screen manager"); };
    services.initializeGlobalShaderState = [] { Record("global shader state"); };
    services.initializeShaderSystem = [] { Record("shader system"); };
    services.applyGraphicsTierSettings = [] { Record("graphics tier settings"); };
    services.preloadGraphicsSettingsShaders = [] { Record("preload graphics settings shaders"); };
    // The null reason lets the start continue; the GPU test replaces this service with one that
    // returns a text.
    services.getGpuUnsupportedReason = []() -> const char*
    {
        Record("gpu check");
        return nullptr;
    };
    services.setShaderTimeValues = [] { Record("shader time"); };
    services.createEmptyActiveScene = [] { Record("empty active scene"); };
    services.detachAllRootsOfPermanentScene = [] { Record("detach roots"); };
    services.savePlayerPrefs = [] { Record("player prefs saved"); };
    services.finishDeviceWork = [] { Record("device finished"); };
    services.freeScriptingTables = [] { Record("scripting tables freed"); };
    services.releaseLightingBuffers = [] { Record("lighting buffers released"); };
    services.destroyTemporaryRenderTexturePool = [] { Record("temporary render textures destroyed"); };
    services.releaseShaderSystem = [] { Record("shader system released"); };
    services.destroyScreenManager = [] { Record("screen manager destroyed"); };
    services.resetPlatformInput = [] { Record("platform input reset"); };
    services.shutdownManagedRuntime = [] { Record("managed runtime shut down"); };
    // Writes the whole request into one line and loads nothing. The null result is what
    // PlayerLoadFirstScene then passes on.
    SetFirstSceneLoader(
        [](const FirstSceneRequest& request) -> AsyncOperation*
        {
            s_Events.push_back("load " + std::string(request.scenePath.c_str()) + " as " + request.levelFile +
                               " with " + request.sharedAssetsFile + (request.asynchronous ? " async" : " blocking") +
                               " mode " + std::to_string(request.loadMode));
            return nullptr;
        });

    // Registered before the engine starts, so these entries come ahead of those the start-up adds
    // itself. That is why "before first scene list" is expected before the shader preload.
    GlobalCallbackRegistry& lists = GetGlobalCallbackRegistry();
    lists.engineInitialized.Register([] { Record("engine initialised list"); });
    lists.graphicsInitialized.Register([] { Record("graphics initialised list"); });
    lists.playerGraphicsReady.Register([] { Record("player graphics ready list"); });
    lists.beforeFirstScene.Register([] { Record("before first scene list"); });
    lists.playerQuit.Register([] { Record("quit list"); });
    // Which managers are still there at each point of the teardown.
    lists.beforeObjectsTeardown.Register([] { s_Events.push_back("before teardown list, " + ManagersPresent()); });
    // At this point the ordinary objects are gone but the managers must all remain, so the
    // expected slots are the same as before the teardown.
    lists.objectsDeleted.Register([] { s_Events.push_back("objects deleted list, " + ManagersPresent()); });
    lists.afterObjectsTeardown.Register([] { s_Events.push_back("after teardown list, " + ManagersPresent()); });
}

// Reached through RegisterModulesOnce, which both InitializeEngine and CleanupEngine call. The log
// expects one initialise and one cleanup, so the second call must not add the callbacks again.
void RegisterRecordingModule()
{
    GetModuleCallbacks().initialize.Register([] { Record("module initialise"); });
    GetModuleCallbacks().cleanup.Register([] { Record("module cleanup"); });
}

// Gives each test a temporary data folder, the bytes of the two manager files, and emptied service
// and callback tables. Whether the files are written to disk is left to the test, since missing
// data is one of the cases.
class PlayerStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Events.clear();
        // A writable array and not a literal pointer, because mkdtemp replaces the X characters in
        // place.
        char pattern[] = "/tmp/orvix-player-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        // Made before the fixture's own registry scope, so the two scopes do not overlap.
        m_Files = MakeGlobalManagerFiles();
        m_Scope = new ObjectRegistryTestScope();
        // The classes above the player runtime register themselves with the rest at engine start.
        static ClassRegistrar s_StandIns(&RegisterStandInSettings);
        ResetPlayerStartupServices();
        ResetPlayerLoopCallbacks();
        ClearGlobalCallbackRegistryForTests();
        FreeModuleCallbacks();
        // The previous registration and console hook are remembered because both belong to the
        // whole process and other tests rely on them.
        m_PreviousModules = SetStaticallyLinkedModulesRegistration(&RegisterRecordingModule);
        m_PreviousConsole = GetConsoleHook();
        // Only a file system created here is destroyed in TearDown; one that was already there is
        // left alone.
        m_CreatedFileSystem = GetFileSystemPtr() == nullptr;
        if (m_CreatedFileSystem)
            CreateFileSystem();
    }
    void TearDown() override
    {
        // Restored first, so nothing printed by the rest of the teardown reaches the log.
        SetConsoleHook(m_PreviousConsole);
        SetStaticallyLinkedModulesRegistration(m_PreviousModules);
        FreeModuleCallbacks();
        ClearGlobalCallbackRegistryForTests();
        ResetPlayerStartupServices();
        ResetPlayerLoopCallbacks();
        // Empties the table before the registry scope goes, so no slot keeps pointing at an object
        // of this test.
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInTable(slot, nullptr);
        delete m_Scope;
        if (m_CreatedFileSystem)
            DestroyFileSystem();
        // Moves the current directory off the temporary folder, which PlayerInitEngineNoGraphics
        // had entered, before the folder is deleted.
        FileSystem::SetCurrentDirectory("");
        EXPECT_EQ(system(("rm -rf '" + m_Root + "'").c_str()), 0);
    }

    // Called once the files are in place. A test that replaces a service has to do so after this
    // call, which would overwrite the replacement.
    void StartCapturing()
    {
        InstallRecordingServices();
        SetConsoleHook(&CaptureConsole);
    }

    std::string m_Root;
    // First the bytes of "globalgamemanagers", second those of "globalgamemanagers.assets".
    std::pair<std::string, std::string> m_Files;
    // Held by pointer so that SetUp can create it after the files are made and TearDown can end it
    // before the file system goes.
    ObjectRegistryTestScope* m_Scope = nullptr;
    // The process's own runtime hooks ran before the tests; module registration runs only new ones.
    RuntimeInitializeTestScope m_Runtime;
    StaticModuleRegistration m_PreviousModules = nullptr;
    ConsoleHookFunc m_PreviousConsole = nullptr;
    bool m_CreatedFileSystem = false;
    PlayerRuntimeState m_Run;
};

// Takes the full path from the first phase to PlayerCleanup and compares the complete log with one
// expected list.
TEST_F(PlayerStartupTest, StartFramesAndCleanupRunEveryStepInOrder)
{
    WriteFile(m_Root + "/globalgamemanagers", m_Files.first);
    WriteFile(m_Root + "/globalgamemanagers.assets", m_Files.second);
    StartCapturing();

    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Root.c_str(), "/app"));
    EXPECT_TRUE(HasObjectTypeOrderTable());
    ASSERT_TRUE(PlayerInitEngineGraphics());
    // A second graphics start succeeds but may not log anything; the expected list holds each
    // graphics step once.
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    // The three frames are expected to add no entries, so the log goes from the scene load
    // straight to the quit.
    for (int frame = 0; frame < 3; ++frame)
        PlayerLoop();
    ASSERT_TRUE(PlayerCleanup(true));
    EXPECT_FALSE(HasObjectTypeOrderTable());
    // Restored before the checks, so that the log compared below is final.
    SetConsoleHook(m_PreviousConsole);

    const std::vector<std::string> expected = {
        "scripting tables",
        "temporary render textures",
        "module initialise",
        "screen manager",
        "console: Player data archive not found at `" + m_Root + "/data.orvix3d`, using local filesystem\n",
        "engine initialised list",
        "console: Initialize engine version: 3016.4.1f5\n",
        "global shader state",
        "shader system",
        "graphics tier settings",
        "graphics initialised list",
        "gpu check",
        "shader time",
        "player graphics ready list",
        "empty active scene",
        "before first scene list",
        "preload graphics settings shaders",
        "detach roots",
        "load Assets/First.orvix as level0 with sharedassets0.assets blocking mode 2",
        "quit list",
        "player prefs saved",
        "device finished",
        "before teardown list, managers 0 1 6 10 11 18",
        "objects deleted list, managers 0 1 6 10 11 18",
        "after teardown list, managers",
        "scripting tables freed",
        "module cleanup",
        "lighting buffers released",
        "temporary render textures destroyed",
        "shader system released",
        "screen manager destroyed",
        "platform input reset",
        "managed runtime shut down",
    };
    // The comparison covers the whole list, so a missing, repeated, additional or moved step fails
    // the test.
    EXPECT_EQ(s_Events, expected);
    EXPECT_FALSE(IsEngineGraphicsInitialized());
    // A completed quit leaves the pause state at 2; only a declined one sets it back to 0.
    EXPECT_EQ(GetPlayerPauseState(), 2);
}

// The unsupported GPU is found after the graphics engine came up but before the manager assets are
// loaded.
TEST_F(PlayerStartupTest, AnUnsupportedGpuStopsGraphicsStartWithItsReason)
{
    WriteFile(m_Root + "/globalgamemanagers", m_Files.first);
    WriteFile(m_Root + "/globalgamemanagers.assets", m_Files.second);
    StartCapturing();
    GetPlayerStartupServices().getGpuUnsupportedReason = []() -> const char*
    {
        Record("gpu check");
        return "Your GPU (TestGPU) or driver doesn't support OpenGL ES 3";
    };
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Root.c_str(), "/app"));
    EXPECT_FALSE(PlayerInitEngineGraphics());
    SetConsoleHook(m_PreviousConsole);
    // Guards the index below: with fewer than two events, size() - 2 would wrap around to a huge
    // value.
    ASSERT_GE(s_Events.size(), 2u);
    EXPECT_EQ(s_Events[s_Events.size() - 2], "gpu check");
    // Nothing after the check runs: no shader time, no "graphics ready" list.
    EXPECT_EQ(s_Events.back(),
              "console: PlayerInitEngineGraphics: GPU not supported; Your GPU (TestGPU) or driver doesn't support "
              "OpenGL ES 3\n");
    // The engine and its graphics are running despite the failed start, so the complete cleanup is
    // needed before the next test.
    PlayerCleanup(true);
}

// No file is written, so both lookups fail in turn: the missing archive only causes a message, the
// missing managers file ends the start.
TEST_F(PlayerStartupTest, MissingDataStopsWithItsMessageAfterTheArchiveWasTried)
{
    StartCapturing();
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Root.c_str(), "/app"));
    ASSERT_GE(s_Events.size(), 2u);
    EXPECT_EQ(s_Events[s_Events.size() - 2],
              "console: Player data archive not found at `" + m_Root + "/data.orvix3d`, using local filesystem\n");
    EXPECT_EQ(s_Events.back(), "console: No GlobalGameManagers file was found at " + m_Root + ", quitting player!\n");
    SetConsoleHook(m_PreviousConsole);
    PlayerCleanup(true);
}

// The folder holds nothing but the archive, so the managers can only have come from inside it. The
// archive has no "globalgamemanagers.assets", and the test stops before the graphics phase that
// would load it.
TEST_F(PlayerStartupTest, ManagersInsideTheArchiveAloneAreFound)
{
    // The archive writer returns a byte vector while WriteFile takes a string, so the lambda
    // converts between them and is called on the spot.
    WriteFile(m_Root + "/data.orvix3d",
              [&]
              {
                  const std::vector<uint8_t> archive = WriteArchive({{"globalgamemanagers", m_Files.first}}, {});
                  return std::string(archive.begin(), archive.end());
              }());
    StartCapturing();
    EXPECT_TRUE(PlayerInitEngineNoGraphics(m_Root.c_str(), "/app"));
    EXPECT_NE(GetManagerFromTable(kPlayerSettingsSlot), nullptr);
    SetConsoleHook(m_PreviousConsole);
    PlayerCleanup(true);
}

// Logs the class name when an object is destroyed and ignores other events. The persistent flag is
// read at that moment, which shows whether the object was made unpersistent beforehand.
void RecordDestruction(void*, Object* object, int32_t kind)
{
    if (kind == kObjectEventDestroy)
        s_Events.push_back(std::string(object->GetTypeRecord()->className) +
                           (object->IsPersistent() ? " persistent" : ""));
}

// Runs CleanupAllObjects alone on four objects, without starting the engine, and reads the
// destruction order from their event callbacks.
TEST(PlayerTeardown, EverythingButManagersGoesFirstThenManagersFromTheLastSlotWithPlayerSettingsLast)
{
    ObjectRegistryTestScope scope;
    RegisterManagerClasses(&RegisterPlayerSettingsClass, &RegisterInputManagerClass, &RegisterBuildSettingsClass,
                           &RegisterEditorExtensionClass, &RegisterNamedObjectClass, &RegisterPreloadDataClass);
    InitializeManagerTypeTable();
    // Needed for the expected result: without a persistent manager the teardown skips making
    // managers unpersistent, and they would be logged as "persistent".
    InitPersistentManager();
    s_Events.clear();
    // The creation order differs from the expected destruction order, so the test cannot pass by
    // objects simply going in the order they were made.
    std::vector<Object*> objects = {ProduceManager<BuildSettings>(), ProduceManager<PlayerSettings>(),
                                    ProduceManager<PreloadData>(), ProduceManager<InputManager>()};
    // The PreloadData object gets no slot. It is not a manager, so it must go in the sweep before
    // the table is walked.
    SetManagerInTable(kBuildSettingsSlot, objects[0]);
    SetManagerInTable(kPlayerSettingsSlot, objects[1]);
    SetManagerInTable(kInputManagerSlot, objects[3]);
    for (Object* object : objects)
    {
        // All four start out persistent, so a name logged without the suffix proves that the
        // teardown changed that object.
        object->SetIsPersistent(true);
        Object::AddEventCallback(object, &RecordDestruction, nullptr);
    }
    CleanupAllObjects();
    // Managers of slots 1 to 27 are made unpersistent before they go; player settings are not.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"PreloadData persistent", "BuildSettings", "InputManager",
                                                  "PlayerSettings persistent"}));
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(GetManagerFromTable(slot), nullptr) << slot;
    CleanupPersistentManager();
}

// InitializeMainThreadAndCore and ShutdownCore are each guarded by the core flag; the counters
// show that the registered callbacks run once however often the two are called.
TEST(PlayerCoreStart, ASecondStartAndAShutdownWithoutStartDoNothing)
{
    RuntimeInitializeTestScope runtime;
    // Static because the callbacks capture nothing, and set to zero below so that a repeated run
    // of the test starts from a clean count.
    static int s_Initialized;
    static int s_CleanedUp;
    s_Initialized = s_CleanedUp = 0;
    RegisterRuntimeInitializeAndCleanup::Register([](void*) { ++s_Initialized; }, [](void*) { ++s_CleanedUp; }, 0,
                                                  nullptr);
    // The core is not started yet, so this must return early without running the cleanup just
    // registered.
    ShutdownCore();
    EXPECT_EQ(s_CleanedUp, 0);
    ASSERT_FALSE(IsCoreInitialized());
    // The shutdown below destroys the file system, so the test notes whether one existed and
    // creates it again at the end.
    const bool hadFileSystem = GetFileSystemPtr() != nullptr;
    InitializeMainThreadAndCore();
    FileSystem* created = GetFileSystemPtr();
    InitializeMainThreadAndCore();
    EXPECT_EQ(s_Initialized, 1);
    // The same pointer after the second start shows that the file system was not created anew.
    EXPECT_EQ(GetFileSystemPtr(), created);
    EXPECT_TRUE(IsCoreInitialized());
    ShutdownCore();
    ShutdownCore();
    EXPECT_EQ(s_CleanedUp, 1);
    EXPECT_FALSE(IsCoreInitialized());
    EXPECT_EQ(GetFileSystemPtr(), nullptr);
    if (hadFileSystem)
        CreateFileSystem();
    // ShutdownCore ended by shutting down the main thread's memory, so its allocators are set up
    // again for whatever runs next in this process.
    MemoryManager::InitializeMainThreadAllocators();
}
} // namespace
