// The render pipeline manager's logic and the two interfaces' records.
#include "Runtime/Mono/ManagedApi/CoreModule/RenderPipeline.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::Experimental::Rendering
{
namespace
{
// Runs the script-written render pipeline for the engine. DoRenderLoop_Internal first has
// EnsurePipeline settle which asset and pipeline are current, then passes the cameras and the loop
// handle to that pipeline. The current asset and pipeline are static managed fields of the
// manager's class, and they change together when the asset changes. Calls on the two interfaces
// are dispatched to whatever class implements them.
const char kNamespace[] = "OrvixEngine.Experimental.Rendering";
// Goes with the null function pointer in the KestromAddMethod calls below: an interface method has
// no body, only the implementing class does.
const uint32_t kInterfaceMethod = kKestromMethodVirtual | kKestromMethodAbstract;
// ECMA-335: a public abstract interface.
const uint32_t kInterfaceFlags = 0xA1;

// Both field records are null until RenderPipelineManager::ManagedClass has run, so use them
// through the accessors below.
KestromField* s_CurrentAsset = nullptr;
KestromField* s_CurrentPipeline = nullptr;

// Returns the slot itself, so the same call serves for reading and assigning. Building the class
// first is what makes the field record valid.
IPipelineAsset*& CurrentAsset()
{
    RenderPipelineManager::ManagedClass();
    return ManagedStatic<IPipelineAsset*>(s_CurrentAsset);
}

IPipeline*& CurrentPipeline()
{
    RenderPipelineManager::ManagedClass();
    return ManagedStatic<IPipeline*>(s_CurrentPipeline);
}
} // namespace

KestromClass* RenderLoopContext::ManagedClass()
{
    // Registered as a value type holding one pointer, with Construct published under the
    // constructor name ".ctor".
    static KestromClass* s_Class =
        ManagedClassDefinition<RenderLoopContext>(CoreModuleImage(), kNamespace, "RenderLoopContext", nullptr,
                                                  kKestromClassValueType, 0x100109)
            .Field<&RenderLoopContext::m_Ptr>("m_Ptr", kKestromFieldPrivate)
            .Method<&RenderLoopContext::Construct>(".ctor")
            .Done();
    return s_Class;
}

KestromClass* IPipeline::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineClass(CoreModuleImage(), kNamespace, "IPipeline", nullptr,
                                                 kKestromClassInterface | kKestromClassAbstract, kInterfaceFlags);
        KestromAddMethod(klass, "IsDisposed", ManagedTypeRecord<bool>(), {}, kInterfaceMethod, nullptr);
        // Render's parameter types must agree with what IPipeline::Render passes below: the
        // context by value, then the camera array.
        KestromAddMethod(klass, "Render", ManagedTypeRecord<void>(),
                         {ManagedTypeRecord<RenderLoopContext>(), ManagedTypeRecord<ManagedArray<Camera*>*>()},
                         kInterfaceMethod, nullptr);
        return klass;
    }();
    return s_Class;
}

bool IPipeline::IsDisposed()
{
    // The declared method is looked up by name once and kept. The name must match the one
    // registered in ManagedClass; the object's own class then decides which implementation runs.
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "IsDisposed");
    return ManagedVirtualCall<bool>(this, s_Declared);
}

void IPipeline::Render(RenderLoopContext context, ManagedArray<Camera*>* cameras)
{
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "Render");
    ManagedVirtualCall<void>(this, s_Declared, context, cameras);
}

KestromClass* IPipelineAsset::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineClass(CoreModuleImage(), kNamespace, "IPipelineAsset", nullptr,
                                                 kKestromClassInterface | kKestromClassAbstract, kInterfaceFlags);
        KestromAddMethod(klass, "DestroyCreatedPipelines", ManagedTypeRecord<void>(), {}, kInterfaceMethod, nullptr);
        KestromAddMethod(klass, "CreatePipeline", ManagedTypeRecord<IPipeline*>(), {}, kInterfaceMethod, nullptr);
        return klass;
    }();
    return s_Class;
}

