#pragma once
// The launch screen the shell shows between the start and the game's first frame: the launch
// storyboard's view or the launch picture that fits the device, screen height, orientation and
// scale, held in the orientations the application declares. Here it is the picture file chosen by
// those rules (nothing is drawn); the activity indicator is state only.
#include <cstdint>
#include <string>

#include "Classes/UI/ViewControllers.h"
#include "Runtime/Core/Modules/HookCatalog.h"

// The main screen and system the launch screen is made for.
struct LaunchScreenDevice
{
    int32_t idiom = 0;                                // 0 phone, 1 pad, others (television and the like)
    double boundsWidth = 320.0, boundsHeight = 480.0; // points
    float scale = 1.0f;
    bool system7 = true, system8 = true;
};

struct LaunchOrientations
{
    bool portrait = false, upsideDown = false, landscapeRight = false, landscapeLeft = false;
};
// From Info.plist "UISupportedInterfaceOrientations".
LaunchOrientations ReadLaunchOrientations();

// What the launch screen decides when it is made.
struct LaunchScreenLayout
{
    LaunchOrientations allowed; // after a non-rotating screen has dropped what it cannot show
    bool rotates = false;
    bool usesStoryboard = false;
    int32_t fixedOrientation = kInterfaceOrientationPortrait;
};
// storyboardName: the launch storyboard's name, null when the application has none.
LaunchScreenLayout DecideLaunchScreenLayout(const LaunchScreenDevice& device, const LaunchOrientations& declared,
                                            const char* storyboardName);
uint32_t LaunchScreenOrientationMask(const LaunchScreenLayout& layout);

// "LaunchScreen-iPhone", "LaunchScreen-iPad", or empty for other idioms.
std::string LaunchNibName(int32_t idiom);
// The asset catalogue's launch image name (systems from 7.0).
std::string AssetCatalogLaunchImageName(const LaunchScreenDevice& device);
// "-Portrait", "-Landscape" or empty for the orientation.
std::string LaunchOrientationSuffix(const LaunchScreenLayout& layout, int32_t orientation);
// The launch picture's file name without ".png".
std::string LaunchImageFileName(const LaunchScreenDevice& device, const LaunchScreenLayout& layout,
                                int32_t orientation);

// The controller that holds the launch screen: its mask is what the layout allows.
class SplashScreenController : public OrvixViewControllerBase
{
public:
    explicit SplashScreenController(const LaunchScreenLayout& layout) : m_Layout(layout) {}
    uint32_t SupportedInterfaceOrientations() const override { return LaunchScreenOrientationMask(m_Layout); }

private:
    LaunchScreenLayout m_Layout;
};

// The process's launch screen. Shown with the bundle folder the picture and nib are looked up in.
struct LaunchScreenServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Classes/UI/LaunchScreenServices.def"
#undef ENGINE_HOOK
};
LaunchScreenServices& GetLaunchScreenServices();

struct SplashScreenState
{
    bool shown = false;
    LaunchScreenLayout layout;
    int32_t orientation = 0;
    // The nib (from the bundle folder) or the picture file in use; empty when none exists.
    std::string nibPath;
    std::string imagePath;
};
void ShowSplashScreen(const LaunchScreenDevice& device, const char* bundleFolder, const char* storyboardName,
                      int32_t controllerOrientation);
// Follows a rotation of a rotating launch screen.
void UpdateSplashScreenOrientation(int32_t orientation);
void HideSplashScreen();
const SplashScreenState& GetSplashScreenState();

// The loading indicator: style below 0 shows none, a second show keeps the first.
void ShowActivityIndicator(int32_t style);
void HideActivityIndicator();
bool IsActivityIndicatorShown();
int32_t ActivityIndicatorStyle();
