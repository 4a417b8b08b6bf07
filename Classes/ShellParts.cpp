// The parts live from launch to termination; every entry point checks that they were installed and
// launched, so a late platform event after termination (or a bare kit in tests) reaches nothing.
#include "Classes/ShellParts.h"

#include <cstdlib>
#include <memory>

#include "Classes/ManagedDisplayServices.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/MetalShellDisplays.h"
#include "Classes/Orvix/RenderPluginDelegate.h"
#include "Classes/Orvix/SDLScreens.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/LaunchScreen.h"
#include "Classes/UI/ViewControllers.h"
#include "Classes/UI/WindowOrientation.h"
#include "Platforms/iPhone/AssetCatalog/AssetCatalogFileSystemHandler.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/Input/GameControllers.h"
#include "Platforms/iPhone/Input/MotionSensors.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/Keyboard/Keyboard.h"
#include "Platforms/iPhone/Media/MediaMainQueue.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Platforms/iPhone/Screen/ScreenManagerIPhone.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "StandIns/Foundation/MainBundle.h"
#include "StandIns/UIKit/KitApplication.h"

namespace
{
// The app controller's tests set these over a bare kit, without installed parts, so they outlive an
// install.
ShellTickSteps s_Steps;

// Rotations end in the engine's screen state and the touch and keyboard geometry.
class ShellOrientationDelegate : public OrientationDelegate
{
public:
    void InterfaceWillChangeOrientationTo(int32_t) override {}
    void InterfaceDidChangeOrientationFrom(int32_t) override;
    void UpdateAppOrientation(int32_t orientation) override { m_Orientation = orientation; }
    int32_t Orientation() const { return m_Orientation; }

private:
    int32_t m_Orientation = 0;
};

struct LaunchedParts
{
    KitApplication* application = nullptr;
    std::unique_ptr<OrvixViewControllerBase> rootController;
    ShellOrientationDelegate orientation;
    AssetCatalogFileSystemHandler assetCatalog{"res:"};
    bool assetCatalogMounted = false;
};
// What one install holds, from install to uninstall (the player's shell module owns it).
struct InstalledParts
{
    RenderPluginDelegate* renderDelegate = nullptr;
    std::unique_ptr<LaunchedParts> launched;
};
std::unique_ptr<InstalledParts> s_Installed;

bool Launched()
{
    return s_Installed != nullptr && s_Installed->launched != nullptr;
}

// Only after Launched() answered yes.
LaunchedParts& Parts()
{
    return *s_Installed->launched;
}

void TellFrameResolved()
{
    RenderPluginDelegate* delegate = s_Installed != nullptr ? s_Installed->renderDelegate : nullptr;
    if (delegate != nullptr && (delegate->RespondsTo() & kOnFrameResolved) != 0)
        delegate->OnFrameResolved();
}

// The main view's size: the main display's view bounds (the kit's screen before there is one).
void MainViewSize(double& width, double& height)
{
    width = Parts().application->ScreenWidth();
    height = Parts().application->ScreenHeight();
    if (DisplayManager::Exists())
        if (const DisplayConnection* main = DisplayManager::Instance().MainDisplay())
        {
            width = main->View().boundsWidth;
            height = main->View().boundsHeight;
        }
}

void ShellOrientationDelegate::InterfaceDidChangeOrientationFrom(int32_t)
{
    if (!Launched())
        return;
    m_Orientation = ControllerOrientation(*Parts().rootController);
    double width = 0.0, height = 0.0;
    MainViewSize(width, height);
    const int32_t w = static_cast<int32_t>(width);
    const int32_t h = static_cast<int32_t>(height);
    SetSystemScreenState(w, h, m_Orientation);
    TouchServices& touches = GetTouchServices();
    touches.screenWidth = w;
    touches.screenHeight = h;
    touches.mainViewBounds = Vector2Plain{static_cast<float>(width), static_cast<float>(height)};
    GetKeyboardServices().mainViewHeight = height;
    UpdateSplashScreenOrientation(m_Orientation);
}

void PollScreens()
{
    if (DisplayManager::Exists())
        PollSDLScreenChanges(GetScreenList(), DisplayManager::Instance());
}

int32_t MainViewContentOrientation()
{
    return Launched() ? ControllerOrientation(*Parts().rootController) : GetContentOrientation();
}

void SetTextInputActive(bool active)
{
    if (Launched())
        Parts().application->SetTextInputActive(active);
}

// A name the device facts give a pad is shown the pad's launch pictures.
int32_t DeviceIdiom()
{
    const char* machine = MachineIdentifier();
    return machine != nullptr && std::string(machine).rfind("iPad", 0) == 0 ? 1 : 0;
}

int32_t ActivityIndicatorStyleSetting()
{
    const PropertyListValue* value = MainBundle::ObjectForInfoDictionaryKey("Orvix_LoadingActivityIndicatorStyle");
    if (value == nullptr)
        return -1;
    return value->IsString() ? static_cast<int32_t>(std::atoi(value->GetString().c_str()))
                             : static_cast<int32_t>(value->GetInteger());
}

std::unique_ptr<OrvixViewControllerBase> CreateRootViewController(int32_t interfaceOrientation)
{
    std::unique_ptr<OrvixViewControllerBase> controller;
    if (IsAutorotating())
        controller = std::make_unique<OrvixDefaultViewController>();
    else
        controller = std::make_unique<OrvixLockedViewController>(interfaceOrientation);
    controller->SetInterfaceOrientation(interfaceOrientation);
    return controller;
}
} // namespace

