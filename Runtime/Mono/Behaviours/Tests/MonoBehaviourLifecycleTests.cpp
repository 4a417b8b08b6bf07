// A script behaviour on a live game object through frames driven the way the
// player loop drives them: Awake and OnEnable on activation, Start with the
// first coroutine step, the update passes, yields resuming in their passes,
// OnDisable and OnDestroy on destruction; records and handles all go. Also a
// scene written to a file, read back and run the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/ModuleSlot.h"
#include "Runtime/Mono/Behaviours/ComponentQueries.h"
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Behaviours/IIMGUI.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/ScriptableObjectCreation.h"
#include "Runtime/Mono/Behaviours/ScriptingObjectServices.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Mono/Scripts/ObjectTypeOrderTable.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Serialize/Persistence/LoadProgress.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
using namespace ScriptLifecycle;

// Protected inheritance puts the world's helpers and statics (NewBehaviour, Frame, Classes,
// m_Manager, s_Events) within reach of the test bodies without a prefix. GoogleTest makes a new
// fixture object for each test and still calls TearDown when an ASSERT ends the body early, so
// Start and Stop stay paired. The recorded events are static, so the tests that compare them clear
// them first.
class MonoBehaviourLifecycleTest : public ::testing::Test, protected ScriptLifecycleWorld
{
protected:
    void SetUp() override
    {
        // The capture has to be a named local: it then lasts until the end of SetUp and covers
        // everything Start logs, where an unnamed temporary would be gone before Start ran.
        ScopedLogCapture quiet;
        Start();
    }
    void TearDown() override { Stop(); }
};

TEST_F(MonoBehaviourLifecycleTest, CallbacksAndCoroutineStepsRunInTheirPasses)
{
    // The same scenario runs twice in one world. The first run is checked against the expected
    // list and the second against the first, so a failure of the second check alone points to
    // state that the first run left behind.
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs)
    {
        // Both statics outlive a behaviour. They are reset before NewBehaviour rather than after
        // it, because creation already activates the behaviour, and what it records then belongs
        // to the sequence being compared.
        s_Events.clear();
        s_Steps = 0;
        MonoBehaviour* behaviour = NewBehaviour(Classes().recorder);
        ASSERT_NE(behaviour->GetInstance(), nullptr);
        for (int i = 1; i <= 3; ++i)
            Frame(i);
        // Destruction comes before the events are copied into run, so the callbacks it triggers
        // are part of the comparison. It also has to end the coroutine without a further frame,
        // hence the live count of 0 straight afterwards.
        DestroyObjectImmediate(&behaviour->GetGameObject(), false);
        EXPECT_EQ(GetLiveCoroutineCount(), 0);
        run = s_Events;
    }
    EXPECT_EQ(runs[0], RecorderThreeFrameEvents());
    EXPECT_EQ(runs[1], runs[0]);
}

// The persistent manager and a file system over a temporary folder, for one run; a scene file
// "level0" and its scripts' file "scripts.assets" live in it.
struct SceneFolder
{
    // The steps build on each other: the folder gives the root, the file system must exist before
    // the persistent manager is used on it, and the path remaps go into that manager. If no folder
    // can be made, root stays empty; a constructor cannot use a fatal assertion, so the tests
    // check root right after building the object.
    SceneFolder()
    {
        // mkdtemp replaces the trailing X characters in place, so this must be a writable array
        // and not a pointer to a literal. It returns null on failure, which leaves root empty.
        char pattern[] = "/tmp/orvix-script-scene-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            root = pattern;
        // Asked before CreateFileSystem, since afterwards the answer would be the same in both
        // cases. The destructor relies on it to leave alone a file system that was there already.
        createdFileSystem = GetFileSystemPtr() == nullptr;
        if (createdFileSystem)
            CreateFileSystem();
        InitPersistentManager();
        path = core::string((root + "/level0").c_str());
        scriptsPath = core::string((root + "/scripts.assets").c_str());
        // With these two remaps the tests load by the short names "scripts.assets" and "level0",
        // while the data lies in the temporary folder. References between the files can then use a
        // name that does not change with the folder.
        GetPersistentManager().SetPathRemap(core::string("scripts.assets"), scriptsPath);
        GetPersistentManager().SetPathRemap(core::string("level0"), path);
    }
    // The scripts' file, then the scene read as a scene is read and awakened from one queue.
    static void LoadScene(dynamic_array<int32_t>& sceneIDs)
    {
        PathNamePersistentManager& manager = static_cast<PathNamePersistentManager&>(GetPersistentManager());
        // A failed ASSERT only returns from this function, which is also why it returns void and
        // hands the IDs back through sceneIDs. Callers wrap the call in ASSERT_NO_FATAL_FAILURE,
        // otherwise they would go on with a scene that was not loaded. The scripts' file goes
        // first so that the script can be found when the scene's behaviour is read.
        ASSERT_EQ(manager.LoadFileCompletely("scripts.assets"), 0);
        LoadProgress progress;
        ASSERT_EQ(manager.LoadFileCompletelyThreaded(core::string("level0"), nullptr, -1, sceneIDs, true, progress), 0);
        AwakeFromLoadQueue queue(kMemTempAlloc);
        // From here the order matters: the objects named by sceneIDs are extracted into the queue,
        // the stream is unloaded, the instance IDs are registered, and only then are the objects
        // awakened. Awakening last means that an object can already find the others of its scene
        // by ID.
        manager.ExtractThreadedObjects(sceneIDs.data(), sceneIDs.size(), queue);
        manager.UnloadStream(core::string("level0"), true);
        queue.RegisterObjectInstanceIDs();
        queue.PersistentManagerAwakeFromLoad();
    }
    // Undoes the constructor in reverse: the persistent manager goes while the file system still
    // exists, and the folder is removed last. With an empty root there is nothing to remove and
    // the command is not run. EXPECT is used because a destructor cannot hold a fatal assertion.
    ~SceneFolder()
    {
        CleanupPersistentManager();
        if (createdFileSystem)
            DestroyFileSystem();
        if (!root.empty())
        {
            EXPECT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
        }
    }
    std::string root;
    core::string path, scriptsPath;
    bool createdFileSystem = false;
};

