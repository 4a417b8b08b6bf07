// Connects the transfer layer's hooks to the type registry at start-up.
#include "Runtime/Serialize/Persistence/SerializationObjectHooks.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"

// Routes the transfer layer's class-ID lookups to the type registry through a function pointer. A
// static registration object passes in the two callbacks that install the resolver at runtime
// initialisation and remove it at cleanup.
static const void* ResolveClassID(int32_t classID)
{
    return FindTypeByClassID(classID);
}

void InstallSerializationObjectHooks()
{
    SetClassIDResolver(&ResolveClassID);
}

void UninstallSerializationObjectHooks()
{
    // A resolver that other code has set in the meantime is left in place.
    if (GetClassIDResolver() == &ResolveClassID)
        SetClassIDResolver(nullptr);
}

static void InstallHooks(void*)
{
    InstallSerializationObjectHooks();
}
static void UninstallHooks(void*)
{
    UninstallSerializationObjectHooks();
}
static RegisterRuntimeInitializeAndCleanup s_SerializationObjectHooks(InstallHooks, UninstallHooks, 0);
