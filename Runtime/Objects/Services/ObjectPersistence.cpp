// The slot the persistent manager fills.
#include "Runtime/Objects/Services/ObjectPersistence.h"

#include "Runtime/Objects/Services/ServiceSlot.h"

static ServiceSlot<ObjectPersistence> s_ObjectPersistence;

ObjectPersistence* GetObjectPersistence()
{
    return s_ObjectPersistence.Get();
}

ObjectPersistence* SetObjectPersistence(ObjectPersistence* persistence)
{
    return s_ObjectPersistence.Set(persistence);
}
