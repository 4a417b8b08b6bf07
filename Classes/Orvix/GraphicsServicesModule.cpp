// The services over the graphics device that the frame's steps and the splash use, and the player's
// device presence query, as a player module. They are installed before the device exists: nothing
// calls them until the device is made, and the presence query answers false without one.
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/Player/Platform/GfxDevicePresence.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/Splash/SplashScreen.h"

namespace
{
bool DeviceValid()
{
    return IsGfxDevicePresent() && GetGfxDevice().IsValidState();
}

bool InsideFrame()
{
    return GetGfxDevice().IsInsideFrame();
}

void BeginFrame()
{
    GetGfxDevice().BeginFrame();
}

void EndFrame()
{
    GetGfxDevice().EndFrame();
}
} // namespace

void RegisterGraphicsServicesModule(ModuleRegistrar& registrar)
{
    SetGfxDevicePresenceQuery(&IsGfxDevicePresent);
    registrar.AtRemoval([] { SetGfxDevicePresenceQuery(nullptr); });

    PlayerFrameServices& frame = GetPlayerFrameServices();
    registrar.Set(frame.isDeviceValid, &DeviceValid);
    registrar.Set(frame.isInsideFrame, &InsideFrame);
    registrar.Set(frame.beginFrame, &BeginFrame);
    registrar.Set(frame.endFrame, &EndFrame);
    // Both backends of this system present from the loop; the null device follows them.
    registrar.Set(frame.presentsFromLoop, [] { return true; });
    registrar.Set(frame.resetFrameStats, [] { GetGfxDevice().ResetFrameStats(); });
    registrar.Set(frame.doesEndOfFrameDuringRender, [] { return true; });
    registrar.Set(frame.endOfFrameWork, &EndFrameDeviceJobs);

    SplashServices& splash = GetSplashServices();
    registrar.Set(splash.isDeviceValid, &DeviceValid);
    registrar.Set(splash.isInsideFrame, &InsideFrame);
    registrar.Set(splash.beginFrame, &BeginFrame);
    registrar.Set(splash.endFrame, &EndFrame);
}
