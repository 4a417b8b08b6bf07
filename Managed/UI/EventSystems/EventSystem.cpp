/*
 * Keeps one static list of enabled systems and lets the one at its front do the work of Update.
 * OnEnable appends to that list and OnDisable removes from it, so the order of enabling decides
 * who leads until set_current moves another system to the front. Modules enter m_InputModules
 * through RefreshModules, which InputModuleBase calls when a module is enabled or disabled; Update
 * then ticks them, chooses one and lets it process. RaycastAll and SetSelection stand beside that
 * path: one gathers hits and sorts them with CompareRaycastResults, the other sends deselect and
 * select messages under the m_IsSelecting guard.
 */
#include "Managed/UI/EventSystems/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Managed/UI/EventSystems/EventDispatch.h"
#include "Managed/UI/EventSystems/InputModuleBase.h"
#include "Managed/UI/EventSystems/RaycasterBase.h"
#include "Managed/UI/EventSystems/TextForm.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Shader.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::EventSystems
{
namespace
{
// Null until ManagedClass() has built the class and added the static field, so it is read only
// through EventSystems(), which builds the class first.
KestromField* s_EventSystems = nullptr;
const uint32_t kPrivate = 0x1;

// Larger values sort first: (5, 3) gives -1. The values are compared, not subtracted, because the
// int32 minimum used for a missing raycaster could overflow a difference.
int32_t CompareDescending(int32_t lhs, int32_t rhs)
{
    return rhs == lhs ? 0 : (rhs > lhs ? 1 : -1);
}

// Ascending, NaN before every number, equal infinities equal.
int32_t CompareAscending(float lhs, float rhs)
{
    const bool lhsNaN = std::isnan(lhs), rhsNaN = std::isnan(rhs);
    // Every ordered comparison with NaN is false, so without this branch NaN against 2 would give
    // 1 both ways round and the order would contradict itself.
    if (lhsNaN || rhsNaN)
        return lhsNaN == rhsNaN ? 0 : (lhsNaN ? -1 : 1);
    return lhs == rhs ? 0 : (lhs < rhs ? -1 : 1);
}
} // namespace

// Creates the class object once, without members; ManagedClass() later fills in this same object.
// A record that names the system while ManagedClass() is still in its initializer can use this
// one, since re-entering the initializer of a local static is undefined in C++.
KestromClass* EventSystem::DeclaredClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<EventSystem>::Declare(
        UIImage(), "OrvixEngine.EventSystems", "EventSystem", ManagedClassOf<UIComponentBehaviour>());
    return s_Class;
}

KestromClass* EventSystem::ManagedClass()
{
    // SetSelection and IsPointerOverObject are overloaded, so a bare member pointer would be
    // ambiguous. These types pick the two-argument and the one-argument form, the ones registered
    // below.
    typedef void (EventSystem::*Select)(GameObject*, UIEventData*);
    typedef bool (EventSystem::*OverPointer)(int32_t);
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<EventSystem> definition(DeclaredClass());
        definition.Field<&EventSystem::m_InputModules>("m_InputModules", kPrivate)
            .Field<&EventSystem::m_ActiveInputModule>("m_ActiveInputModule", kPrivate)
            .Field<&EventSystem::m_InitialSelection>("m_InitialSelection")
            .Field<&EventSystem::m_NavigationEnabled>("m_NavigationEnabled")
            .Field<&EventSystem::m_DragThreshold>("m_DragThreshold")
            .Field<&EventSystem::m_SelectedObject>("m_SelectedObject", kPrivate)
            .Field<&EventSystem::m_HasFocus>("m_HasFocus", kPrivate)
            .Field<&EventSystem::m_IsSelecting>("m_IsSelecting", kPrivate)
            .Field<&EventSystem::m_SharedEventData>("m_SharedEventData", kPrivate)
            .Method<&EventSystem::Construct>(".ctor")
            .Method<&EventSystem::get_current>("get_current")
            .Method<&EventSystem::set_current>("set_current")
            .Method<&EventSystem::get_selectedObject>("get_selectedObject")
            .Method<&EventSystem::get_initialSelection>("get_initialSelection")
            .Method<&EventSystem::set_initialSelection>("set_initialSelection")
            .Method<&EventSystem::get_navigationEnabled>("get_navigationEnabled")
            .Method<&EventSystem::set_navigationEnabled>("set_navigationEnabled")
            .Method<&EventSystem::get_dragThresholdPixels>("get_dragThresholdPixels")
            .Method<&EventSystem::set_dragThresholdPixels>("set_dragThresholdPixels")
            .Method<&EventSystem::get_activeInputModule>("get_activeInputModule")
            .Method<&EventSystem::get_hasFocus>("get_hasFocus")
            .Method<&EventSystem::get_isSelecting>("get_isSelecting")
            .Method<&EventSystem::get_lastSelectedGameObject>("get_lastSelectedGameObject")
            .Method<&EventSystem::RefreshModules>("RefreshModules")
            .Method<static_cast<Select>(&EventSystem::SetSelection)>("SetSelection")
            .Method<&EventSystem::GetSharedEventData>("GetSharedEventData")
            .Method<&EventSystem::RaycastAll>("RaycastAll")
            .Method<&EventSystem::CompareRaycastResults>("CompareRaycastResults")
            .Method<static_cast<OverPointer>(&EventSystem::IsPointerOverObject)>("IsPointerOverObject")
            .Method<&EventSystem::OnEnable>("OnEnable", kKestromMethodVirtual)
            .Overriding()
            .Method<&EventSystem::OnDisable>("OnDisable", kKestromMethodVirtual)
            .Overriding()
            .Method<&EventSystem::OnApplicationFocus>("OnApplicationFocus")
            .Method<&EventSystem::Update>("Update")
            .Method<&EventSystem::ToString>("ToString");
        s_EventSystems = AddManagedStaticField<ManagedList<EventSystem>*>(definition.Class(), "s_EventSystems");
        return definition.Done();
    }();
    return s_Class;
}

