/*
 * Sets up the world the control tests run in and records what the controls report. SetUp brings up
 * the canvas manager, the graphics' world, the managed image and the clock in that order, and
 * TearDown undoes them from the clock back to the canvas manager. Listeners and recording controls
 * write to one static list of lines, so a test can compare the order of events from different
 * sources. Time moves only when a test calls AdvanceFrame or SettleFades.
 */
#include <gtest/gtest.h>

#include "Managed/UI/Controls/Tests/ControlsWorld.h"

#include <cstdio>
#include <string>

#include "Managed/UI/UIImage.h"
#include "Modules/UI/Bindings/CanvasBindings.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace UITest
{
namespace
{
const float kFrameTime = 1.0f / 30.0f;

// Handed to GraphicWorld as a function pointer in the constructor, so the base decides when it
// runs.
void RegisterControlsClasses()
{
    RegisterCanvasGroupClass();
}
} // namespace

KestromClass* ControlQuad::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ControlQuad>(UIImage(), "UITest", "ControlQuad", ManagedClassOf<MaskableGraphic>())
            .Field<&ControlQuad::m_AlphaFades>("m_AlphaFades")
            .Method<&ControlQuad::FadeAlphaTo>("FadeAlphaTo", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

KestromClass* ControlListener::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ControlListener>(UIImage(), "UITest", "ControlListener", nullptr)
            .Field<&ControlListener::m_DisableOnClick>("m_DisableOnClick")
            .Field<&ControlListener::m_Tag>("m_Tag")
            .Method<&ControlListener::OnClick>("OnClick")
            .Method<&ControlListener::OnBool>("OnBool")
            .Method<&ControlListener::OnFloat>("OnFloat")
            .Done();
    return s_Class;
}

ControlListener* ControlListener::New()
{
    return static_cast<ControlListener*>(KestromAllocateObject(ManagedClass()));
}

// The list outlives each test, which is why SetUp clears it. Every listener shares it, and m_Tag
// tells them apart.
std::vector<std::string>& ControlListener::Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

namespace
{
// A tag of 2 turns "bool:0" into "2:bool:0"; a tag of 0 leaves the line as it is.
std::string Tagged(int32_t tag, const std::string& line)
{
    return tag == 0 ? line : std::to_string(tag) + ":" + line;
}
} // namespace

void ControlListener::OnClick()
{
    // The line is recorded before the control is disabled, so "click" comes ahead of any look the
    // disabling causes.
    Heard().push_back(Tagged(m_Tag, "click"));
    if (m_DisableOnClick != nullptr)
        m_DisableOnClick->set_interactable(false);
}

void ControlListener::OnBool(bool value)
{
    Heard().push_back(Tagged(m_Tag, value ? "bool:1" : "bool:0"));
}

void ControlListener::OnFloat(float value)
{
    char text[32];
    // %g drops trailing zeros and keeps six significant digits: 0.25 gives "float:0.25" and 1
    // gives "float:1". The longest result fits well within the 32 characters.
    std::snprintf(text, sizeof text, "float:%g", double(value));
    Heard().push_back(Tagged(m_Tag, text));
}

ControlsWorld::ControlsWorld() : GraphicWorld(&RegisterControlsClasses) {}

void ControlsWorld::SetUp()
{
    ::UI::CreateCanvasManager();
    GraphicWorld::SetUp();
    // The canvas classes' image joins the engine's, so native groups get managed wrappers.
    OrvixEngine::CanvasGroup::ManagedClass();
    // The name has to be in the list before LoadAssemblies runs, and the type tables are built
    // after the load.
    m_Manager->m_AssemblyNames.push_back(core::string(kUIModuleImage));
    m_Manager->LoadAssemblies();
    m_Manager->BuildNativeTypeTables();
    RegisterCanvasInternalCalls();
    RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
    m_Clock.Start(kFrameTime);
    ControlListener::Heard().clear();
}

void ControlsWorld::TearDown()
{
    m_Clock.Stop();
    // The system list is the package's static: what this world enabled is gone.
    EventSystem::EventSystems()->Clear();
    // The current event system is static too; left set, it would carry over into the next test.
    EventSystem::set_current(nullptr);
    GraphicWorld::TearDown();
    ::UI::DestroyCanvasManager();
}

void ControlsWorld::AddCanvasGroup(GameObject* holder, bool interactable, bool ignoreParentGroups)
{
    // The component is added to the native object behind the managed holder, and both flags are
    // written straight to the native fields.
    auto* group = static_cast<::UI::CanvasGroup*>(AddComponent(*static_cast<::GameObject*>(holder->GetNativePointer()),
                                                               ::UI::CanvasGroup::GetClassTypeRecord(), nullptr));
    group->m_Interactable = interactable;
    group->m_IgnoreParentGroups = ignoreParentGroups;
}

EventSystem* ControlsWorld::NewEventSystem()
{
    return Add<EventSystem>(NewRectObject("EventSystem"));
}

PointerEventInfo* ControlsWorld::NewPointer(PointerButton button)
{
    // The pointer belongs to whichever event system is current at the call, so a test that needs
    // one creates it first.
    PointerEventInfo* pointer = PointerEventInfo::New(EventSystem::get_current());
    pointer->m_Button = button;
    return pointer;
}

MoveEventInfo* ControlsWorld::NewMove(MoveDirection direction)
{
    MoveEventInfo* move = MoveEventInfo::New(EventSystem::get_current());
    move->m_MoveDirection = direction;
    return move;
}

void ControlsWorld::Destroy(OrvixEngine::Object* object)
{
    DestroyObjectImmediate(static_cast<::Object*>(object->GetNativePointer()), true);
}

void ControlsWorld::AdvanceFrame()
{
    m_Clock.Advance(kFrameTime);
    // The clock moves first, so the frame already sees the new time. The counter is raised before
    // use, so the first frame is 1.
    Frame(++m_Frame);
}

void ControlsWorld::SettleFades()
{
    // Six frames of 1/30 s are 0.2 s, twice the default fade.
    for (int32_t i = 0; i < 6; ++i)
        AdvanceFrame();
}

Color ControlsWorld::RendererColor(Selectable* control)
{
    // Reads the colour held by the target graphic's renderer, not the graphic's own colour
    // property.
    return Renderer(control->get_targetGraphic()).color;
}
} // namespace UITest
