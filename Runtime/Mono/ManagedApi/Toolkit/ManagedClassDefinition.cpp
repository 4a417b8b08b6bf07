// The fatal report of a managed struct laid out unlike its record, and interfaces implemented by name.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"

void ManagedFieldLayoutMismatch(const KestromClass* klass, const char* field, int32_t runtimeOffset,
                                int32_t structOffset)
{
    char text[512];
    snprintf(text, sizeof(text), "Managed field %s.%s lies at %d in its record but at %d in its struct",
             ManagedClassFullName(klass).c_str(), field, runtimeOffset, structOffset);
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeErrorDefault);
    abort();
}

void ManagedImplementInterface(KestromClass* klass, KestromClass* interfaceClass)
{
    KestromImplementInterface(klass, interfaceClass);
    for (KestromMethod* wanted : interfaceClass->methods)
        KestromMapInterfaceMethod(klass, wanted, ManagedMethodNamed(klass, wanted->name.c_str()));
}
