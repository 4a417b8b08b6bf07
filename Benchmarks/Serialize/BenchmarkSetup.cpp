// The shared start-up of the serialization benchmarks.
#include "Benchmarks/Serialize/BenchmarkSetup.h"

#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseClasses/ObjectEventCallbackPool.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Collects the class registrations that benchmark files add from their static initialisers, and
// runs them in the shared start-up. The list is a function-local static, so it is constructed when
// the first registrar asks for it, whatever order the files are initialised in.
static std::vector<BenchmarkClassRegistration>& Registrations()
{
    static std::vector<BenchmarkClassRegistration> s_Registrations;
    return s_Registrations;
}

BenchmarkClassRegistrar::BenchmarkClassRegistrar(BenchmarkClassRegistration registration)
{
    Registrations().push_back(registration);
}

void SetUpSerializeBenchmarks()
{
    static bool s_SetUp = false;
    if (s_SetUp)
        return;
    s_SetUp = true;
    MemoryManager::InitializeMainThreadAllocators();
    CreateEventCallbackPoolIfMissing();
    InitializeObjectRegistry();
    for (BenchmarkClassRegistration registration : Registrations())
        registration();
    // Numbering comes last so that it covers the classes the loop has just registered.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}
