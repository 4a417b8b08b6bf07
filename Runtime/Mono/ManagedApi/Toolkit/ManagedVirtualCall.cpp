// Method records by name.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"

#include <cstring>

KestromMethod* ManagedMethodNamed(const KestromClass* klass, const char* name)
{
    if (klass == nullptr)
        return nullptr;
    for (KestromMethod* method : klass->methods)
        if (method->name == name)
            return method;
    return nullptr;
}
