// Material services of the player, installed by the graphics module.
#include "Classes/Orvix/MaterialServices.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/Graphics/Materials/BuiltinMaterials.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"

namespace
{
Material* CreateMaterialWithShader(Shader* shader, int hideFlags)
{
    return Material::CreateMaterial(shader, uint32_t(hideFlags));
}

// Materials that outlive the teardown's deletions give up their built sheets.
void ResetMaterialPropertySheets()
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(Material::GetClassTypeRecord(), materials, false);
    for (Object* material : materials)
        static_cast<Material*>(material)->InvalidateProperties();
}
} // namespace

Shader* FindShaderByName(const char* name)
{
    const ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(core::string(name)) : nullptr;
}

void InstallMaterialServices(ModuleRegistrar& registrar)
{
    RenderPipelineBridge& bridge = GetRenderPipelineBridge();
    registrar.Set(bridge.findShader, &FindShaderByName);
    registrar.Set(bridge.createMaterial, &CreateMaterialWithShader);
    registrar.Set(GetPlayerStartupServices().resetMaterialPropertySheets, &ResetMaterialPropertySheets);

    GetGlobalCallbackRegistry().graphicsInitialized.Register(&CreateDefaultMaterial);
    registrar.AtRemoval(
        []
        {
            GetGlobalCallbackRegistry().graphicsInitialized.Unregister(&CreateDefaultMaterial);
            // The materials went with the other objects; a later run makes its own.
            ClearBuiltinMaterials();
        });
}
