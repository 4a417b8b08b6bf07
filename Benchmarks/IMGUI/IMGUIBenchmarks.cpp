// An input event and a repaint delivered to 100 OnGUI behaviours that draw a label each, beside a
// loop that draws the same 100 labels on the same display state without the dispatcher. Each label
// lays out its text through the text module (DejaVu Sans, a hit in the text mesh cache after the
// first repaint); no material reaches the null device here, so neither side draws the meshes, and
// both measure the GUI's own work: state selection, layout, the cache and tooltips against that
// plus the dispatch.
#include <benchmark/benchmark.h>

#include <vector>

#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
using namespace ScriptLifecycle;

const int kBehaviours = 100;
GUIStyle s_Style;
NativeGUIContent s_Content;
void DrawLabel(int32_t index)
{
    DoGUILabel(GetCurrentGUIState(), Rectf(0, float(index) * 10, 100, 10), s_Content, s_Style);
}

// Compiled script code reads its field at the offset the class fixes; the test world's lookup by
// name would add a string search to every GUI call that the dispatcher has no part in.
size_t s_IndexOffset = 0;
void LabelOnGUI(KestromObject* self)
{
    DrawLabel(*reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(self) + s_IndexOffset));
}

TextRendering::Font* s_Font = nullptr;

void RegisterTextClasses()
{
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterMeshClass();
    TextRendering::RegisterFontClass();
}

bool Quiet(int, const char*, va_list)
{
    return true;
}

struct World : ScriptLifecycleWorld
{
    World()
    {
        SetConsoleHook(&Quiet);
        KestromImage* game = KestromDefineImage("Assembly-IMGUIBenchmarks.dll");
        KestromClass* label = KestromDefineClass(game, "Game", "Label", Classes().monoBehaviour);
        KestromAddField(label, "index", &KestromCorlib().int32Class->type);
        KestromAddMethod(label, "OnGUI", &KestromCorlib().voidClass->type, {}, 0, KestromInstanceThunk<&LabelOnGUI>);
        Start(&RegisterTextClasses);
        Texture::InitializeClass();
        TextRendering::InitializeFontEngine();
        TextRendering::CreateTextRenderingModule();
        s_Font = MakeDynamicFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12,
                                         static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassTypeRecord(),
                                                                                 Texture2D::GetClassTypeRecord(), 0,
                                                                                 kMemBaseObject,
                                                                                 kCreateObjectDefault)),
                                         "DejaVu Sans");
        s_Style.font = s_Font != nullptr ? s_Font->GetInstanceID() : 0;
        CreateIMGUIModule();
        for (int i = 0; i < kBehaviours; ++i)
        {
            MonoBehaviour* behaviour = NewBehaviour(label);
            KestromObject* instance = static_cast<KestromObject*>(behaviour->GetInstance());
            int32_t& index = ManagedFieldOf<int32_t>(instance, "index");
            index = i;
            s_IndexOffset = size_t(reinterpret_cast<char*>(&index) - reinterpret_cast<char*>(instance));
        }
        s_Content.tooltip = u"tip";
        s_Content.text = u"Label text";
    }
};

World& GetWorld()
{
    static World* world = new World();
    return *world;
}

bool Ready(benchmark::State& state)
{
    GetWorld();
    if (s_Font != nullptr)
        return true;
    state.SkipWithError("DejaVu Sans is not installed");
    return false;
}

void BM_EventAndRepaintThroughDispatcher(benchmark::State& state)
{
    if (!Ready(state))
        return;
    IMGUIModule& module = *GetIMGUIModule();
    for (auto _ : state)
    {
        InputEvent press(0);
        press.type = 0;
        press.mousePosition = Vector2f(5, 5);
        module.Dispatch(press, false);
        module.RepaintDisplay(0);
        benchmark::DoNotOptimize(press.type);
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_EventAndRepaintThroughDispatcher);

void BM_LabelsInALoop(benchmark::State& state)
{
    if (!Ready(state))
        return;
    GUIDisplayState& display = *GetGUIDisplayState(0);
    for (auto _ : state)
    {
        InputEvent repaint(0);
        repaint.type = 7;
        repaint.mousePosition = Vector2f(5, 5);
        display.SetEvent(repaint);
        PushCurrentGUIDisplay(0);
        display.clipStack.BeginClip(display.GetEvent());
        for (int i = 0; i < kBehaviours; ++i)
            DrawLabel(i);
        display.clipStack.EndClip(display.GetEvent());
        PopCurrentGUIDisplay();
        benchmark::DoNotOptimize(display.mouseTooltip.size());
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_LabelsInALoop);
} // namespace
