// Registry set-up and record production for the light fuzzer and its seeds.
#include "Runtime/Graphics/Lighting/Fuzz/LightFuzzSupport.h"

#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Lighting/Sky/Skybox.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Builds the class registry that lights, render settings and skyboxes need before they can be
// produced or read, and tears it down again. The constructor creates the registry, registers the
// classes, assigns their type indices and then starts the light manager. The New methods look up a
// class's type record and hand back a fresh object, which the caller returns through Destroy while
// the scope is alive. The registry pointer is shared by all scopes, so only one scope may exist at
// a time.
ObjectRegistryTestScope* g_LightRegistry = nullptr;
}

LightFuzzScope::LightFuzzScope()
{
    g_LightRegistry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterBehaviourClass();
    RegisterLightClass();
    // The render settings and the skybox resolve their references as materials and lights.
    RegisterNamedObjectClass();
    RegisterShaderClass();
    RegisterMaterialClass();
    RegisterGameManagerClasses();
    RegisterRenderSettingsClass();
    RegisterSkyboxClass();
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    // Indices are assigned once the whole class list is in, so a further class has to be
    // registered above this call.
    registry->AssignRuntimeTypeIndices();
    // The render settings' old field names.
    InitializeRenderSettingsClass();
    // The renamed fields the safe reader should know.
    registry->CallPostInitializeCallbacks();
    InitializeLightManager();
}

LightFuzzScope::~LightFuzzScope()
{
    CleanupRenderSettingsClass();
    CleanupLightManager();
    // The registry goes last, after the render settings and light manager clean-ups that were set
    // up on top of it.
    delete g_LightRegistry;
    g_LightRegistry = nullptr;
}

Light* LightFuzzScope::NewLight()
{
    // The cast is unchecked, so the type record passed in must belong to the class being cast to.
    return static_cast<Light*>(ProduceFuzzObject(Light::GetClassTypeRecord()));
}

RenderSettings* LightFuzzScope::NewRenderSettings()
{
    return static_cast<RenderSettings*>(ProduceFuzzObject(RenderSettings::GetClassTypeRecord()));
}

Skybox* LightFuzzScope::NewSkybox()
{
    return static_cast<Skybox*>(ProduceFuzzObject(Skybox::GetClassTypeRecord()));
}

void LightFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}
