// The platform layer as a player module: its frame step, the input reset and motion sensors of the
// entry points, preferences, the screen manager, the kit's screen size, the bundle's application
// information and the crash record's session facts; at removal, the state its stores kept.
#include "Platforms/iPhone/CrashReport/CrashReporter.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"
#include "Platforms/iPhone/Fonts/SystemFontLookup.h"
#include "Platforms/iPhone/Input/MotionSensors.h"
#include "Platforms/iPhone/Input/SensorInput.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Statics/ApplicationInfoCache.h"
#include "Runtime/Player/Input/TouchSource.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "StandIns/Foundation/InstallInformation.h"
#include "StandIns/UIKit/KitApplication.h"

namespace
{
// The kit's screen (its virtual screen when headless), 1280x720 before the kit runs.
bool KitScreenSize(int32_t& width, int32_t& height)
{
    const KitApplication* application = KitApplication::Current();
    width = application != nullptr ? application->ScreenWidth() : 1280;
    height = application != nullptr ? application->ScreenHeight() : 720;
    return true;
}

void SetMouseInsideScreen(bool inside)
{
    if (ScreenManager* screen = GetScreenManagerIfExists())
        screen->SetCursorInsideWindow(inside);
}

void CreateLowerResBlitTexture()
{
    if (ScreenManager* screen = GetScreenManagerIfExists())
        screen->GetLowerResBlitTexture();
}

bool ApplyScreenChanges()
{
    ScreenManager* screen = GetScreenManagerIfExists();
    return screen != nullptr && screen->ApplyRequestedResolution();
}

void SelectScreenDisplay(int32_t display)
{
    if (ScreenManager* screen = GetScreenManagerIfExists())
        screen->SelectDisplay(display);
}

void ReleaseScreenCursorForPause()
{
    if (ScreenManager* screen = GetScreenManagerIfExists())
        screen->ReleaseCursorForPause();
}

void ResetScreenCursorForQuit()
{
    if (ScreenManager* screen = GetScreenManagerIfExists())
        screen->ResetCursorForQuit();
}

// The crash record's session facts (the cloud user ID is the connect module's).
core::string BuildGUIDText()
{
    const BuildSettings* build = GetBuildSettings();
    return build != nullptr ? GUIDToString(build->buildGUID) : core::string();
}

core::string DeviceIDText()
{
    return core::string(VendorIdentifier());
}

// What the platform's stores kept during the run, so that the next run starts as the first did.
void ResetPlatformState()
{
    ResetMotionSensors();
    ResetTouchInputState();
    ResetScreenState();
    ResetSelectedRenderingAPI();
    ResetSensorInput();
    PlayerPrefs::Reset();
    SetTouchSource(nullptr);
    SetApplicationInfoFillFunctions(nullptr);
}
} // namespace

void RegisterPlatformiPhoneModule(ModuleRegistrar& registrar)
{
    // The frame step of this platform: pause and resume messages reach scripts inside a frame.
    InstallLoopStep(registrar, kPlayerLoopStepPlatformUpdate, &OrvixIOSFrameStep);

    OrvixEntryServices& entry = GetOrvixEntryServices();
    registrar.Set(entry.resetInput, &ResetInput);
    registrar.Set(entry.startMotionSensors, &StartMotionSensors);
    registrar.Set(entry.createLowerResBlitTexture, &CreateLowerResBlitTexture);

    PlayerStartupServices& startup = GetPlayerStartupServices();
    registrar.Set(startup.savePlayerPrefs, [] { PlayerPrefs::Save(); });
    registrar.Set(startup.resetPlatformInput, &CleanupInput);
    registrar.Set(startup.createScreenManager, &CreateScreenManagerIPhone);
    registrar.Set(startup.destroyScreenManager, &DestroyScreenManagerIPhone);
    registrar.Set(GetPlayerFrameServices().getScreenSize, &KitScreenSize);
    registrar.Set(GetSplashServices().getScreenSize, &KitScreenSize);
    registrar.Set(GetPlayerFrameServices().setMouseInsideScreen, &SetMouseInsideScreen);
    registrar.Set(GetPlayerFrameServices().applyScreenChanges, &ApplyScreenChanges);
    registrar.Set(GetPlayerFrameServices().selectDisplay, &SelectScreenDisplay);
    PlayerLifecycleServices& lifecycle = GetPlayerLifecycleServices();
    registrar.Set(lifecycle.screenLostFocus, &ReleaseScreenCursorForPause);
    registrar.Set(lifecycle.resetScreenCursor, &ResetScreenCursorForQuit);

    // The font configuration is read beside the engine's start rather than by the first text.
    registrar.AddStartupStep(&BeginSystemFontConfigurationRead);
    registrar.AddShutdownStep(&FinishSystemFontConfigurationRead);

    CrashReportServices& crash = GetCrashReportServices();
    registrar.Set(crash.buildGUID, &BuildGUIDText);
    registrar.Set(crash.deviceID, &DeviceIDText);

    // The bundle's Info.plist answers the application-info questions (identifier, version,
    // installer), so preferences are kept per bundle identifier.
    InstallBundleApplicationInfo();
    registrar.AtRemoval(&ResetPlatformState);
}
