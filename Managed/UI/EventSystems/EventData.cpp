/*
 * Defines the records that carry input through the event system, and registers them with the
 * managed runtime. UIEventRecord is the abstract base; UIEventData adds the event system and
 * forwards selection to it, and the move and pointer records extend that. A pointer record holds
 * two raycast results, one for the current hit and one for the press, and takes its cameras from
 * them. Records are made through New, which allocates the managed object and then calls Construct,
 * so a derived record has to chain to the base Construct.
 */
#include "Managed/UI/EventSystems/EventData.h"

#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/EventSystems/InputModuleBase.h"
#include "Managed/UI/EventSystems/RaycasterBase.h"
#include "Managed/UI/EventSystems/TextForm.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
namespace
{
const char* const kNamespace = "OrvixEngine.EventSystems";
const uint32_t kPrivate = 0x1;

// Null when the hit has no raycaster or its raycaster has been destroyed, so callers can ask about
// a pointer that is over nothing. Otherwise the raycaster decides, and its answer may differ by
// type through the virtual call.
Camera* CameraOf(const RaycastResult& hit)
{
    if (!Object::op_Implicit(hit.raycaster))
        return nullptr;
    return hit.get_raycaster()->EventCameraVirtual();
}
} // namespace

KestromClass* MoveDirectionClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineEnum(UIImage(), kNamespace, "MoveDirection", KestromCorlib().int32Class);
        const char* names[] = {"Left", "Up", "Right", "Down", "None"};
        // The position in the array becomes the value: Left is 0, Up 1, Right 2, Down 3 and None
        // 4. Reordering the names would make managed code read native directions wrongly.
        for (int32_t i = 0; i < 5; ++i)
            KestromAddEnumValue(klass, names[i], i);
        return klass;
    }();
    return s_Class;
}

KestromClass* PointerButtonClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineEnum(UIImage(), kNamespace, "PointerButton", KestromCorlib().int32Class);
        const char* names[] = {"Left", "Right", "Middle"};
        // As with the directions, the array position is the value, so Left is 0, Right 1 and
        // Middle 2.
        for (int32_t i = 0; i < 3; ++i)
            KestromAddEnumValue(klass, names[i], i);
        return klass;
    }();
    return s_Class;
}

KestromClass* UIEventRecord::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<UIEventRecord>(UIImage(), kNamespace, "UIEventRecord", nullptr, kKestromClassAbstract)
            .Field<&UIEventRecord::m_Used>("m_Used", kPrivate)
            .Method<&UIEventRecord::Reset>("Reset", kKestromMethodVirtual)
            .Method<&UIEventRecord::Use>("Use", kKestromMethodVirtual)
            .Method<&UIEventRecord::get_used>("get_used", kKestromMethodVirtual)
            .Done();
    return s_Class;
}

// The event system, its modules and the raycasters declare their records (ManagedDeclaredRecord):
// these records name them without defining them, so neither side is defined over a half-defined
// one of the other.
KestromClass* UIEventData::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<UIEventData>(UIImage(), kNamespace, "UIEventData", ManagedClassOf<UIEventRecord>())
            .Field<&UIEventData::m_EventSystem>("m_EventSystem", kPrivate)
            .Method<&UIEventData::get_eventSystem>("get_eventSystem")
            .Method<&UIEventData::get_activeInputModule>("get_activeInputModule")
            .Method<&UIEventData::get_selectedObject>("get_selectedObject")
            .Method<&UIEventData::set_selectedObject>("set_selectedObject")
            .Done();
    return s_Class;
}

// The allocation takes the managed class and runs no C++ constructor, which is why Construct
// follows as a separate step.
UIEventData* UIEventData::New(EventSystem* eventSystem)
{
    auto* data = static_cast<UIEventData*>(KestromAllocateObject(ManagedClass()));
    data->Construct(eventSystem);
    return data;
}

void UIEventData::Construct(EventSystem* eventSystem)
{
    m_EventSystem = eventSystem;
}

EventSystem* UIEventData::get_eventSystem()
{
    return m_EventSystem;
}