// Sets the fields that need a value other than zero. The null tests on m_ActiveInputModule and
// m_SharedEventData elsewhere rely on the object starting out zeroed.
void EventSystem::Construct()
{
    m_InputModules = ManagedList<InputModuleBase>::New();
    m_NavigationEnabled = true;
    m_DragThreshold = 5;
    m_HasFocus = true;
}

ManagedList<EventSystem>* EventSystem::EventSystems()
{
    // Called for its side effect: s_EventSystems has no field to point to before the class is
    // built.
    ManagedClass();
    // Bound by reference, so the assignment below writes the static field itself and the next call
    // finds the same list.
    ManagedList<EventSystem>*& systems = ManagedStatic<ManagedList<EventSystem>*>(s_EventSystems);
    if (systems == nullptr)
        systems = ManagedList<EventSystem>::New();
    return systems;
}

EventSystem* EventSystem::get_current()
{
    ManagedList<EventSystem>* systems = EventSystems();
    return systems->Count() > 0 ? (*systems)[0] : nullptr;
}

// Moves a listed system to the front and keeps the order of the others: [A, B, C] with C becomes
// [C, A, B]. A system that is not listed, such as a disabled one, changes nothing.
void EventSystem::set_current(EventSystem* value)
{
    ManagedList<EventSystem>* systems = EventSystems();
    const int32_t at = systems->IndexOf(value);
    if (at < 0)
        return;
    // Runs from the found slot down to slot 1, so each item is read before its slot is
    // overwritten. Going upward would copy the first system over the others.
    for (int32_t i = at; i > 0; --i)
        systems->Set(i, (*systems)[i - 1]);
    systems->Set(0, value);
}

// Rebuilds the list from the components on this object, then drops those that are destroyed or
// inactive.
void EventSystem::RefreshModules()
{
    m_InputModules->Clear();
    get_gameObject()->GetComponentsInternal(TypeOf<InputModuleBase>(), false, false, true, false, m_InputModules);
    // Walks backwards because RemoveAt moves later items down by one; a forward walk would skip
    // the item after each removal.
    for (int32_t i = m_InputModules->Count() - 1; i >= 0; --i)
    {
        InputModuleBase* module = (*m_InputModules)[i];
        if (!Object::op_Implicit(module) || !module->IsActiveVirtual())
            m_InputModules->RemoveAt(i);
    }
}

void EventSystem::SetSelection(GameObject* selected, UIEventData* eventData)
{
    // A select or deselect handler that calls back into this method is refused before any state
    // changes, so the outer call finishes with its own object.
    if (m_IsSelecting)
    {
        const std::string text =
            "Attempting to select " +
            (selected != nullptr ? KestromStringToUTF8(selected->ToString()) : std::string("null")) +
            " while already selecting an object.";
        Debug::LogErrorMessage(ManagedStringObject(KestromStringFromUTF8(text.c_str())));
        return;
    }
    m_IsSelecting = true;
    // Reselecting the same object sends no messages. The flag has to be lowered on this exit too,
    // or every later selection would be refused.
    if (Object::op_Equality(selected, m_SelectedObject))
    {
        m_IsSelecting = false;
        return;
    }
    // The deselect message goes out while m_SelectedObject still holds the old object and the
    // select message once it holds the new one, so a handler that reads the selection finds the
    // object its message concerns.
    Send<IDeselectReceiver>(m_SelectedObject, eventData);
    m_SelectedObject = selected;
    Send<ISelectReceiver>(m_SelectedObject, eventData);
    m_IsSelecting = false;
}