ShellTickSteps& GetShellTickSteps()
{
    return s_Steps;
}

void RunShellTickSteps()
{
    if (s_Steps.pollScreens != nullptr)
        s_Steps.pollScreens();
    if (s_Steps.showDeferredKeyboard != nullptr)
        s_Steps.showDeferredKeyboard();
}

void RunShellFrameSteps()
{
    if (s_Steps.updateMotionSensors != nullptr)
        s_Steps.updateMotionSensors();
    if (s_Steps.drainMediaQueue != nullptr)
        s_Steps.drainMediaQueue();
}

void RunShellAfterTouchSteps()
{
    if (s_Steps.updateGameControllers != nullptr)
        s_Steps.updateGameControllers();
}

void InstallShellParts()
{
    if (s_Installed == nullptr)
        s_Installed = std::make_unique<InstalledParts>();
    s_Steps.pollScreens = &PollScreens;
    s_Steps.showDeferredKeyboard = &KeyboardShowIfDeferred;
    s_Steps.updateMotionSensors = &UpdateMotionSensors;
    s_Steps.drainMediaQueue = [] { DrainMediaMainQueue(); };
    s_Steps.updateGameControllers = &UpdateGameControllers;
}

void UninstallShellParts()
{
    TerminateShellParts();
    s_Steps = ShellTickSteps();
    s_Installed.reset();
}

bool AreShellPartsInstalled()
{
    return s_Installed != nullptr;
}

void SetShellRenderDelegate(RenderPluginDelegate* delegate)
{
    if (s_Installed != nullptr)
        s_Installed->renderDelegate = delegate;
}

