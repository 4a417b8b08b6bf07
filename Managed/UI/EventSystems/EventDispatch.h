#pragma once
// EventDispatch: delivers UI events by receiver interface. Execute calls the receivers of T on one
// game object, ExecuteUpward on the nearest of it and its parents that has any; FindReceiverObject
// finds that object without sending. The per-kind call functions adapt (receiver, UIEventData) to
// the kind's operation and record. Lists come from the shared pools, so dispatch allocates nothing
// once they are warm.
#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Runtime/Mono/ManagedApi/CoreModule/UICollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"

namespace OrvixEngine::EventSystems
{
using UI::EventFunction;

struct EventDispatch
{
    static KestromClass* ManagedClass();

    // The call function of a kind (created once).
    static EventFunction* FunctionOf(EventKind kind);
    static EventFunction* get_pointerEnterHandler() { return FunctionOf(EventKind::PointerEnter); }
    static EventFunction* get_pointerExitHandler() { return FunctionOf(EventKind::PointerExit); }
    static EventFunction* get_pointerDownHandler() { return FunctionOf(EventKind::PointerDown); }
    static EventFunction* get_pointerUpHandler() { return FunctionOf(EventKind::PointerUp); }
    static EventFunction* get_pointerClickHandler() { return FunctionOf(EventKind::PointerClick); }
    static EventFunction* get_initializePotentialDrag() { return FunctionOf(EventKind::InitializePotentialDrag); }
    static EventFunction* get_beginDragHandler() { return FunctionOf(EventKind::BeginDrag); }
    static EventFunction* get_dragHandler() { return FunctionOf(EventKind::Drag); }
    static EventFunction* get_endDragHandler() { return FunctionOf(EventKind::EndDrag); }
    static EventFunction* get_dropHandler() { return FunctionOf(EventKind::Drop); }
    static EventFunction* get_scrollHandler() { return FunctionOf(EventKind::Scroll); }
    static EventFunction* get_updateSelectedHandler() { return FunctionOf(EventKind::UpdateSelected); }
    static EventFunction* get_selectHandler() { return FunctionOf(EventKind::Select); }
    static EventFunction* get_deselectHandler() { return FunctionOf(EventKind::Deselect); }
    static EventFunction* get_moveHandler() { return FunctionOf(EventKind::Move); }
    static EventFunction* get_submitHandler() { return FunctionOf(EventKind::Submit); }
    static EventFunction* get_cancelHandler() { return FunctionOf(EventKind::Cancel); }

    // The generic operations, T a receiver interface.
    template <class T> static bool Execute(GameObject* target, UIEventData* data, EventFunction* function)
    {
        return ExecuteOn(ManagedClassOf<T>(), target, data, function);
    }
    template <class T> static GameObject* ExecuteUpward(GameObject* root, UIEventData* data, EventFunction* function)
    {
        return ExecuteUpwardOn(ManagedClassOf<T>(), root, data, function);
    }
    template <class T> static GameObject* FindReceiverObject(GameObject* root)
    {
        return FindReceiverObjectOf(ManagedClassOf<T>(), root);
    }
    template <class T> static bool HasReceiver(GameObject* gameObject)
    {
        return HasReceiverOf(ManagedClassOf<T>(), gameObject);
    }
    template <class T> static void CollectReceivers(GameObject* gameObject, ManagedListBase* results)
    {
        CollectReceiversOf(ManagedClassOf<T>(), gameObject, results);
    }
    template <class T> static bool IsEligibleReceiver(Component* component)
    {
        return IsEligibleReceiverOf(ManagedClassOf<T>(), component);
    }
    template <class T> static T* CastEventData(UIEventData* data)
    {
        return static_cast<T*>(CastEventDataTo(ManagedClassOf<T>(), data));
    }

    // Clears the chain, then the root's transform and each parent up to the top (nothing for a
    // null root).
    static void CollectTransformChain(GameObject* root, ManagedList<Transform>* chain);

    // The dispatcher's own pool of receiver lists; a list comes back cleared.
    typedef ManagedList<IEventReceiver> ReceiverList;
    static UI::ObjectPool<ReceiverList*>* ReceiverListPool();
    static void ClearReceiverList(ReceiverList* list);

    // The same operations over the interface's class record.
    static bool ExecuteOn(KestromClass* receiver, GameObject* target, UIEventData* data, EventFunction* function);
    // Calls the function for each collected entry in order. An entry that is not a receiver of the
    // interface and a call that throws are logged, and the next entry runs.
    static void Deliver(KestromClass* receiver, ReceiverList* receivers, UIEventData* data, EventFunction* function);
    static GameObject* ExecuteUpwardOn(KestromClass* receiver, GameObject* root, UIEventData* data,
                                       EventFunction* function);
    static GameObject* FindReceiverObjectOf(KestromClass* receiver, GameObject* root);
    static bool HasReceiverOf(KestromClass* receiver, GameObject* gameObject);
    static void CollectReceiversOf(KestromClass* receiver, GameObject* gameObject, ManagedListBase* results);
    static bool IsEligibleReceiverOf(KestromClass* receiver, Component* component);
    static UIEventData* CastEventDataTo(KestromClass* record, UIEventData* data);
};

// One kind's delivery: Send<IPointerClickReceiver>(target, data) is
// Execute(target, data, pointerClickHandler).
template <class T> struct ReceiverKind;
#define ORVIX_UI_KIND(Interface, Kind)                                                                                 \
    template <> struct ReceiverKind<Interface>                                                                         \
    {                                                                                                                  \
        static constexpr EventKind kKind = EventKind::Kind;                                                            \
    };
ORVIX_UI_KIND(IPointerEnterReceiver, PointerEnter)
ORVIX_UI_KIND(IPointerExitReceiver, PointerExit)
ORVIX_UI_KIND(IPointerDownReceiver, PointerDown)
ORVIX_UI_KIND(IPointerUpReceiver, PointerUp)
ORVIX_UI_KIND(IPointerClickReceiver, PointerClick)
ORVIX_UI_KIND(IInitializePotentialDragReceiver, InitializePotentialDrag)
ORVIX_UI_KIND(IBeginDragReceiver, BeginDrag)
ORVIX_UI_KIND(IDragReceiver, Drag)
ORVIX_UI_KIND(IEndDragReceiver, EndDrag)
ORVIX_UI_KIND(IDropReceiver, Drop)
ORVIX_UI_KIND(IScrollReceiver, Scroll)
ORVIX_UI_KIND(IUpdateSelectedReceiver, UpdateSelected)
ORVIX_UI_KIND(ISelectReceiver, Select)
ORVIX_UI_KIND(IDeselectReceiver, Deselect)
ORVIX_UI_KIND(IMoveReceiver, Move)
ORVIX_UI_KIND(ISubmitReceiver, Submit)
ORVIX_UI_KIND(ICancelReceiver, Cancel)
#undef ORVIX_UI_KIND

template <class T> bool Send(GameObject* target, UIEventData* data)
{
    return EventDispatch::Execute<T>(target, data, EventDispatch::FunctionOf(ReceiverKind<T>::kKind));
}
template <class T> GameObject* SendUpward(GameObject* root, UIEventData* data)
{
    return EventDispatch::ExecuteUpward<T>(root, data, EventDispatch::FunctionOf(ReceiverKind<T>::kKind));
}
} // namespace OrvixEngine::EventSystems
