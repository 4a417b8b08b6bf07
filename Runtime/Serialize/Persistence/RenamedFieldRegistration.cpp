// Renames entered for a class and its descendants.
#include "Runtime/Serialize/Persistence/RenamedFieldRegistration.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"

// Looks the class up by name, collects its branch of the type tree in a temporary array and
// registers the rename once per collected class. The tree is read during the call, so types
// registered later are not covered.
void RegisterRenamedFieldForClassAndDerived(const char* className, const char* oldName, const char* newName)
{
    const ObjectTypeInfo* type = FindTypeByName(className);
    if (type == nullptr)
        return;
    dynamic_array<const ObjectTypeInfo*> derived(kMemTempAlloc);
    FindAllDerivedTypes(type, derived, true);
    for (const ObjectTypeInfo* each : derived)
        RegisterRenamedField(each->className, oldName, newName);
}
