// The render pipeline manager over a test asset and pipeline written as scripts would write them:
// one pipeline per asset until it reports itself disposed, a new asset destroying the old one's
// pipelines first, and clean-up forgetting both. Expected values follow the documented steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/RenderPipeline.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromHeap.h"

using namespace OrvixEngine;
using namespace OrvixEngine::Experimental::Rendering;

namespace
{
std::vector<std::string> g_Events;

KestromImage* TestImage()
{
    return KestromDefineImage("Assembly-RenderPipelineTests.dll");
}

// No constructor sets these fields, because the object comes from KestromAllocateObject. A new
// pipeline counts as live only because its m_Disposed starts out false.
struct TestPipeline : KestromObject
{
    int32_t m_Number;
    bool m_Disposed;

    bool IsDisposed() { return m_Disposed; }
    void Render(RenderLoopContext context, ManagedArray<Camera*>* cameras)
    {
        // The loop pointer is printed as a plain number, so a call made with loop 11 shows up as
        // "loop 11". A null camera array is logged as 0 cameras instead of being dereferenced.
        g_Events.push_back("render " + std::to_string(m_Number) + " loop " +
                           std::to_string(reinterpret_cast<intptr_t>(context.m_Ptr)) + " cameras " +
                           std::to_string(cameras != nullptr ? cameras->Length() : 0));
    }
    static KestromClass* ManagedClass()
    {
        // The static local defines the class on the first call; later calls return the same
        // pointer, so objects made at different times share one class.
        static KestromClass* s_Class = ManagedClassDefinition<TestPipeline>(TestImage(), "", "TestPipeline", nullptr)
                                           .Field<&TestPipeline::m_Number>("m_Number")
                                           .Field<&TestPipeline::m_Disposed>("m_Disposed")
                                           .Method<&TestPipeline::IsDisposed>("IsDisposed")
                                           .Method<&TestPipeline::Render>("Render")
                                           .Implementing(ManagedClassOf<IPipeline>())
                                           .Done();
        return s_Class;
    }
};

struct TestAsset : KestromObject
{
    KestromString* m_Name;
    // Counts per asset, not per test, so each asset's first pipeline gets number 1.
    int32_t m_Made;
    TestPipeline* m_Last;

    std::string Name() { return ScriptingStringToUTF8(m_Name).c_str(); }
    IPipeline* CreatePipeline()
    {
        // Each call makes a new pipeline and never hands back an earlier one. Reuse seen in the
        // log therefore comes from the manager, not from the asset.
        auto* pipeline = static_cast<TestPipeline*>(KestromAllocateObject(TestPipeline::ManagedClass()));
        pipeline->m_Number = ++m_Made;
        // Only the newest pipeline is remembered, and DestroyCreatedPipelines marks that one
        // alone.
        m_Last = pipeline;
        g_Events.push_back(Name() + " creates " + std::to_string(m_Made));
        // TestPipeline and IPipeline are not related as C++ types, so the cast goes through their
        // common base, KestromObject.
        return static_cast<IPipeline*>(static_cast<KestromObject*>(pipeline));
    }
    void DestroyCreatedPipelines()
    {
        // An asset that has made no pipeline has nothing to mark, but the event is logged either
        // way, so the log shows the call itself.
        if (m_Last != nullptr)
            m_Last->m_Disposed = true;
        g_Events.push_back(Name() + " destroys its pipelines");
    }
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = ManagedClassDefinition<TestAsset>(TestImage(), "", "TestAsset", nullptr)
                                           .Field<&TestAsset::m_Name>("m_Name")
                                           .Field<&TestAsset::m_Made>("m_Made")
                                           .Field<&TestAsset::m_Last>("m_Last")
                                           .Method<&TestAsset::CreatePipeline>("CreatePipeline")
                                           .Method<&TestAsset::DestroyCreatedPipelines>("DestroyCreatedPipelines")
                                           .Implementing(ManagedClassOf<IPipelineAsset>())
                                           .Done();
        return s_Class;
    }
};

IPipelineAsset* NewAsset(const char* name)
{
    // Only the name is set here. The expected "creates 1" needs m_Made to start at zero and m_Last
    // at null.
    auto* asset = static_cast<TestAsset*>(KestromAllocateObject(TestAsset::ManagedClass()));
    asset->m_Name = KestromStringFromUTF8(name);
    return static_cast<IPipelineAsset*>(static_cast<KestromObject*>(asset));
}

// Undoes the cast made in NewAsset. Nothing checks the type, so pass only assets that NewAsset
// returned.
TestAsset* AsTestAsset(IPipelineAsset* asset)
{
    return static_cast<TestAsset*>(static_cast<KestromObject*>(asset));
}

// The number travels as a pointer that TestPipeline::Render turns back into a number and does not
// dereference, so small values such as 11 will do.
void RenderWith(IPipelineAsset* asset, ManagedArray<Camera*>* cameras, intptr_t loop)
{
    RenderPipelineManager::DoRenderLoop_Internal(asset, cameras, reinterpret_cast<void*>(loop));
}

TEST(RenderPipelineManagerTest, KeepsOnePipelinePerAssetAndANewAssetFirstDestroysTheOldOnesPipelines)
{
    g_Events.clear();
    // The manager is used through static calls, so the test first drops whatever asset an earlier
    // user may have left current.
    RenderPipelineManager::CleanupRenderPipeline();
    ManagedArray<Camera*>* cameras = ManagedArray<Camera*>::New(2);
    IPipelineAsset* first = NewAsset("first");
    IPipelineAsset* second = NewAsset("second");

    RenderWith(first, cameras, 11);
    // Same asset and a live pipeline: the log gains a render line but no second "creates" line.
    RenderWith(first, cameras, 12);
    // A pipeline that reports itself disposed is made again at the next render call.
    AsTestAsset(first)->m_Last->m_Disposed = true;
    // The asset is unchanged, so it is asked for pipeline 2 without being told to destroy anything
    // first.
    RenderWith(first, cameras, 13);
    // The asset changes here: the first one's pipelines go before the second makes its own,
    // numbered 1 again from its own count.
    RenderWith(second, cameras, 14);
    EXPECT_EQ((std::vector<std::string>{
                  "first creates 1",
                  "render 1 loop 11 cameras 2",
                  "render 1 loop 12 cameras 2",
                  "first creates 2",
                  "render 2 loop 13 cameras 2",
                  "first destroys its pipelines",
                  "second creates 1",
                  "render 1 loop 14 cameras 2",
              }),
              g_Events);

    // Clean-up destroys what the current asset made and forgets both; without an asset nothing
    // renders.
    g_Events.clear();
    RenderPipelineManager::CleanupRenderPipeline();
    EXPECT_EQ(RenderPipelineManager::GetCurrentPipeline(), nullptr);
    // A null asset adds no event, neither a creation nor a render.
    RenderWith(nullptr, cameras, 15);
    // Nothing is current any more, so this call must not log a second "second destroys its
    // pipelines".
    RenderPipelineManager::CleanupRenderPipeline();
    EXPECT_EQ((std::vector<std::string>{"second destroys its pipelines"}), g_Events);
}
} // namespace
