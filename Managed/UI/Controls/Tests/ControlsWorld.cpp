#include <gtest/gtest.h>

#include "Managed/UI/Controls/Tests/ControlsWorld.h"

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

namespace UITest
{
namespace
{
const float kFrameTime = 1.0f / 30.0f;

void RegisterControlsClasses()
{
    RegisterCanvasGroupClass();
}
} // namespace

KestromClass* ControlQuad::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ControlQuad>(UIImage(), "UITest", "ControlQuad", ManagedClassOf<MaskableGraphic>())
            .Done();
    return s_Class;
}

ControlsWorld::ControlsWorld() : GraphicWorld(&RegisterControlsClasses) {}

void ControlsWorld::SetUp()
{
    ::UI::CreateCanvasManager();
    GraphicWorld::SetUp();
    // The canvas classes' image joins the engine's, so native groups get managed wrappers.
    OrvixEngine::CanvasGroup::ManagedClass();
    m_Manager->m_AssemblyNames.push_back(core::string(kUIModuleImage));
    m_Manager->LoadAssemblies();
    m_Manager->BuildNativeTypeTables();
    RegisterCanvasInternalCalls();
    RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
    m_Clock.Start(kFrameTime);
}

void ControlsWorld::TearDown()
{
    m_Clock.Stop();
    // The system list is the package's static: what this world enabled is gone.
    EventSystem::EventSystems()->Clear();
    EventSystem::set_current(nullptr);
    GraphicWorld::TearDown();
    ::UI::DestroyCanvasManager();
}

void ControlsWorld::AddCanvasGroup(GameObject* holder, bool interactable, bool ignoreParentGroups)
{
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
    Frame(++m_Frame);
}

void ControlsWorld::SettleFades()
{
    for (int32_t i = 0; i < 6; ++i)
        AdvanceFrame();
}

Color ControlsWorld::RendererColor(Selectable* control)
{
    return Renderer(control->get_targetGraphic()).color;
}
} // namespace UITest