// The scene as the player stores it: a game object with its transform and a
// script behaviour whose instance carries managed fields, and the script.
TEST_F(MonoBehaviourLifecycleTest, SceneWrittenToAFileIsReadAndRunThroughItsLifeCycle)
{
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs)
    {
        // Declared inside the loop, so the second run gets a new folder and a new persistent
        // manager, and what it loads cannot come from the files of the first run.
        SceneFolder folder;
        ASSERT_FALSE(folder.root.empty());
        // The script lives in an asset file loaded before the scene, as the
        // scripting manager's scripts are.
        ASSERT_TRUE(WriteRecorderScene(folder.scriptsPath, "scripts.assets", folder.path));
        // Cleared after the scene is written, so that nothing recorded while preparing the file is
        // mixed with what loading and running record.
        s_Events.clear();
        s_Steps = 0;
        dynamic_array<int32_t> sceneIDs(kMemTempAlloc);
        ASSERT_NO_FATAL_FAILURE(SceneFolder::LoadScene(sceneIDs));
        // The game object, its transform and the behaviour. The script is in the other file and is
        // not counted among the scene's IDs.
        ASSERT_EQ(sceneIDs.size(), 3u);
        MonoBehaviour* behaviour = nullptr;
        // The position of the behaviour among the IDs is not assumed; it is picked out by its type
        // record, and each ID on the way must resolve to a live object.
        for (int32_t id : sceneIDs)
        {
            Object* object = PPtrResolveInstanceID(id);
            ASSERT_NE(object, nullptr);
            if (object->GetTypeRecord() == MonoBehaviour::GetClassTypeRecord())
                behaviour = static_cast<MonoBehaviour*>(object);
        }
        ASSERT_NE(behaviour, nullptr);
        ASSERT_NE(behaviour->GetInstance(), nullptr);
        EXPECT_EQ(behaviour->GetClass(), Classes().recorder);
        EXPECT_EQ(ManagedFieldOf<int32_t>(behaviour->GetInstance(), "count"), 7);
        EXPECT_TRUE(behaviour->GetGameObject().IsActive());
        for (int i = 1; i <= 3; ++i)
            Frame(i);
        // The script is looked up while the behaviour still exists, because its ID is read through
        // the behaviour. It is not part of the game object, so destroying that leaves it alive and
        // it needs its own call; otherwise it would still be there in the next run.
        Object* script = PPtrResolveInstanceID(behaviour->GetScriptInstanceID());
        DestroyObjectImmediate(&behaviour->GetGameObject(), false);
        DestroyObjectImmediate(script, false);
        EXPECT_EQ(GetLiveCoroutineCount(), 0);
        run = s_Events;
    }
    // The expected list is the one used for a behaviour made directly in memory: coming from a
    // file must change neither the callbacks nor their order.
    EXPECT_EQ(runs[0], RecorderThreeFrameEvents());
    EXPECT_EQ(runs[1], runs[0]);
}

// Two behaviours of one stored scene whose fields name each other: the first names one stored
// after it, which is not read yet when the first one's field is, the second one read before it.
// Each field must come back as the other's instance however the file is read.
TEST_F(MonoBehaviourLifecycleTest, BehavioursOfOneFileThatReferToEachOtherGetEachOthersInstances)
{
    // Both ways of reading get the same stored pair. Each pass writes its own files in its own
    // folder, so the second does not depend on the first.
    for (const bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded ? "read as a scene, on the loading thread" : "read on the main thread");
        SceneFolder folder;
        ASSERT_FALSE(folder.root.empty());
        {
            MonoScript* script = NewScript("Partner");
            // Made without a class; SetScript below supplies it. This way the behaviours refer to
            // a script object that can be written to the scripts' file and found again on loading.
            MonoBehaviour* behaviours[2] = {NewBehaviour(nullptr), NewBehaviour(nullptr)};
            for (MonoBehaviour* behaviour : behaviours)
            {
                behaviour->SetScript(script->GetInstanceID(), nullptr);
                ASSERT_NE(behaviour->GetInstance(), nullptr);
            }
            // ManagedFieldOf gives a reference to the field inside the managed object, so it can
            // stand on the left of an assignment. The two lines close a circle: whichever
            // behaviour is read first, its field names one that has not been read yet.
            ManagedFieldOf<KestromObject*>(behaviours[0]->GetInstance(), "partner") = behaviours[1]->GetInstance();
            ManagedFieldOf<KestromObject*>(behaviours[1]->GetInstance(), "partner") = behaviours[0]->GetInstance();
            std::vector<Object*> scene;
            // Six entries in the end: game object, transform and behaviour of the first, then the
            // same three of the second. This puts behaviours[0] before behaviours[1] in the list
            // handed to the writer.
            for (MonoBehaviour* behaviour : behaviours)
                scene.insert(scene.end(), {&behaviour->GetGameObject(),
                                           behaviour->GetGameObject().GetTransformComponent(), behaviour});
            ASSERT_TRUE(WriteScriptScene(*script, folder.scriptsPath, "scripts.assets", scene, folder.path));
            // The originals and their script are destroyed before anything is loaded. The search
            // below looks through live objects, so with the originals still there it would find
            // four behaviours instead of two, and a field could seem right by naming an old
            // instance.
            for (MonoBehaviour* behaviour : behaviours)
                DestroyObjectImmediate(&behaviour->GetGameObject(), false);
            DestroyObjectImmediate(script, false);
        }

        if (threaded)
        {
            dynamic_array<int32_t> sceneIDs(kMemTempAlloc);
            ASSERT_NO_FATAL_FAILURE(SceneFolder::LoadScene(sceneIDs));
        }
        else
        {
            PathNamePersistentManager& manager = static_cast<PathNamePersistentManager&>(GetPersistentManager());
            ASSERT_EQ(manager.LoadFileCompletely("scripts.assets"), 0);
            ASSERT_EQ(manager.LoadFileCompletely("level0"), 0);
        }
        dynamic_array<Object*> objects(kMemTempAlloc);
        // The main-thread call returns only a status and no IDs, so both ways find their
        // behaviours through this search.
        Object::FindObjectsOfType(MonoBehaviour::GetClassTypeRecord(), objects, true);
        std::vector<MonoBehaviour*> loaded;
        for (Object* object : objects)
            loaded.push_back(static_cast<MonoBehaviour*>(object));
        ASSERT_EQ(loaded.size(), 2u);
        // The search order is not relied on: the lower game object ID is taken as the behaviour
        // stored first. As the two fields name each other, both checks hold in either order;
        // sorting only makes the failure text name the right one.
        std::sort(loaded.begin(), loaded.end(),
                  [&](MonoBehaviour* x, MonoBehaviour* y)
                  { return x->GetGameObject().GetInstanceID() < y->GetGameObject().GetInstanceID(); });
        ASSERT_NE(loaded[0]->GetInstance(), nullptr);
        ASSERT_NE(loaded[1]->GetInstance(), nullptr);
        EXPECT_EQ(ManagedFieldOf<KestromObject*>(loaded[0]->GetInstance(), "partner"), loaded[1]->GetInstance())
            << "the field naming the behaviour stored later";
        EXPECT_EQ(ManagedFieldOf<KestromObject*>(loaded[1]->GetInstance(), "partner"), loaded[0]->GetInstance())
            << "the field naming the behaviour stored earlier";
        Object* script = PPtrResolveInstanceID(loaded[0]->GetScriptInstanceID());
        for (MonoBehaviour* behaviour : loaded)
            DestroyObjectImmediate(&behaviour->GetGameObject(), false);
        DestroyObjectImmediate(script, false);
    }
}

// Console text while alive (the hook is a plain function, hence the static).
class LifecycleConsoleCapture
{
public:
    // The earlier hook is saved in the initialiser, before the body installs the new one, so the
    // destructor can put it back. As s_Text is shared by the whole class, only one capture may be
    // alive at a time: the end of a nested one would leave the outer one without a target.
    explicit LifecycleConsoleCapture(std::string& text) : m_Previous(GetConsoleHook())
    {
        // The target is set before the hook is installed, and the destructor removes the hook
        // before it clears the target, so the installed hook has a string to write to for as long
        // as the capture lives.
        s_Text = &text;
        SetConsoleHook(&Hook);
    }
    ~LifecycleConsoleCapture()
    {
        SetConsoleHook(m_Previous);
        s_Text = nullptr;
    }

private:
    static bool Hook(int, const char* format, va_list args)
    {
        // vsnprintf keeps at most 511 characters and the terminating zero, so a longer message is
        // cut rather than written past the buffer. A test that compares console text has to stay
        // below that length.
        char buffer[512];
        vsnprintf(buffer, sizeof(buffer), format, args);
        if (s_Text != nullptr)
            *s_Text += buffer;
        return false;
    }
    static inline std::string* s_Text = nullptr;
    ConsoleHookFunc m_Previous;
};

