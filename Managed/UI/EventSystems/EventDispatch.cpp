/*
 * Delivers a UI event to the components of a game object that implement a receiver interface. A
 * dispatch borrows a pooled list, fills it with the eligible components, calls an event function
 * on each entry and reports whether the list held any. The upward form repeats this along a chain
 * of transforms until one object has receivers. Each event kind has an adapter that checks the
 * record's type before it calls the interface operation. ManagedClass registers the adapters and
 * creates the static field handles, so code that reads those fields calls it first.
 */
#include "Managed/UI/EventSystems/EventDispatch.h"

#include <string>

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedException.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
namespace
{
// A kind's call function: the record cast to what the operation takes, then the receiver's
// operation through its interface.
template <auto Operation, class Record> void Adapt(KestromObject* receiver, UIEventData* data)
{
    // Deliver lets null entries through, so they end here as a managed exception, which Deliver
    // catches and logs.
    if (receiver == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // Kinds that take the base record get it unchanged, even when it is null. The other kinds go
    // through CastEventData, which throws on a null record or one of another type.
    if constexpr (std::is_same_v<Record, UIEventData>)
        ManagedVirtualOf<Operation>(receiver, data);
    else
        ManagedVirtualOf<Operation>(receiver, EventDispatch::CastEventData<Record>(data));
}

// One row per event kind, feeding both the invoker table and the method registration. FunctionOf
// pairs row k with EventKind(k), so the rows must stay in the numeric order of EventKind; a
// swapped pair would bind each interface to the other's adapter.
#define ORVIX_UI_ADAPTERS(X)                                                                                           \
    X(IPointerEnterReceiver, OnPointerEnter, PointerEventInfo)                                                         \
    X(IPointerExitReceiver, OnPointerExit, PointerEventInfo)                                                           \
    X(IPointerDownReceiver, OnPointerDown, PointerEventInfo)                                                           \
    X(IPointerUpReceiver, OnPointerUp, PointerEventInfo)                                                               \
    X(IPointerClickReceiver, OnPointerClick, PointerEventInfo)                                                         \
    X(IInitializePotentialDragReceiver, OnInitializePotentialDrag, PointerEventInfo)                                   \
    X(IBeginDragReceiver, OnBeginDrag, PointerEventInfo)                                                               \
    X(IDragReceiver, OnDrag, PointerEventInfo)                                                                         \
    X(IEndDragReceiver, OnEndDrag, PointerEventInfo)                                                                   \
    X(IDropReceiver, OnDrop, PointerEventInfo)                                                                         \
    X(IScrollReceiver, OnScroll, PointerEventInfo)                                                                     \
    X(IUpdateSelectedReceiver, OnUpdateSelected, UIEventData)                                                          \
    X(ISelectReceiver, OnSelect, UIEventData)                                                                          \
    X(IDeselectReceiver, OnDeselect, UIEventData)                                                                      \
    X(IMoveReceiver, OnMove, MoveEventInfo)                                                                            \
    X(ISubmitReceiver, OnSubmit, UIEventData)                                                                          \
    X(ICancelReceiver, OnCancel, UIEventData)

// The trailing comma makes each row one element of the array initializer below.
#define ORVIX_UI_INVOKER(Interface, Operation, Record)                                                                 \
    &ManagedMethodTraits<decltype(&Adapt<&Interface::Operation, Record>)>::template Invoke<                            \
        &Adapt<&Interface::Operation, Record>>,
const KestromInvoker kAdapterInvokers[kEventKindCount] = {ORVIX_UI_ADAPTERS(ORVIX_UI_INVOKER)};
#undef ORVIX_UI_INVOKER

// Handles of the managed static fields. They stay null until ManagedClass has run.
KestromField* s_Functions = nullptr;
KestromField* s_ReceiverListPool = nullptr;
KestromField* s_TransformChain = nullptr;
// Hierarchy walks in progress: a walk started from inside a receiver of another takes its own
// chain list, so the outer walk goes on over its own chain.
int32_t s_UpwardDepth = 0;

const uint32_t kStaticClass = kKestromClassAbstract;

// The failed conversion of the entry is the inner exception of the one logged.
void LogWrongReceiver(KestromClass* expected, KestromObject* received)
{
    // Throwing and catching at once yields a real cast exception object to nest in the logged one.
    // The received object must not be null, since its class is read for the message; Deliver calls
    // this for non-null entries only.
    KestromObject* castFailure = nullptr;
    try
    {
        ManagedThrowInvalidCast(received, expected);
    }
    catch (const KestromException& thrown)
    {
        castFailure = thrown.GetObject();
    }
    const std::string message =
        "Type " + ManagedClassFullName(expected) + " expected, " + ManagedClassFullName(received->klass) + " received.";
    Debug::LogExceptionMessage(ManagedSystemException::New(message.c_str(), castFailure));
}

// The shared pool of component lists, found once: every search takes a list from it, and the
// class's static slot keeps the pool for the life of the process.
class ComponentListPool
{
public:
    ManagedListBase* Get() { return static_cast<ManagedListBase*>(static_cast<KestromObject*>(m_Pool->Get())); }
    void Release(ManagedListBase* list) { m_Pool->Release(static_cast<UI::Ref0*>(static_cast<KestromObject*>(list))); }

private:
    UI::ObjectPool<UI::Ref0*>* m_Pool = UI::SharedListPoolOf(ManagedClassOf<Component>());
};

// The pool is looked up on the first call, not during static initialization.
ComponentListPool& ComponentLists()
{
    static ComponentListPool s_Pool;
    return s_Pool;
}

// Needs s_TransformChain to be set, so ManagedClass must have run. The reference aliases the
// static slot, so the assignment stores the new list there for later walks.
ManagedList<Transform>* SharedChain()
{
    ManagedList<Transform>*& chain = ManagedStatic<ManagedList<Transform>*>(s_TransformChain);
    if (chain == nullptr)
        chain = ManagedList<Transform>::New();
    return chain;
}
} // namespace

// The lambda runs on the first call only; later calls return the stored class.
KestromClass* EventDispatch::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<EventDispatch> definition(UIImage(), "OrvixEngine.EventSystems", "EventDispatch",
                                                         nullptr, kStaticClass);
// All adapters share the name "Execute", so the name cannot tell them apart. FunctionOf finds each
// by its invoker instead.
#define ORVIX_UI_METHOD(Interface, Operation, Record)                                                                  \
    definition.Method<&Adapt<&Interface::Operation, Record>>("Execute");
        ORVIX_UI_ADAPTERS(ORVIX_UI_METHOD)
#undef ORVIX_UI_METHOD
        definition.Method<&EventDispatch::CollectTransformChain>("CollectTransformChain")
            .Method<&EventDispatch::ClearReceiverList>("ClearReceiverList");
        s_Functions = AddManagedStaticField<ManagedArray<KestromObject*>*>(definition.Class(), "s_Functions");
        s_ReceiverListPool =
            AddManagedStaticField<UI::ObjectPool<ReceiverList*>*>(definition.Class(), "s_ReceiverListPool");
        s_TransformChain = AddManagedStaticField<ManagedList<Transform>*>(definition.Class(), "s_TransformChain");
        return definition.Done();
    }();
    return s_Class;
}

