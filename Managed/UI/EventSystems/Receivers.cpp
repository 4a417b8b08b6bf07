/*
 * Defines the managed interfaces through which components receive events, and maps each event kind
 * to its interface. Each class is built on first request and then kept in a function static. A
 * shared template gives a receiver its single abstract method and links it to the marker
 * interface. The lookup table is indexed by the kind's number, so its order must match EventKind.
 */
#include "Managed/UI/EventSystems/Receivers.h"

#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
namespace
{
const char* const kNamespace = "OrvixEngine.EventSystems";
const uint32_t kInterface = kKestromClassInterface | kKestromClassAbstract;
const uint32_t kInterfaceTypeFlags = 0xA1;

// One receiver interface: its one abstract operation, extending the marker.
template <auto Operation> KestromClass* DefineReceiver(const char* name, const char* operation)
{
    // The interface type comes from the member pointer: &IDragReceiver::OnDrag yields
    // IDragReceiver, so callers name only the operation.
    typedef typename ManagedMethodTraits<decltype(Operation)>::Owner Interface;
    ManagedClassDefinition<Interface> definition(UIImage(), kNamespace, name, nullptr, kInterface, kInterfaceTypeFlags);
    definition.template Method<Operation>(operation, kKestromMethodVirtual | kKestromMethodAbstract);
    // An interface has no parent class, hence the nullptr above; extending the marker is recorded
    // as implementing it.
    ManagedImplementInterface(definition.Class(), ManagedClassOf<IEventReceiver>());
    return definition.Done();
}
} // namespace

// Built directly rather than through DefineReceiver, because the marker has no operation and must
// not extend itself.
KestromClass* IEventReceiver::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<IEventReceiver>(UIImage(), kNamespace, "IEventReceiver",
                                                                          nullptr, kInterface, kInterfaceTypeFlags)
                                       .Done();
    return s_Class;
}

// The managed names are the C++ identifiers turned into strings, so renaming a struct or its
// operation here also renames what managed code sees.
#define ORVIX_UI_RECEIVER(Interface, Operation)                                                                        \
    KestromClass* Interface::ManagedClass()                                                                            \
    {                                                                                                                  \
        static KestromClass* s_Class = DefineReceiver<&Interface::Operation>(#Interface, #Operation);                  \
        return s_Class;                                                                                                \
    }
// The order of these lines has no effect, since each only defines a function; the table below sets
// the order.
ORVIX_UI_RECEIVER(IPointerEnterReceiver, OnPointerEnter)
ORVIX_UI_RECEIVER(IPointerExitReceiver, OnPointerExit)
ORVIX_UI_RECEIVER(IPointerDownReceiver, OnPointerDown)
ORVIX_UI_RECEIVER(IPointerUpReceiver, OnPointerUp)
ORVIX_UI_RECEIVER(IPointerClickReceiver, OnPointerClick)
ORVIX_UI_RECEIVER(IInitializePotentialDragReceiver, OnInitializePotentialDrag)
ORVIX_UI_RECEIVER(IBeginDragReceiver, OnBeginDrag)
ORVIX_UI_RECEIVER(IDragReceiver, OnDrag)
ORVIX_UI_RECEIVER(IEndDragReceiver, OnEndDrag)
ORVIX_UI_RECEIVER(IDropReceiver, OnDrop)
ORVIX_UI_RECEIVER(IScrollReceiver, OnScroll)
ORVIX_UI_RECEIVER(IUpdateSelectedReceiver, OnUpdateSelected)
ORVIX_UI_RECEIVER(ISelectReceiver, OnSelect)
ORVIX_UI_RECEIVER(IDeselectReceiver, OnDeselect)
ORVIX_UI_RECEIVER(IMoveReceiver, OnMove)
ORVIX_UI_RECEIVER(ISubmitReceiver, OnSubmit)
ORVIX_UI_RECEIVER(ICancelReceiver, OnCancel)
#undef ORVIX_UI_RECEIVER

KestromClass* ReceiverInterfaceOf(EventKind kind)
{
    // Holds functions rather than classes, so looking up one kind builds only what that kind
    // needs. Drop is 9 and finds IDropReceiver, the tenth entry. A new kind needs its value, the
    // count and an entry here changed together: a surplus entry fails to compile, but a missing
    // one leaves a null pointer at the end.
    static KestromClass* (*const s_Interfaces[kEventKindCount])() = {
        &IPointerEnterReceiver::ManagedClass, &IPointerExitReceiver::ManagedClass,
        &IPointerDownReceiver::ManagedClass,  &IPointerUpReceiver::ManagedClass,
        &IPointerClickReceiver::ManagedClass, &IInitializePotentialDragReceiver::ManagedClass,
        &IBeginDragReceiver::ManagedClass,    &IDragReceiver::ManagedClass,
        &IEndDragReceiver::ManagedClass,      &IDropReceiver::ManagedClass,
        &IScrollReceiver::ManagedClass,       &IUpdateSelectedReceiver::ManagedClass,
        &ISelectReceiver::ManagedClass,       &IDeselectReceiver::ManagedClass,
        &IMoveReceiver::ManagedClass,         &ISubmitReceiver::ManagedClass,
        &ICancelReceiver::ManagedClass,
    };
    // The kind must lie between 0 and 16, as it is used directly as the index.
    return s_Interfaces[int32_t(kind)]();
}

namespace
{
const KestromImageRegistrar s_ReceiversRegistrar(
    []
    {
        // The marker has no event kind, so the loop over the table doesn't name it.
        IEventReceiver::ManagedClass();
        for (int32_t kind = 0; kind < kEventKindCount; ++kind)
            ReceiverInterfaceOf(EventKind(kind));
    });
} // namespace
} // namespace OrvixEngine::EventSystems
