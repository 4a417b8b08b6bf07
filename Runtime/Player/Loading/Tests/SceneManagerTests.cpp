// The runtime scene manager end to end: "level0" and "sharedassets0.assets"
// written by the serialized-file writer are loaded first-scene, additive and
// single, blocking and with frames stepped by hand, awakened in class order
// and unloaded again; plus the request errors and the permanent scene.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Loading/FirstSceneLoading.h"
#include "Runtime/Player/Loading/LoadOperationSteps.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Player/Loading/SceneLoadOperation.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Loading/UnusedAssetCollection.h"
#include "Runtime/Player/Platform/PlayerExit.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Startup/PlayerStartup.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// What the scene objects saw: awakenings by class and the level-loaded message.
struct SceneEvent
{
    std::string what;
    int32_t instanceID;
    // For an awakening this is the mode passed to AwakeAfterLoad; for OnLevelWasLoaded it is the
    // number carried by the message.
    int32_t value;
};
// Holds the events in the order of the calls, which is what the awake-order checks rely on. It is
// shared by the whole file, so SetUp clears it before each test.
static std::vector<SceneEvent> s_SceneEvents;

static void RecordSceneEvent(const char* what, const Object& object, int32_t value)
{
    s_SceneEvents.push_back(SceneEvent{what, object.GetInstanceID(), value});
}

// A component that refers to an asset; its awakening records the scene that was
// active at that moment.
class SceneProbe : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(SceneProbe)
    DECLARE_OBJECT_SERIALIZE()
public:
    SceneProbe(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
    void AwakeAfterLoad(int32_t mode) override
    {
        Orvix::Component::AwakeAfterLoad(mode);
        // Zero stands for no active scene, so a probe that wakes without one can be told from a
        // probe that wakes inside a scene.
        RuntimeScene* active = GetRuntimeSceneManager().GetActiveScene();
        m_ActiveSceneAtAwake = active != nullptr ? active->GetHandle() : 0;
        // Looked up at the moment of waking, not later by the test: it stays null if the asset had
        // not been brought in before the component that refers to it.
        m_AssetAtAwake = PPtrResolveInstanceID(m_Asset.GetInstanceID());
        // The name comes from the type record and not from a literal, so a SceneBody waking
        // through this same method is recorded as "Rigidbody2D".
        RecordSceneEvent(GetTypeRecord()->className, *this, mode);
    }
    int32_t m_Value = 0;
    PPtr<Object> m_Asset;
    int32_t m_ActiveSceneAtAwake = 0;
    Object* m_AssetAtAwake = nullptr;
};
ObjectTypeInfo SceneProbe::s_TypeRecord;
template <class TransferFunction> void SceneProbe::Transfer(TransferFunction& transfer)
{
    // The same template writes the probes in WriteSceneFiles and reads them back in a load. The
    // two fields noted at awakening are left out, so they start from their defaults in a loaded
    // probe.
    Orvix::Component::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Asset, "m_Asset");
}
IMPLEMENT_OBJECT_SERIALIZE(SceneProbe)

// Registered as "Rigidbody2D": bodies wake before other components.
class SceneBody : public SceneProbe
{
    // Adds no fields and no Transfer of its own: its value and asset are written and read by
    // SceneProbe, and its awakening is recorded there too.
    DECLARE_OBJECT_CLASS(SceneBody)
public:
    SceneBody(MemoryLabel label, ObjectCreationMode mode) : SceneProbe(label, mode) {}
};
ObjectTypeInfo SceneBody::s_TypeRecord;

// Registered as "Texture": integrated as soon as the loading thread has read it.
class SceneTexture : public NamedObject
{
    DECLARE_OBJECT_CLASS(SceneTexture)
public:
    SceneTexture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    // Replaces the base awakening with a record, so a test sees when the texture was integrated
    // relative to the scene's own objects.
    void AwakeAfterLoad(int32_t mode) override { RecordSceneEvent("Texture", *this, mode); }
};
ObjectTypeInfo SceneTexture::s_TypeRecord;

// Registered as "RenderSettings", the level manager of slot 25.
class SceneRenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(SceneRenderSettings)
public:
    SceneRenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    void AwakeAfterLoad(int32_t mode) override { RecordSceneEvent("RenderSettings", *this, mode); }
};
ObjectTypeInfo SceneRenderSettings::s_TypeRecord;

