/*
 * Turns each UI event an object receives into calls on stored callbacks. The event methods do
 * nothing but pass their own kind and record to Execute, which walks the entries and invokes those
 * of that kind. An entry pairs a kind with a TriggerCallback, a thin class over the engine's
 * persistent event. The managed class declares the receiver interface of every kind, so the event
 * methods and the EventKind values have to stay matched.
 */
#include "Managed/UI/EventSystems/EventTrigger.h"

#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
namespace
{
// A new entry reacts to clicks.
const int32_t kDefaultKind = int32_t(EventKind::PointerClick);
} // namespace

// A class of its own (stored fields take no generic instance), derived from the event's instance
// for the record.
KestromClass* TriggerCallback::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        // The C++ side types the argument as Ref0*, while ClassFor gives the managed side
        // UIEventData. Both describe the same pointer, which Invoke casts from one to the other.
        ManagedClassDefinition<TriggerCallback> definition(
            ManagedClassOf<EventTrigger>(), "TriggerCallback",
            Events::OrvixEvent<Events::Ref0*>::ClassFor(ManagedClassOf<UIEventData>()));
        definition.Class()->typeFlags |= kKestromTypeSerializable;
        return definition.Method<&TriggerCallback::Construct>(".ctor").Done();
    }();
    return s_Class;
}

// Passing this class to the base New gives the object TriggerCallback as its managed class, not
// the event instance it derives from; the downcast relies on that.
TriggerCallback* TriggerCallback::New()
{
    return static_cast<TriggerCallback*>(Events::OrvixEvent<Events::Ref0*>::New(ManagedClass()));
}

void TriggerCallback::Invoke(UIEventData* data)
{
    // The record passes through KestromObject*, the base from which the cast down to Ref0* is
    // possible. The object itself is not converted.
    Events::OrvixEvent<Events::Ref0*>::Invoke(static_cast<Events::Ref0*>(static_cast<KestromObject*>(data)));
}

KestromClass* TriggerEntry::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<TriggerEntry> definition(ManagedClassOf<EventTrigger>(), "TriggerEntry", nullptr);
        // Stored with the trigger: a serializable class.
        definition.Class()->typeFlags |= kKestromTypeSerializable;
        return definition.Field<&TriggerEntry::kind>("kind")
            .Field<&TriggerEntry::callback>("callback")
            .Method<&TriggerEntry::Construct>(".ctor")
            .Done();
    }();
    return s_Class;
}

TriggerEntry* TriggerEntry::New()
{
    auto* entry = static_cast<TriggerEntry*>(KestromAllocateObject(ManagedClass()));
    // Allocation alone does not run the constructor; this call sets the default kind and gives the
    // entry its own callback.
    entry->Construct();
    return entry;
}

void TriggerEntry::Construct()
{
    kind = kDefaultKind;
    // Built at once so that a new entry can take listeners straight away. Execute still tests for
    // null, since the field can be changed later.
    callback = TriggerCallback::New();
}

KestromClass* EventTrigger::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<EventTrigger> definition(UIImage(), "OrvixEngine.EventSystems", "EventTrigger",
                                                        ManagedClassOf<MonoBehaviour>());
        definition.Field<&EventTrigger::m_Entries>("m_Entries")
            .Method<&EventTrigger::get_triggers>("get_triggers")
            .Method<&EventTrigger::set_triggers>("set_triggers")
            .Method<&EventTrigger::Execute>("Execute");
        constexpr uint32_t kVirtual = kKestromMethodVirtual;
        // Registered as virtual so that a derived managed class can override one event and leave
        // the others to the entries.
        definition.Method<&EventTrigger::OnPointerEnter>("OnPointerEnter", kVirtual)
            .Method<&EventTrigger::OnPointerExit>("OnPointerExit", kVirtual)
            .Method<&EventTrigger::OnPointerDown>("OnPointerDown", kVirtual)
            .Method<&EventTrigger::OnPointerUp>("OnPointerUp", kVirtual)
            .Method<&EventTrigger::OnPointerClick>("OnPointerClick", kVirtual)
            .Method<&EventTrigger::OnInitializePotentialDrag>("OnInitializePotentialDrag", kVirtual)
            .Method<&EventTrigger::OnBeginDrag>("OnBeginDrag", kVirtual)
            .Method<&EventTrigger::OnDrag>("OnDrag", kVirtual)
            .Method<&EventTrigger::OnEndDrag>("OnEndDrag", kVirtual)
            .Method<&EventTrigger::OnDrop>("OnDrop", kVirtual)
            .Method<&EventTrigger::OnScroll>("OnScroll", kVirtual)
            .Method<&EventTrigger::OnUpdateSelected>("OnUpdateSelected", kVirtual)
            .Method<&EventTrigger::OnSelect>("OnSelect", kVirtual)
            .Method<&EventTrigger::OnDeselect>("OnDeselect", kVirtual)
            .Method<&EventTrigger::OnMove>("OnMove", kVirtual)
            .Method<&EventTrigger::OnSubmit>("OnSubmit", kVirtual)
            .Method<&EventTrigger::OnCancel>("OnCancel", kVirtual);
        // Relies on the kinds running from 0 to kEventKindCount - 1 without gaps. A new kind gets
        // its interface here automatically, but its method still has to be registered above.
        for (int32_t kind = 0; kind < kEventKindCount; ++kind)
            definition.Implementing(ReceiverInterfaceOf(EventKind(kind)));
        return definition.Done();
    }();
    return s_Class;
}

