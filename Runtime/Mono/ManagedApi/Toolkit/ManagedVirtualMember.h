#pragma once
// A call of a managed virtual or interface method named by the member function whose record declared
// it: the override on the object's class runs. The declared record is the one the declaring class
// made from that member function, so no name is looked up.
//
//   ManagedVirtualOf<&InputModuleBase::Process>(module);
//   ManagedVirtualOf<&IPointerClickReceiver::OnPointerClick>(receiver, eventData);
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromException.h"

template <class Function> struct ManagedMemberResult;
template <class R, class C, class... Args> struct ManagedMemberResult<R (C::*)(Args...)>
{
    typedef R Result;
};
template <class R, class C, class... Args> struct ManagedMemberResult<R (C::*)(Args...) const>
{
    typedef R Result;
};

// The declared record of the member function on its own class (once per member function).
template <auto Declared> KestromMethod* ManagedDeclaredMethod()
{
    typedef ManagedMethodTraits<decltype(Declared)> Traits;
    static KestromMethod* s_Declared = const_cast<KestromMethod*>(
        ManagedMethodWithInvoker(ManagedClassOf<typename Traits::Owner>(), &Traits::template Invoke<Declared>));
    return s_Declared;
}

template <auto Declared, class... Args>
typename ManagedMemberResult<decltype(Declared)>::Result ManagedVirtualOf(KestromObject* target, Args... args)
{
    typedef typename ManagedMemberResult<decltype(Declared)>::Result R;
    if (target == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return ManagedVirtualCall<R>(target, ManagedDeclaredMethod<Declared>(), args...);
}