namespace
{
void OnLevelWasLoaded(Object* receiver, int32_t, MessageData& data)
{
    RecordSceneEvent("OnLevelWasLoaded", *receiver, data.GetData<int32_t>());
}

void RegisterLevelLoadedCallback()
{
    // Registered for SceneProbe alone, yet SceneBody objects receive the message too, since they
    // derive from it. The count of four messages after the single load depends on that.
    GetMessageDispatchTable().RegisterMessageCallback(SceneProbe::GetClassTypeRecord(), kLevelWasLoadedMessage,
                                                      &OnLevelWasLoaded, nullptr);
}

// Put in place of the exit handler for the length of a test, so an exit request made along the way
// does not end the test process.
void IgnoreExit(int) {}

// Collects log messages and console lines for as long as it lives. Two may be nested: messages
// then reach both through their own registrations, while console lines go to the newest, because
// there is one s_Capture.
struct SceneLogCapture
{
    SceneLogCapture() : previousHook(GetConsoleHook())
    {
        // Set before the console hook is installed, because Console finds its capture through this
        // pointer. The destructor goes the other way and takes the hook out before clearing it.
        s_Capture = this;
        GetLogHandlerCallbacks().Register(nullptr, &Record, this);
        SetConsoleHook(&Console);
    }
    ~SceneLogCapture()
    {
        SetConsoleHook(previousHook);
        GetLogHandlerCallbacks().Unregister(&Record, this);
        s_Capture = nullptr;
    }
    static void Record(void* self, const LogRecord& record, LogType, bool)
    {
        static_cast<SceneLogCapture*>(self)->messages.push_back(record.message);
    }
    // The loading thread prints too.
    static bool Console(int level, const char* format, va_list args)
    {
        if (level == 5 && s_Capture != nullptr)
        {
            // Longer lines are cut to 1023 characters and a terminator. The checks compare just
            // the beginning of a line, so the cut does not affect them.
            char text[1024];
            vsnprintf(text, sizeof(text), format, args);
            std::lock_guard<std::mutex> lock(s_Capture->consoleMutex);
            s_Capture->console.push_back(text);
        }
        return false;
    }
    // A line shorter than the prefix never matches. A leading newline belongs to the line, so the
    // collection's report has to be asked for as "\nUnloading " and not as "Unloading ".
    size_t CountConsoleStartingWith(const std::string& prefix)
    {
        std::lock_guard<std::mutex> lock(consoleMutex);
        size_t count = 0;
        for (const std::string& line : console)
            count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return count;
    }
    // The hook's signature has no room for a user pointer, unlike the log handler's, so the
    // capture has to be reachable statically.
    static inline SceneLogCapture* s_Capture = nullptr;
    ConsoleHookFunc previousHook;
    std::vector<std::string> messages;
    std::mutex consoleMutex;
    std::vector<std::string> console;
};

class SceneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousExit = SetPlayerExitHandler(&IgnoreExit);
        m_World = std::make_unique<GameObjectWorld>(
            std::initializer_list<MessageDescriptor*>{&kLevelWasLoadedMessage}, &RegisterLevelLoadedCallback,
            &RegisterParameterPseudoTypes, &RegisterNamedObjectClass, &RegisterBuildSettingsClass,
            &RegisterPreloadDataClass,
            []
            {
                // SceneProbe is registered ahead of "Rigidbody2D", whose registration names
                // SceneProbe's type record as its base.
                RegisterTestObjectClass<SceneProbe>("SceneProbe", Orvix::Component::GetClassTypeRecord(), 91101);
                RegisterTestObjectClass<SceneBody>("Rigidbody2D", SceneProbe::GetClassTypeRecord(), 50);
                RegisterTestObjectClass<SceneTexture>("Texture", NamedObject::GetClassTypeRecord(), 27);
                RegisterTestObjectClass<SceneRenderSettings>("RenderSettings", LevelGameManager::GetClassTypeRecord(),
                                                             104);
            });
        InitializeManagerTypeTable();

        // mkdtemp writes the chosen name over the six X characters, so this must be a writable
        // array and not a pointer to a literal. The directory is new for each test.
        char pattern[] = "/tmp/orvix-scenes-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        // Remembers whether the file system was made here, so that TearDown destroys one of its
        // own and leaves alone one that existed before.
        m_CreatedFileSystem = GetFileSystemPtr() == nullptr;
        if (m_CreatedFileSystem)
            CreateFileSystem();
        InitPersistentManager();
        // The tests ask for the bare names "level0" and "sharedassets0.assets"; the remap leads
        // those to the files in the temporary directory.
        for (const char* name : {"level0", "sharedassets0.assets"})
            GetPersistentManager().SetPathRemap(core::string(name), core::string((m_Root + "/" + name).c_str()));