void IPipelineAsset::DestroyCreatedPipelines()
{
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "DestroyCreatedPipelines");
    ManagedVirtualCall<void>(this, s_Declared);
}

IPipeline* IPipelineAsset::CreatePipeline()
{
    // This only forwards to the asset; EnsurePipeline is what stores the result as the current
    // pipeline.
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "CreatePipeline");
    return ManagedVirtualCall<IPipeline*>(this, s_Declared);
}

IPipeline* RenderPipelineManager::GetCurrentPipeline()
{
    return CurrentPipeline();
}

void RenderPipelineManager::SetCurrentPipeline(IPipeline* pipeline)
{
    CurrentPipeline() = pipeline;
}

// Brings the two static fields in line with the given asset. An unchanged asset whose pipeline is
// still live causes no work, and a null asset leaves both fields null.
void RenderPipelineManager::EnsurePipeline(IPipelineAsset* asset)
{
    if (asset != CurrentAsset())
    {
        // The old asset has to be cleaned up before the new one is stored, because
        // CleanupRenderPipeline acts on CurrentAsset and would otherwise ask the new asset to
        // destroy its pipelines.
        if (CurrentAsset() != nullptr)
            CleanupRenderPipeline();
        CurrentAsset() = asset;
    }
    // The null test comes before IsDisposed, which needs an object to dispatch on. A pipeline that
    // was disposed while its asset stayed the same is replaced here.
    if (CurrentAsset() != nullptr && (GetCurrentPipeline() == nullptr || GetCurrentPipeline()->IsDisposed()))
        SetCurrentPipeline(CurrentAsset()->CreatePipeline());
}

void RenderPipelineManager::DoRenderLoop_Internal(IPipelineAsset* asset, ManagedArray<Camera*>* cameras, void* loop)
{
    EnsurePipeline(asset);
    // The pipeline is null when there is no asset or when CreatePipeline returned null, and then
    // nothing is rendered. The raw loop pointer is wrapped in a RenderLoopContext for this one
    // call.
    if (IPipeline* pipeline = GetCurrentPipeline())
        pipeline->Render(RenderLoopContext{loop}, cameras);
}

// Lets the asset destroy its pipelines while it is still recorded, then clears both fields. A
// repeated call finds no asset and only writes nulls again.
void RenderPipelineManager::CleanupRenderPipeline()
{
    if (CurrentAsset() != nullptr)
        CurrentAsset()->DestroyCreatedPipelines();
    CurrentAsset() = nullptr;
    SetCurrentPipeline(nullptr);
}

KestromClass* RenderPipelineManager::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<RenderPipelineManager>(CoreModuleImage(), kNamespace, "RenderPipelineManager",
                                                          nullptr, kKestromClassAbstract, 0x100181)
                .Method<&RenderPipelineManager::GetCurrentPipeline>("GetCurrentPipeline")
                .Method<&RenderPipelineManager::SetCurrentPipeline>("SetCurrentPipeline")
                .Method<&RenderPipelineManager::EnsurePipeline>("EnsurePipeline")
                .Method<&RenderPipelineManager::DoRenderLoop_Internal>("DoRenderLoop_Internal")
                .Method<&RenderPipelineManager::CleanupRenderPipeline>("CleanupRenderPipeline")
                .Done();
        // The static fields need the finished class record, so they are added after Done. They are
        // set before the initialiser returns, so the accessors find them ready; calling an
        // accessor from inside this initialiser would re-enter it.
        s_CurrentAsset = AddManagedStaticField<IPipelineAsset*>(klass, "s_CurrentPipelineAsset");
        s_CurrentPipeline = AddManagedStaticField<IPipeline*>(klass, "s_CurrentPipeline");
        return klass;
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_RenderPipelineRegistrar(
    []
    {
        // Each ManagedClass keeps its own static, so a class that was already built on demand is
        // simply returned here.
        RenderLoopContext::ManagedClass();
        IPipeline::ManagedClass();
        IPipelineAsset::ManagedClass();
        RenderPipelineManager::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::Experimental::Rendering