// The first call creates the functions of all kinds, and later calls only index the array. The
// kind is used as the index unchecked here, so it must lie from 0 to kEventKindCount - 1.
EventFunction* EventDispatch::FunctionOf(EventKind kind)
{
    ManagedClass();
    ManagedArray<KestromObject*>*& functions = ManagedStatic<ManagedArray<KestromObject*>*>(s_Functions);
    if (functions == nullptr)
    {
        functions = ManagedArray<KestromObject*>::New(kEventKindCount);
        for (int32_t k = 0; k < kEventKindCount; ++k)
        {
            const KestromMethod* adapter = ManagedMethodWithInvoker(ManagedClass(), kAdapterInvokers[k]);
            functions->Elements()[k] = EventFunction::New(ReceiverInterfaceOf(EventKind(k)), nullptr, adapter);
        }
    }
    return static_cast<EventFunction*>(functions->Elements()[int32_t(kind)]);
}

// Created on first use. The release callback empties a list as it goes back, so the next borrower
// starts with no entries and callers must read the count before they release.
UI::ObjectPool<EventDispatch::ReceiverList*>* EventDispatch::ReceiverListPool()
{
    ManagedClass();
    UI::ObjectPool<ReceiverList*>*& pool = ManagedStatic<UI::ObjectPool<ReceiverList*>*>(s_ReceiverListPool);
    if (pool == nullptr)
    {
        typedef Events::OrvixAction<ReceiverList*> Clearing;
        auto* onRelease = Clearing::New(
            nullptr, ManagedMethodWithInvoker(
                         ManagedClass(),
                         &ManagedMethodTraits<decltype(&ClearReceiverList)>::template Invoke<&ClearReceiverList>));
        pool = UI::ObjectPool<ReceiverList*>::New(ManagedClassOf<ReceiverList>(), nullptr, onRelease);
    }
    return pool;
}