        m_Build = ProduceManager<BuildSettings>();
        // The one scene of the build, at index 0. Its data is in "level0" and
        // "sharedassets0.assets", and its name is the file name without folder and extension,
        // "Level", by which the tests also request it.
        m_Build->scenes.push_back(core::string("Assets/Levels/Level.orvix"));
        // The settings were produced in memory and not read from a file, so their awakening is
        // called by hand before they go into the manager table.
        m_Build->AwakeAfterLoad(0);
        SetManagerInTable(kBuildSettingsSlot, m_Build);
        CreateRuntimeSceneManager();
        s_SceneEvents.clear();
    }

    void TearDown() override
    {
        // Goes first: queued or running loads refer to scenes, so they have to be gone before the
        // scene manager is destroyed.
        ReleasePreloadManager();
        DestroyRuntimeSceneManager();
        // Empties the slots before the world goes, so the table keeps no pointers to managers that
        // no longer exist.
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInTable(slot, nullptr);
        CleanupPersistentManager();
        m_World.reset();
        if (m_CreatedFileSystem)
            DestroyFileSystem();
        SetPlayerExitHandler(m_PreviousExit);
        const std::string command = "rm -rf '" + m_Root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    // Counts what is registered in the instance ID map, whatever its class. Tests compare the
    // count before a load and after the unload to find objects left behind.
    static size_t LiveObjectCount() { return GetInstanceIDMap()->Size(); }

    static GameObject* NewGameObject(const char* name, GameObject* parent = nullptr)
    {
        return GameObjectWorld::NewGameObject(name, parent);
    }
    static Transform* TransformOf(GameObject* gameObject) { return GameObjectWorld::TransformOf(gameObject); }
    template <typename T> static T* AddProbe(GameObject* gameObject, int32_t value, Object* asset)
    {
        T* probe = NewObject<T>();
        // The value and the asset are set before the component joins the game object, so it is
        // never attached half filled in. A null asset gives an empty reference.
        probe->m_Value = value;
        probe->m_Asset = PPtr<Object>(asset);
        gameObject->AddComponentInternal(probe);
        return probe;
    }

    // sharedassets0.assets: the preload list (local ID 1, naming a bundle that
    // is not loaded) and two textures, the second referred to by the preload
    // list only. level0: a root with a body and a probe, a child with a probe
    // (both referring to the first texture) and the render settings, written
    // probes first so that the file's order is not the awake order.
    void WriteSceneFiles()
    {
        SceneTexture* hero = NewObject<SceneTexture>();
        hero->SetName("Hero");
        SceneTexture* unused = NewObject<SceneTexture>();
        unused->SetName("Unused");
        PreloadData* preload = NewObject<PreloadData>();
        preload->m_Assets.push_back(PPtr<Object>(hero));
        preload->m_Assets.push_back(PPtr<Object>(unused));
        // No bundle of that name is loaded: the scene loads with its own list.
        preload->m_Dependencies.push_back(InternedString("shared-bundle", kMemString));

        GameObject* root = NewGameObject("Root");
        SceneProbe* rootProbe = AddProbe<SceneProbe>(root, 1, hero);
        SceneBody* body = AddProbe<SceneBody>(root, 3, nullptr);
        GameObject* child = NewGameObject("Child", root);
        SceneProbe* childProbe = AddProbe<SceneProbe>(child, 2, hero);
        SceneRenderSettings* renderSettings = NewObject<SceneRenderSettings>();

        // The map is removed before the objects go: an ASSERT may leave early.
        FileReferenceMap references;
        {
            // Maps an instance ID to a file index and a local ID. Index 0 is the file being
            // written, so in the shared file Hero is {0, 2}: this file, object 2.
            references.references = {
                {preload->GetInstanceID(), {0, 1}}, {hero->GetInstanceID(), {0, 2}}, {unused->GetInstanceID(), {0, 3}}};
            SerializedFileWriter writer;
            writer.AddObject(*preload, 1);
            writer.AddObject(*hero, 2);
            writer.AddObject(*unused, 3);
            ASSERT_TRUE(writer.WriteToFile(core::string((m_Root + "/sharedassets0.assets").c_str())));
        }
        {
            // The position gives the local ID: the child's probe is 1, the root's probe 2, the
            // body 3, and so on up to the render settings at 8. A loader that simply followed this
            // order would wake the probes before the body and the managers last.
            Object* level[] = {childProbe, rootProbe,         body, TransformOf(child),
                               child,      TransformOf(root), root, renderSettings};
            // The assignment replaces the shared file's entries. Seen from level0, Hero is {1, 2}:
            // object 2 of the first external file.
            references.references = {{hero->GetInstanceID(), {1, 2}}};
            for (size_t i = 0; i < sizeof(level) / sizeof(level[0]); ++i)
                references.references[level[i]->GetInstanceID()] = LocalFileReference{0, int64_t(i + 1)};
            SerializedFileWriter writer;
            FileIdentifier shared;
            shared.pathName = "sharedassets0.assets";
            // The first external reference gets index 1, the one Hero's entry above uses. Another
            // file added before it would make that entry point to the wrong place.
            writer.AddExternalReference(shared);
            for (size_t i = 0; i < sizeof(level) / sizeof(level[0]); ++i)
                writer.AddObject(*level[i], int64_t(i + 1));
            ASSERT_TRUE(writer.WriteToFile(core::string((m_Root + "/level0").c_str())));
        }
        // Destroying the root takes the child, the transforms and the components along. The assets
        // and the render settings belong to no hierarchy and are destroyed one by one, so a later
        // load can't find any of these objects still in memory.
        DestroyObjectImmediate(root, false);
        for (Object* object : {static_cast<Object*>(hero), static_cast<Object*>(unused), static_cast<Object*>(preload),
                               static_cast<Object*>(renderSettings)})
            DestroyAndFreeObject(object);
        // Drops whatever building and destroying the objects recorded, so a test starts with the
        // events of its own loads.
        s_SceneEvents.clear();
    }

    // Frames until the operation is done (bounded: the loading thread is real).
    static bool StepUntilDone(AsyncOperation& operation)
    {
        // Gives up after 4000 frames and returns false, so a stuck load fails the caller's
        // assertion instead of hanging the run. The sleep lets the loading thread get on and is
        // skipped once the operation is done.
        for (int frame = 0; frame < 4000 && !operation.IsDone(); ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            if (!operation.IsDone())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return operation.IsDone();
    }

    // Frames until a held scene load reaches 0.9, then a few more.
    static void StepUntilHeld(AsyncOperation& operation)
    {
        for (int frame = 0; frame < 4000 && operation.GetProgress() < 0.9f; ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A load that ignored its hold would activate in these frames, so the caller's checks that
        // it is still waiting mean something. Nothing is returned; callers check the progress
        // themselves.
        for (int frame = 0; frame < 5; ++frame)
            GetPreloadManager().UpdatePreloading();
    }
    static bool StepUntilIdle()
    {
        // Waits for the queue and not for one operation, which also covers work the caller has no
        // pointer to, such as the collection queued behind a single load.
        for (int frame = 0; frame < 4000 && GetPreloadManager().IsLoadingOrQueued(); ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !GetPreloadManager().IsLoadingOrQueued();
    }

    static std::vector<std::string> EventsNamed(std::initializer_list<const char*> names)
    {
        // The result follows the order of the events, not the order of the names passed in, so
        // comparing it with a list checks the order of awakening.
        std::vector<std::string> result;
        for (const SceneEvent& event : s_SceneEvents)
        {
            for (const char* name : names)
                if (event.what == name)
                    result.push_back(event.what);
        }
        return result;
    }
    static std::vector<SceneProbe*> LiveProbes()
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        // The search includes derived classes, so a SceneBody counts as a probe: one loaded copy
        // of level0 gives three.
        Object::FindObjectsOfType(SceneProbe::GetClassTypeRecord(), objects, true);
        std::vector<SceneProbe*> probes;
        for (Object* object : objects)
            probes.push_back(static_cast<SceneProbe*>(object));
        return probes;
    }
    static std::vector<std::string> RootNames(RuntimeScene& scene)
    {
        dynamic_array<Transform*> roots(kMemTempAlloc);
        scene.GetRoots(roots);
        std::vector<std::string> names;
        // A root without a game object is listed as an empty string and not skipped, so a stray
        // transform makes the comparison fail.
        for (Transform* root : roots)
            names.push_back(root->GetGameObjectPtr() != nullptr ? root->GetGameObjectPtr()->GetName() : "");
        return names;
    }
    static Object* FindTexture(const char* name)
    {
        dynamic_array<Object*> textures(kMemTempAlloc);
        Object::FindObjectsOfType(SceneTexture::GetClassTypeRecord(), textures, true);
        for (Object* texture : textures)
            if (std::string(texture->GetName()) == name)
                return texture;
        return nullptr;
    }

    std::unique_ptr<GameObjectWorld> m_World;
    bool m_CreatedFileSystem = false;
    PlayerExitHandler m_PreviousExit = nullptr;
    BuildSettings* m_Build = nullptr;
    std::string m_Root;
};
} // namespace

TEST_F(SceneManagerTest, RequestsOutsideTheBuildSettingsAreRefusedWithTheirTexts)
{
    struct Case
    {
        const char* name;
        int32_t buildIndex;
        const char* message;
    };
    // The build has just index 0, so 1 is the first index outside it. An empty name leaves the
    // decision to the index, and an index of -1 leaves it to the name.
    const Case cases[] = {
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        {"", 1,
         "Scene with build index: 1 couldn't be loaded because it has not been added to the build settings.\nTo add a "
         "scene to the build settings use the menu File->Build Settings..."},
        {"Missing", -1,
         "Scene 'Missing' couldn't be loaded because it has not been added to the build settings or the AssetBundle "
         "has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.message);
        // A new capture for each case, so the check for exactly one message isn't upset by the
        // case before.
        SceneLogCapture log;
        EXPECT_EQ(GetRuntimeSceneManager().LoadSceneAsyncNameIndexInternal(core::string(test.name), test.buildIndex,
                                                                           false, false),
                  nullptr);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], test.message);
        // A refusal must leave nothing behind: the request is checked before a scene is added or
        // an operation queued.
        EXPECT_TRUE(GetRuntimeSceneManager().GetScenes().empty());
        EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    }
}

