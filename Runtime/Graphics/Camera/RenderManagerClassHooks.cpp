// The render manager comes up with the graphics settings' class and goes with it, before the halo
// manager and after it. The runtime's own start-up may have made it already; making it again keeps
// that one.
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"

namespace
{
const bool s_RenderManagerClassHooksInstalled = []
{
    GraphicsSettingsClassHooks& hooks = GetGraphicsSettingsClassHooks();
    hooks.createRenderManager = &CreateRenderManager;
    hooks.destroyRenderManager = &DestroyRenderManager;
    return true;
}();
} // namespace
