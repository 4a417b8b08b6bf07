// Registry set-up and object production for the lighting data fuzzer and its seeds.
#include "Runtime/Graphics/Settings/Fuzz/LightingDataFuzzSupport.h"

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
ObjectRegistryTestScope* g_LightingRegistry = nullptr;
}

LightingDataFuzzScope::LightingDataFuzzScope()
{
    g_LightingRegistry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterShaderClass();
    RegisterGameManagerClasses();
    RegisterGraphicsSettingsClass();
    RegisterLightmapSettingsClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

LightingDataFuzzScope::~LightingDataFuzzScope()
{
    delete g_LightingRegistry;
    g_LightingRegistry = nullptr;
}

GraphicsSettings* LightingDataFuzzScope::NewGraphicsSettings()
{
    return static_cast<GraphicsSettings*>(ProduceFuzzObject(GraphicsSettings::GetClassTypeRecord()));
}

LightmapSettings* LightingDataFuzzScope::NewLightmapSettings()
{
    return static_cast<LightmapSettings*>(ProduceFuzzObject(LightmapSettings::GetClassTypeRecord()));
}

void LightingDataFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}
