// The lighting services module: what the render settings and the skybox need of the player.
#include "Classes/LightingServices.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettingsHooks.h"
#include "Runtime/Graphics/Lighting/Sky/SkyboxDrawing.h"
#include "Runtime/Player/Resources/BuiltinResources.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"

namespace
{
int32_t FindBuiltinResourceID(int32_t classID, const char* name)
{
    const BuiltinResources* resources = GetBuiltinResources();
    return resources != nullptr ? resources->FindInstanceID(classID, name) : 0;
}
} // namespace

void RegisterLightingServicesModule(ModuleRegistrar& registrar)
{
    registrar.Set(GetRenderSettingsHooks().findBuiltinResourceID, &FindBuiltinResourceID);
    registrar.Set(GetPlayerStartupServices().releaseLightingBuffers, &ReleaseSkyboxBuffers);
}
