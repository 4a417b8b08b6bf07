// The destroy path, the restricted-operation flags and immediate destruction.
#include "Runtime/Objects/Registry/ObjectDestruction.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Takes an object from its last event callbacks to freed memory, in two halves that batch deletion
// can also run separately. PreDeleteObject makes the object unreachable by ID and must come first,
// under the registry lock; DeleteObjectMemory then needs only the pointer. Immediate destruction
// sits on top: a registered handler may take the object over, and otherwise it reaches
// DestroyAndFreeObject unless it is an asset bundle.
void DeleteObjectMemory(Object* object)
{
    if (object == nullptr)
        return;
    // The label is read before the destructor runs.
    const MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    FreeMemory(object, label);
}

void PreDeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->m_EventCallbacks != nullptr)
    {
        // The watchers still find the object under its ID.
        Object::InvokeEventCallbacks(object, kObjectEventDestroy);
        object->ReleaseEventCallbackList();
    }
    if (InstanceIDMap* map = GetInstanceIDMap())
        map->Erase(object->m_InstanceID, object);
    object->CleanupBeforeDestroy();
    // Cleared only after the map entry is gone, because Erase looks the entry up by this ID.
    object->m_InstanceID = 0;
    if (object->m_ManagedWrapper.HasHandle())
        object->SetManagedWrapper(nullptr);
}

void DestroyAndFreeObjectNoLock(Object* object)
{
    PreDeleteObject(object);
    DeleteObjectMemory(object);
}

void DestroyAndFreeObject(Object* object)
{
    if (object == nullptr)
        return;
    // Done before PreDeleteObject, which zeroes the ID passed here.
    if (object->IsPersistent())
    {
        if (ObjectPersistence* persistence = GetObjectPersistence())
            persistence->MakeObjectUnpersistent(object->GetInstanceID(), 1);
    }
    ObjectRegistryAutoLock lock;
    DestroyAndFreeObjectNoLock(object);
}

// Restricted-operation flags (main thread).

static uint32_t s_RestrictedOperationFlags = 0;

uint32_t GetRestrictedOperationFlags()
{
    return s_RestrictedOperationFlags;
}

// Replaces the whole word, so callers restore the returned value: with flags 4,
// DisallowImmediateDestroyScope sets 4 | 1 = 5 and its destructor puts 4 back.
uint32_t SetRestrictedOperationFlags(uint32_t flags)
{
    const uint32_t previous = s_RestrictedOperationFlags;
    s_RestrictedOperationFlags = flags;
    return previous;
}

// Immediate destruction.

namespace
{
struct DestroyImmediateEntry
{
    const ObjectTypeInfo* type;
    DestroyImmediateHandler handler;
};
} // namespace

enum
{
    kMaxDestroyImmediateHandlers = 8
};
static DestroyImmediateEntry s_DestroyImmediateHandlers[kMaxDestroyImmediateHandlers];
static int s_DestroyImmediateHandlerCount = 0;

bool RegisterDestroyImmediateHandler(const ObjectTypeInfo* type, DestroyImmediateHandler handler)
{
    // Entries are tried in registration order, so a derived type must be registered before its
    // base to get its own handler.
    if (type == nullptr || handler == nullptr || s_DestroyImmediateHandlerCount >= kMaxDestroyImmediateHandlers)
        return false;
    s_DestroyImmediateHandlers[s_DestroyImmediateHandlerCount++] = {type, handler};
    return true;
}

void ClearDestroyImmediateHandlers()
{
    // Old entries stay in the array, but lookups stop at the count.
    s_DestroyImmediateHandlerCount = 0;
}

void DestroyObjectImmediate(Object* object, bool allowRemovingRequiredComponents)
{
    if (object == nullptr)
        return;
    for (int i = 0; i < s_DestroyImmediateHandlerCount; ++i)
    {
        if (object->IsDerivedFrom(s_DestroyImmediateHandlers[i].type))
        {
            // The handler now owns the outcome: nothing here destroys the object after it returns.
            s_DestroyImmediateHandlers[i].handler(object, allowRemovingRequiredComponents);
            return;
        }
    }
    const ObjectTypeInfo* assetBundle = FindTypeByName("AssetBundle");
    // When no type of that name is registered, the refusal is skipped.
    if (assetBundle != nullptr && object->IsDerivedFrom(assetBundle))
    {
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy "
                          "an AssetBundle.",
                          object->GetInstanceID());
        return;
    }
    DestroyAndFreeObject(object);
}

// Only answers and logs; the caller has to act on the result, as DestroyObjectImmediate does not
// ask. Null counts as allowed. Hide flags of 65 are refused (65 & 64 = 64), while 63 passes.
bool CheckDestroyAllowed(Object* object)
{
    const uint32_t kHideFlagNotDestroyableNow = 64;
    if (object == nullptr || (object->GetHideFlags() & kHideFlagNotDestroyableNow) == 0)
        return true;
    ErrorStringObject(FormatString("Destroying object \"%s\" is not allowed at this time.", object->GetName()).c_str(),
                      object->GetInstanceID());
    return false;
}
