// Registry set-up and record production for the light fuzzer and its seeds.
#include "Runtime/Graphics/Lighting/Fuzz/LightFuzzSupport.h"

#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
ObjectRegistryTestScope* g_LightRegistry = nullptr;
}

LightFuzzScope::LightFuzzScope()
{
    g_LightRegistry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterBehaviourClass();
    RegisterLightClass();
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    registry->AssignRuntimeTypeIndices();
    // The renamed fields the safe reader should know.
    registry->CallPostInitializeCallbacks();
    InitializeLightManager();
}

LightFuzzScope::~LightFuzzScope()
{
    CleanupLightManager();
    delete g_LightRegistry;
    g_LightRegistry = nullptr;
}

Light* LightFuzzScope::NewLight()
{
    return static_cast<Light*>(ProduceFuzzObject(Light::GetClassTypeRecord()));
}

void LightFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}
