// Dereferencing references, translating them to and from file references, and
// the type names of reference fields.
#include "Runtime/Objects/References/PPtr.h"

#include <set>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

Object* PPtrResolveInstanceID(int32_t instanceID)
{
    return Object::IDToPointer(instanceID);
}

Object* PPtrResolveReadInstanceID(int32_t instanceID, TransferInstructionFlags flags,
                                  const ObjectTypeInfo* requiredType)
{
    // Only references that came from a file can name an object still being loaded.
    const bool threaded = (flags & kTransferThreadedLoad) != 0 && (flags & kTransferFileReferences) != 0;
    Object* object = ResolveInstanceIDWithFlags(instanceID, threaded ? 1u : 0u);
    if (object != nullptr && requiredType != nullptr && !object->IsDerivedFrom(requiredType))
        return nullptr;
    return object;
}

int32_t FileReferenceToInstanceID(int32_t fileID, int64_t pathID)
{
    if (pathID == 0)
        return 0;
    ObjectPersistence* persistence = GetObjectPersistence();
    return persistence != nullptr ? persistence->LocalFileReferenceToInstanceID(fileID, pathID) : 0;
}

LocalFileReference InstanceIDToFileReference(int32_t instanceID)
{
    ObjectPersistence* persistence = GetObjectPersistence();
    if (instanceID == 0 || persistence == nullptr)
        return {0, 0};
    return persistence->InstanceIDToLocalFileReference(instanceID);
}

// Type names are built on first use and kept: trees and readers hold on to the
// pointer while they work, and loading threads ask for them too.
namespace
{
typedef std::set<core::string, std::less<core::string>, stl_allocator<core::string, kMemSerialization>> PPtrTypeNameSet;
}

static Mutex s_PPtrTypeNameLock;
static PPtrTypeNameSet* s_PPtrTypeNames = nullptr;

const char* GetPPtrTypeString(const ObjectTypeInfo* type)
{
    core::string name("PPtr<", kMemTempAlloc);
    name.append(type != nullptr ? type->className : "Object");
    name.append(">");
    Mutex::AutoLock lock(s_PPtrTypeNameLock);
    if (s_PPtrTypeNames == nullptr)
        s_PPtrTypeNames = EngineNew<PPtrTypeNameSet>(kMemSerialization);
    PPtrTypeNameSet::iterator found = s_PPtrTypeNames->find(name);
    if (found == s_PPtrTypeNames->end())
        found = s_PPtrTypeNames->insert(core::string(name, kMemSerialization)).first;
    return found->c_str();
}

static void FreePPtrTypeNames(void*)
{
    Mutex::AutoLock lock(s_PPtrTypeNameLock);
    EngineDelete(s_PPtrTypeNames, kMemSerialization);
    s_PPtrTypeNames = nullptr;
}

static RegisterRuntimeInitializeAndCleanup s_PPtrTypeNameCleanup(nullptr, &FreePPtrTypeNames, 0);
