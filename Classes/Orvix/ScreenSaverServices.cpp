// The screen services' screen saver switch over SDL's video subsystem.
#include "Classes/Orvix/ScreenSaverServices.h"

#include <SDL.h>

#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Core/Modules/EngineModule.h"

namespace
{
// Without a window system (headless runs) SDL has no video subsystem and nothing to switch.
void SetSystemScreenSaverEnabled(bool enabled)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}
} // namespace

void RegisterScreenSaverModule(ModuleRegistrar& registrar)
{
    registrar.Set(GetScreenServices().setScreenSaverEnabled, &SetSystemScreenSaverEnabled);
}

bool IsSystemScreenSaverEnabled()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_IsScreenSaverEnabled() == SDL_TRUE;
}
