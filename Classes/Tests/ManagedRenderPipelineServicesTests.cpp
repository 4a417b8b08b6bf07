// The render pipeline bridge's managed entries over a scripting world: the graphics settings name a
// script's pipeline asset, the engine's camera rendering reaches the scripts' render loop with the
// cameras and its render context, and a new asset first destroys the old one's pipelines. The
// expected order of calls follows the render pipeline manager's documented steps.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Classes/ManagedRenderPipelineServices.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/RenderPipeline.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
using namespace OrvixEngine::Experimental::Rendering;

// The script side is written here as C++ classes registered with the scripting runtime, and the
// tests drive it through the engine's own render call. A test names an asset in the graphics
// settings, the fixture passes two cameras and a callback to that call, and the pipeline the asset
// creates records what reached it. Calls go to s_Calls as text in order, while the last render's
// arguments go to s_Seen. Both are globals that outlive a test, so SetUp clears them.
std::vector<std::string> s_Calls;

KestromImage* TestImage()
{
    return KestromDefineImage("Assembly-LifecycleTests.dll");
}

// What the render loop saw, for the test to read back: the context lives for the render only.
struct SeenRender
{
    ScriptableRenderCallback callback = nullptr;
    void* userData = nullptr;
    // Native objects in the order received. A null wrapper leaves a null entry, so a missing
    // camera fails the comparison at its own place and does not shift the others.
    std::vector<::Object*> cameras;
};
SeenRender s_Seen;

struct TestPipeline : KestromObject
{
    int32_t m_Number;
    bool m_Disposed;

    static KestromClass* ManagedClass()
    {
        // The static builds the class on the first call only, so every fixture and every created
        // pipeline share one class.
        static KestromClass* s_Class =
            ManagedClassDefinition<TestPipeline>(TestImage(), "", "RenderPipelineTestPipeline", nullptr)
                .Field<&TestPipeline::m_Number>("m_Number")
                .Field<&TestPipeline::m_Disposed>("m_Disposed")
                .Method<&TestPipeline::IsDisposed>("IsDisposed")
                .Method<&TestPipeline::Render>("Render")
                .Implementing(ManagedClassOf<IPipeline>())
                .Done();
        return s_Class;
    }
    bool IsDisposed() { return m_Disposed; }
    void Render(RenderLoopContext context, ManagedArray<OrvixEngine::Camera*>* cameras)
    {
        s_Calls.push_back("render " + std::to_string(m_Number));
        // The script's context carries just a pointer, read here as the engine's native context.
        // Its values are copied out during the call because the pointer must not be kept.
        const auto* engineContext = static_cast<const ScriptableRenderContext*>(context.m_Ptr);
        s_Seen.callback = engineContext->GetCallback();
        s_Seen.userData = engineContext->GetUserData();
        // Keeps the last render's cameras only: after two renders of two cameras the list holds
        // two entries, not four.
        s_Seen.cameras.clear();
        for (OrvixEngine::Camera* camera : *cameras)
            s_Seen.cameras.push_back(camera != nullptr ? camera->m_CachedPointer : nullptr);
    }
};

// A pipeline asset as a script writes one: numbered pipelines, the last made destroyed on request.
struct TestAsset : OrvixEngine::MonoBehaviour
{
    int32_t m_Tag;
    // Never reset, so one asset's pipelines get different numbers. Numbers of neighbouring tags
    // stay apart for up to ten pipelines; an eleventh of tag 1 would be 21, the same as the first
    // of tag 2.
    int32_t m_Made;
    TestPipeline* m_Last;

    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = ManagedClassDefinition<TestAsset>(TestImage(), "", "RenderPipelineTestAsset",
                                                                         ScriptLifecycle::Classes().monoBehaviour)
                                           .Field<&TestAsset::m_Tag>("m_Tag")
                                           .Field<&TestAsset::m_Made>("m_Made")
                                           .Field<&TestAsset::m_Last>("m_Last")
                                           .Method<&TestAsset::DestroyCreatedPipelines>("DestroyCreatedPipelines")
                                           .Method<&TestAsset::CreatePipeline>("CreatePipeline")
                                           .Implementing(ManagedClassOf<IPipelineAsset>())
                                           .Done();
        return s_Class;
    }
    std::string Name() const { return "asset " + std::to_string(m_Tag); }
    void DestroyCreatedPipelines()
    {
        // An asset that has made nothing yet has no pipeline to mark, but the call is still
        // recorded. Just the newest pipeline is marked, since m_Last holds no earlier ones.
        if (m_Last != nullptr)
            m_Last->m_Disposed = true;
        s_Calls.push_back(Name() + " destroys its pipelines");
    }
    IPipeline* CreatePipeline()
    {
        auto* pipeline = static_cast<TestPipeline*>(KestromAllocateObject(TestPipeline::ManagedClass()));
        // The count rises before it is added: tag 1 with nothing made gives 1 * 10 + 1 = 11, and
        // its next pipeline would be 12.
        pipeline->m_Number = m_Tag * 10 + ++m_Made;
        m_Last = pipeline;
        s_Calls.push_back(Name() + " creates " + std::to_string(pipeline->m_Number));
        // IPipeline is declared in ManagedClass, not as a C++ base of TestPipeline, so the cast
        // has to go through the KestromObject base.
        return static_cast<IPipeline*>(static_cast<KestromObject*>(pipeline));
    }
};

void RegisterRenderingClasses()
{
    RegisterGraphicsSettingsClass();
    RegisterCameraClass();
}

// The cameras' wrappers: the one native class the scripts see here.
ScriptingClassPtr ClassForNativeType(const ObjectTypeInfo* type)
{
    // Matches the type record by address; any other record gets null.
    return type == Camera::GetClassTypeRecord() ? OrvixEngine::Camera::ManagedClass() : nullptr;
}

