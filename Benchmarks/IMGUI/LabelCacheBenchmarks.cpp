// Repainting 1,000 distinct labels on the null device, every one a hit in the text mesh cache:
// through the GUI's label drawing (state selection, layout, the cache lookup and the style's text
// drawing) beside a std::unordered_map lookup of each label's cached mesh followed by the same
// text drawing. The labels' text is DejaVu Sans (fonts-dejavu-core).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Modules/IMGUI/GUIResources.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/IMGUI/GUIStyleDrawing.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
const int kLabels = 1000;

bool Quiet(int, const char*, va_list)
{
    return true;
}

void RegisterFontClass()
{
    TextRendering::RegisterFontClass();
}

// The labels' rectangles: ten columns of 100 rows on a 1000 x 1000 display.
Rectf LabelRect(int i)
{
    return Rectf(float(i % 10) * 100.0f, float(i / 10) * 10.0f, 100.0f, 10.0f);
}

class LabelWorld
{
public:
    LabelWorld()
        : m_Scope(&RegisterGameManagerClasses, &RegisterScriptMapperClass, &RegisterFontClass, &RegisterMeshClass)
    {
        SetConsoleHook(&Quiet);
        // The player's dynamic vertex buffer over the device's buffers.
        InstallGenericDynamicVBOCreation();
        SetGfxDevice(&m_Device);
        InitializeGlobalPassState();
        InitializeStaticVertexFormats();
        Texture::InitializeClass();
        TextRendering::InitializeFontEngine();
        TextRendering::CreateTextRenderingModule();
        ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::Produce(
            ScriptMapper::GetClassTypeRecord(), ScriptMapper::GetClassTypeRecord(), 0, kMemBaseObject,
            kCreateObjectDefault));
        SetManagerInTable(kScriptMapperSlot, mapper);
        for (const char* name : {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"})
            mapper->AddShader(PPtr<Shader>(m_Scope.MakeShader(name, {}, {MaterialTestScope::Pass()})),
                              core::string(name));
        ResetGUIResourcesForTests();
        CreateGUIDisplayStates();
        SetGUIStyleDrawHooks(GetGUIStyleDeviceDrawHooks());

        m_Font = MakeFont();
        m_Style.font = m_Font != nullptr ? m_Font->GetInstanceID() : 0;
        m_Style.alignment = 3;
        m_Contents.resize(kLabels);
        for (int i = 0; i < kLabels; ++i)
        {
            const std::string number = std::to_string(i);
            m_Contents[size_t(i)].text = u"Label " + std::u16string(number.begin(), number.end());
        }
        // One repaint makes every entry; the rest are hits.
        Repaint();
        m_Text = GetITextRendering();
        for (int i = 0; i < kLabels; ++i)
            m_Reference.emplace(m_Contents[size_t(i)].text, GetGenerator(i));
    }

    // Each repaint is one frame of the device, whose dynamic vertex buffer starts over with it.
    void BeginFrame() { m_Device.BeginFrame(); }
    void EndFrame()
    {
        m_Device.EndFrame();
        m_Device.EndDynamicVBOFrame(++m_Frame);
    }

    bool Ready() const { return m_Font != nullptr && m_Text != nullptr; }

    void Repaint()
    {
        GUIDisplayState& display = *GetGUIDisplayState(0);
        InputEvent repaint(0);
        repaint.type = kGUIEventRepaint;
        display.SetEvent(repaint);
        PushCurrentGUIDisplay(0);
        display.clipStack.BeginClip(display.GetEvent());
        for (int i = 0; i < kLabels; ++i)
            DoGUILabel(display, LabelRect(i), m_Contents[size_t(i)], m_Style);
        display.clipStack.EndClip(display.GetEvent());
        PopCurrentGUIDisplay();
    }

    // The same labels' meshes from a plain map, drawn by the same text drawing at the same place.
    void DrawFromMap()
    {
        const GUIStyleDrawHooks hooks = GetGUIStyleDeviceDrawHooks();
        for (int i = 0; i < kLabels; ++i)
        {
            auto found = m_Reference.find(m_Contents[size_t(i)].text);
            if (found != m_Reference.end() && found->second != nullptr)
                hooks.drawText(*found->second, LabelRect(i), m_Font, ColorRGBA(0, 0, 0, 1));
        }
    }

private:
    CachedTextMesh* GetGenerator(int i)
    {
        const std::u16string& text = m_Contents[size_t(i)].text;
        return m_Text->GetTextMeshGenerator(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()),
                                            m_Font, m_Style.alignment, 3, true, true,
                                            PackedColorRGBA(0, 0, 0, 255), 0, 0.0f, 16.0f, 1.0f, 1.0f, 0);
    }

    TextRendering::Font* MakeFont()
    {
        return MakeDynamicFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, m_Scope.MakeTexture(),
                                       "DejaVu Sans");
    }

    struct Statics
    {
        Statics() { RegisterRuntimeInitializeAndCleanup::ExecuteInitializations(); }
    };
    Statics m_Statics;
    GfxDeviceNull m_Device;
    uint32_t m_Frame = 0;
    MaterialTestScope m_Scope;
    TextRendering::Font* m_Font = nullptr;
    TextRendering::ITextRendering* m_Text = nullptr;
    GUIStyle m_Style;
    std::vector<NativeGUIContent> m_Contents;
    std::unordered_map<std::u16string, CachedTextMesh*> m_Reference;
};

LabelWorld& World()
{
    // Kept to the end of the process: the benchmarks share it.
    static LabelWorld* world = new LabelWorld();
    return *world;
}

void BM_RepaintLabelsThroughTheCache(benchmark::State& state)
{
    LabelWorld& world = World();
    if (!world.Ready())
        return state.SkipWithError("DejaVu Sans is not installed");
    for (auto _ : state)
    {
        world.BeginFrame();
        world.Repaint();
        world.EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_RepaintLabelsThroughTheCache);

void BM_RepaintLabelsFromAMap(benchmark::State& state)
{
    LabelWorld& world = World();
    if (!world.Ready())
        return state.SkipWithError("DejaVu Sans is not installed");
    for (auto _ : state)
    {
        world.BeginFrame();
        world.DrawFromMap();
        world.EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_RepaintLabelsFromAMap);
} // namespace
