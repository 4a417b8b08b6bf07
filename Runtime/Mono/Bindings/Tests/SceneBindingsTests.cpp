// Scenes through the managed API with the runtime scene manager: lookups by handle, the documented
// load failures, the operation wrapper's release and done state, and the scene-loaded list under
// adds from many attached threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/ScopedScriptingThreadAttach.h"
#include "Runtime/Mono/ScriptingManagerCallbacks.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::AsyncOperation;
using OrvixEngine::SceneManagement::LoadSceneMode;
using OrvixEngine::SceneManagement::Scene;
using OrvixEngine::SceneManagement::SceneManager;

// The fixture starts the engine classes with this name and the listener class is defined under it
// too, so change both uses together.
const char kScenesAssembly[] = "Assembly-SceneBindingsTests.dll";

// A script's listener of the scene-loaded event.
struct SceneListener
{
    static KestromClass* ManagedClass();
    // The handler is a static method with no instance to keep state in, so the call count and last
    // arguments are statics that outlive a test. A test that reads the count has to reset it
    // first.
    static std::atomic<int32_t> s_Calls;
    static Scene s_LastScene;
    static LoadSceneMode s_LastMode;

    // Counts the call and overwrites the last arguments: one event heard by 400 handlers leaves
    // the count at 400 and the scene and mode of that event in the fields.
    static void OnSceneLoaded(Scene scene, LoadSceneMode mode)
    {
        ++s_Calls;
        s_LastScene = scene;
        s_LastMode = mode;
    }
};
std::atomic<int32_t> SceneListener::s_Calls{0};
Scene SceneListener::s_LastScene = {0};
LoadSceneMode SceneListener::s_LastMode = LoadSceneMode::Single;

// The function-local static defines the class on the first call and hands back the same pointer
// afterwards, so delegates made at different times refer to one class.
KestromClass* SceneListener::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SceneListener>(KestromDefineImage(kScenesAssembly), "", "SceneListener", nullptr)
            .Method<&SceneListener::OnSceneLoaded>("OnSceneLoaded")
            .Done();
    return s_Class;
}

// Makes a new delegate on each call. The target is null because OnSceneLoaded is static, so two
// results differ as objects but name the same method, which the removal loop further down depends
// on.
SceneManager::SceneLoadedHandler* NewSceneLoadedHandler()
{
    return static_cast<SceneManager::SceneLoadedHandler*>(
        KestromDelegateNew(SceneManager::SceneLoadedHandler::ManagedClass(), nullptr,
                           ManagedMethodNamed(SceneListener::ManagedClass(), "OnSceneLoaded")));
}

class SceneBindingsTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    // The scene manager is created after the engine classes are up, and TearDown undoes the two
    // steps in the opposite order.
    void SetUp() override
    {
        StartWithEngineClasses(kScenesAssembly);
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        DestroyRuntimeSceneManager();
        StopWithEngineClasses();
    }
};

TEST_F(SceneBindingsTest, ScenesAreReadByHandleAndUnknownHandlesReadAsNone)
{
    // The scene is made through the engine side and read back through the managed side, so the
    // handle check compares two independent routes.
    RuntimeScene* active = GetRuntimeSceneManager().CreateEmptyActiveScene();
    const Scene scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.m_Handle, GetRuntimeSceneManager().GetSceneHandle(active));
    EXPECT_NE(scene.m_Handle, 0);
    EXPECT_EQ(scene.GetBuildIndex(), -1);
    // An existing scene without a name gives an empty string, while a handle that matches no scene
    // gives null. The null check has to come first because the string is converted on the next
    // line.
    ASSERT_NE(scene.GetName(), nullptr);
    EXPECT_EQ(std::string(ScriptingStringToUTF8(scene.GetName()).c_str()), "");
    EXPECT_EQ(Scene{scene.m_Handle + 1000}.GetName(), nullptr);
    EXPECT_EQ(Scene{0}.GetBuildIndex(), -1);
}

TEST_F(SceneBindingsTest, LoadsOfScenesOutsideTheBuildListLogAndGiveNull)
{
    struct Case
    {
        const char* name;
        int32_t buildIndex;
        const char* logged;
    };
    // The rows reach three different messages: an empty name with index -1 leaves nothing to look
    // up, a null name is reported by its index 4, and a real name with index -1 is reported by
    // that name.
    const Case cases[] = {
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        {nullptr, 4,
         "Scene with build index: 4 couldn't be loaded because it has not been added to the build settings.\n"
         "To add a scene to the build settings use the menu File->Build Settings..."},
        {"Missing", -1,
         "Scene 'Missing' couldn't be loaded because it has not been added to the build settings or the "
         "AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build "
         "Settings..."},
    };
    for (const Case& c : cases)
    {
        // A null name has to stay a null managed string. Turned into an empty one, the second row
        // would no longer test a load by index alone.
        KestromString* name = c.name != nullptr ? KestromStringFromUTF8(c.name) : nullptr;
        EXPECT_EQ(SceneManager::LoadSceneAsyncNameIndexInternal(name, c.buildIndex, false, false), nullptr);
        // No two rows share a message, so a count of exactly one holds without clearing the log
        // between rows.
        EXPECT_EQ(CountLogged(c.logged), 1) << c.logged;
    }
}

