#pragma once
// OrvixEngine.DelegateHelper, the engine-internal delegate calls of the event system's listener
// calls: a delegate of a type for a method and target (the class library's creation, raising when
// the method cannot be bound), the same without target, and a delegate's method.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromReflection.h"

namespace OrvixEngine
{
struct DelegateHelper
{
    static KestromClass* ManagedClass();

    static KestromObject* CreateDelegate(KestromMethodInfo* method, ManagedSystemType* delegateType,
                                         KestromObject* target);
    static KestromObject* CreateStaticDelegate(ManagedSystemType* delegateType, KestromMethodInfo* method);
    // NullReferenceException for a null delegate.
    static KestromMethodInfo* GetMethodInformation(KestromObject* delegate);
};
} // namespace OrvixEngine