// Stands in for the immediate-mode GUI module: keeps the GUI nodes it is
// handed and calls OnGUI the way the module does.
class LifecycleFakeGUIModule : public IIMGUI
{
public:
    // The head is linked to itself, so an empty list is one whose next node is the head. Count
    // depends on this: it starts behind the head and stops when it is back there.
    LifecycleFakeGUIModule() { m_List.MakeEmptyHead(); }
    // Nodes still in the list are unlinked first; they belong to behaviours and would otherwise
    // keep pointers to a head that no longer exists.
    ~LifecycleFakeGUIModule() override { m_List.DetachAll(); }
    bool DoBehaviourGUI(int32_t display, MonoBehaviour& behaviour, int32_t useLayout, ScriptingObjectPtr,
                        ScriptingMethodPtr onGUI, int32_t instanceID) override
    {
        // Recorded before the script method is called, so the expected events show the module's
        // entry directly ahead of "OnGUI". The display and layout values go into the text, which
        // checks that they arrive as they were passed.
        Record(("GUI display " + std::to_string(display) + " layout " + std::to_string(useLayout)).c_str());
        EXPECT_EQ(instanceID, behaviour.GetInstanceID());
        behaviour.CallMethodInactive(onGUI);
        return false;
    }
    // In a ring, inserting before the head means adding at the end, so the nodes keep the order in
    // which they were added.
    void AddGUIBehaviour(BehaviourListNode& node) override { node.InsertBefore(&m_List); }
    // Any value other than 1 would serve: the test expects 1 without the module, so a 4 shows that
    // the mask was really asked for here.
    int32_t GetTargetDisplayMask(ScriptingClassPtr) override { return 4; }
    size_t Count() const
    {
        size_t count = 0;
        for (const BehaviourListNode* node = m_List.GetNext(); node != &m_List; node = node->GetNext())
            ++count;
        return count;
    }
    BehaviourListNode m_List;
};

TEST_F(MonoBehaviourLifecycleTest, GUIAndRenderObjectCallbacksReachTheirModulesWhenPresent)
{
    for (bool present : {false, true})
    {
        SCOPED_TRACE(present ? "module present" : "module absent");
        s_Events.clear();
        // The fake module and the list head are locals declared ahead of the behaviour, which is
        // destroyed in the inner block, so both outlive the node it links into them.
        LifecycleFakeGUIModule gui;
        BehaviourListNode renderObjects;
        renderObjects.MakeEmptyHead();
        if (present)
        {
            // Both have to be in place before NewBehaviour, because the behaviour joins the lists
            // when it is enabled, and that happens during its creation.
            ModuleSlot<IIMGUI>::Set(&gui);
            MonoBehaviour::SetRenderObjectList(&renderObjects);
        }
        std::string console;
        {
            // The capture spans the whole life of the behaviour, whichever step prints the
            // warning. The text is later compared as a whole, so a warning printed twice would
            // fail just like a missing one.
            LifecycleConsoleCapture capture(console);
            MonoBehaviour* behaviour = NewBehaviour(Classes().drawer);
            // The module's list and the render manager's hold the behaviour while it is enabled.
            EXPECT_EQ(gui.Count(), present ? 1u : 0u);
            EXPECT_EQ(renderObjects.GetNext() != &renderObjects, present);
            EXPECT_EQ(behaviour->GetGUITargetDisplayMask(), present ? 4 : 1);
            // Start comes before the first GUI call, whichever comes first.
            EXPECT_EQ(behaviour->DoGUI(1, nullptr, 0), false);
            // No frame is run in this test. The "Start" in the expected events therefore comes
            // from the direct calls made here and not from an update pass, and it must appear once
            // although two callbacks are called.
            behaviour->CallOnRenderObject();
            // Disabling alone must take the behaviour off both lists. That is checked before the
            // destruction, which would otherwise hide a node left behind.
            behaviour->SetEnabled(false);
            EXPECT_EQ(gui.Count(), 0u);
            EXPECT_EQ(renderObjects.GetNext(), &renderObjects);
            DestroyObjectImmediate(&behaviour->GetGameObject(), false);
        }
        // Both registrations are global and point at locals of this iteration, so they are cleared
        // before gui and renderObjects go out of scope.
        ModuleSlot<IIMGUI>::Set(nullptr);
        MonoBehaviour::SetRenderObjectList(nullptr);
        const std::string stripped =
            "OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n";
        if (present)
        {
            EXPECT_EQ(console, "");
            EXPECT_EQ(s_Events,
                      (std::vector<std::string>{"Start", "GUI display 0 layout 1", "OnGUI", "OnRenderObject"}));
        }
        else
        {
            EXPECT_EQ(console, stripped);
            // Without the module OnGUI is never called; the render manager's call still runs.
            EXPECT_EQ(s_Events, (std::vector<std::string>{"Start", "OnRenderObject"}));
        }
    }
}

TEST_F(MonoBehaviourLifecycleTest, LifeCycleEdges)
{
    // What happens around the first frame. kNone runs a single frame, the other two run a second
    // one; kDisableBeforeFirstFrame acts on both sides of frame 1, while kToggle acts only between
    // the frames.
    enum Step
    {
        kNone,
        kDisableBeforeFirstFrame,
        kToggle,
    };
    const struct
    {
        const char* name;
        KestromClass* klass;
        Step step;
        // The complete record of the case. The "frame n" entries are the marks left by Frame, so
        // the list shows also in which frame, or between which frames, a callback ran.
        std::vector<std::string> expected;
    } cases[] = {
        // A throwing Awake leaves the behaviour disabled: no OnEnable.
        {"throwing Awake", Classes().thrower, kNone, {"Awake", "frame 1"}},
        // Disabled in the frame it was enabled: Start waits for the next enable.
        {"disabled before the first frame",
         Classes().starter,
         kDisableBeforeFirstFrame,
         {"Awake", "OnEnable", "OnDisable", "frame 1", "OnEnable", "frame 2", "Start", "Update"}},
        // Enabled, disabled, enabled: OnEnable twice, Awake and Start once.
        {"toggled",
         Classes().starter,
         kToggle,
         {"Awake", "OnEnable", "frame 1", "Start", "Update", "OnDisable", "OnEnable", "frame 2", "Update"}},
    };
    for (const auto& c : cases)
    {
        s_Events.clear();
        // A new capture for each case, so that the count of one entry for the throwing class is
        // not disturbed by another case.
        ScopedLogCapture log;
        MonoBehaviour* behaviour = NewBehaviour(c.klass);
        if (c.step == kDisableBeforeFirstFrame)
            behaviour->SetEnabled(false);
        Frame(1);
        if (c.step == kDisableBeforeFirstFrame)
            behaviour->SetEnabled(true);
        // Both calls take effect at once: "OnDisable" and "OnEnable" stand before "frame 2". No
        // second "Start" follows, since the first frame has already run it.
        if (c.step == kToggle)
        {
            behaviour->SetEnabled(false);
            behaviour->SetEnabled(true);
        }
        if (c.step != kNone)
            Frame(2);
        EXPECT_EQ(s_Events, c.expected) << c.name;
        if (c.klass == Classes().thrower)
        {
            EXPECT_FALSE(behaviour->GetEnabled());
            // The exception is logged once, with the behaviour as context (its
            // text comes from the managed helpers, which these images lack).
            ASSERT_EQ(log.entries.size(), 1u);
            EXPECT_EQ(log.entries[0].instanceID, behaviour->GetInstanceID());
        }
        DestroyObjectImmediate(&behaviour->GetGameObject(), false);
    }
}

