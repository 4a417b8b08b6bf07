// The fatal report of a managed struct laid out unlike its record, and the methods that override or
// implement others by name and parameters.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"

// Holds the parts of class registration that need no template: stopping the process when a field's
// two offsets disagree, and pairing methods by name and parameters. Interface mapping uses the
// same matcher as overriding, but also accepts methods without a virtual slot.
void ManagedFieldLayoutMismatch(const KestromClass* klass, const char* field, int32_t runtimeOffset,
                                int32_t structOffset)
{
    // A longer message is cut to 511 characters and stays terminated.
    char text[512];
    snprintf(text, sizeof(text), "Managed field %s.%s lies at %d in its record but at %d in its struct",
             ManagedClassFullName(klass).c_str(), field, runtimeOffset, structOffset);
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeErrorDefault);
    abort();
}

KestromMethod* ManagedMethodMatching(const KestromClass* first, const KestromMethod* wanted, bool virtualOnly)
{
    // Each pass searches the whole parent chain before the rule is loosened. If the class has
    // F(string) and its parent F(int), a wanted F(int) takes the parent's in pass 0, though the
    // class's own would fit by count in pass 1.
    for (int pass = 0; pass < 3; ++pass)
        for (const KestromClass* k = first; k != nullptr; k = k->parent)
            for (KestromMethod* method : k->methods)
                if (method != wanted && method->name == wanted->name && (!virtualOnly || method->slot >= 0) &&
                    (pass == 2 || (pass == 1 ? method->parameters.size() == wanted->parameters.size()
                                             : method->parameters == wanted->parameters)))
                    return method;
    return nullptr;
}

void ManagedImplementInterface(KestromClass* klass, KestromClass* interfaceClass)
{
    KestromImplementInterface(klass, interfaceClass);
    for (KestromMethod* wanted : interfaceClass->methods)
        KestromMapInterfaceMethod(klass, wanted, ManagedMethodMatching(klass, wanted, false));
}
