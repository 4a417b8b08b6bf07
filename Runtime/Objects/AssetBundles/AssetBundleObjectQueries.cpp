// The object registry's answer to the bundle dependency queries.
#include "Runtime/Objects/AssetBundles/AssetBundleObjectQueries.h"

#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"

bool RegistryObjectQueries::IsObjectLoaded(int32_t instanceID)
{
    ObjectRegistryAutoLock lock;
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr && map->Find(instanceID) != nullptr;
}

bool RegistryObjectQueries::GetObjectFileLocation(int32_t, ObjectFileLocation&)
{
    return false;
}