TEST_F(SceneManagerTest, DontDestroyOnLoadMovesRootHierarchiesOnly)
{
    // New game objects need an active scene to become roots of, which is why the keeper below
    // shows up in this one.
    RuntimeScene* empty = GetRuntimeSceneManager().CreateEmptyActiveScene();
    ASSERT_EQ(GetRuntimeSceneManager().GetActiveScene(), empty);
    // The empty scene gets a manager for every level-manager slot with a class.
    EXPECT_NE(dynamic_object_cast<SceneRenderSettings>(empty->GetLevelManager(kRenderSettingsSlot)), nullptr);
    EXPECT_EQ(GetManagerFromTable(kRenderSettingsSlot), empty->GetLevelManager(kRenderSettingsSlot));

    GameObject* root = NewGameObject("Keeper");
    GameObject* child = NewGameObject("Child", root);
    SceneProbe* probe = AddProbe<SceneProbe>(root, 0, nullptr);
    EXPECT_EQ(RootNames(*empty), std::vector<std::string>{"Keeper"});

    SceneLogCapture log;
    // A child is refused and stays where it is; moving it alone would tear it out of its parent's
    // hierarchy. Null is refused as well.
    EXPECT_FALSE(GetRuntimeSceneManager().DontDestroyOnLoad(child));
    EXPECT_EQ(log.messages, std::vector<std::string>{
                                "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."});
    EXPECT_FALSE(GetRuntimeSceneManager().DontDestroyOnLoad(nullptr));

    // A component stands for its game object. What moves is the whole hierarchy under that root,
    // so the child changes scene too, although it was refused when named itself.
    EXPECT_TRUE(GetRuntimeSceneManager().DontDestroyOnLoad(probe));
    RuntimeScene& permanent = GetRuntimeSceneManager().GetPermanentScene();
    EXPECT_EQ(RootNames(permanent), std::vector<std::string>{"Keeper"});
    EXPECT_TRUE(RootNames(*empty).empty());
    EXPECT_EQ(TransformOf(child)->GetScene(), &permanent);
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneByHandle(permanent.GetHandle()), &permanent);
    EXPECT_EQ(permanent.GetName(), core::string("DontDestroyOnLoad"));
}