void EventDispatch::ClearReceiverList(ReceiverList* list)
{
    if (list == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    list->Clear();
}

// The order is nearest first: for a label inside a button inside a panel the chain is label,
// button, panel. Clearing comes before the root test, so a null root leaves no entries from an
// earlier walk.
void EventDispatch::CollectTransformChain(GameObject* root, ManagedList<Transform>* chain)
{
    if (chain == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    chain->Clear();
    if (!Object::op_Implicit(root))
        return;
    for (Transform* t = root->get_transform(); Object::op_Implicit(t); t = t->get_parent())
        chain->Add(t);
}

// A Behaviour counts only while active and enabled. A component that is not a Behaviour has no
// such state to test and counts as soon as it implements the interface.
bool EventDispatch::IsEligibleReceiverOf(KestromClass* receiver, Component* component)
{
    if (!ManagedIsInstanceOf(component, receiver))
        return false;
    if (ManagedIsInstanceOf(component, ManagedClassOf<Behaviour>()))
        return static_cast<Behaviour*>(component)->get_isActiveAndEnabled();
    return true;
}

// Appends to the results without clearing them. An inactive or null game object adds nothing, but
// a null results list throws even then.
void EventDispatch::CollectReceiversOf(KestromClass* receiver, GameObject* gameObject, ManagedListBase* results)
{
    if (results == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("results"));
    if (!Object::op_Implicit(gameObject) || !gameObject->get_activeInHierarchy())
        return;
    // The engine's component query by the interface hands back only the components implementing it,
    // in component order: the other components are tested there, natively, without wrappers.
    ManagedListBase* components = ComponentLists().Get();
    gameObject->GetComponentsInternal(TypeOfClass(receiver), false, false, true, false, components);
    for (int32_t i = 0; i < components->_size; ++i)
    {
        auto* component = static_cast<Component*>(components->At(i));
        // The query selects by interface; this test also drops behaviours that are disabled.
        if (IsEligibleReceiverOf(receiver, component))
            results->Append(component);
    }
    ComponentLists().Release(components);
}

// Uses the same collection as ExecuteOn, so both agree on what counts as a receiver.
bool EventDispatch::HasReceiverOf(KestromClass* receiver, GameObject* gameObject)
{
    ReceiverList* receivers = ReceiverListPool()->Get();
    CollectReceiversOf(receiver, gameObject, receivers);
    const int32_t count = receivers->Count();
    ReceiverListPool()->Release(receivers);
    return count > 0;
}

// Eligibility is not tested again here: a component that an earlier receiver disables during this
// delivery is still called.
void EventDispatch::Deliver(KestromClass* receiver, ReceiverList* receivers, UIEventData* data, EventFunction* function)
{
    for (int32_t i = 0; i < receivers->Count(); ++i)
    {
        KestromObject* each = (*receivers)[i];
        if (each != nullptr && !ManagedIsInstanceOf(each, receiver))
        {
            LogWrongReceiver(receiver, each);
            continue;
        }
        try
        {
            // The test sits inside the loop and the try, so a null function logs one exception per
            // entry and none when the list is empty.
            if (function == nullptr)
                KestromThrowCorlib("NullReferenceException", nullptr);
            function->Invoke(each, data);
        }
        catch (const KestromException& thrown)
        {
            Debug::LogExceptionMessage(thrown.GetObject());
        }
    }
}

// The result tells whether receivers were found, not whether they succeeded. With two receivers of
// which the first throws, the second still runs and the result is true.
bool EventDispatch::ExecuteOn(KestromClass* receiver, GameObject* target, UIEventData* data, EventFunction* function)
{
    ReceiverList* receivers = ReceiverListPool()->Get();
    CollectReceiversOf(receiver, target, receivers);
    Deliver(receiver, receivers, data, function);
    // Read before the release, which clears the list.
    const int32_t count = receivers->Count();
    ReceiverListPool()->Release(receivers);
    return count > 0;
}

// Returns the object whose receivers were called, or null if none had any. With the chain label,
// button, panel and a receiver on the button only, the label gives false, the button gives true,
// and the panel is never tried.
GameObject* EventDispatch::ExecuteUpwardOn(KestromClass* receiver, GameObject* root, UIEventData* data,
                                           EventFunction* function)
{
    ManagedClass();
    // Taken before the increment, so the outermost walk sees depth 0 and uses the shared chain.
    const bool nested = s_UpwardDepth > 0;
    auto* chain = nested ? static_cast<ManagedList<Transform>*>(UI::SharedListPool<Transform*>::Get()) : SharedChain();
    ++s_UpwardDepth;
    // The whole chain is recorded before any receiver runs, so a receiver that changes parents
    // does not alter the path of this walk.
    CollectTransformChain(root, chain);
    GameObject* handled = nullptr;
    for (int32_t i = 0; i < chain->Count() && handled == nullptr; ++i)
    {
        GameObject* each = (*chain)[i]->get_gameObject();
        if (ExecuteOn(receiver, each, data, function))
            handled = each;
    }
    // Pairs with the increment above. A depth left over zero would make every later walk count as
    // nested.
    --s_UpwardDepth;
    if (nested)
        UI::SharedListPool<Transform*>::Release(chain);
    return handled;
}

// Runs no receivers, so it can follow the parent links directly without a chain list. The nearest
// object wins, as in ExecuteUpwardOn.
GameObject* EventDispatch::FindReceiverObjectOf(KestromClass* receiver, GameObject* root)
{
    if (!Object::op_Implicit(root))
        return nullptr;
    for (Transform* t = root->get_transform(); Object::op_Implicit(t); t = t->get_parent())
    {
        GameObject* each = t->get_gameObject();
        if (HasReceiverOf(receiver, each))
            return each;
    }
    return nullptr;
}

// Returns the same pointer once its type is confirmed, which is what makes the static_cast in
// CastEventData valid. A null record and a record of the wrong type raise different exceptions.
UIEventData* EventDispatch::CastEventDataTo(KestromClass* record, UIEventData* data)
{
    if (data == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    if (ManagedIsInstanceOf(data, record))
        return data;
    const std::string message = "Invalid type: " + ManagedClassFullName(data->klass) +
                                " passed to an event expecting " + ManagedClassFullName(record) + ".";
    KestromThrowCorlib("ArgumentException", message.c_str());
}

namespace
{
// FunctionOf, ReceiverListPool and ExecuteUpwardOn also call ManagedClass themselves, so they do
// not depend on when this callback runs.
const KestromImageRegistrar s_EventDispatchRegistrar([] { EventDispatch::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::EventSystems