TEST_F(MonoBehaviourLifecycleTest, NaNWaitsUntilStoppedAndNothingOutlivesItsBehaviour)
{
    {
        s_Steps = 0;
        // Set before the behaviour is created, so that the first step of its coroutine already
        // yields this value.
        s_WaitSeconds = std::numeric_limits<float>::quiet_NaN();
        ScopedLogCapture log;
        MonoBehaviour* behaviour = NewBehaviour(Classes().waiter);
        // Taken after creation and before the first frame. The later check is "not more than",
        // because calls queued earlier may run during the three frames, while a continuation
        // queued for the NaN would push the count up.
        const size_t queued = GetDelayedCallManager()->GetQueuedCount();
        for (int i = 1; i <= 3; ++i)
            Frame(i);
        EXPECT_EQ(log.CountContaining("float.NaN has been passed into WaitForSeconds which will result in an infinite "
                                      "wait time."),
                  1u);
        // The first step ran; the NaN never reached the delayed calls.
        EXPECT_EQ(s_Steps, 1);
        EXPECT_LE(GetDelayedCallManager()->GetQueuedCount(), queued);
        // The coroutine is still alive although no call is queued to continue it, so no number of
        // frames would end it. StopAllCoroutines has to release such a record as well.
        EXPECT_EQ(GetLiveCoroutineCount(), 1);
        behaviour->StopAllCoroutines();
        EXPECT_EQ(GetLiveCoroutineCount(), 0);
    }
    {
        // Destroyed while a wait is pending: the continuation goes, the record too.
        s_Steps = 0;
        s_WaitSeconds = 0.5f;
        MonoBehaviour* behaviour = NewBehaviour(Classes().waiter);
        Frame(1);
        EXPECT_EQ(GetLiveCoroutineCount(), 1);
        DestroyObjectImmediate(&behaviour->GetGameObject(), false);
        EXPECT_EQ(GetLiveCoroutineCount(), 0);
        // Frames go on after the destruction to give a leftover continuation the chance to run. It
        // would raise s_Steps from 1 to 2, or touch a behaviour that is gone.
        for (int i = 2; i <= 40; ++i)
            Frame(i);
        EXPECT_EQ(s_Steps, 1);
    }
}

TEST_F(MonoBehaviourLifecycleTest, ScriptsGiveBehavioursTheirInstanceAndFields)
{
    MonoScript* recorder = NewScript("Recorder");
    MonoScript* asset = NewScript("Asset");
    // The rest of the test depends on the two scripts being of different kinds, so these are fatal
    // assertions.
    ASSERT_EQ(recorder->GetScriptType(), kScriptTypeMonoBehaviour);
    ASSERT_EQ(asset->GetScriptType(), kScriptTypeScriptableObject);

    // A scriptable-object script cannot run on a game object.
    MonoBehaviour* onObject = NewBehaviour(nullptr);
    onObject->SetScript(asset->GetInstanceID(), nullptr);
    // The refusal leaves nothing half done: the script ID stays 0, there is no instance, and no
    // cache has been built for the refused script.
    EXPECT_EQ(onObject->GetScriptInstanceID(), 0);
    EXPECT_EQ(onObject->GetInstance(), nullptr);
    EXPECT_EQ(asset->GetScriptCache(), nullptr);

    // The behaviour's fields, then the instance's managed fields; reading
    // applies the script first, then fills the new instance.
    MonoBehaviour* source = NewBehaviour(nullptr);
    source->SetScript(recorder->GetInstanceID(), nullptr);
    ASSERT_NE(source->GetInstance(), nullptr);
    // 41 is set only in the managed instance, so finding it in the target shows that it travelled
    // through the bytes; a newly made field would not hold it.
    ManagedFieldOf<int32_t>(source->GetInstance(), "count") = 41;
    ByteArray bytes = WriteToBytes(*source);
    MonoBehaviour* target = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                        MonoBehaviour::GetClassTypeRecord(), 0,
                                                                        kMemBaseObject, kCreateObjectDefault));
    // As many bytes must be read as were written. If reading and writing disagreed on the layout,
    // or the managed fields were left out on one side, the two numbers would differ.
    EXPECT_EQ(ReadFromBytes(bytes, *target), bytes.size());
    EXPECT_EQ(target->GetScriptInstanceID(), recorder->GetInstanceID());
    ASSERT_NE(target->GetInstance(), nullptr);
    EXPECT_EQ(target->GetClass(), Classes().recorder);
    EXPECT_EQ(ManagedFieldOf<int32_t>(target->GetInstance(), "count"), 41);
    // Reading the same script again keeps the instance.
    ScriptingObjectPtr instance = target->GetInstance();
    ReadFromBytes(bytes, *target);
    EXPECT_EQ(target->GetInstance(), instance);
    // A component answers with its game object's name; without one the
    // behaviour keeps its own.
    EXPECT_EQ(target->GetGameObjectPtr(), source->GetGameObjectPtr());
    // The target got its game object only as a reference read from the bytes, and that is enough
    // for it to answer with the name.
    EXPECT_STREQ(target->GetName(), "Player");
    MonoBehaviour* loose = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                       MonoBehaviour::GetClassTypeRecord(), 0,
                                                                       kMemBaseObject, kCreateObjectDefault));
    loose->SetName("settings");
    EXPECT_STREQ(loose->GetName(), "settings");
    EXPECT_STREQ(source->GetName(), "Player");
}

// Writes the value directly behind the object header, which is where a boxed value lies. V is
// deduced from the argument and must have exactly the type klass stands for:
// Boxed(corlib.singleClass, 1.5f) writes four bytes, whereas 1.5 without the f would be a double
// and write eight bytes into a four-byte value.
template <class V> KestromObject* Boxed(KestromClass* klass, V value)
{
    KestromObject* boxed = KestromAllocateObject(klass);
    *reinterpret_cast<V*>(reinterpret_cast<char*>(boxed) + kKestromObjectHeaderSize) = value;
    return boxed;
}