TEST_F(SceneManagerTest, ScenesLoadBlockingAndSteppedThenUnloadToTheStartCount)
{
    WriteSceneFiles();
    // Taken after the written objects were destroyed and before anything is loaded, so the count
    // at the end shows whether the three loads and the teardown balance.
    const size_t startCount = LiveObjectCount();
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();

    // The first scene, blocking, as the player loads it.
    SceneLogCapture firstLog;
    RuntimeScene* first =
        scenes.LoadSceneBlocking(core::string("Assets/Levels/Level.orvix"), core::string("level0"),
                                 core::string("sharedassets0.assets"), 0, kSceneLoadFirstScene, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLoadState(), RuntimeScene::kLoaded);
    EXPECT_EQ(scenes.GetActiveScene(), first);
    EXPECT_EQ(first->GetName(), core::string("Level"));
    EXPECT_EQ(RootNames(*first), std::vector<std::string>{"Root"});
    // Assets as they are read, then the scene by class: managers, bodies, other components.
    EXPECT_EQ(
        EventsNamed({"Texture", "RenderSettings", "Rigidbody2D", "SceneProbe"}),
        (std::vector<std::string>{"Texture", "Texture", "RenderSettings", "Rigidbody2D", "SceneProbe", "SceneProbe"}));
    // A first-scene load sends no level-loaded message, and neither does the additive one further
    // down. The single load does.
    EXPECT_TRUE(EventsNamed({"OnLevelWasLoaded"}).empty());
    EXPECT_EQ(firstLog.CountConsoleStartingWith("UnloadTime: "), 1u);
    ASSERT_EQ(LiveProbes().size(), 3u);
    for (SceneProbe* probe : LiveProbes())
    {
        // Awake while the scene was activating and nothing else was active.
        EXPECT_EQ(probe->m_ActiveSceneAtAwake, first->GetHandle());
        // Value 3 marks the body, which was written without an asset. The other two must have
        // found Hero already loaded when they woke.
        EXPECT_EQ(probe->m_AssetAtAwake, probe->m_Value == 3 ? nullptr : FindTexture("Hero"));
    }
    EXPECT_EQ(GetManagerFromTable(kRenderSettingsSlot), first->GetLevelManager(kRenderSettingsSlot));

    // Additive, frames stepped by hand: no teardown, no message, no collection.
    s_SceneEvents.clear();
    SceneLoadOperation* additive = scenes.LoadSceneAsyncNameIndexInternal(core::string(""), 0, true, false);
    ASSERT_NE(additive, nullptr);
    // The scene is asked for before the operation is released. It belongs to the scene manager, so
    // the reference stays good after the release.
    RuntimeScene& second = additive->GetScene();
    EXPECT_EQ(second.GetLoadState(), RuntimeScene::kLoading);
    ASSERT_TRUE(StepUntilDone(*additive));
    EXPECT_EQ(additive->GetProgress(), 1.0f);
    additive->Release();
    EXPECT_EQ(second.GetLoadState(), RuntimeScene::kLoaded);
    EXPECT_EQ(scenes.GetActiveScene(), first);
    EXPECT_EQ(RootNames(second), std::vector<std::string>{"Root"});
    // Three from each copy of the scene. The additive load leaves the first copy in place and does
    // not change which scene is active.
    EXPECT_EQ(LiveProbes().size(), 6u);
    EXPECT_TRUE(EventsNamed({"OnLevelWasLoaded"}).empty());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());

    // A survivor, and an object that already carries hide flag 4.
    GameObject* keeper = NewGameObject("Keeper");
    SceneProbe* keeperProbe = AddProbe<SceneProbe>(keeper, 7, nullptr);
    ASSERT_TRUE(scenes.DontDestroyOnLoad(keeper));
    GameObject* hidden = NewGameObject("Hidden");
    hidden->SetHideFlags(4);

    // Single, by name, with activation held at 0.9.
    s_SceneEvents.clear();
    SceneLogCapture singleLog;
    SceneLoadOperation* single = scenes.LoadSceneAsyncNameIndexInternal(core::string("Level"), -1, false, false);
    ASSERT_NE(single, nullptr);
    // Set before the first frame is stepped, so the load cannot get past the hold unnoticed.
    single->SetAllowSceneActivation(false);
    StepUntilHeld(*single);
    EXPECT_EQ(single->GetProgress(), 0.9f);
    EXPECT_FALSE(single->IsDone());
    // The six of the two old scenes and the keeper. While activation is held the old scenes are
    // not torn down, and the new scene's probes cannot be found yet.
    EXPECT_EQ(LiveProbes().size(), 7u);
    single->SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntilDone(*single));
    // Again fetched before the release, after which the operation must not be touched.
    RuntimeScene& third = single->GetScene();
    single->Release();
    EXPECT_EQ(singleLog.CountConsoleStartingWith("UnloadTime: "), 1u);
    ASSERT_EQ(scenes.GetScenes().size(), 1u);
    EXPECT_EQ(scenes.GetScenes()[0], &third);
    EXPECT_EQ(scenes.GetActiveScene(), &third);
    // The keeper and the new scene's probes remain; the keeper lost its temporary mark.
    EXPECT_EQ(LiveProbes().size(), 4u);
    EXPECT_EQ(keeper->GetHideFlags(), 0u);
    EXPECT_EQ(keeperProbe->GetHideFlags(), 0u);
    EXPECT_EQ(Object::IDToPointer(hidden->GetInstanceID()), hidden);
    EXPECT_EQ(hidden->GetHideFlags(), 4u);
    std::vector<int32_t> levelLoaded;
    for (const SceneEvent& event : s_SceneEvents)
        if (event.what == "OnLevelWasLoaded")
            levelLoaded.push_back(event.value);
    // Parentheses matter here: this is four zeros, one for each live probe, while braces would
    // make a list of 4 and 0. The keeper's probe gets the message too, although it was not just
    // loaded.
    EXPECT_EQ(levelLoaded, std::vector<int32_t>(4, 0));

    // The collection queued behind the load runs after it; the texture only the
    // preload list named goes.
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(singleLog.CountConsoleStartingWith("\nUnloading "), 1u);
    EXPECT_NE(FindTexture("Hero"), nullptr);
    // The shared file's list brought both textures in, but just Hero is referred to by a living
    // probe, so the collection takes the other one.
    EXPECT_EQ(FindTexture("Unused"), nullptr);

    // Unload everything: the teardown takes the permanent scene's objects too
    // when nothing marks them.
    const int32_t keeperID = keeper->GetInstanceID();
    PlayerSceneTeardown();
    EXPECT_EQ(Object::IDToPointer(keeperID), nullptr);
    // The hidden object outlives the teardown and has to be destroyed by hand. The collection
    // comes last because Hero can go only when no probe refers to it any more.
    DestroyObjectImmediate(hidden, false);
    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(scenes.GetScenes().empty());
    EXPECT_EQ(LiveObjectCount(), startCount);
}

