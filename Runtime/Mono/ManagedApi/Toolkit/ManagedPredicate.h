#pragma once
// System.Predicate<T> and System.Comparison<T> as C++ types: the delegates collections take to
// choose elements and to order them. T is a reference (or the shared ManagedGenericRef form inside
// a generic record, where the instance's argument decides the class).
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace ManagedDelegateResult
{
// The value a delegate's last call returned (its type's default for none).
template <class R> R Read(KestromObject* boxed)
{
    return boxed != nullptr ? *static_cast<R*>(RuntimeObjectUnbox(boxed)) : R();
}
} // namespace ManagedDelegateResult

template <class T> struct ManagedPredicate : KestromDelegate
{
    static KestromClass* ManagedClass()
    {
        return KestromInflateClass(KestromCorlib().genericPredicate, {ManagedTypeOf<T>::Class()});
    }
    static ManagedPredicate* New(KestromObject* target, const KestromMethod* method)
    {
        return static_cast<ManagedPredicate*>(KestromDelegateNew(ManagedClass(), target, method));
    }
    bool Invoke(T item)
    {
        void* slots[2] = {ManagedArgumentSlot(item)};
        return ManagedDelegateResult::Read<bool>(KestromDelegateInvoke(this, slots));
    }
};

template <class T> struct ManagedComparison : KestromDelegate
{
    static KestromClass* ManagedClass()
    {
        return KestromInflateClass(KestromCorlib().genericComparison, {ManagedTypeOf<T>::Class()});
    }
    static ManagedComparison* New(KestromObject* target, const KestromMethod* method)
    {
        return static_cast<ManagedComparison*>(KestromDelegateNew(ManagedClass(), target, method));
    }
    int32_t Invoke(T x, T y)
    {
        void* slots[3] = {ManagedArgumentSlot(x), ManagedArgumentSlot(y)};
        return ManagedDelegateResult::Read<int32_t>(KestromDelegateInvoke(this, slots));
    }
};
