// The camera's screen and display sizes from the screen manager and the display manager.
#include "Classes/Orvix/CameraServices.h"

#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/DisplayScreen.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"

namespace
{
Vector2f ScreenSize()
{
    const ScreenManagerIPhone* screen = GetScreenManagerIPhone();
    return screen != nullptr ? Vector2f(float(screen->GetWidth()), float(screen->GetHeight())) : Vector2f(0.0f, 0.0f);
}

// Displays are numbered as the screen list orders them; only connected ones have a size.
bool DisplaySize(int32_t display, Vector2f& size)
{
    const std::vector<DisplayScreen*>& screens = GetScreenList().Screens();
    if (display < 0 || size_t(display) >= screens.size() || !DisplayManager::Exists())
        return false;
    const DisplayScreen* screen = screens[size_t(display)];
    if (!DisplayManager::Instance().DisplayAvailable(screen))
        return false;
    int32_t width = 0, height = 0;
    GetDisplayRenderingSize(screen, width, height);
    size = Vector2f(float(width), float(height));
    return true;
}
} // namespace

void InstallCameraServices(ModuleRegistrar& registrar)
{
    CameraHooks hooks;
    hooks.screenSize = &ScreenSize;
    hooks.displaySize = &DisplaySize;
    SetCameraHooks(hooks);
    registrar.AtRemoval([] { SetCameraHooks(CameraHooks()); });
}
