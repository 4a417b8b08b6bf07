#pragma once
// What the 2D physics internal calls share beyond the scripting layer's native-object access and
// call tables: references resolved by instance ID.
#include <cstdint>

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/References/PPtr.h"

// Live from the instance-ID map, else loaded as a reference would be; 0 and other classes give null.
template <class T> T* Physics2DBindingResolve(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<T>(PPtrResolveInstanceID(instanceID)) : nullptr;
}
