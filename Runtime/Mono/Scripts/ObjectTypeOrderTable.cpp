// Nothing changes the entries after creation: every type keeps the default
// load order and execution order 0; scripts carry their own orders.
#include "Runtime/Mono/Scripts/ObjectTypeOrderTable.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// Entry i belongs to the type whose runtimeTypeIndex is i, so the struct needs no type pointer of
// its own.
struct TypeOrder
{
    int32_t loadOrder;
    int32_t executionOrder;
};

dynamic_array<TypeOrder>* s_TypeOrders = nullptr;

// Null means the table has no answer, and the callers turn it into their own default. The array is
// sized once, so with 10 entries a type given index 10 after creation is refused here instead of
// being read past the end.
const TypeOrder* FindTypeOrder(const ObjectTypeInfo* type)
{
    if (s_TypeOrders == nullptr || type == nullptr || type->runtimeTypeIndex >= s_TypeOrders->size())
        return nullptr;
    return &(*s_TypeOrders)[type->runtimeTypeIndex];
}
} // namespace

void CreateObjectTypeOrderTable()
{
    // Dropping an earlier table first keeps a repeated call from leaking it; the new one also
    // covers types registered since.
    DestroyObjectTypeOrderTable();
    s_TypeOrders = EngineNew<dynamic_array<TypeOrder>>(kMemBaseObject, kMemBaseObject);
    s_TypeOrders->resize_initialized(GetObjectTypeRegistry()->GetRuntimeTypes().count,
                                     TypeOrder{kDefaultTypeLoadOrder, 0});
}

void DestroyObjectTypeOrderTable()
{
    EngineDelete(s_TypeOrders, kMemBaseObject);
    // With the pointer null, lookups fall back to the defaults until the next creation.
    s_TypeOrders = nullptr;
}

bool HasObjectTypeOrderTable()
{
    return s_TypeOrders != nullptr;
}

int32_t GetTypeLoadOrder(const ObjectTypeInfo* type)
{
    const TypeOrder* order = FindTypeOrder(type);
    return order != nullptr ? order->loadOrder : kDefaultTypeLoadOrder;
}

int32_t GetObjectExecutionOrder(int32_t instanceID, const ObjectTypeInfo* type)
{
    // Script behaviours never reach the type table: many script classes share the one native type,
    // so the order has to come from the object's own cache.
    if (type != nullptr && type->IsDerivedFrom(MonoBehaviour::GetClassTypeRecord()))
    {
        const Object* object = PPtrResolveInstanceID(instanceID);
        // The ID may name an object of another type than the caller believed.
        if (object == nullptr || !object->Is<MonoBehaviour>())
            return 0;
        const MonoScriptCache* cache = static_cast<const MonoBehaviour*>(object)->GetScriptCache();
        return cache != nullptr ? cache->executionOrder : 0;
    }
    const TypeOrder* order = FindTypeOrder(type);
    return order != nullptr ? order->executionOrder : 0;
}

int32_t GetObjectExecutionOrder(int32_t instanceID)
{
    const Object* object = PPtrResolveInstanceID(instanceID);
    return object != nullptr ? GetObjectExecutionOrder(instanceID, object->GetTypeRecord()) : 0;
}

bool CompareExecutionOrder(int32_t instanceA, int32_t instanceB)
{
    // Strict less-than answers false both ways for equal orders, as sorting requires. An
    // unresolved ID counts as 0, so it goes after -5 and before 5.
    return GetObjectExecutionOrder(instanceA) < GetObjectExecutionOrder(instanceB);
}
