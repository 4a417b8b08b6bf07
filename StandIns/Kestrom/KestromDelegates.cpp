// Combining, removing and calling delegates.
#include "StandIns/Kestrom/KestromDelegates.h"

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
KestromDelegate* AsDelegate(KestromObject* object)
{
    return static_cast<KestromDelegate*>(object);
}

// The singles a delegate stands for, in call order.
std::vector<KestromDelegate*> Singles(KestromObject* object)
{
    std::vector<KestromDelegate*> singles;
    if (object == nullptr)
        return singles;
    KestromDelegate* delegate = AsDelegate(object);
    if (delegate->invocationList == nullptr)
    {
        singles.push_back(delegate);
        return singles;
    }
    auto** elements = reinterpret_cast<KestromObject**>(delegate->invocationList->elements);
    for (uint64_t i = 0; i < delegate->invocationList->length; ++i)
        singles.push_back(AsDelegate(elements[i]));
    return singles;
}

// One single stays itself; more make a new delegate of the class holding them.
KestromObject* FromSingles(KestromClass* klass, const std::vector<KestromDelegate*>& singles)
{
    if (singles.empty())
        return nullptr;
    if (singles.size() == 1)
        return singles[0];
    KestromDelegate* combined = AsDelegate(KestromAllocateObject(klass));
    const KestromDelegate* last = singles.back();
    combined->target = last->target;
    combined->method = last->method;
    combined->invocationList = KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), singles.size());
    auto** elements = reinterpret_cast<KestromObject**>(combined->invocationList->elements);
    for (size_t i = 0; i < singles.size(); ++i)
        elements[i] = singles[i];
    return combined;
}

bool SameSingle(const KestromDelegate* a, const KestromDelegate* b)
{
    return a->target == b->target && a->method == b->method;
}

KestromObject* InvokeThunk(const KestromMethod*, void* target, void** arguments)
{
    return KestromDelegateInvoke(static_cast<KestromObject*>(target), arguments);
}

} // namespace

void KestromAddDelegateInvoke(KestromClass* delegateClass, KestromType* returnType,
                              std::vector<KestromType*> parameters)
{
    KestromAddMethod(delegateClass, "Invoke", returnType, std::move(parameters), kKestromMethodVirtual, &InvokeThunk);
}

KestromClass* KestromDefineDelegateClass(KestromImage* image, const char* nameSpace, const char* name,
                                         KestromType* returnType, std::vector<KestromType*> parameters)
{
    KestromClass* klass = KestromDefineClass(image, nameSpace, name, KestromCorlib().multicastDelegateClass, 0, 0x101);
    KestromAddDelegateInvoke(klass, returnType, std::move(parameters));
    return klass;
}

KestromClass* KestromDefineNestedDelegateClass(KestromClass* outer, const char* name, KestromType* returnType,
                                               std::vector<KestromType*> parameters)
{
    KestromClass* klass = KestromDefineNestedClass(outer, name, KestromCorlib().multicastDelegateClass);
    KestromAddDelegateInvoke(klass, returnType, std::move(parameters));
    return klass;
}

KestromDelegate* KestromDelegateNew(KestromClass* delegateClass, KestromObject* target, const KestromMethod* method)
{
    KestromDelegate* delegate = AsDelegate(KestromAllocateObject(delegateClass));
    delegate->target = target;
    delegate->method = method;
    delegate->invocationList = nullptr;
    return delegate;
}

KestromObject* KestromDelegateCombine(KestromObject* a, KestromObject* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (a->klass != b->klass)
        KestromThrowCorlib("ArgumentException", "Delegates must be of the same type.");
    std::vector<KestromDelegate*> singles = Singles(a);
    for (KestromDelegate* single : Singles(b))
        singles.push_back(single);
    return FromSingles(a->klass, singles);
}

KestromObject* KestromDelegateRemove(KestromObject* source, KestromObject* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    std::vector<KestromDelegate*> singles = Singles(source);
    const std::vector<KestromDelegate*> run = Singles(value);
    for (size_t start = singles.size() >= run.size() ? singles.size() - run.size() + 1 : 0; start-- > 0;)
    {
        bool matches = true;
        for (size_t i = 0; i < run.size() && matches; ++i)
            matches = SameSingle(singles[start + i], run[i]);
        if (matches)
        {
            singles.erase(singles.begin() + static_cast<std::ptrdiff_t>(start),
                          singles.begin() + static_cast<std::ptrdiff_t>(start + run.size()));
            return FromSingles(source->klass, singles);
        }
    }
    return source;
}

int32_t KestromDelegateCount(KestromObject* delegate)
{
    return static_cast<int32_t>(Singles(delegate).size());
}

namespace
{
KestromObject* InvokeSingle(const KestromDelegate* single, void** arguments)
{
    KestromMethod* method = const_cast<KestromMethod*>(single->method);
    // Only a virtual method (interface methods among them) has an override to look up.
    if (single->target != nullptr && (method->flags & kKestromMethodVirtual) != 0)
        method = RuntimeObjectGetVirtualMethod(single->target, method);
    return RuntimeInvokeMethod(method, single->target, arguments, nullptr);
}
} // namespace

KestromObject* KestromDelegateInvoke(KestromObject* delegate, void** arguments)
{
    if (delegate == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // Walked in place: a call through a delegate allocates nothing.
    const KestromDelegate* whole = AsDelegate(delegate);
    if (whole->invocationList == nullptr)
        return InvokeSingle(whole, arguments);
    KestromObject* result = nullptr;
    auto** elements = reinterpret_cast<KestromObject**>(whole->invocationList->elements);
    for (uint64_t i = 0; i < whole->invocationList->length; ++i)
        result = InvokeSingle(AsDelegate(elements[i]), arguments);
    return result;
}
