// The event records as scripts see them: the types their references name, their text forms and
// those of the event system and its modules, and the components the modules and the physics
// raycasters bring with them.
#include <gtest/gtest.h>

#include <string>

#include "Managed/UI/EventSystems/PhysicsRaycaster.h"
#include "Managed/UI/EventSystems/Tests/UIWorld.h"
#include "Managed/UI/EventSystems/TouchInputModule.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace UITest
{
namespace
{
using OrvixEngine::AttributeHelperEngine;
using OrvixEngine::TypeOf;

const KestromField* FieldNamed(const KestromClass* klass, const char* name)
{
    for (const KestromField* field : klass->fields)
        if (field->name == name)
            return field;
    return nullptr;
}

const KestromMethod* MethodNamed(const KestromClass* klass, const char* name)
{
    for (const KestromMethod* method : klass->methods)
        if (method->name == name)
            return method;
    return nullptr;
}

std::string Text(KestromString* text)
{
    return KestromStringToUTF8(text);
}

typedef UIWorld EventRecordTest;

// The references name the classes themselves, each record one and fully defined: the event
// system's own record lists its fields, the raycaster's its virtual calls.
TEST_F(EventRecordTest, ReferencesNameTheEventSystemTheModuleAndTheRaycaster)
{
    const KestromField* system = FieldNamed(UIEventData::ManagedClass(), "m_EventSystem");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->type->klass, EventSystem::ManagedClass());
    const KestromMethod* module = MethodNamed(UIEventData::ManagedClass(), "get_activeInputModule");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->returnType->klass, InputModuleBase::ManagedClass());
    const KestromField* raycaster = FieldNamed(RaycastResult::ManagedClass(), "raycaster");
    ASSERT_NE(raycaster, nullptr);
    EXPECT_EQ(raycaster->type->klass, RaycasterBase::ManagedClass());

    EXPECT_NE(FieldNamed(EventSystem::ManagedClass(), "m_SharedEventData"), nullptr);
    EXPECT_NE(MethodNamed(RaycasterBase::ManagedClass(), "get_sortOrderPriority"), nullptr);
    EXPECT_NE(FieldNamed(InputModuleBase::ManagedClass(), "m_RaycastCache"), nullptr);
    // Derived records start after the whole parent.
    EXPECT_EQ(PointerEventInfo::ManagedClass()->parent, UIEventData::ManagedClass());
    EXPECT_GE(FieldNamed(PointerEventInfo::ManagedClass(), "m_EnteredObject")->offset,
              UIEventData::ManagedClass()->instanceSize);

    // Through the record: the system a record was made for, and its active module.
    EventSystem* eventSystem = NewEventSystem();
    RunFrame();
    UIEventData* data = UIEventData::New(eventSystem);
    EXPECT_EQ(data->get_eventSystem(), eventSystem);
    EXPECT_EQ(data->get_activeInputModule(), static_cast<InputModuleBase*>(m_Module));
}

