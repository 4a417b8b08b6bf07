// An input event and a repaint delivered to 100 OnGUI behaviours that draw a label each, beside a
// loop that draws the same 100 labels on the same display state without the dispatcher. The labels
// have no background and no text module draws their text here, so both sides measure the GUI's own
// work: state selection, layout and tooltips against that plus the dispatch.
#include <benchmark/benchmark.h>

#include <vector>

#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Core/Log/LogMessage.h"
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

void LabelOnGUI(KestromObject* self)
{
    DrawLabel(ManagedFieldOf<int32_t>(self, "index"));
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
        Start();
        CreateIMGUIModule();
        for (int i = 0; i < kBehaviours; ++i)
        {
            MonoBehaviour* behaviour = NewBehaviour(label);
            ManagedFieldOf<int32_t>(static_cast<KestromObject*>(behaviour->GetInstance()), "index") = i;
        }
        s_Content.tooltip = u"tip";
    }
};

World& GetWorld()
{
    static World* world = new World();
    return *world;
}

void BM_EventAndRepaintThroughDispatcher(benchmark::State& state)
{
    GetWorld();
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
    GetWorld();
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