InputModuleBase* UIEventData::get_activeInputModule()
{
    // A record may have been made without an event system. The check turns that into a managed
    // exception that scripts can catch, instead of a native null access.
    if (m_EventSystem == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return get_eventSystem()->get_activeInputModule();
}

GameObject* UIEventData::get_selectedObject()
{
    if (m_EventSystem == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return get_eventSystem()->get_selectedObject();
}

void UIEventData::set_selectedObject(GameObject* value)
{
    if (m_EventSystem == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // Passes this record along, so the selection change is made with the event that caused it.
    get_eventSystem()->SetSelection(value, this);
}

KestromClass* MoveEventInfo::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MoveEventInfo>(UIImage(), kNamespace, "MoveEventInfo", ManagedClassOf<UIEventData>())
            .Field<&MoveEventInfo::m_MoveVector>("m_MoveVector", kPrivate)
            .Field<&MoveEventInfo::m_MoveDirection>("m_MoveDirection", kPrivate)
            .Done();
    return s_Class;
}

MoveEventInfo* MoveEventInfo::New(EventSystem* eventSystem)
{
    auto* data = static_cast<MoveEventInfo*>(KestromAllocateObject(ManagedClass()));
    data->Construct(eventSystem);
    return data;
}

void MoveEventInfo::Construct(EventSystem* eventSystem)
{
    // The base part comes first, as a constructor chain would run it; without it the record would
    // have no event system.
    UIEventData::Construct(eventSystem);
    m_MoveVector = Vector2{0.0f, 0.0f};
    // Has to be set explicitly: a zeroed field would mean Left, not None.
    m_MoveDirection = MoveDirection::None;
}

KestromClass* RaycastResult::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RaycastResult>(UIImage(), kNamespace, "RaycastResult", nullptr, kKestromClassValueType)
            .Field<&RaycastResult::m_GameObject>("m_GameObject", kPrivate)
            .Field<&RaycastResult::raycaster>("raycaster")
            .Field<&RaycastResult::distance>("distance")
            .Field<&RaycastResult::index>("index")
            .Field<&RaycastResult::depth>("depth")
            .Field<&RaycastResult::sortingLayer>("sortingLayer")
            .Field<&RaycastResult::sortingOrder>("sortingOrder")
            .Field<&RaycastResult::worldPosition>("worldPosition")
            .Field<&RaycastResult::worldNormal>("worldNormal")
            .Field<&RaycastResult::screenPosition>("screenPosition")
            .Method<&RaycastResult::get_gameObject>("get_gameObject")
            .Method<&RaycastResult::set_gameObject>("set_gameObject")
            .Method<&RaycastResult::get_isValid>("get_isValid")
            .Method<&RaycastResult::Clear>("Clear")
            .Method<&RaycastResult::ToString>("ToString")
            .Done();
    return s_Class;
}

// Both the raycaster and the object must still exist. A result can turn invalid without being
// touched, when either of them is destroyed.
bool RaycastResult::get_isValid() const
{
    return Object::op_Implicit(raycaster) && Object::op_Implicit(m_GameObject);
}

void RaycastResult::Clear()
{
    *this = RaycastResult{};
    // The one field that does not go back to its default: a cleared result has a normal pointing
    // up rather than one of zero length.
    worldNormal = Vector3{0.0f, 1.0f, 0.0f};
}

KestromString* RaycastResult::ToString() const
{
    // An invalid result gives an empty text. The early return also guards the lines below, which
    // call the raycaster directly.
    if (!get_isValid())
        return TextForm().Done();
    return TextForm()
        .Line("Object: ", static_cast<Object*>(m_GameObject))
        .Text("Raycaster: ")
        .Text(raycaster->ToString())
        .NewLine()
        .Line("Distance: ", distance)
        .Line("Index: ", index)
        .Line("Depth: ", depth)
        .Line("World normal: ", worldNormal)
        .Line("World position: ", worldPosition)
        .Line("Screen position: ", screenPosition)
        .Line("Sort order priority: ", raycaster->SortOrderPriorityVirtual())
        .Line("Render order priority: ", raycaster->RenderOrderPriorityVirtual())
        .Line("Sorting layer: ", sortingLayer)
        .Line("Sorting order: ", sortingOrder)
        .Done();
}

KestromClass* PointerEventInfo::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PointerEventInfo>(UIImage(), kNamespace, "PointerEventInfo",
                                                 ManagedClassOf<UIEventData>())
            .Field<&PointerEventInfo::m_EnteredObject>("m_EnteredObject", kPrivate)
            .Field<&PointerEventInfo::m_PressedObject>("m_PressedObject", kPrivate)
            .Field<&PointerEventInfo::m_LastPressedObject>("m_LastPressedObject", kPrivate)
            .Field<&PointerEventInfo::m_RawPressedObject>("m_RawPressedObject", kPrivate)
            .Field<&PointerEventInfo::m_DragObject>("m_DragObject", kPrivate)
            .Field<&PointerEventInfo::m_PointerCurrentRaycast>("m_PointerCurrentRaycast", kPrivate)
            .Field<&PointerEventInfo::m_PointerPressRaycast>("m_PointerPressRaycast", kPrivate)
            .Field<&PointerEventInfo::hoveredObjects>("hoveredObjects")
            .Field<&PointerEventInfo::m_CanClick>("m_CanClick", kPrivate)
            .Field<&PointerEventInfo::m_PointerId>("m_PointerId", kPrivate)
            .Field<&PointerEventInfo::m_Position>("m_Position", kPrivate)
            .Field<&PointerEventInfo::m_Delta>("m_Delta", kPrivate)
            .Field<&PointerEventInfo::m_PressPosition>("m_PressPosition", kPrivate)
            .Field<&PointerEventInfo::m_WorldPosition>("m_WorldPosition", kPrivate)
            .Field<&PointerEventInfo::m_WorldNormal>("m_WorldNormal", kPrivate)
            .Field<&PointerEventInfo::m_LastClickTime>("m_LastClickTime", kPrivate)
            .Field<&PointerEventInfo::m_ClickCount>("m_ClickCount", kPrivate)
            .Field<&PointerEventInfo::m_ScrollDelta>("m_ScrollDelta", kPrivate)
            .Field<&PointerEventInfo::m_ApplyDragThreshold>("m_ApplyDragThreshold", kPrivate)
            .Field<&PointerEventInfo::m_IsDragging>("m_IsDragging", kPrivate)
            .Field<&PointerEventInfo::m_Button>("m_Button", kPrivate)
            .Method<&PointerEventInfo::get_pressedObject>("get_pressedObject")
            .Method<&PointerEventInfo::set_pressedObject>("set_pressedObject")
            .Method<&PointerEventInfo::IsMoving>("IsMoving")
            .Method<&PointerEventInfo::IsScrolling>("IsScrolling")
            .Method<&PointerEventInfo::get_enteredCamera>("get_enteredCamera")
            .Method<&PointerEventInfo::get_pressCamera>("get_pressCamera")
            .Method<&PointerEventInfo::ToString>("ToString")
            .Done();
    return s_Class;
}