// The labels are this package's own wording (no published reference gives them); the order of the
// values and the line structure are as documented, the values' texts those of the API.
TEST_F(EventRecordTest, TextFormsListTheirValuesInOrder)
{
    RaycastResult cleared{};
    cleared.Clear();
    EXPECT_EQ(Text(cleared.ToString()), "") << "not valid: no raycaster, no object";

    GameObject* target = NewObject("Target");
    ListRaycaster* raycaster = NewRaycaster({target});
    RaycastResult hit{};
    hit.Clear();
    hit.m_GameObject = target;
    hit.raycaster = raycaster;
    hit.distance = 2.5f;
    hit.index = 1.0f;
    hit.depth = 3;
    hit.sortingLayer = 7;
    hit.sortingOrder = -2;
    hit.worldPosition = Vector3{1.0f, 2.0f, 3.0f};
    hit.screenPosition = Vector2{10.0f, 20.0f};
    const std::string targetText = Text(static_cast<Object*>(target)->ToString());
    const std::string raycasterText =
        "Object: " + Text(static_cast<Object*>(raycaster->get_gameObject())->ToString()) +
        ", camera: , sort order priority: -2147483648, render order priority: -2147483648";
    EXPECT_EQ(Text(raycaster->ToString()), raycasterText);
    const std::string hitText = "Object: " + targetText + "\nRaycaster: " + raycasterText +
                                "\nDistance: 2.5\nIndex: 1\nDepth: 3\nWorld normal: (0.0, 1.0, 0.0)\n"
                                "World position: (1.0, 2.0, 3.0)\nScreen position: (10.0, 20.0)\n"
                                "Sort order priority: -2147483648\nRender order priority: -2147483648\n"
                                "Sorting layer: 7\nSorting order: -2\n";
    EXPECT_EQ(Text(hit.ToString()), hitText);

    PointerEventInfo* fresh = PointerEventInfo::New(nullptr);
    EXPECT_EQ(Text(fresh->ToString()), "Position: (0.0, 0.0)\nDelta: (0.0, 0.0)\nCan click: False\nEntered: \n"
                                       "Pressed: \nLast pressed: \nDrag target: \nDrag threshold applies: True\n"
                                       "Current hit:\nPress hit:\n")
        << "null objects and invalid hits write nothing";

    PointerEventInfo* pressed = PointerEventInfo::New(nullptr);
    pressed->m_Position = Vector2{12.0f, 8.5f};
    pressed->m_Delta = Vector2{-1.0f, 0.5f};
    pressed->m_CanClick = true;
    pressed->m_EnteredObject = target;
    pressed->set_pressedObject(target);
    pressed->m_DragObject = target;
    pressed->m_ApplyDragThreshold = false;
    pressed->m_PointerPressRaycast = hit;
    EXPECT_EQ(Text(pressed->ToString()),
              "Position: (12.0, 8.5)\nDelta: (-1.0, 0.5)\nCan click: True\nEntered: " + targetText +
                  "\nPressed: " + targetText + "\nLast pressed: \nDrag target: " + targetText +
                  "\nDrag threshold applies: False\nCurrent hit:\nPress hit:\n" + hitText);
}

// The event system's text: its selection, two empty lines and the active module's text, which
// lists each pointer record under its id (the touch module writes the dictionary's pairs). Labels
// are this package's own wording; no published reference gives them.
TEST_F(EventRecordTest, TheEventSystemAndItsModulesDescribeTheirState)
{
    EventSystem* eventSystem = NewEventSystem();
    EXPECT_EQ(Text(eventSystem->ToString()), "Selected: \n\n\nNo input module\n");

    RunFrame();
    ScriptedInput::Touches() = {MakeTouch(0, 10, 20, 4)};
    RunFrame();
    PointerEventInfo* touch = m_Module->GetLastPointerEventData(4);
    ASSERT_NE(touch, nullptr);
    GameObject* selected = NewObject("Selected");
    eventSystem->SetSelection(selected);
    EXPECT_EQ(Text(eventSystem->ToString()),
              "Selected: " + Text(static_cast<Object*>(selected)->ToString()) +
                  "\n\n\nPointer input module: OrvixEngine.EventSystems.StandaloneInputModule\nPointer: 4\n" +
                  Text(touch->ToString()) + "\n");

    auto* touchModule = Add<TouchInputModule>(NewObject("Touch"));
    touchModule->set_inputOverride(Add<ScriptedInput>(touchModule->get_gameObject()));
    EXPECT_EQ(Text(touchModule->ToString()), "Touch input module\n");
    PointerEventInfo* record = nullptr;
    ASSERT_TRUE(touchModule->GetPointerData(3, &record, true));
    EXPECT_EQ(Text(touchModule->ToString()), "Touch input module\n[3, " + Text(record->ToString()) + "]\n");
}

// A module needs the event system of its object: adding one brings it. The physics raycasters
// declare their camera.
TEST_F(EventRecordTest, ModulesBringTheirEventSystemAndRaycastersDeclareTheirCamera)
{
    GameObject* holder = NewObject("Input");
    ASSERT_NE(holder->AddComponent<StandaloneInputModule>(), nullptr);
    EXPECT_NE(holder->GetComponent<EventSystem>(), nullptr);

    for (ManagedSystemType* raycaster : {TypeOf<PhysicsRaycaster>(), TypeOf<Physics2DRaycaster>()})
    {
        ManagedArray<ManagedSystemType*>* required = AttributeHelperEngine::GetRequiredComponents(raycaster);
        ASSERT_NE(required, nullptr);
        ASSERT_GE(required->Length(), 1u);
        EXPECT_EQ(required->Elements()[0], TypeOf<Camera>());
    }
}
} // namespace
} // namespace UITest
