// The static list of class registration functions.
#include "Runtime/Objects/Types/ClassRegistration.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

// Constant-initialised, so registrars in any translation unit find it ready.
static ClassRegistrationFunction s_Registrars[ClassRegistrar::kMaxRegistrars];
static size_t s_RegistrarCount = 0;

ClassRegistrar::ClassRegistrar(ClassRegistrationFunction function)
{
    if (s_RegistrarCount >= kMaxRegistrars)
    {
        // Static initialisation: the log may not be usable yet, and a missing
        // class would only show much later.
        fprintf(stderr, "ClassRegistrar: more than %d class registration functions\n", int(kMaxRegistrars));
        abort();
    }
    s_Registrars[s_RegistrarCount++] = function;
}

size_t GetClassRegistrarCount()
{
    return s_RegistrarCount;
}

void RegisterAllClasses()
{
    RegisterParameterPseudoTypes();
    for (size_t i = 0; i < s_RegistrarCount; ++i)
        s_Registrars[i]();
}

TypeRegistrationDesc MakeClassRegistrationDesc(ObjectTypeInfo& record, const ObjectTypeInfo* base, const char* name,
                                               const char* classNamespace, int32_t classID, int32_t size,
                                               ObjectFactoryFunction factory, bool isAbstract, bool isSealed)
{
    TypeRegistrationDesc desc;
    desc.typeTemplate.base = base;
    desc.typeTemplate.factory = isAbstract ? nullptr : factory;
    desc.typeTemplate.className = name;
    desc.typeTemplate.classNamespace = classNamespace != nullptr ? classNamespace : "";
    desc.typeTemplate.classID = classID;
    desc.typeTemplate.size = size;
    desc.typeTemplate.isAbstract = isAbstract ? 1 : 0;
    desc.typeTemplate.isSealed = isSealed ? 1 : 0;
    desc.typeRecord = &record;
    return desc;
}