TEST_F(MonoBehaviourLifecycleTest, OneArgumentIsConvertedOrRefused)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    MonoBehaviour* behaviour = NewBehaviour(Classes().caller);
    // Widening keeps the value: 1.5f arrives as 1.5 and the integer 3 as 3.0. Narrowing cuts
    // towards zero and does not round: 2.9 becomes 2 and -2.9 becomes -2, not -3. The received
    // values are exact in a double, so they can be compared with plain equality.
    const struct
    {
        const char* method;
        KestromObject* argument;
        double received;
    } cases[] = {
        {"TakeDouble", Boxed(corlib.singleClass, 1.5f), 1.5},  {"TakeDouble", Boxed(corlib.int32Class, 3), 3.0},
        {"TakeDouble", Boxed(corlib.doubleClass, 0.25), 0.25}, {"TakeInt", Boxed(corlib.doubleClass, 2.9), 2.0},
        {"TakeInt", Boxed(corlib.singleClass, -2.9f), -2.0},
    };
    for (const auto& c : cases)
    {
        // A value no case expects, so a method that is never called cannot pass with the result of
        // the case before it.
        s_Received = -100.0;
        ScriptingExceptionPtr exception = nullptr;
        behaviour->InvokeMethodWithArgument(behaviour->FindMethod(c.method), c.argument, &exception);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(s_Received, c.received) << c.method;
    }
    s_Events.clear();
    ScopedLogCapture log;
    KestromObject* one = Boxed(corlib.int32Class, 1);
    ScriptingExceptionPtr exception = nullptr;
    // One argument for a method that takes two is refused with a log entry and without a call. The
    // next line passes the same argument to a method that takes none: it is dropped and the method
    // runs. That is why "TakeNothing" is the only event and there is only one log entry.
    behaviour->InvokeMethodWithArgument(behaviour->FindMethod("TakeTwo"), one, &exception);
    behaviour->InvokeMethodWithArgument(behaviour->FindMethod("TakeNothing"), one, &exception);
    EXPECT_EQ(s_Events, std::vector<std::string>{"TakeNothing"});
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "Failed to call function TakeTwo of class Caller\nCalling function TakeTwo "
                                      "with 1 parameter but the function requires 2.");
}

TEST_F(MonoBehaviourLifecycleTest, ScriptServicesOnGameObjects)
{
    // Destroy without delay disables the behaviours of the object and of its
    // direct children at once; grandchildren wait for the destruction.
    MonoBehaviour* parent = NewBehaviour(Classes().starter);
    MonoBehaviour* child = NewBehaviour(Classes().starter);
    MonoBehaviour* grandchild = NewBehaviour(Classes().starter);
    auto transformOf = [](MonoBehaviour* b)
    { return static_cast<Transform*>(b->GetGameObject().GetTransformComponent()); };
    // The chain parent, child, grandchild must stand before the destruction, which looks at the
    // hierarchy to decide what to disable.
    transformOf(child)->SetParent(transformOf(parent));
    transformOf(grandchild)->SetParent(transformOf(child));
    // Even with a delay of 0 the objects are not gone when this returns: the flags can still be
    // read below, and the removal itself happens in the frame run at the end of the test.
    DestroyObjectFromScripting(parent->GetGameObject().GetInstanceID(), 0.0f);
    EXPECT_FALSE(parent->GetEnabled());
    EXPECT_FALSE(child->GetEnabled());
    EXPECT_TRUE(grandchild->GetEnabled());

    // A message by name reaches the behaviours of an active game object only.
    MonoBehaviour* caller = NewBehaviour(Classes().caller);
    // The behaviours above have recorded their own callbacks by now; the comparison below is about
    // the messages alone.
    s_Events.clear();
    EXPECT_TRUE(SendScriptingMessage(caller->GetGameObject(), "TakeNothing", nullptr));
    EXPECT_FALSE(SendScriptingMessage(caller->GetGameObject(), "Missing", nullptr));
    {
        ScopedLogCapture log;
        // The setter returns the old flags, which are put back right after the one restricted send
        // so that the sends further down are not affected.
        const uint32_t previous = SetRestrictedOperationFlags(kDisallowSendMessage);
        SendScriptingMessage(caller->GetGameObject(), "TakeNothing", nullptr);
        SetRestrictedOperationFlags(previous);
        EXPECT_EQ(log.CountContaining("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate."),
                  1u);
    }
    caller->GetGameObject().SetActive(false);
    EXPECT_FALSE(SendScriptingMessage(caller->GetGameObject(), "TakeNothing", nullptr));
    caller->GetGameObject().SetActive(true);
    // Two entries from three sends of "TakeNothing": the first, and the one made under the
    // restriction, which is logged but still delivered. The send to the inactive object adds none.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"TakeNothing", "TakeNothing"}));

    // Invoke by name runs in a later frame pass.
    s_Events.clear();
    InvokeDelayedFromScripting(*caller, "TakeNothing", 0.0f);
    // A delay of 0 still only queues the call; it does not run inside InvokeDelayedFromScripting.
    EXPECT_TRUE(s_Events.empty());
    Frame(1);
    // The frame also starts and destroys the behaviours above.
    ASSERT_EQ(std::count(s_Events.begin(), s_Events.end(), "TakeNothing"), 1);
    // The frame mark comes first, so the queued method ran during the frame and not ahead of it.
    EXPECT_EQ(s_Events.front(), "frame 1");
}

TEST_F(MonoBehaviourLifecycleTest, ComponentQueriesByScriptClass)
{
    // The parent has the derived class and the child the base class. The child is made inactive
    // below, so the queries can tell matching by class from matching by active state.
    MonoBehaviour* parent = NewBehaviour(Classes().subStarter);
    MonoBehaviour* child = NewBehaviour(Classes().starter);
    Transform* parentTransform = static_cast<Transform*>(parent->GetGameObject().GetTransformComponent());
    static_cast<Transform*>(child->GetGameObject().GetTransformComponent())->SetParent(parentTransform);
    child->GetGameObject().SetActive(false);

    ComponentQuery query;
    query.gameObject = &parent->GetGameObject();
    query.klass = Classes().starter;
    // With singleResult the return value is the matching instance itself; without it, and with no
    // result list, it is an array, hence the cast further down.
    query.singleResult = true;
    // A subclass matches a query for its base script class.
    EXPECT_EQ(GetComponentsOfType(query), parent->GetInstance());
    query.singleResult = false;
    query.typedResult = true;
    query.recursive = true;
    // The searches start at the parent. Direction 0 reaches the child too: 1 result without
    // inactive objects, 2 with them. Direction 1 gives 1 and direction 2 gives 0, even with
    // inactive objects included. An empty result is still an array of length 0, as the null check
    // in the loop requires.
    const struct
    {
        bool includeInactive;
        int32_t direction;
        uint32_t count;
    } cases[] = {{false, 0, 1}, {true, 0, 2}, {true, 2, 0}, {false, 1, 1}};
    for (const auto& c : cases)
    {
        query.includeInactive = c.includeInactive;
        query.direction = c.direction;
        ScriptingArrayPtr found = reinterpret_cast<ScriptingArrayPtr>(GetComponentsOfType(query));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(GetScriptingArrayLength(found), c.count) << c.includeInactive << " " << c.direction;
    }
    // A list whose item array is longer keeps it: the tail is cleared.
    KestromObject* list = KestromAllocateObject(KestromInflateClass(KestromCorlib().genericList, {Classes().starter}));
    KestromArray* items = CreateScriptingArray(Classes().starter, 8, 4);
    // Index 3 lies behind the two results the query will find. It is filled on purpose, so that
    // the null found there afterwards shows that the query cleared it.
    SetScriptingArrayObjectElement(items, 3, parent->GetInstance());
    ManagedFieldOf<KestromArray*>(list, "_items") = items;
    // With a result list set, the results go into the list and the function returns null.
    query.resultList = list;
    query.includeInactive = true;
    query.direction = 0;
    EXPECT_EQ(GetComponentsOfType(query), nullptr);
    EXPECT_EQ(ManagedFieldOf<KestromArray*>(list, "_items"), items);
    // Two results, the parent and its inactive child. The version moves by one for the whole fill,
    // not once for each item.
    EXPECT_EQ(ManagedFieldOf<int32_t>(list, "_size"), 2);
    EXPECT_EQ(ManagedFieldOf<int32_t>(list, "_version"), 1);
    EXPECT_EQ(GetScriptingArrayObjectElement(items, 0), parent->GetInstance());
    // A reference left behind the new size would be out of the list's sight but would still keep
    // its object alive for the garbage collector.
    EXPECT_EQ(GetScriptingArrayObjectElement(items, 3), nullptr);
}
} // namespace