// Never returns null: the list is created on first use and stored, so entries added to the
// returned list are kept. Setting the triggers to null therefore acts like setting an empty list.
ManagedList<TriggerEntry>* EventTrigger::get_triggers()
{
    if (m_Entries == nullptr)
        m_Entries = ManagedList<TriggerEntry>::New();
    return m_Entries;
}

void EventTrigger::Execute(int32_t kind, UIEventData* data)
{
    ManagedList<TriggerEntry>* entries = get_triggers();
    const int32_t count = entries->Count();
    // Two bounds hold at once. With three entries, a callback that removes one leaves Count at 2
    // and the walk stops at index 2; an entry added by a callback waits for the next event.
    for (int32_t i = 0; i < count && i < entries->Count(); ++i)
    {
        TriggerEntry* entry = (*entries)[i];
        // Empty slots and entries without a callback are passed over. The walk goes on after a
        // match, so several entries of one kind all run.
        if (entry != nullptr && entry->kind == kind && entry->callback != nullptr)
            entry->callback->Invoke(data);
    }
}

// The cast yields the int32 that TriggerEntry::kind stores, so Execute can compare the two
// directly. The pointer record travels on as its base UIEventData, and a callback that needs
// pointer details has to cast it back.
void EventTrigger::OnPointerEnter(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::PointerEnter), data);
}
void EventTrigger::OnPointerExit(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::PointerExit), data);
}
void EventTrigger::OnPointerDown(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::PointerDown), data);
}
void EventTrigger::OnPointerUp(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::PointerUp), data);
}
void EventTrigger::OnPointerClick(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::PointerClick), data);
}
void EventTrigger::OnInitializePotentialDrag(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::InitializePotentialDrag), data);
}
void EventTrigger::OnBeginDrag(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::BeginDrag), data);
}
void EventTrigger::OnDrag(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::Drag), data);
}
void EventTrigger::OnEndDrag(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::EndDrag), data);
}
void EventTrigger::OnDrop(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::Drop), data);
}
void EventTrigger::OnScroll(PointerEventInfo* data)
{
    Execute(int32_t(EventKind::Scroll), data);
}
void EventTrigger::OnUpdateSelected(UIEventData* data)
{
    Execute(int32_t(EventKind::UpdateSelected), data);
}
void EventTrigger::OnSelect(UIEventData* data)
{
    Execute(int32_t(EventKind::Select), data);
}
void EventTrigger::OnDeselect(UIEventData* data)
{
    Execute(int32_t(EventKind::Deselect), data);
}
// The move record is likewise passed as its base type; its vector and direction stay in the object
// for a callback that casts.
void EventTrigger::OnMove(MoveEventInfo* data)
{
    Execute(int32_t(EventKind::Move), data);
}
void EventTrigger::OnSubmit(UIEventData* data)
{
    Execute(int32_t(EventKind::Submit), data);
}
void EventTrigger::OnCancel(UIEventData* data)
{
    Execute(int32_t(EventKind::Cancel), data);
}

namespace
{
// TriggerEntry is defined inside EventTrigger, so the outer class is built first.
const KestromImageRegistrar s_EventTriggerRegistrar(
    []
    {
        EventTrigger::ManagedClass();
        TriggerEntry::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::EventSystems