TEST_F(SceneManagerTest, FirstSceneHeldBySplashActivatesOnceAllowed)
{
    WriteSceneFiles();
    const size_t startCount = LiveObjectCount();
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    RuntimeScene* empty = scenes.CreateEmptyActiveScene();
    // The empty scene is destroyed when the first scene activates, so its handle is kept and the
    // pointer is not used after that.
    const int32_t emptyHandle = empty->GetHandle();

    // The scene manager serves the player's start-up request, as the player installs it.
    struct ServicesGuard
    {
        ServicesGuard() { InstallSceneManagerServices(); }
        ~ServicesGuard()
        {
            ResetPlayerStartupServices();
            GetPlayerLifecycleServices().unloadLoadingScenes = nullptr;
        }
    } services;
    AsyncOperation* operation = LoadFirstSceneFromBuildSettings(true);
    ASSERT_NE(operation, nullptr);
    operation->SetAllowSceneActivation(false);
    StepUntilHeld(*operation);
    EXPECT_FALSE(operation->IsDone());
    // The file has been read up to 0.9, but the empty scene stays active and none of the loaded
    // probes can be found, so nothing of the new scene shows while the splash holds it.
    EXPECT_EQ(scenes.GetActiveScene(), empty);
    EXPECT_TRUE(LiveProbes().empty());

    operation->SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntilDone(*operation));
    operation->Release();
    ASSERT_EQ(scenes.GetScenes().size(), 1u);
    RuntimeScene* first = scenes.GetScenes()[0];
    EXPECT_EQ(scenes.GetActiveScene(), first);
    EXPECT_EQ(first->GetBuildIndex(), 0);
    EXPECT_EQ(first->GetPath(), core::string("Assets/Levels/Level.orvix"));
    // The first scene replaces the empty one instead of joining it, so the old handle leads
    // nowhere.
    EXPECT_EQ(scenes.GetSceneByHandle(emptyHandle), nullptr);
    EXPECT_EQ(LiveProbes().size(), 3u);
    EXPECT_TRUE(EventsNamed({"OnLevelWasLoaded"}).empty());
    // A first scene queues no collection.
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());

    PlayerSceneTeardown();
    GarbageCollectSharedAssets(false);
    EXPECT_EQ(LiveObjectCount(), startCount);
}