TEST_F(MonoBehaviourLifecycleTest, OneComponentByClassOrByName)
{
    // A subclass first, then its base class, on one inactive game object.
    MonoBehaviour* sub = NewBehaviour(Classes().subStarter);
    GameObject& gameObject = sub->GetGameObject();
    // Built by hand because NewBehaviour brings a game object of its own, and this behaviour has
    // to share that of sub. It is therefore added to the object, given its class and awakened step
    // by step.
    MonoBehaviour* base = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                      MonoBehaviour::GetClassTypeRecord(), 0,
                                                                      kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(base);
    base->SetScriptFromClass(Classes().starter, nullptr);
    base->AwakeAfterLoad(0);
    gameObject.SetActive(false);

    // The manager is put into the slot only if the slot is empty, and the end of the test empties
    // it again under the same condition.
    const bool installed = GetScriptingManager() == nullptr;
    if (installed)
        SetManagerInTable(kMonoManagerSlot, m_Manager);
    // Component order decides, not the closeness of the match: sub comes first and its class
    // derives from the one asked for, so it wins over base, whose class is exactly that one.
    EXPECT_EQ(GetComponentOfType(gameObject, Classes().starter), sub->GetInstance());
    EXPECT_EQ(GetComponentOfType(gameObject, Classes().caller), nullptr);
    // An engine class backed by a native type: the component of that type.
    {
        // Static, so the class is defined once even if the test is repeated in the same process.
        static KestromClass* s_ManagedTransform = KestromDefineClass(KestromDefineImage("OrvixEngine.QueryTests.dll"),
                                                                     "OrvixEngine", "Transform", Classes().object);
        const uint32_t index = Transform::GetClassTypeRecord()->runtimeTypeIndex;
        // The link between the managed class and the native type is entered in both directions,
        // here and in m_ClassForNativeType below; both entries have to name the same pair. The
        // list is kept sorted, so it is sorted again after the new pair is appended at its end.
        m_Manager->m_ClassToType.push_back(
            MonoManager::ClassTypePair(s_ManagedTransform, Transform::GetClassTypeRecord()));
        std::sort(m_Manager->m_ClassToType.begin(), m_Manager->m_ClassToType.end());
        // The table is indexed by the type's runtime index. It grows to index + 1 when too short,
        // with null for the classes in between, since the assignment below would otherwise write
        // past its end.
        if (m_Manager->m_ClassForNativeType.size() <= index)
            m_Manager->m_ClassForNativeType.resize_initialized(index + 1, nullptr);
        m_Manager->m_ClassForNativeType[index] = s_ManagedTransform;
        // Wrappers of engine objects are made through the manager's seam.
        m_Manager->InstallSeam();
        ScriptingObjectPtr transform = GetComponentOfType(gameObject, s_ManagedTransform);
        EXPECT_NE(transform, nullptr);
        EXPECT_EQ(GetCachedPtrFromScriptingObject(transform), gameObject.GetTransformComponent());
        // Looking up by name must return the very same managed object as looking up by class, not
        // a second wrapper around the same transform.
        EXPECT_EQ(GetComponentByName(gameObject, core::string("Transform")), transform);
        // The seam is a global setting; it is taken out again as soon as the wrapper checks are
        // done, so the cases below run without it.
        SetScriptingManagerSeam(nullptr);
    }
    const struct
    {
        const char* name;
        bool listed; // the scripts are listed with the scripting manager
        ScriptingObjectPtr expected;
    } cases[] = {
        // Unlisted: the class comes from the behaviours, the first instance of it or a subclass answers.
        {"Starter", false, sub->GetInstance()},
        {"SubStarter", false, sub->GetInstance()},
        {"Caller", false, nullptr},
        {"", false, nullptr},
        {"Starter", true, sub->GetInstance()},
        {"Game.SubStarter", true, sub->GetInstance()},
        {"Missing", true, nullptr},
    };
    for (const auto& c : cases)
    {
        // Each case starts from an empty list and adds its scripts only if it asks for them, so a
        // listed case cannot influence one that follows.
        m_Manager->m_Scripts.clear();
        if (c.listed)
        {
            m_Manager->m_Scripts.push_back(NewScript("Starter")->GetInstanceID());
            m_Manager->m_Scripts.push_back(NewScript("SubStarter")->GetInstanceID());
        }
        EXPECT_EQ(GetComponentByName(gameObject, core::string(c.name)), c.expected) << c.name << " " << c.listed;
    }
    m_Manager->m_Scripts.clear();
    if (installed)
        SetManagerInTable(kMonoManagerSlot, nullptr);
}

// Without a scripting manager (the player's case today) there is no cache map to hold a cache's
// first reference: each behaviour holds its cache's only one, so the behaviour's end frees it.
TEST_F(MonoBehaviourLifecycleTest, WithoutAScriptingManagerABehaviourHoldsItsCacheAlone)
{
    // The slot is emptied before the behaviours are made, since their caches are built during
    // creation, and filled again after the last one is destroyed.
    SetManagerInTable(kMonoManagerSlot, nullptr);
    for (KestromClass* klass : {Classes().caller, Classes().starter})
    {
        MonoBehaviour* behaviour = NewBehaviour(klass);
        ASSERT_NE(behaviour->GetScriptCache(), nullptr);
        // A count of 1 is the behaviour's own reference. A higher number would mean that something
        // else also holds the cache, which would then outlive the behaviour destroyed in the next
        // line.
        EXPECT_EQ(behaviour->GetScriptCache()->refCount.load(), 1) << klass->name;
        DestroyObjectImmediate(&behaviour->GetGameObject(), false);
    }
    SetManagerInTable(kMonoManagerSlot, m_Manager);
}

