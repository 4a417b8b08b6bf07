// Finding the method a member function's record made.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"

#include "Runtime/Core/Log/LogMessage.h"

const KestromMethod* ManagedMethodWithInvoker(const KestromClass* klass, KestromInvoker invoker)
{
    for (const KestromClass* k = klass; k != nullptr; k = k->parent)
        for (const KestromMethod* method : k->methods)
            if (method->invoker == invoker)
                return method;
    ErrorString("A delegate names a method its class's record does not define.");
    return nullptr;
}