TEST_F(SceneManagerTest, PlainLoadOfListedObjectsIntegratesThemWithinFrames)
{
    WriteSceneFiles();
    const size_t startCount = LiveObjectCount();
    PersistentManager& manager = GetPersistentManager();
    dynamic_array<int32_t> listed(kMemTempAlloc);
    // The local IDs that WriteSceneFiles gave Hero and Unused. The preload list itself, at 1, is
    // not asked for, so the textures come in by being listed here and not through it.
    for (int64_t localID : {2, 3})
        listed.push_back(manager.GetInstanceIDFromPathAndFileID(core::string("sharedassets0.assets"), localID));

    ObjectLoadOperation* operation = CreateAsyncOperation<ObjectLoadOperation>(kMemDefault, listed);
    GetPreloadManager().AddToQueue(operation);
    ASSERT_TRUE(StepUntilDone(*operation));
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    // The operation gives up its list once the objects are integrated, so an empty list goes
    // together with a progress of 1.
    EXPECT_TRUE(operation->GetInstanceIDs().empty());
    operation->Release();
    EXPECT_EQ(EventsNamed({"Texture"}), (std::vector<std::string>{"Texture", "Texture"}));
    EXPECT_NE(FindTexture("Hero"), nullptr);
    EXPECT_NE(FindTexture("Unused"), nullptr);

    // No scene was loaded and nothing refers to the two textures, so this collection takes both
    // and the count is back where it began.
    GarbageCollectSharedAssets(false);
    EXPECT_EQ(LiveObjectCount(), startCount);
}

TEST_F(SceneManagerTest, QuitAbandonsQueuedLoadsAndDropsTheirScenes)
{
    WriteSceneFiles();
    const size_t startCount = LiveObjectCount();
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    RuntimeScene* empty = scenes.CreateEmptyActiveScene();
    GameObject* survivor = NewGameObject("Survivor");

    // Queued, never taken by the loading thread: no frame has run.
    SceneLoadOperation* operation = scenes.LoadSceneAsyncNameIndexInternal(core::string("Level"), -1, true, false);
    ASSERT_NE(operation, nullptr);
    // The scene is added at the request, before anything is read, so an abandoned load leaves one
    // behind that has to be dropped separately.
    EXPECT_EQ(scenes.GetScenes().size(), 2u);
    // The manager is stopped before the loading scenes are dropped, so no load is still working on
    // a scene when it goes. The abandoned operation is never reported as done.
    StopPreloadManager();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    operation->Release();

    // Drops the scene still waiting for its load. The empty scene is already in use, so it stays
    // active and keeps its survivor.
    scenes.UnloadLoadingScenes();
    ASSERT_EQ(scenes.GetScenes().size(), 1u);
    EXPECT_EQ(scenes.GetScenes()[0], empty);
    EXPECT_EQ(scenes.GetActiveScene(), empty);
    EXPECT_EQ(RootNames(*empty), std::vector<std::string>{"Survivor"});
    EXPECT_TRUE(LiveProbes().empty());

    // The start count was taken before the empty scene and the survivor were made, so both have to
    // go before it can match.
    DestroyObjectImmediate(survivor, false);
    PlayerSceneTeardown();
    EXPECT_EQ(LiveObjectCount(), startCount);
}

