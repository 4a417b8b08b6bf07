// The label update of a focused one-line input field holding a 4,000-character value, the caret at
// its end, beside the text generator's populate of the same value and settings plus a plain C++
// walk of the laid-out widths from the caret leftwards (the units that fit the rectangle) and the
// copy of that range into the label. Both lay out through the same stand-in of the generator's
// layout calls (EditLayoutStandIn.h: 10 units a character); both take two values in turn, so each
// run lays its value out anew (as after an edit) rather than reach the generator's cached run.
// What is compared is the field's own work around the layout: its text handling, the visible
// range, the caret's restart and the label's assignment.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "Managed/UI/Graphics/Tests/CanvasStandIns.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/InputField/Tests/EditLayoutStandIn.h"
#include "Managed/UI/Text/Tests/TextLayoutStandIn.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Modules/UI/Bindings/CanvasBindings.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine::UI;
const int kValueLength = 4000;

// Rect transforms, the time manager the caret's blink reads and the canvas groups a selectable asks.
void RegisterFieldWorldClasses()
{
    RegisterRectTransformClass();
    RegisterTimeManagerClass();
    RegisterCanvasGroupClass();
}

// What the field asks of the engine's event and input calls, which this program has no module for:
// its scratch event lives without a native side, and no composition is under way.
void FieldEventInit(OrvixEngine::Event*, int32_t) {}
void FieldEventCleanup(OrvixEngine::Event*) {}
KestromString* FieldNoComposition()
{
    return NewText(u"");
}

void RegisterFieldStandIns()
{
    UITest::InputFieldNatives::RegisterStandInCall("OrvixEngine.Event::Init", &FieldEventInit);
    UITest::InputFieldNatives::RegisterStandInCall("OrvixEngine.Event::Cleanup", &FieldEventCleanup);
    UITest::InputFieldNatives::RegisterStandInCall("OrvixEngine.Input::get_compositionString", &FieldNoComposition);
    UITest::InputFieldNatives::RegisterEditLayoutStandIns();
    InternalCallSlot::ForgetAllResolved();
}

struct FieldWorld : CoreApiWorld
{
    Text* label = nullptr;
    InputField* field = nullptr;

    ::GameObject* NewRectGameObject(const char* name, Vector2f size)
    {
        ::GameObject* native = NewGameObject(name);
        auto* rect = static_cast<::UI::RectTransform*>(::Object::Produce(::UI::RectTransform::GetClassTypeRecord(),
                                                                         ::UI::RectTransform::GetClassTypeRecord(), 0,
                                                                         kMemBaseObject, kCreateObjectDefault));
        rect->SetDefaultValues();
        rect->SetSizeDelta(size);
        native->AddComponentInternal(rect);
        return native;
    }

    FieldWorld()
    {
        ::UI::CreateCanvasManager();
        StartWithEngineClasses(kUIImage, &RegisterFieldWorldClasses);
        OrvixEngine::CanvasGroup::ManagedClass();
        m_Manager->m_AssemblyNames.push_back(core::string(kUIModuleImage));
        m_Manager->LoadAssemblies();
        m_Manager->BuildNativeTypeTables();
        RegisterCanvasInternalCalls();
        UITest::RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
        UITest::RegisterTextStandIns();
        RegisterFieldStandIns();
        ::GameObject* labelObject = NewRectGameObject("Text", Vector2f(200.0f, 20.0f));
        label = static_cast<Text*>(
            GetOrCreateScriptingWrapper(static_cast<::Object*>(AddScript(*labelObject, Text::ManagedClass()))));
        label->m_CanvasRenderer = UITest::NewStandInRenderer();
        label->set_font(UITest::NewStandInFont(true, 0));
        ::GameObject* fieldObject = NewRectGameObject("Input Field", Vector2f(200.0f, 20.0f));
        field = static_cast<InputField*>(
            GetOrCreateScriptingWrapper(static_cast<::Object*>(AddScript(*fieldObject, InputField::ManagedClass()))));
        field->set_textDisplay(label);
        field->m_Value = KestromStringFromUTF8(std::string(kValueLength, 'a').c_str());
        field->m_Focused = true;
        field->m_AnchorIndex = field->m_FocusIndex = kValueLength;
        field->ForceLabelUpdate();
    }
    // The value with its last character changed.
    KestromString* OtherValue() const
    {
        std::string other(kValueLength, 'a');
        other.back() = 'b';
        return KestromStringFromUTF8(other.c_str());
    }
    ~FieldWorld()
    {
        field->m_Focused = false;
        label->set_enabled(false);
        UITest::ResetPackageStatics();
        KestromCollect();
        StopWithEngineClasses();
        UITest::ClearCanvasStandIns();
        UITest::InputFieldNatives::EditLayouts().clear();
        ::UI::DestroyCanvasManager();
    }
};

void BM_InputFieldLabelUpdateOf4000Characters(benchmark::State& state)
{
    FieldWorld world;
    // Two values of the same length, taken in turn: each update lays its value out anew, as after an edit.
    KestromString* values[2] = {world.field->m_Value, world.OtherValue()};
    int32_t turn = 0;
    for (auto _ : state)
    {
        world.field->m_Value = values[turn ^= 1];
        world.field->ForceLabelUpdate();
    }
    const int32_t shown = world.field->m_VisibleEnd - world.field->m_VisibleStart;
    if (world.field->m_VisibleEnd != kValueLength || shown <= 0 || shown >= kValueLength)
        state.SkipWithError("the label does not show the value's tail");
    state.SetItemsProcessed(int64_t(state.iterations()) * kValueLength);
}
BENCHMARK(BM_InputFieldLabelUpdateOf4000Characters)->Unit(benchmark::kMicrosecond);

void BM_GeneratorPopulateAndPlainVisibleRangeOf4000Characters(benchmark::State& state)
{
    FieldWorld world;
    Text* label = world.label;
    const OrvixEngine::Rect rect = label->get_rectTransform()->get_rect();
    OrvixEngine::TextGenerationSettings settings =
        label->GetGenerationSettings(OrvixEngine::Vector2{rect.m_Width, rect.m_Height});
    settings.generateOutOfBounds = true;
    OrvixEngine::TextGenerator* generator = OrvixEngine::TextGenerator::New();
    const std::u16string value(kValueLength, u'a');
    KestromString* values[2] = {world.field->m_Value, world.OtherValue()};
    int32_t turn = 0;
    OrvixEngine::GameObject* context = world.field->get_gameObject();
    int32_t start = 0;
    std::u16string shown;
    for (auto _ : state)
    {
        generator->PopulateWithErrors(values[turn ^= 1], settings, context);
        ManagedValueList<OrvixEngine::UICharInfo>* characters = generator->get_characters();
        const OrvixEngine::UICharInfo* widths = characters->_items->Elements();
        const float width = generator->get_rectExtents().m_Width;
        float used = 0.0f;
        start = kValueLength;
        for (int32_t i = std::min(kValueLength, characters->get_Count()) - 1; i >= 0; --i)
        {
            if (used + widths[i].charWidth > width)
                break;
            used += widths[i].charWidth;
            start = i;
        }
        shown.assign(value, size_t(start), size_t(kValueLength - start));
        label->set_text(NewText(shown));
        benchmark::DoNotOptimize(shown.data());
    }
    if (start <= 0 || start >= kValueLength)
        state.SkipWithError("the walk does not keep the value's tail");
    state.SetItemsProcessed(int64_t(state.iterations()) * kValueLength);
}
BENCHMARK(BM_GeneratorPopulateAndPlainVisibleRangeOf4000Characters)->Unit(benchmark::kMicrosecond);
} // namespace
