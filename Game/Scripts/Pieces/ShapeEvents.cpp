// The shape events' argument records, handler types and their atomic add and remove.
#include "Game/Scripts/Pieces/ShapeEvents.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromThreading.h"

KestromClass* ShapeScaledArgs::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ShapeScaledArgs>(GameImage(), "", "ShapeScaledArgs", nullptr)
                                       .Field<&ShapeScaledArgs::path>("path", kKestromFieldPrivate)
                                       .Field<&ShapeScaledArgs::ratio>("ratio", kKestromFieldPrivate)
                                       .Field<&ShapeScaledArgs::ratioAfter>("ratioAfter", kKestromFieldPrivate)
                                       .Field<&ShapeScaledArgs::scaleMode>("scaleMode", kKestromFieldPrivate)
                                       .Field<&ShapeScaledArgs::anchorKind>("anchorKind", kKestromFieldPrivate)
                                       .Method<&ShapeScaledArgs::get_Ratio>("get_Ratio")
                                       .Method<&ShapeScaledArgs::set_Ratio>("set_Ratio")
                                       .Method<&ShapeScaledArgs::get_RatioAfter>("get_RatioAfter")
                                       .Method<&ShapeScaledArgs::set_RatioAfter>("set_RatioAfter")
                                       .Method<&ShapeScaledArgs::get_ScaleMode>("get_ScaleMode")
                                       .Method<&ShapeScaledArgs::set_ScaleMode>("set_ScaleMode")
                                       .Method<&ShapeScaledArgs::get_AnchorKind>("get_AnchorKind")
                                       .Method<&ShapeScaledArgs::set_AnchorKind>("set_AnchorKind")
                                       .Done();
    return s_Class;
}

// Fills every field of a new record. The path pointer is stored as given, not copied, so a handler
// that reads it sees the shape's path as it is at that moment, while the two ratios are the values
// passed in.
ShapeScaledArgs* ShapeScaledArgs::New(PolygonPath* path, double ratio, double ratioAfter, int32_t scaleMode,
                                      int32_t anchorKind)
{
    auto* args = static_cast<ShapeScaledArgs*>(KestromAllocateObject(ManagedClass()));
    args->path = path;
    args->ratio = ratio;
    args->ratioAfter = ratioAfter;
    args->scaleMode = scaleMode;
    args->anchorKind = anchorKind;
    return args;
}

KestromClass* ShapeRatioArgs::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ShapeRatioArgs>(GameImage(), "", "ShapeRatioArgs", nullptr)
                                       .Field<&ShapeRatioArgs::ratio>("ratio", kKestromFieldPrivate)
                                       .Method<&ShapeRatioArgs::get_Ratio>("get_Ratio")
                                       .Method<&ShapeRatioArgs::set_Ratio>("set_Ratio")
                                       .Done();
    return s_Class;
}

// The record carries nothing but the ratio; a handler that needs the shape itself has to take it
// from the sender argument.
ShapeRatioArgs* ShapeRatioArgs::New(double ratio)
{
    auto* args = static_cast<ShapeRatioArgs*>(KestromAllocateObject(ManagedClass()));
    args->ratio = ratio;
    return args;
}

// Describes a handler that returns nothing and takes a sender and a ShapeScaledArgs.
// RaiseShapeEvent fills its slots in this same order.
KestromClass* ShapeScaledHandler::ManagedClass()
{
    static KestromClass* s_Class =
        KestromDefineDelegateClass(GameImage(), "", "ShapeScaledHandler", ManagedTypeRecord<void>(),
                                   {ManagedTypeRecord<KestromObject*>(), ManagedTypeRecord<ShapeScaledArgs*>()});
    return s_Class;
}

// Differs from the scaled handler in its second parameter. Being a class of its own lets
// SwapHandlers refuse a handler of the other event.
KestromClass* ShapeRatioHandler::ManagedClass()
{
    static KestromClass* s_Class =
        KestromDefineDelegateClass(GameImage(), "", "ShapeRatioHandler", ManagedTypeRecord<void>(),
                                   {ManagedTypeRecord<KestromObject*>(), ManagedTypeRecord<ShapeRatioArgs*>()});
    return s_Class;
}

namespace
{
// Replaces the handler list without a lock. Say the field holds A and this call adds B while
// another thread stores A+C: the exchange finds A+C instead of A and writes nothing, so the loop
// starts again from A+C and stores A+C+B. Neither addition is lost.
template <class Change> void SwapHandlers(KestromDelegate** field, KestromClass* handlerClass, Change change)
{
    // The field is read once here; later rounds start from the value that the failed exchange
    // returned.
    for (KestromDelegate* seen = KestromVolatileRead(field);;)
    {
        // Worked out anew in each round, because the result must be based on the very list that
        // the exchange compares against.
        KestromObject* changed = change(seen);
        // Null passes, since removing the last handler leaves an empty list. The class must match
        // exactly, and the throw comes before the exchange, so a refused handler leaves the field
        // as it was.
        if (changed != nullptr && changed->klass != handlerClass)
            KestromThrowCorlib("InvalidCastException", "Specified cast is not valid.");
        KestromDelegate* next = static_cast<KestromDelegate*>(changed);
        // Stores `next` only if the field still holds `seen`, and returns what it found there;
        // equality therefore means the swap took place.
        KestromDelegate* before = KestromInterlockedCompareExchange(field, next, seen);
        if (before == seen)
            return;
        seen = before;
    }
}
} // namespace

void CombineShapeHandler(KestromDelegate** field, KestromDelegate* handler, KestromClass* handlerClass)
{
    // The present list goes first and the new handler second, which keeps the handlers in the
    // order they subscribed.
    SwapHandlers(field, handlerClass,
                 [handler](KestromDelegate* seen) { return KestromDelegateCombine(seen, handler); });
}

void RemoveShapeHandler(KestromDelegate** field, KestromDelegate* handler, KestromClass* handlerClass)
{
    // Goes through the same retry loop as adding, so a removal cannot wipe out a handler that
    // another thread adds at the same time.
    SwapHandlers(field, handlerClass,
                 [handler](KestromDelegate* seen) { return KestromDelegateRemove(seen, handler); });
}

// Takes the list itself and not the address of the field, so the null test and the call work on
// the same list even if the event changes in between.
void RaiseShapeEvent(KestromDelegate* handlers, KestromObject* sender, KestromObject* arguments)
{
    if (handlers == nullptr)
        return;
    // The order must match the parameter lists of the two handler classes: sender first, then the
    // record.
    void* slots[2] = {sender, arguments};
    KestromDelegateInvoke(handlers, slots);
}

namespace
{
const KestromImageRegistrar s_ShapeEventsRegistrar(
    []
    {
        ShapeScaledArgs::ManagedClass();
        ShapeRatioArgs::ManagedClass();
        ShapeScaledHandler::ManagedClass();
        ShapeRatioHandler::ManagedClass();
    });
} // namespace