// The persistent manager reads a PreloadData's list through the reader its class installs.
TEST_F(SceneManagerTest, PreloadDataListsItsAssetsToThePersistentManager)
{
    // GetPreloadDataAssets is called on the concrete manager and not on the PersistentManager that
    // the getter returns.
    auto* manager = dynamic_cast<PathNamePersistentManager*>(&GetPersistentManager());
    ASSERT_NE(manager, nullptr);
    SceneTexture* first = NewObject<SceneTexture>();
    SceneTexture* second = NewObject<SceneTexture>();
    PreloadData* preload = NewObject<PreloadData>();
    preload->m_Assets.push_back(PPtr<Object>(first));
    preload->m_Assets.push_back(PPtr<Object>(second));
    dynamic_array<int32_t> listed(kMemTempAlloc);
    // A leftover entry to show that the call replaces the contents of the list: appending would
    // give three entries with -1 in front.
    listed.push_back(-1);
    manager->GetPreloadDataAssets(*preload, listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], first->GetInstanceID());
    EXPECT_EQ(listed[1], second->GetInstanceID());
    listed.clear();
    // A texture is no PreloadData, so nothing is listed for it and the call does not fail.
    manager->GetPreloadDataAssets(*first, listed);
    EXPECT_TRUE(listed.empty());
    for (Object* object : {static_cast<Object*>(preload), static_cast<Object*>(first), static_cast<Object*>(second)})
        DestroyAndFreeObject(object);
}

namespace
{
// The two registry callbacks and the lighting hook are plain functions without a user pointer, so
// they meet in this one list, which keeps the order across the three of them.
std::vector<std::string> s_SceneNotices;

void NoteSceneUnloading(int32_t handle)
{
    s_SceneNotices.push_back("unloading " + std::to_string(handle));
}

void NoteActiveSceneChanged(int32_t previous, int32_t next)
{
    s_SceneNotices.push_back("active " + std::to_string(previous) + " -> " + std::to_string(next));
}

void NoteLightingLoaded(int32_t handle, const AwakeFromLoadQueue& loaded, int32_t mode)
{
    // Tells an empty queue from one with objects, so the test can see that the hook runs while the
    // scene's loaded objects are still listed.
    s_SceneNotices.push_back("lighting " + std::to_string(handle) + " mode " + std::to_string(mode) +
                             (loaded.GetCount() > 0 ? " with objects" : " empty"));
}
} // namespace

// What the lighting hears of the scenes: the hook after each load with the scene's objects, the
// unloading scene, and the active scene handed on from the one that unloads.
TEST_F(SceneManagerTest, LightingHearsOfLoadsUnloadsAndActiveSceneChanges)
{
    WriteSceneFiles();
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    registry.sceneUnloading.Register(&NoteSceneUnloading);
    registry.activeSceneChanged.Register(&NoteActiveSceneChanged);
    const SceneLightingLoadedFunction previousHook = SetSceneLightingLoadedHook(&NoteLightingLoaded);
    s_SceneNotices.clear();

    SceneLogCapture log;
    RuntimeScene* first =
        scenes.LoadSceneBlocking(core::string("Assets/Levels/Level.orvix"), core::string("level0"),
                                 core::string("sharedassets0.assets"), 0, kSceneLoadFirstScene, false);
    ASSERT_NE(first, nullptr);
    RuntimeScene* second = scenes.LoadSceneBlocking(core::string("Assets/Levels/Level.orvix"), core::string("level0"),
                                                    core::string("sharedassets0.assets"), 0, kSceneLoadAdditive, false);
    ASSERT_NE(second, nullptr);
    // Turned into text before the merge, because the merge unloads the first scene and its pointer
    // must not be used afterwards.
    const std::string a = std::to_string(first->GetHandle());
    const std::string b = std::to_string(second->GetHandle());
    // Moves the first scene into the second. The first is the active one, so the second has to
    // take over before the first unloads.
    scenes.MergeScenes(*first, *second);

    // Taken out before the teardown, so its own unloading adds nothing to the notices compared
    // below and later tests run without these callbacks.
    registry.sceneUnloading.Unregister(&NoteSceneUnloading);
    registry.activeSceneChanged.Unregister(&NoteActiveSceneChanged);
    SetSceneLightingLoadedHook(previousHook);
    // The hook hears of the first scene, in mode 2, before the active-scene notice from 0. The
    // additive load, in mode 1, brings no such notice. In the merge the active scene passes on
    // before the old one is reported as unloading, so a listener is not left with an unloading
    // scene as the active one.
    EXPECT_EQ(s_SceneNotices, (std::vector<std::string>{"lighting " + a + " mode 2 with objects", "active 0 -> " + a,
                                                        "lighting " + b + " mode 1 with objects",
                                                        "active " + a + " -> " + b, "unloading " + a}));
    PlayerSceneTeardown();
}
