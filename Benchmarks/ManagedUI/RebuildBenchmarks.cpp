// The canvas rebuild pass over 2,000 dirty raw images (a 4 x 4 texture each, under one parent),
// beside a plain C++ loop doing each image's required steps: its snapped rectangle (the rect
// transform's, no canvas snapping), its colour, 4 vertices and 6 indices into a mesh, one component
// query into a reused list, and the renderer's mesh hand-over. Both sides end at the same canvas
// renderer stand-in (CanvasStandIns.h), which records the mesh instead of building geometry, so
// what is compared is the package's own work; the managed side's mesh writes also reach the mesh
// stand-in in one call. Also the pass with nothing dirty, and the images under a native canvas (as
// in a scene: a graphic keeps the canvas it found, where without one it looks again each time).
#include <benchmark/benchmark.h>

#include <vector>

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Core/ClipRegionRegistry.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/Graphics/Tests/CanvasStandIns.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/UIImage.h"
#include "Modules/UI/Bindings/CanvasBindings.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"

namespace
{
using namespace OrvixEngine::UI;
const int kImages = 2000;

void RegisterWorldClasses()
{
    RegisterRectTransformClass();
    RegisterCanvasClass();
    RegisterCanvasGroupClass();
}

struct ImageWorld : CoreApiWorld
{
    std::vector<RawImage*> images;
    std::vector<::GameObject*> natives;

    explicit ImageWorld(bool underCanvas = false)
    {
        UI::CreateCanvasManager();
        StartWithEngineClasses(kUIImage, &RegisterWorldClasses);
        // The canvas classes' image joins the engine's, so a native canvas gets a managed one.
        OrvixEngine::Canvas::ManagedClass();
        m_Manager->m_AssemblyNames.push_back(core::string(kUIModuleImage));
        m_Manager->LoadAssemblies();
        m_Manager->BuildNativeTypeTables();
        RegisterCanvasInternalCalls();
        UITest::RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
        ::GameObject* parent = NewRect("Images", nullptr);
        if (underCanvas)
            AddComponent(*parent, UI::Canvas::GetClassTypeRecord(), nullptr);
        OrvixEngine::Texture* texture = UITest::NewStandInTexture(4, 4);
        for (int i = 0; i < kImages; ++i)
        {
            ::GameObject* native = NewRect("Image", parent);
            ::MonoBehaviour* behaviour = AddScript(*native, RawImage::ManagedClass());
            auto* image = static_cast<RawImage*>(GetOrCreateScriptingWrapper(static_cast<::Object*>(behaviour)));
            image->m_CanvasRenderer = UITest::NewStandInRenderer();
            image->set_texture(texture);
            images.push_back(image);
            natives.push_back(native);
        }
        CanvasRebuildRegistry::Instance()->PerformRebuild();
    }
    ~ImageWorld()
    {
        CanvasRebuildRegistry::ResetStatics();
        ClipRegionRegistry::ResetStatics();
        CanvasGraphicRegistry::ResetStatics();
        LayoutRebuildQueue::ResetStatics();
        Graphic::ResetStatics();
        GraphicRaycaster::ResetStatics();
        KestromCollect();
        StopWithEngineClasses();
        UITest::ClearCanvasStandIns();
        UI::DestroyCanvasManager();
    }
    ::GameObject* NewRect(const char* name, ::GameObject* parent)
    {
        ::GameObject* native = UITest::NewRectNative(name);
        auto* rect = static_cast<UI::RectTransform*>(native->GetTransformComponent());
        rect->SetSizeDelta(Vector2f(20.0f, 10.0f));
        if (parent != nullptr)
            rect->SetParent(static_cast<::Transform*>(parent->GetTransformComponent()),
                            ::Transform::kLocalPositionStays);
        native->Activate();
        return native;
    }
};

void BM_PerformRebuildOfDirtyRawImages(benchmark::State& state)
{
    ImageWorld world(state.range(0) != 0);
    CanvasRebuildRegistry* registry = CanvasRebuildRegistry::Instance();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (RawImage* image : world.images)
            image->MarkVerticesDirty();
        state.ResumeTiming();
        registry->PerformRebuild();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImages);
}
// Argument 1: under a canvas.
BENCHMARK(BM_PerformRebuildOfDirtyRawImages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PerformRebuildWithNothingDirty(benchmark::State& state)
{
    ImageWorld world;
    CanvasRebuildRegistry* registry = CanvasRebuildRegistry::Instance();
    for (auto _ : state)
        registry->PerformRebuild();
    state.SetItemsProcessed(int64_t(state.iterations()) * kImages);
}
BENCHMARK(BM_PerformRebuildWithNothingDirty)->Unit(benchmark::kMicrosecond);

// The same steps in plain C++ over the native objects.
struct PlainVertex
{
    Vector3f position;
    uint8_t color[4];
    Vector2f uv;
};

void BM_PlainRebuildOfDirtyImages(benchmark::State& state)
{
    ImageWorld world;
    std::vector<UI::RectTransform*> rects;
    std::vector<const OrvixEngine::CanvasRenderer*> renderers;
    for (size_t i = 0; i < world.natives.size(); ++i)
    {
        rects.push_back(static_cast<UI::RectTransform*>(world.natives[i]->GetTransformComponent()));
        renderers.push_back(world.images[i]->m_CanvasRenderer);
    }
    std::vector<PlainVertex> vertices;
    std::vector<int32_t> indices;
    std::vector<Orvix::Component*> modifiers;
    const ObjectTypeInfo* behaviourType = ::MonoBehaviour::GetClassTypeRecord();
    KestromClass* modifierClass = ManagedClassOf<IMeshModifier>();
    std::vector<bool> dirty(rects.size(), false);
    for (auto _ : state)
    {
        state.PauseTiming();
        dirty.assign(rects.size(), true);
        state.ResumeTiming();
        for (size_t i = 0; i < rects.size(); ++i)
        {
            if (!dirty[i])
                continue;
            const Rectf r = rects[i]->GetRect();
            const uint8_t white[4] = {255, 255, 255, 255};
            vertices.clear();
            indices.clear();
            const float corners[4][4] = {{r.x, r.y, 0, 0},
                                         {r.x, r.y + r.height, 0, 1},
                                         {r.x + r.width, r.y + r.height, 1, 1},
                                         {r.x + r.width, r.y, 1, 0}};
            for (const auto& c : corners)
                vertices.push_back(
                    {Vector3f(c[0], c[1], 0.0f), {white[0], white[1], white[2], white[3]}, Vector2f(c[2], c[3])});
            for (int32_t index : {0, 1, 2, 2, 3, 0})
                indices.push_back(index);
            modifiers.clear();
            ::GameObject& gameObject = *world.natives[i];
            for (int c = 0; c < gameObject.GetComponentCount(); ++c)
            {
                Orvix::Component* component = gameObject.GetComponentAt(c);
                if (component->IsDerivedFrom(behaviourType) &&
                    RuntimeClassIsSubclassOf(static_cast<::MonoBehaviour*>(component)->GetClass(), modifierClass, true))
                    modifiers.push_back(component);
            }
            UITest::RendererState& renderer = UITest::RendererStateOf(renderers[i]);
            ++renderer.meshesSet;
            renderer.lastMeshVertices = int32_t(vertices.size());
            dirty[i] = false;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImages);
}
BENCHMARK(BM_PlainRebuildOfDirtyImages)->Unit(benchmark::kMicrosecond);
} // namespace