// Created on first use and shared by later callers. It is handed out as it stands, without the
// Reset that InputModuleBase applies to its own record.
UIEventData* EventSystem::GetSharedEventData()
{
    if (m_SharedEventData == nullptr)
        m_SharedEventData = UIEventData::New(this);
    return m_SharedEventData;
}

// Clears the list first, so it ends up with the hits of this call alone. The raycasters share the
// one list, and sorting waits until all have run because the order compares hits across
// raycasters.
void EventSystem::RaycastAll(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results)
{
    results->Clear();
    ManagedList<RaycasterBase>* raycasters = RaycasterRegistry::GetRaycasters();
    for (int32_t i = 0; i < raycasters->Count(); ++i)
    {
        RaycasterBase* raycaster = (*raycasters)[i];
        if (!Object::op_Implicit(raycaster) || !raycaster->IsActiveVirtual())
            continue;
        raycaster->RaycastVirtual(eventData, results);
    }
    SortRaycastResults(results);
}

// A negative result puts lhs in front. Each criterion decides only when the ones before it tie:
// camera depth, the two raycaster priorities, sorting layer, sorting order, depth, distance and
// last the index.
int32_t EventSystem::CompareRaycastResults(RaycastResult lhs, RaycastResult rhs)
{
    if (Object::op_Inequality(lhs.raycaster, rhs.raycaster))
    {
        RaycasterBase* lhsRaycaster = lhs.get_raycaster();
        RaycasterBase* rhsRaycaster = rhs.get_raycaster();
        Camera* lhsCamera = lhsRaycaster != nullptr ? lhsRaycaster->EventCameraVirtual() : nullptr;
        Camera* rhsCamera = rhsRaycaster != nullptr ? rhsRaycaster->EventCameraVirtual() : nullptr;
        // Depth counts only when both raycasters have a living camera; otherwise the priorities
        // decide. The greater depth comes first: lhs at 1 and rhs at 2 gives 1, so rhs leads.
        if (Object::op_Implicit(lhsCamera) && Object::op_Implicit(rhsCamera))
        {
            const float lhsDepth = lhsCamera->get_depth(), rhsDepth = rhsCamera->get_depth();
            if (lhsDepth != rhsDepth)
                return lhsDepth < rhsDepth ? 1 : -1;
        }
        const auto priority = [](RaycasterBase* r, bool sortOrder)
        {
            // The minimum places a missing raycaster behind any that reports a larger priority,
            // and two missing ones tie.
            if (r == nullptr)
                return std::numeric_limits<int32_t>::min();
            return sortOrder ? r->SortOrderPriorityVirtual() : r->RenderOrderPriorityVirtual();
        };
        if (int32_t c = CompareDescending(priority(lhsRaycaster, true), priority(rhsRaycaster, true)))
            return c;
        if (int32_t c = CompareDescending(priority(lhsRaycaster, false), priority(rhsRaycaster, false)))
            return c;
    }
    // The IDs only tell layers apart; the order comes from their layer values. If two IDs yield
    // the same value, the comparison moves on to the sorting order.
    if (lhs.sortingLayer != rhs.sortingLayer)
    {
        const int32_t c = CompareDescending(SortingLayer::GetLayerValueFromID(lhs.sortingLayer),
                                            SortingLayer::GetLayerValueFromID(rhs.sortingLayer));
        if (c != 0)
            return c;
    }
    if (int32_t c = CompareDescending(lhs.sortingOrder, rhs.sortingOrder))
        return c;
    if (int32_t c = CompareDescending(lhs.depth, rhs.depth))
        return c;
    // Here the smaller value wins, unlike the criteria above: a hit at distance 1.5 comes before
    // one at 4.
    if (int32_t c = CompareAscending(lhs.distance, rhs.distance))
        return c;
    return CompareAscending(lhs.index, rhs.index);
}

