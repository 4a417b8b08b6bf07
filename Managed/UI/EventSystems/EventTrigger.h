#pragma once
// EventTrigger: receives every event kind and invokes the stored callbacks of its entries for the
// kind received, so a scene wires UI events to calls without code.
#include "Managed/UI/EventSystems/EventData.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"

namespace OrvixEngine::EventSystems
{
// The engine's one-argument persistent event instantiated for the event record.
struct TriggerCallback : Events::OrvixEvent<Events::Ref0*>
{
    static KestromClass* ManagedClass();
    static TriggerCallback* New();
    void Invoke(UIEventData* data);
};

struct TriggerEntry : KestromObject
{
    int32_t kind;
    TriggerCallback* callback;

    static KestromClass* ManagedClass();
    static TriggerEntry* New();
    void Construct();
};

struct EventTrigger : MonoBehaviour
{
    ManagedList<TriggerEntry>* m_Entries;

    static KestromClass* ManagedClass();

    ManagedList<TriggerEntry>* get_triggers();
    void set_triggers(ManagedList<TriggerEntry>* value) { m_Entries = value; }
    // The entries of the kind, in list order; only the entries there at the start run, so a
    // callback that removes entries ends the walk at the list's end.
    void Execute(int32_t kind, UIEventData* data);

    void OnPointerEnter(PointerEventInfo* data);
    void OnPointerExit(PointerEventInfo* data);
    void OnPointerDown(PointerEventInfo* data);
    void OnPointerUp(PointerEventInfo* data);
    void OnPointerClick(PointerEventInfo* data);
    void OnInitializePotentialDrag(PointerEventInfo* data);
    void OnBeginDrag(PointerEventInfo* data);
    void OnDrag(PointerEventInfo* data);
    void OnEndDrag(PointerEventInfo* data);
    void OnDrop(PointerEventInfo* data);
    void OnScroll(PointerEventInfo* data);
    void OnUpdateSelected(UIEventData* data);
    void OnSelect(UIEventData* data);
    void OnDeselect(UIEventData* data);
    void OnMove(MoveEventInfo* data);
    void OnSubmit(UIEventData* data);
    void OnCancel(UIEventData* data);
};
} // namespace OrvixEngine::EventSystems
