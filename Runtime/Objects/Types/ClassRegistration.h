#pragma once
// The self-registered list of class registration functions. Each class file declares
// one ClassRegistrar; RegisterAllClasses runs them at engine start. The order
// among classes does not matter: bases are resolved when the tree is numbered.
#include <cstdint>

#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

typedef void (*ClassRegistrationFunction)();

class ClassRegistrar
{
public:
    enum
    {
        kMaxRegistrars = 256
    };
    // Called from static initialisers; never allocates.
    explicit ClassRegistrar(ClassRegistrationFunction function);
};

size_t GetClassRegistrarCount();

// The pseudo types first, then every registrar's function, on the process-wide registry.
void RegisterAllClasses();

// A registration description for an object class; callbacks start null.
TypeRegistrationDesc MakeClassRegistrationDesc(ObjectTypeInfo& record, const ObjectTypeInfo* base, const char* name,
                                               const char* classNamespace, int32_t classID, int32_t size,
                                               ObjectFactoryFunction factory, bool isAbstract, bool isSealed = false);