TEST_F(MonoBehaviourLifecycleTest, ExecutionOrdersComeFromScriptsOrTheTypeTable)
{
    CreateObjectTypeOrderTable();
    MonoBehaviour* early = NewBehaviour(Classes().caller);
    MonoBehaviour* late = NewBehaviour(Classes().starter);
    ASSERT_NE(early->GetScriptCache(), nullptr);
    ASSERT_NE(late->GetScriptCache(), nullptr);
    // The order is kept in the script cache and not in the behaviour, so the two behaviours need
    // different classes to have different orders.
    early->GetScriptCache()->executionOrder = -3;
    late->GetScriptCache()->executionOrder = 5;
    const int32_t transformID = late->GetGameObject().GetTransformComponent()->GetInstanceID();
    // Only the two behaviours have an order of their own. The transform and the game object have
    // no script and get 0, and so does an ID that resolves to no object.
    const struct
    {
        const char* name;
        int32_t instanceID;
        int32_t expected;
    } cases[] = {
        {"behaviour", early->GetInstanceID(), -3},
        {"other behaviour", late->GetInstanceID(), 5},
        {"transform", transformID, 0},
        {"game object", late->GetGameObject().GetInstanceID(), 0},
        {"unresolved", 0x7ffffff0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetObjectExecutionOrder(c.instanceID), c.expected) << c.name;
    // The caller's type is trusted for the table, not for the script cast.
    EXPECT_EQ(GetObjectExecutionOrder(transformID, MonoBehaviour::GetClassTypeRecord()), 0);
    // The comparison is strict: -3 before 5 is true, the reverse is false, and the equal pair 0
    // and 0 is false as well. Sorting functions need this; a comparison that called equal items
    // smaller would break them.
    EXPECT_TRUE(CompareExecutionOrder(early->GetInstanceID(), late->GetInstanceID()));
    EXPECT_FALSE(CompareExecutionOrder(late->GetInstanceID(), early->GetInstanceID()));
    EXPECT_FALSE(CompareExecutionOrder(transformID, late->GetGameObject().GetInstanceID()));

    EXPECT_EQ(GetTypeLoadOrder(Transform::GetClassTypeRecord()), kDefaultTypeLoadOrder);
    ObjectTypeInfo unnumbered;
    // A type record that was never registered, and null in the next line, must give the default
    // instead of being looked up in the table.
    EXPECT_EQ(GetTypeLoadOrder(&unnumbered), kDefaultTypeLoadOrder);
    EXPECT_EQ(GetTypeLoadOrder(nullptr), kDefaultTypeLoadOrder);
    DestroyObjectTypeOrderTable();
    // Asking after the table is destroyed has to work too and falls back to the same default.
    EXPECT_EQ(GetTypeLoadOrder(Transform::GetClassTypeRecord()), kDefaultTypeLoadOrder);
    // The orders are put back because a cache can be shared and live longer than the behaviours of
    // this test.
    early->GetScriptCache()->executionOrder = 0;
    late->GetScriptCache()->executionOrder = 0;
}

namespace
{
// An operation completed by hand. Setting done only changes what IsDone and GetProgress answer;
// waiting coroutines are told separately, through InvokeCompletion.
struct TestOperation : AsyncOperation
{
    bool done = false;
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
};
} // namespace

TEST_F(MonoBehaviourLifecycleTest, YieldedOperationsResumeOnCompletionUnlessStopped)
{
    // The one thing a case does besides waiting. kSecondYielder acts before frame 1, the stops and
    // kDestroy between frame 1 and the completion.
    enum Action
    {
        kNoAction,
        kSecondYielder,
        kStopByName,
        kStopByEnumerator,
        kStopRecord,
        kDestroy,
    };
    // "op step 1" stands before "frame 1" because the coroutine runs up to its first yield inside
    // the call that starts it. In the pending case "op step 2" follows "complete" directly, so the
    // completion itself resumes the coroutine; with an operation already done, the step comes in
    // frame 1 instead and "complete" finds no one waiting.
    const struct
    {
        const char* name;
        bool doneAtStart;
        Action action;
        std::vector<std::string> expected;
    } cases[] = {
        {"pending", false, kNoAction, {"op step 1", "frame 1", "complete", "op step 2", "frame 2"}},
        {"done already: next frame", true, kNoAction, {"op step 1", "frame 1", "op step 2", "complete", "frame 2"}},
        // The second yielder is refused the completion and resumes next frame.
        {"yielded twice",
         false,
         kSecondYielder,
         {"op step 1", "op step 1", "frame 1", "op step 2", "complete", "op step 2", "frame 2"}},
        {"stopped by name", false, kStopByName, {"op step 1", "frame 1", "complete", "frame 2"}},
        {"stopped by enumerator", false, kStopByEnumerator, {"op step 1", "frame 1", "complete", "frame 2"}},
        {"stopped by record", false, kStopRecord, {"op step 1", "frame 1", "complete", "frame 2"}},
        {"behaviour destroyed", false, kDestroy, {"op step 1", "frame 1", "complete", "frame 2"}},
    };
    for (const auto& c : cases)
    {
        s_Events.clear();
        ScopedLogCapture log;
        TestOperation* operation = CreateAsyncOperation<TestOperation>(kMemDefault);
        operation->done = c.doneAtStart;
        // The coroutine yields whatever this static points to when it runs, so it is set before
        // "Wait" is invoked.
        s_YieldedOperation = operation;
        MonoBehaviour* behaviour = NewBehaviour(Classes().operationWaiter);
        ScriptingMethodPtr wait = behaviour->FindMethod("Wait");
        Coroutine* first = nullptr;
        // Receives the record of the started coroutine. The switch below uses it only in cases
        // where the coroutine is still waiting after frame 1, so the record still exists there.
        behaviour->InvokeMethodOrCoroutineChecked(wait, nullptr, &first);
        ASSERT_NE(first, nullptr) << c.name;
        // The same operation is now yielded by two coroutines. In the expected list the "op step
        // 2" after "frame 1" is the second one's, and the one after "complete" belongs to the
        // first, which still holds the operation.
        if (c.action == kSecondYielder)
            behaviour->InvokeMethodOrCoroutineChecked(wait, nullptr);
        Frame(1);
        switch (c.action)
        {
        case kStopByName:
            behaviour->StopCoroutineByName("Wait");
            break;
        case kStopByEnumerator:
            // Resolves the handle to the managed enumerator, so the coroutine is found through
            // that object and not through its record.
            behaviour->StopCoroutineByEnumerator(first->enumerator.Resolve());
            break;
        case kStopRecord:
            behaviour->StopCoroutine(first);
            break;
        case kDestroy:
            DestroyObjectImmediate(&behaviour->GetGameObject(), false);
            // Marks the behaviour as gone for the check at the end of the loop, which would
            // otherwise destroy it twice.
            behaviour = nullptr;
            break;
        default:
            break;
        }
        // The mark goes in before the completion is signalled, so a step behind it was caused by
        // the completion or by a later frame. For stopped coroutines and the destroyed behaviour,
        // nothing may stand between it and "frame 2".
        s_Events.push_back("complete");
        operation->done = true;
        operation->InvokeCompletion();
        Frame(2);
        EXPECT_EQ(s_Events, c.expected) << c.name;
        EXPECT_EQ(log.CountContaining("This asynchronous operation is already being yielded from another coroutine. "
                                      "An asynchronous operation can only be yielded once."),
                  c.action == kSecondYielder ? 1u : 0u)
            << c.name;
        EXPECT_EQ(log.CountContaining("Coroutine continue failure"), 0u) << c.name;
        EXPECT_EQ(GetLiveCoroutineCount(), 0) << c.name;
        // Only the creator's reference is left.
        EXPECT_EQ(operation->GetRefCount(), 1) << c.name;
        // Released only after the count has been checked, since this gives up the reference
        // received at creation and the operation may not be used afterwards.
        operation->Release();
        if (behaviour != nullptr)
            DestroyObjectImmediate(&behaviour->GetGameObject(), false);
    }

    // Stopping by name removes only the oldest coroutine of that name that
    // waits on an operation; the newer one still resumes.
    s_Events.clear();
    TestOperation* older = CreateAsyncOperation<TestOperation>(kMemDefault);
    TestOperation* newer = CreateAsyncOperation<TestOperation>(kMemDefault);
    MonoBehaviour* behaviour = NewBehaviour(Classes().operationWaiter);
    ScriptingMethodPtr wait = behaviour->FindMethod("Wait");
    s_YieldedOperation = older;
    behaviour->InvokeMethodOrCoroutineChecked(wait, nullptr);
    // Switched between the two starts, so each coroutine waits on an operation of its own and the
    // events show which of them was resumed.
    s_YieldedOperation = newer;
    behaviour->InvokeMethodOrCoroutineChecked(wait, nullptr);
    behaviour->StopCoroutineByName("Wait");
    EXPECT_EQ(GetLiveCoroutineCount(), 1);
    for (TestOperation* operation : {older, newer})
    {
        s_Events.push_back(operation == older ? "older done" : "newer done");
        operation->done = true;
        operation->InvokeCompletion();
    }
    EXPECT_EQ(s_Events, (std::vector<std::string>{"op step 1", "op step 1", "older done", "newer done", "op step 2"}));
    EXPECT_EQ(GetLiveCoroutineCount(), 0);
    older->Release();
    newer->Release();
    DestroyObjectImmediate(&behaviour->GetGameObject(), false);
    // Both operations have been released, so the static must not go on pointing to one of them.
    s_YieldedOperation = nullptr;
}

TEST_F(MonoBehaviourLifecycleTest, ScriptableObjectsAndSearchesFromScripts)
{
    if (GetScriptingManager() == nullptr)
        SetManagerInTable(kMonoManagerSlot, m_Manager);
    MonoScript* assetScript = NewScript("Asset");
    MonoScript* recorderScript = NewScript("Recorder");
    // Lookup by name goes through the manager's list of script IDs, so both scripts are entered
    // here. "Missing" is left out, which separates an unknown name from a script of the wrong
    // kind.
    m_Manager->m_Scripts.push_back(recorderScript->GetInstanceID());
    m_Manager->m_Scripts.push_back(assetScript->GetInstanceID());

    // By name: only a listed scriptable-object script makes one.
    const struct
    {
        const char* name;
        const char* error; // null: created
    } byName[] = {
        {"Missing", "Instance of Missing couldn't be created because there is no script with that name."},
        {"Recorder",
         "Instance of Recorder couldn't be created. The the script class needs to derive from ScriptableObject."},
        {"Asset", nullptr},
        {"Game.Asset", nullptr},
    };
    for (const auto& c : byName)
    {
        ScopedLogCapture log;
        ScriptingObjectPtr created = CreateScriptableObjectByName(core::string(c.name));
        // Compares two conditions: null is expected exactly when the case names an error.
        EXPECT_EQ(created == nullptr, c.error != nullptr) << c.name;
        if (c.error != nullptr)
            EXPECT_EQ(log.CountContaining(c.error), 1u) << c.name;
        else
        {
            EXPECT_EQ(GetScriptingObjectClass(created), Classes().asset) << c.name;
            MonoBehaviour* native = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingObject(created));
            ASSERT_NE(native, nullptr) << c.name;
            EXPECT_EQ(native->GetScriptInstanceID(), assetScript->GetInstanceID()) << c.name;
            EXPECT_NE(native->GetInstanceID(), 0) << c.name;
        }
    }

    // From a System.Type object; null gives null.
    EXPECT_EQ(CreateScriptableObjectFromType(nullptr, true), nullptr);
    ScriptingObjectPtr fromType = CreateScriptableObjectFromType(GetScriptingSystemTypeOfClass(Classes().asset), true);
    ASSERT_NE(fromType, nullptr);
    EXPECT_NE(GetCachedPtrFromScriptingObject(fromType), nullptr);

    // Made with "new": warned once, given a native object around that very instance.
    {
        ScopedLogCapture log;
        // NewOf makes only the managed object, as "new" in a script does. The first call below
        // gives it its native object; the second finds that in place and must neither warn nor
        // create again.
        ScriptingObjectPtr made = NewOf(Classes().asset);
        CreateScriptableObjectFromManagedConstructor(made);
        CreateScriptableObjectFromManagedConstructor(made);
        EXPECT_EQ(log.CountContaining("Game.Asset must be instantiated using the ScriptableObject.CreateInstance "
                                      "method instead of new Asset."),
                  1u);
        MonoBehaviour* native = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingObject(made));
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->GetInstance(), made);
    }

    // Searches skip behaviours on inactive game objects but find scriptable objects.
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    // The searches check the requested type against these engine classes, so they are filled with
    // the test's own before the first search.
    core.object = Classes().object;
    core.monoBehaviour = Classes().monoBehaviour;
    core.scriptableObject = Classes().scriptableObject;
    MonoBehaviour* active = NewBehaviour(Classes().starter);
    MonoBehaviour* inactive = NewBehaviour(Classes().starter);
    inactive->GetGameObject().SetActive(false);
    ScriptingArrayPtr starters = FindAllObjectsOfType(GetScriptingSystemTypeOfClass(Classes().starter));
    ASSERT_NE(starters, nullptr);
    // Only the active one of the two behaviours, while the scriptable objects searched for next
    // have no game object and so cannot be left out for an inactive one.
    ASSERT_EQ(GetScriptingArrayLength(starters), 1u);
    EXPECT_EQ(GetScriptingArrayObjectElement(starters, 0), active->GetInstance());
    ScriptingArrayPtr assets = FindAllObjectsOfType(GetScriptingSystemTypeOfClass(Classes().asset));
    ASSERT_NE(assets, nullptr);
    EXPECT_EQ(GetScriptingArrayLength(assets), 4u); // two by name, one from the type, one made with "new"
    {
        ScopedLogCapture log;
        EXPECT_EQ(FindAllObjectsOfType(nullptr), nullptr);
        EXPECT_EQ(FindAllObjectsOfType(GetScriptingSystemTypeOfClass(Classes().routine)), nullptr);
        // Two refused calls with two different messages: null counts as an invalid type, while a
        // class outside the engine's object hierarchy is named in the text.
        EXPECT_EQ(log.CountContaining("FindAllObjectsOfType: Invalid Type"), 1u);
        EXPECT_EQ(log.CountContaining("FindAllObjectsOfType: The type has to be derived from OrvixEngine.Object. Type "
                                      "is OperationRoutine."),
                  0u);
        EXPECT_EQ(log.CountContaining("FindAllObjectsOfType: The type has to be derived from OrvixEngine.Object. Type "
                                      "is Routine."),
                  1u);
    }

    // Objects flagged as not destroyable now stay, with or without delay.
    active->GetGameObject().SetHideFlags(64);
    {
        ScopedLogCapture log;
        // The ID is kept because the check afterwards must not depend on the pointer still being
        // good.
        const int32_t id = active->GetGameObject().GetInstanceID();
        DestroyObjectFromScripting(id, 0.5f);
        // Passing true here does not get past the flag. Together with the delayed call this makes
        // the two log entries expected below; the frames that follow give the delayed one time to
        // come due.
        DestroyImmediateFromScripting(&active->GetGameObject(), true);
        for (int i = 1; i <= 40; ++i)
            Frame(i);
        EXPECT_NE(PPtrResolveInstanceID(id), nullptr);
        EXPECT_EQ(log.CountContaining("Destroying object \"Player\" is not allowed at this time."), 2u);
    }
    active->GetGameObject().SetHideFlags(0);
    const int32_t id = inactive->GetGameObject().GetInstanceID();
    DestroyImmediateFromScripting(&inactive->GetGameObject(), false);
    // No frame is run in between: the immediate call must have removed the object, and its ID with
    // it, by the time it returns.
    EXPECT_EQ(PPtrResolveInstanceID(id), nullptr);
    SetManagerInTable(kMonoManagerSlot, nullptr);
}
