#include "Runtime/Mono/ManagedApi/UIModule/RaycastLocationFilterCall.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "StandIns/Kestrom/KestromException.h"

namespace OrvixEngine
{
bool AcceptsRaycastAt(KestromObject* filter, Vector2 screenPoint, Camera* eventCamera)
{
    if (filter == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // The interface's record holds its one declared operation.
    static KestromMethod* s_Declared = IRaycastLocationFilter::ManagedClass()->methods[0];
    return ManagedVirtualCall<bool>(filter, s_Declared, screenPoint, eventCamera);
}
} // namespace OrvixEngine
