#pragma once
// The call of OrvixEngine.IRaycastLocationFilter's one operation on a component implementing it:
// the implementing class's AcceptsRaycastAt answers through the runtime's interface map.
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
bool AcceptsRaycastAt(KestromObject* filter, Vector2 screenPoint, Camera* eventCamera);
} // namespace OrvixEngine