void SortRaycastResults(ManagedValueList<RaycastResult>* results)
{
    const int32_t count = results->get_Count();
    if (count < 2)
        return;
    RaycastResult* items = results->_items->Elements();
    // Bottom-up merge through a scratch copy; a scratch of a few hits a frame.
    std::vector<RaycastResult> scratch(items, items + count);
    RaycastResult* from = scratch.data();
    std::vector<RaycastResult> other(static_cast<size_t>(count));
    RaycastResult* to = other.data();
    // Sorted runs double with each pass. Five hits take widths 1, 2 and 4, giving runs of 2, 2, 1,
    // then 4, 1, then 5.
    for (int32_t width = 1; width < count; width *= 2)
    {
        for (int32_t start = 0; start < count; start += 2 * width)
        {
            // Both bounds are clamped to count. With five hits, width 2 and start 4, middle and
            // end are both 5, so the right run is empty and the last hit is simply copied.
            const int32_t middle = std::min(start + width, count), end = std::min(start + 2 * width, count);
            int32_t a = start, b = middle, out = start;
            while (a < middle && b < end)
                to[out++] = EventSystem::CompareRaycastResults(from[b], from[a]) < 0 ? from[b++] : from[a++];
            while (a < middle)
                to[out++] = from[a++];
            while (b < end)
                to[out++] = from[b++];
        }
        // The merged runs become the source of the next pass. After the last swap, from holds the
        // result, whichever of the two buffers that is.
        std::swap(from, to);
    }
    for (int32_t i = 0; i < count; ++i)
        items[i] = from[i];
}

bool EventSystem::IsPointerOverObject(int32_t pointerId)
{
    if (m_ActiveInputModule == nullptr)
        return false;
    return ManagedVirtualOf<&InputModuleBase::IsPointerOverObject>(m_ActiveInputModule, pointerId);
}

// Appending means a newly enabled system does not take over from one that already leads.
void EventSystem::OnEnable()
{
    EventSystems()->Add(this);
}

// Clearing the active module makes Update choose afresh after the system is enabled again. The
// module is deactivated while this system is still in the list.
void EventSystem::OnDisable()
{
    if (m_ActiveInputModule != nullptr)
    {
        ManagedVirtualOf<&InputModuleBase::Deactivate>(m_ActiveInputModule);
        m_ActiveInputModule = nullptr;
    }
    EventSystems()->Remove(this);
}

// The old module is deactivated before the new one is activated. The field changes last, so code
// run by either call still reads the old module as the active one.
void EventSystem::SwitchInputModule(InputModuleBase* module)
{
    if (module == m_ActiveInputModule)
        return;
    if (m_ActiveInputModule != nullptr)
        ManagedVirtualOf<&InputModuleBase::Deactivate>(m_ActiveInputModule);
    if (module != nullptr)
        ManagedVirtualOf<&InputModuleBase::Activate>(module);
    m_ActiveInputModule = module;
}

KestromString* EventSystem::ToString()
{
    TextForm text;
    text.Line("Selected: ", static_cast<Object*>(m_SelectedObject)).NewLine().NewLine();
    if (m_ActiveInputModule != nullptr)
        text.Text(ManagedVirtualOf<&InputModuleBase::ToString>(m_ActiveInputModule));
    else
        text.Text("No input module");
    return text.NewLine().Done();
}

void EventSystem::Update()
{
    // Systems behind the front one stay idle, so two enabled systems never both process in their
    // updates unless the front changes in between.
    if (get_current() != this)
        return;
    // Every living module is ticked, active or not, before any is asked whether it should
    // activate.
    for (int32_t i = 0; i < m_InputModules->Count(); ++i)
        if (Object::op_Implicit((*m_InputModules)[i]))
            ManagedVirtualOf<&InputModuleBase::UpdateState>((*m_InputModules)[i]);
    bool changed = false;
    // List order is the priority: the first supported module that wants to activate wins and ends
    // the search. If none does, the active module stays.
    for (int32_t i = 0; i < m_InputModules->Count(); ++i)
    {
        InputModuleBase* module = (*m_InputModules)[i];
        if (ManagedVirtualOf<&InputModuleBase::IsSupported>(module) &&
            ManagedVirtualOf<&InputModuleBase::ShouldActivate>(module))
        {
            if (module != m_ActiveInputModule)
            {
                SwitchInputModule(module);
                changed = true;
            }
            break;
        }
    }
    // With nothing active, the first supported module is taken without asking ShouldActivate, so
    // the system is not left without a module when one could serve.
    if (m_ActiveInputModule == nullptr)
        for (int32_t i = 0; i < m_InputModules->Count(); ++i)
        {
            InputModuleBase* module = (*m_InputModules)[i];
            if (ManagedVirtualOf<&InputModuleBase::IsSupported>(module))
            {
                SwitchInputModule(module);
                changed = true;
                break;
            }
        }
    // An update that switched modules does no processing; the new module gets its first Process on
    // a later update.
    if (!changed && m_ActiveInputModule != nullptr)
        ManagedVirtualOf<&InputModuleBase::Process>(m_ActiveInputModule);
}

namespace
{
const KestromImageRegistrar s_EventSystemRegistrar([] { EventSystem::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::EventSystems