TEST_F(SceneBindingsTest, OperationWithoutNativeOperationIsReleasedQuietlyAndRaisesWhenAsked)
{
    // Allocating the object directly attaches no native operation to it, which is the state under
    // test.
    auto* operation = static_cast<AsyncOperation*>(KestromAllocateObject(AsyncOperation::ManagedClass()));
    // CatchRaised reports "not raised" when the call returns normally, so this expects the release
    // to pass without an exception, unlike the get_isDone call after it.
    EXPECT_EQ(CatchRaised([&] { operation->InternalDestroy(); }).message, "not raised");
    const RaisedException done = CatchRaised([&] { operation->get_isDone(); });
    EXPECT_EQ(done.className, "NullReferenceException");
    EXPECT_EQ(done.message, "GetRef");
}

TEST_F(SceneBindingsTest, HandlersAddedFromManyThreadsAreAllKeptAndHearTheEvent)
{
    const int32_t kThreads = 8;
    const int32_t kEach = 50;
    // The result is dropped on purpose: the call runs the one-time definition of the listener
    // class on this thread before the others start asking for it.
    NewSceneLoadedHandler();
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
        threads.emplace_back(
            []
            {
                // Declared ahead of the loop so that the thread stays attached to the runtime
                // domain for as long as it allocates delegates and adds them.
                ScopedScriptingThreadAttach attach(RuntimeDomainGet());
                // kEach can be used without a capture because it is a constant initialised with a
                // constant expression and only its value is read here.
                for (int32_t i = 0; i < kEach; ++i)
                    SceneManager::AddSceneLoadedHandler(NewSceneLoadedHandler());
            });
    for (std::thread& thread : threads)
        thread.join();
    // All threads are joined by now, so the list is settled. Eight threads with 50 adds make 400;
    // an add that overwrote a concurrent one would leave fewer.
    EXPECT_EQ(KestromDelegateCount(SceneManager::SceneLoadedHandlers()), kThreads * kEach);
    SceneListener::s_Calls = 0;
    // The event is raised directly with a made-up handle, so no scene numbered 42 has to exist.
    // The listener merely stores what it is given.
    SceneManager::Internal_SceneLoaded(Scene{42}, LoadSceneMode::Additive);
    EXPECT_EQ(SceneListener::s_Calls, kThreads * kEach);
    EXPECT_EQ(SceneListener::s_LastScene.m_Handle, 42);
    EXPECT_EQ(SceneListener::s_LastMode, LoadSceneMode::Additive);
    // Each removal passes a newly made delegate, so it must match by method and target and not by
    // object identity. After 400 removals the list is expected to be null, not an empty delegate.
    for (int32_t i = 0; i < kThreads * kEach; ++i)
        SceneManager::RemoveSceneLoadedHandler(NewSceneLoadedHandler());
    EXPECT_EQ(SceneManager::SceneLoadedHandlers(), nullptr);
}

// Installed, the core bindings give the scene manager its managed scene events once the managed
// assemblies are loaded (the scripting manager's after-load callbacks); before that it has none.
TEST_F(SceneBindingsTest, CoreBindingsInstallTheSceneEventsOnceTheAssembliesAreLoaded)
{
    const EngineModule modules[] = {{"CoreBindings", &RegisterCoreBindingsModule}};
    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{modules, 1}));
    for (ModuleStep step : host.StartupSteps())
        step();
    // Held by reference, so the later checks on hooks see what the scene manager has at that
    // moment. The startup steps alone must leave it without a scene-loaded hook.
    const SceneManagerScriptingHooks& hooks = GetRuntimeSceneManager().GetScriptingHooks();
    EXPECT_EQ(hooks.sceneLoaded, nullptr);
    GetScriptingManagerAfterLoadCallbacks().Invoke();
    const SceneManagerScriptingHooks managed = GetManagedSceneEventHooks();
    EXPECT_EQ(hooks.sceneLoaded, managed.sceneLoaded);
    EXPECT_EQ(hooks.sceneUnloaded, managed.sceneUnloaded);
    EXPECT_EQ(hooks.activeSceneChanged, managed.activeSceneChanged);
    // Shut down, the module leaves later loads alone.
    for (ModuleStep step : host.ShutdownSteps())
        step();
    // The hooks are cleared by hand before the callbacks run again. If the module's callback were
    // still registered after shutdown, the second Invoke would fill them in and the null check
    // would fail.
    GetRuntimeSceneManager().SetScriptingHooks(SceneManagerScriptingHooks());
    GetScriptingManagerAfterLoadCallbacks().Invoke();
    EXPECT_EQ(hooks.sceneLoaded, nullptr);
    host.Remove();
}
} // namespace
