#pragma once
// "new D(target.Method)": a delegate of class D bound to one of the target's methods, named by its
// member function. The method is the one the class's record made from that member function (or a
// parent's), so no name is looked up and a method the record lacks is a programming error.
//
//   Canvas::add_willRenderCanvases(ManagedDelegateTo<Canvas::WillRenderCanvases, &Panel::Rebuild>(this));
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromDelegates.h"

// The method of the class or a parent whose invoker is the given thunk; null when none.
const KestromMethod* ManagedMethodWithInvoker(const KestromClass* klass, KestromInvoker invoker);

template <class D, auto Function, class C> D* ManagedDelegateTo(C* target)
{
    typedef ManagedMethodTraits<decltype(Function)> Traits;
    const KestromMethod* method = ManagedMethodWithInvoker(ManagedClassOf<C>(), &Traits::template Invoke<Function>);
    if (method == nullptr)
        return nullptr;
    return static_cast<D*>(KestromDelegateNew(ManagedClassOf<D>(), target, method));
}

// "new D(C.Method)" for a static method of C's record, named by its function.
template <class D, auto Function, class C> D* ManagedDelegateToStatic()
{
    typedef ManagedMethodTraits<decltype(Function)> Traits;
    const KestromMethod* method = ManagedMethodWithInvoker(ManagedClassOf<C>(), &Traits::template Invoke<Function>);
    if (method == nullptr)
        return nullptr;
    return static_cast<D*>(KestromDelegateNew(ManagedClassOf<D>(), nullptr, method));
}