// Hides the base New, so that the object is allocated with the pointer record's own class and size
// before Construct fills it.
PointerEventInfo* PointerEventInfo::New(EventSystem* eventSystem)
{
    auto* data = static_cast<PointerEventInfo*>(KestromAllocateObject(ManagedClass()));
    data->Construct(eventSystem);
    return data;
}

void PointerEventInfo::Construct(EventSystem* eventSystem)
{
    UIEventData::Construct(eventSystem);
    // Each record gets its own list, ready for objects to be added; without this the field would
    // hold no list at all.
    hoveredObjects = ManagedList<GameObject>::New();
    m_PointerId = -1;
    // The defaults that are not zero need setting here, this one and the pointer id. Fields not
    // named in this method keep what the allocation left in them.
    m_ApplyDragThreshold = true;
    m_Button = PointerButton::Left;
}

// Moves the old object into m_LastPressedObject, but just on a real change. Setting A, then null,
// then B leaves the last object as null, then A, then null again. Setting the same object twice
// keeps the last one, which would otherwise be overwritten with the current object.
void PointerEventInfo::set_pressedObject(GameObject* value)
{
    if (Object::op_Equality(m_PressedObject, value))
        return;
    m_LastPressedObject = m_PressedObject;
    m_PressedObject = value;
}

// Taken from the current hit and not from m_EnteredObject, so it changes as soon as that hit does
// and is null over nothing.
Camera* PointerEventInfo::get_enteredCamera()
{
    return CameraOf(m_PointerCurrentRaycast);
}

// Taken from the hit stored for the press, so it does not depend on where the pointer has moved
// since.
Camera* PointerEventInfo::get_pressCamera()
{
    return CameraOf(m_PointerPressRaycast);
}

KestromString* PointerEventInfo::ToString()
{
    // The two hits come last under their own headings. An invalid hit adds no text, so its heading
    // is then followed by nothing of its own.
    return TextForm()
        .Line("Position: ", m_Position)
        .Line("Delta: ", m_Delta)
        .Line("Can click: ", m_CanClick)
        .Line("Entered: ", static_cast<Object*>(m_EnteredObject))
        .Line("Pressed: ", static_cast<Object*>(m_PressedObject))
        .Line("Last pressed: ", static_cast<Object*>(m_LastPressedObject))
        .Line("Drag target: ", static_cast<Object*>(m_DragObject))
        .Line("Drag threshold applies: ", m_ApplyDragThreshold)
        .Text("Current hit:")
        .NewLine()
        .Text(m_PointerCurrentRaycast.ToString())
        .Text("Press hit:")
        .NewLine()
        .Text(m_PointerPressRaycast.ToString())
        .Done();
}

namespace
{
// Defines the classes when the image is set up, so that scripts can find them by name before
// native code first uses one. Base records come before derived ones, and RaycastResult before the
// pointer record that contains it. Later calls return the class already built.
const KestromImageRegistrar s_EventDataRegistrar(
    []
    {
        MoveDirectionClass();
        PointerButtonClass();
        UIEventRecord::ManagedClass();
        UIEventData::ManagedClass();
        MoveEventInfo::ManagedClass();
        RaycastResult::ManagedClass();
        PointerEventInfo::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::EventSystems