void LaunchShellParts(KitApplication& application, const std::string& bundleFolder, int32_t interfaceOrientation)
{
    if (s_Installed == nullptr || s_Installed->launched != nullptr)
        return;
    s_Installed->launched = std::make_unique<LaunchedParts>();
    LaunchedParts& parts = *s_Installed->launched;
    parts.application = &application;
    const int32_t width = application.ScreenWidth();
    const int32_t height = application.ScreenHeight();

    // Screens: the window system's displays with a window, else the one virtual screen.
    ScreenList& screens = GetScreenList();
    screens.Clear();
    if (!application.HasWindow() || !FillScreenListFromSDL(screens, false) || screens.MainScreen() == nullptr)
        screens.Add(MakeVirtualScreen(width, height));
    DisplayManagerServices& displays = GetDisplayManagerServices();
    // The managed Display class hears the new list; scripts hear the change through its event.
    displays.updateDisplayList = [](DisplayConnection* const* list, size_t count)
    {
        MarkDisplayListChanged();
        RecreateManagedDisplayList(list, count);
    };
    GetScreenServices().fireDisplaysUpdated = &FireManagedDisplaysUpdated;
    // Cameras drawing into a display's buffers let them go before the display frees them.
    displays.resetCamerasTargetingSurfaces = &Camera::ResetCamerasTargetingSurfaces;
    displays.disableDepthAndStencil = []
    {
        const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
        return settings != nullptr && settings->disableDepthAndStencilBuffers;
    };
    if (OrvixSelectedRenderingAPI() == apiMetal)
        InstallMetalShellDisplays(&TellFrameResolved);
    DisplayManager::Initialize();
    DisplayView view;
    view.boundsWidth = width;
    view.boundsHeight = height;
    view.contentScaleFactor = ScreenScaleFactor(screens.MainScreen());
    if (DisplayConnection* main = DisplayManager::Instance().MainDisplay())
        main->CreateWithWindowAndView(application.NativeWindow(), view);
    InstallSDLDisplayWindows();

    KeyboardServices& keyboard = GetKeyboardServices();
    keyboard.setTextInputActive = &SetTextInputActive;
    keyboard.mainViewHeight = height;
    keyboard.deviceDPI = &DeviceDPI;
    KeyboardDelegate::Initialize();

    ViewControllerServices& controllers = GetViewControllerServices();
    controllers.delegate = &parts.orientation;
    controllers.engineAutorotates = &IsAutorotating;
    controllers.autorotationAllowed = &IsAutorotationAllowed;
    parts.rootController = CreateRootViewController(interfaceOrientation);
    parts.orientation.UpdateAppOrientation(interfaceOrientation);

    GetLaunchScreenServices().setSystemScreenState = [](uint32_t w, uint32_t h, int32_t orientation)
    { SetSystemScreenState(static_cast<int32_t>(w), static_cast<int32_t>(h), orientation); };
    LaunchScreenDevice device;
    device.idiom = DeviceIdiom();
    device.boundsWidth = width;
    device.boundsHeight = height;
    device.scale = ScreenScaleFactor(screens.MainScreen());
    device.system7 = GetOSVersionFlags().v7_0;
    device.system8 = GetOSVersionFlags().v8_0;
    ShowSplashScreen(device, bundleFolder.c_str(), GetLaunchStoryboardName(), interfaceOrientation);
    ShowActivityIndicator(ActivityIndicatorStyleSetting());

    parts.assetCatalogMounted = GetFileSystemPtr() != nullptr && GetFileSystem().Mount(&parts.assetCatalog);
    GetMotionSensorServices().contentOrientation = &MainViewContentOrientation;
}

void ShellPartsShowGame()
{
    if (!Launched())
        return;
    HideActivityIndicator();
    HideSplashScreen();
}

void ShellPartsText(const std::string& text)
{
    if (Launched())
        KeyboardDelegate::Instance()->InsertText(text.c_str());
}

void ShellPartsKeyReturn()
{
    if (Launched())
        KeyboardDelegate::Instance()->KeyReturn();
}

void ShellPartsKeyEscape()
{
    if (Launched())
        KeyboardDelegate::Instance()->KeyEscape();
}

void ShellPartsPaste(const std::string& text)
{
    // Pasted text takes the typed text's way, through the emoji filter.
    ShellPartsText(text);
}

void ShellPartsWindowResized(int32_t width, int32_t height)
{
    if (!Launched() || !DisplayManager::Exists())
        return;
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    if (main == nullptr)
        return;
    HandleMainWindowResize(*Parts().rootController, *main, width, height);
    // A resize that is no turn still changes the size the engine and the touches see.
    Parts().orientation.InterfaceDidChangeOrientationFrom(Parts().orientation.Orientation());
}

void ShellPartsLifeCycleEvent(uint32_t method)
{
    if (s_Installed != nullptr)
        PostApplicationLifeCycleEvent(method);
}

void TerminateShellParts()
{
    if (!Launched())
        return;
    StopMotionSensors();
    GetMotionSensorServices().contentOrientation = nullptr;
    if (Parts().assetCatalogMounted && GetFileSystemPtr() != nullptr)
        GetFileSystem().Unmount(&Parts().assetCatalog);
    HideActivityIndicator();
    HideSplashScreen();
    GetLaunchScreenServices() = LaunchScreenServices();
    KeyboardDelegate::Destroy();
    ResetViewControllers();
    DisplayManager::Destroy();
    if (!IsGfxDevicePresent())
        ShutdownMetalShellDisplays();
    GetDisplayManagerServices() = DisplayManagerServices();
    GetScreenList().Clear();
    StopSDLScreens();
    s_Installed->launched.reset();
}
