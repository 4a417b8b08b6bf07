// The canvas rebuild of one dirty 2,000-character text beside the text generator's populate plus a
// plain C++ loop scaling its vertices by the units per pixel, moving them by the rounding offset
// and appending each quad's four vertices and six indices to a mesh. Both sides lay out through
// the same text layout stand-in (TextLayoutStandIn.h: one quad a character) and, the text's
// settings unchanged, reach the generator's cached run; both end at the canvas renderer stand-in,
// so what is compared is the package's own work (the managed side's mesh writes also reach the
// mesh stand-ins, one call per channel).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Core/ClipRegionRegistry.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Shadow.h"
#include "Managed/UI/Graphics/Tests/CanvasStandIns.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/Text/Tests/TextLayoutStandIn.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine::UI;
const int kCharacters = 2000;

void RegisterTextRectTransform()
{
    RegisterRectTransformClass();
}

struct TextWorld : CoreApiWorld
{
    Text* text = nullptr;

    TextWorld()
    {
        StartWithEngineClasses(kUIImage, &RegisterTextRectTransform);
        UITest::RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
        UITest::RegisterTextStandIns();
        ::GameObject* native = NewGameObject("Text");
        auto* rect = static_cast<::UI::RectTransform*>(::Object::Produce(::UI::RectTransform::GetClassTypeRecord(),
                                                                         ::UI::RectTransform::GetClassTypeRecord(), 0,
                                                                         kMemBaseObject, kCreateObjectDefault));
        rect->SetDefaultValues();
        rect->SetSizeDelta(Vector2f(800.0f, 60.0f));
        native->AddComponentInternal(rect);
        ::MonoBehaviour* behaviour = AddScript(*native, Text::ManagedClass());
        text = static_cast<Text*>(GetOrCreateScriptingWrapper(static_cast<::Object*>(behaviour)));
        text->m_CanvasRenderer = UITest::NewStandInRenderer();
        text->set_font(UITest::NewStandInFont(true, 0));
        text->set_text(KestromStringFromUTF8(std::string(kCharacters, 'a').c_str()));
        CanvasRebuildRegistry::Instance()->PerformRebuild();
    }
    ~TextWorld()
    {
        text->set_enabled(false);
        UITest::ResetPackageStatics();
        KestromCollect();
        StopWithEngineClasses();
        UITest::ClearCanvasStandIns();
    }
};

void BM_TextRebuildOf2000Characters(benchmark::State& state)
{
    TextWorld world;
    CanvasRebuildRegistry* registry = CanvasRebuildRegistry::Instance();
    for (auto _ : state)
    {
        state.PauseTiming();
        world.text->MarkVerticesDirty();
        state.ResumeTiming();
        registry->PerformRebuild();
    }
    if (UITest::RendererStateOf(world.text->m_CanvasRenderer).lastMeshVertices != 4 * kCharacters)
        state.SkipWithError("the text's mesh is not one quad a character");
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(BM_TextRebuildOf2000Characters)->Unit(benchmark::kMicrosecond);

struct PlainVertex
{
    OrvixEngine::Vector3 position;
    OrvixEngine::Color32 color;
    OrvixEngine::Vector2 uv;
};

void BM_GeneratorPopulateAndPlainMeshOf2000Characters(benchmark::State& state)
{
    TextWorld world;
    Text* text = world.text;
    OrvixEngine::TextGenerator* generator = text->get_cachedTextGenerator();
    const OrvixEngine::Rect rect = text->get_rectTransform()->get_rect();
    const OrvixEngine::TextGenerationSettings settings =
        text->GetGenerationSettings(OrvixEngine::Vector2{rect.m_Width, rect.m_Height});
    KestromString* string = text->get_text();
    OrvixEngine::GameObject* context = text->get_gameObject();
    const OrvixEngine::CanvasRenderer* renderer = text->m_CanvasRenderer;
    std::vector<PlainVertex> vertices;
    std::vector<int32_t> indices;
    for (auto _ : state)
    {
        generator->PopulateWithErrors(string, settings, context);
        ManagedValueList<OrvixEngine::UIVertex>* verts = generator->get_verts();
        const OrvixEngine::UIVertex* source = verts->_items->Elements();
        const int32_t count = verts->get_Count() - 4;
        const float unitsPerPixel = 1.0f / settings.scaleFactor;
        // Off a pixel-perfect canvas the snapped point is the point itself: no offset.
        const float offsetX = 0.0f, offsetY = 0.0f;
        vertices.clear();
        indices.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            const OrvixEngine::UIVertex& v = source[i];
            vertices.push_back({{v.position.x * unitsPerPixel + offsetX, v.position.y * unitsPerPixel + offsetY,
                                 v.position.z * unitsPerPixel},
                                v.color,
                                v.uv0});
            if ((i & 3) == 3)
            {
                const int32_t start = i - 3;
                for (int32_t index : {start, start + 1, start + 2, start + 2, start + 3, start})
                    indices.push_back(index);
            }
        }
        UITest::RendererState& renderedState = UITest::RendererStateOf(renderer);
        ++renderedState.meshesSet;
        renderedState.lastMeshVertices = int32_t(vertices.size());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(BM_GeneratorPopulateAndPlainMeshOf2000Characters)->Unit(benchmark::kMicrosecond);
} // namespace
