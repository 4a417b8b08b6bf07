// The rect transform's driven-properties event: layout components subscribe to hear when the engine
// wants the properties they drive applied again. The static delegate is swapped in with a
// compare-and-exchange, so subscribers on several threads never lose one another.
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Keeps the event's subscribers as one combined delegate in a static managed field on
// RectTransform. Adding and removing both go through Swap, which works out a new delegate from the
// one it last saw and retries if another thread got in first. Sending takes one snapshot and
// invokes that. This pointer is filled in by the delegate's ManagedClass, so the slot has to be
// reached through ReapplySlot.
KestromField* s_ReapplyField = nullptr;

KestromObject*& ReapplySlot()
{
    // Called for its side effect: it fills s_ReapplyField, which would still be null on a first
    // access.
    RectTransform::ReapplyDrivenProperties::ManagedClass();
    return ManagedStatic<KestromObject*>(s_ReapplyField);
}

template <class Change> void Swap(Change change)
{
    KestromObject*& slot = ReapplySlot();
    KestromObject* seen = __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
    for (;;)
    {
        // A failed exchange writes the slot's current value into seen, so the change is worked out
        // again from the newest list. If two threads both see A and one stores A+B, the other
        // fails, sees A+B and then stores A+B+C. The change function may therefore run several
        // times and must have no other effects.
        KestromObject* next = ManagedCastTo<RectTransform::ReapplyDrivenProperties>(change(seen));
        if (__atomic_compare_exchange_n(&slot, &seen, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}
} // namespace

KestromClass* RectTransform::ReapplyDrivenProperties::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            KestromDefineNestedDelegateClass(ManagedClassOf<RectTransform>(), "ReapplyDrivenProperties",
                                             ManagedTypeRecord<void>(), {ManagedTypeRecord<RectTransform*>()});
        // The field belongs to RectTransform, not to the nested delegate class, and is added
        // before the initialiser ends so that ReapplySlot can rely on it.
        s_ReapplyField =
            AddManagedStaticField<KestromObject*>(ManagedClassOf<RectTransform>(), "reapplyDrivenProperties");
        return klass;
    }();
    return s_Class;
}

void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    Swap([value](KestromObject* seen) { return KestromDelegateCombine(seen, value); });
}

void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    Swap([value](KestromObject* seen) { return KestromDelegateRemove(seen, value); });
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    // Loaded once, so the null test and the call use the same delegate even if a subscriber leaves
    // in between. Null means nobody is subscribed.
    KestromObject* handlers = __atomic_load_n(&ReapplySlot(), __ATOMIC_ACQUIRE);
    if (handlers == nullptr)
        return;
    void* arguments[] = {driven};
    KestromDelegateInvoke(handlers, arguments);
}

namespace
{
const KestromImageRegistrar s_RectTransformDrivenRegistrar([]
                                                           { RectTransform::ReapplyDrivenProperties::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