// The world starts without the engine's images: the core class list's complaints stay quiet.
bool Quiet(int, const char*, va_list)
{
    return false;
}

void NoteCallback(void* userData)
{
    // userData must point to an int, here the fixture's m_Callbacks. The tests compare the two
    // pointers and do not check the count.
    ++*static_cast<int*>(userData);
}

class ManagedRenderPipelineServicesTest : public ::testing::Test, protected ScriptLifecycle::ScriptLifecycleWorld
{
protected:
    void SetUp() override
    {
        // Builds both script classes before the world starts; later fixtures get the ones already
        // built.
        TestPipeline::ManagedClass();
        TestAsset::ManagedClass();
        m_PreviousHook = GetConsoleHook();
        SetConsoleHook(&Quiet);
        Start(&RegisterRenderingClasses);
        CoreScriptingClasses& core = GetCoreScriptingClasses();
        core.camera = OrvixEngine::Camera::ManagedClass();
        // Fills the class list's entry by searching the manager's methods by name. If none
        // matches, the entry stays as it was.
        for (KestromMethod* method : RenderPipelineManager::ManagedClass()->methods)
            if (method->name == "DoRenderLoop_Internal")
                core.renderPipelineManagerDoRenderLoop_Internal = method;
        m_PreviousSeam = GetScriptingManagerSeam();
        // Starts from a copy of the current seam so that one lookup changes and the rest keep
        // working as before.
        ScriptingManagerSeam seam = m_PreviousSeam;
        seam.getClassForNativeType = &ClassForNativeType;
        SetScriptingManagerSeam(&seam);
        m_Settings = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                                    GraphicsSettings::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        SetManagerInTable(kGraphicsSettingsSlot, m_Settings);
        for (int i = 0; i < 2; ++i)
            m_Cameras[i] = static_cast<Camera*>(Object::Produce(
                Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_Host.Install(EngineModuleList{m_Modules, 1}));
        s_Calls.clear();
        s_Seen = SeenRender{};
    }
    void TearDown() override
    {
        // Runs first, while the module, the settings and the scripting world are still in place.
        // The hook is restored last, so messages during Stop stay quiet too.
        RenderPipelineManager::CleanupRenderPipeline();
        m_Host.Remove();
        SetManagerInTable(kGraphicsSettingsSlot, nullptr);
        SetScriptingManagerSeam(&m_PreviousSeam);
        Stop();
        SetConsoleHook(m_PreviousHook);
    }

    // A script's pipeline asset on its own game object, named in the graphics settings.
    TestAsset* UseNewAsset(int32_t tag)
    {
        MonoBehaviour* behaviour = NewBehaviour(TestAsset::ManagedClass());
        auto* asset = static_cast<TestAsset*>(behaviour->GetInstance());
        asset->m_Tag = tag;
        // The settings hold an instance ID, not a pointer. A later call replaces the ID and leaves
        // the earlier asset alone.
        m_Settings->m_CustomRenderPipeline = PPtr<Object>(behaviour->GetInstanceID());
        return asset;
    }
    void RenderCameras() { RenderCamerasWithScriptableRenderPipeline(m_Cameras, 2, &NoteCallback, &m_Callbacks); }

    // Declared before m_Host, so it is destroyed after the host that was given a list pointing to
    // it.
    const EngineModule m_Modules[1] = {{"Shell", &RegisterManagedRenderPipelineModule}};
    ModuleHost m_Host;
    GraphicsSettings* m_Settings = nullptr;
    Camera* m_Cameras[2] = {};
    int m_Callbacks = 0;
    ScriptingManagerSeam m_PreviousSeam;
    ConsoleHookFunc m_PreviousHook = nullptr;
};

TEST_F(ManagedRenderPipelineServicesTest, WithoutAScriptAssetTheBuiltInLoopsRender)
{
    EXPECT_FALSE(IsScriptableRenderPipelineActive()) << "no asset named";
    m_Settings->m_CustomRenderPipeline = PPtr<Object>(m_Cameras[0]->GetInstanceID());
    EXPECT_FALSE(IsScriptableRenderPipelineActive()) << "a camera is no script's asset";
    RenderCameras();
    EXPECT_TRUE(s_Calls.empty());
    // Shows that the earlier answers came from the settings and not from an incomplete fixture.
    UseNewAsset(1);
    EXPECT_TRUE(IsScriptableRenderPipelineActive());
}

// The scripts' loop gets the cameras' wrappers in order and the engine's context of this render,
// whose callback is the caller's.
TEST_F(ManagedRenderPipelineServicesTest, TheCamerasAndTheRenderContextReachTheScriptsLoop)
{
    UseNewAsset(1);
    RenderCameras();
    // The second render must reuse pipeline 11, hence one creation and two renders in the expected
    // list.
    RenderCameras();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"asset 1 creates 11", "render 11", "render 11"}));
    EXPECT_EQ(s_Seen.cameras, (std::vector<::Object*>{m_Cameras[0], m_Cameras[1]}));
    EXPECT_EQ(s_Seen.callback, &NoteCallback);
    EXPECT_EQ(s_Seen.userData, &m_Callbacks);
}

TEST_F(ManagedRenderPipelineServicesTest, ANewPipelineAssetFirstDestroysTheOldOnesPipelines)
{
    // Kept so that the old asset's pipeline can be examined after the settings name another.
    TestAsset* first = UseNewAsset(1);
    RenderCameras();
    UseNewAsset(2);
    RenderCameras();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"asset 1 creates 11", "render 11", "asset 1 destroys its pipelines",
                                                 "asset 2 creates 21", "render 21"}));
    EXPECT_TRUE(first->m_Last->m_Disposed);
}
} // namespace
