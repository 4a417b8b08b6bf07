// Name rules of the launch pictures. Phones that do not rotate hold the launch screen in one
// orientation, so a picture is made for portrait unless the application is landscape only.
#include "Classes/UI/LaunchScreen.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "StandIns/Foundation/MainBundle.h"

namespace
{
// Picks the launch nib or picture for a device and keeps the choice in file-wide state until the
// screen is hidden. ShowSplashScreen fixes the layout once from the declared orientations, then
// LoadForOrientation tries the storyboard's nib, the asset catalogue and a loose file, in that
// order. A later rotation repeats just that lookup, and only for a layout that rotates. The naming
// functions depend on their arguments alone, while the activity indicator has its own state,
// untouched by showing or hiding the splash.
LaunchScreenServices s_Services;

#define ENGINE_HOOK_TABLE LaunchScreenServices
#define ENGINE_HOOK_TABLE_OBJECT s_Services
#define ENGINE_HOOK_TABLE_LIST "Classes/UI/LaunchScreenServices.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
// What the screen shows from its show to its hide.
struct ShownSplash
{
    SplashScreenState state;
    LaunchScreenDevice device;
    std::string bundleFolder;
};
// Null means that no launch screen is up. The layout inside is decided at the show and is not
// recomputed on rotation.
std::unique_ptr<ShownSplash> s_Splash;
// The indicator's style while it is shown, else -1 (a show with a style below 0 shows none).
int32_t s_IndicatorStyle = -1;

// Either side may match, so the answer is the same for bounds given upright or turned: 320 x 568
// and 568 x 320 both match 568. The comparison is exact, so a fractional size matches none of the
// whole-number heights.
bool BoundsSideIs(const LaunchScreenDevice& device, double side)
{
    return device.boundsHeight == side || device.boundsWidth == side;
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool AnyPortrait(const LaunchOrientations& o)
{
    return o.portrait || o.upsideDown;
}

bool AnyLandscape(const LaunchOrientations& o)
{
    return o.landscapeRight || o.landscapeLeft;
}

// Stops at the first source that fits. The orientation is stored before the lookup, so it is up to
// date even when no picture is found.
void LoadForOrientation(ShownSplash& shown, int32_t orientation)
{
    SplashScreenState& splash = shown.state;
    const LaunchScreenDevice& device = shown.device;
    const std::string& bundleFolder = shown.bundleFolder;
    splash.orientation = orientation;
    // The hook receives pixels, not points: 320 x 480 at scale 2 is reported as 640 x 960. A
    // fraction is cut off by the cast.
    if (s_Services.setSystemScreenState != nullptr)
        s_Services.setSystemScreenState(static_cast<uint32_t>(device.boundsWidth * device.scale),
                                        static_cast<uint32_t>(device.boundsHeight * device.scale), orientation);
    const std::string nib = LaunchNibName(device.idiom);
    // A storyboard layout whose nib is absent from the bundle falls through to the pictures below.
    if (!nib.empty() && splash.layout.usesStoryboard && FileExists(bundleFolder + "/" + nib + ".nib"))
    {
        // The path depends on the folder and the idiom, neither of which changes while the screen
        // is up, so the first value stays valid across rotations.
        if (splash.nibPath.empty())
            splash.nibPath = bundleFolder + "/" + nib + ".nib";
        return;
    }
    if (device.system7 && s_Services.assetCatalogHasImage != nullptr)
    {
        const std::string name = AssetCatalogLaunchImageName(device);
        if (s_Services.assetCatalogHasImage(name.c_str()))
        {
            // The prefix tells a catalogue name apart from the file path that the last branch
            // stores in the same field.
            splash.imagePath = "res:" + name;
            return;
        }
    }
    // A missing picture leaves the image empty; nothing is reported.
    const std::string path = bundleFolder + "/" + LaunchImageFileName(device, splash.layout, orientation) + ".png";
    splash.imagePath = FileExists(path) ? path : std::string();
}
} // namespace

LaunchOrientations ReadLaunchOrientations()
{
    // All four flags start false, and a missing key returns them that way.
    LaunchOrientations allowed;
    const PropertyListValue* list = MainBundle::ObjectForInfoDictionaryKey("UISupportedInterfaceOrientations");
    if (list == nullptr)
        return allowed;
    for (size_t i = 0; i < list->GetCount(); ++i)
    {
        const std::string& name = list->GetItem(i).GetString();
        // Flags accumulate over the list, so order and repeats do not matter and an unknown name
        // adds nothing.
        allowed.portrait |= name == "UIInterfaceOrientationPortrait";
        allowed.upsideDown |= name == "UIInterfaceOrientationPortraitUpsideDown";
        allowed.landscapeRight |= name == "UIInterfaceOrientationLandscapeRight";
        allowed.landscapeLeft |= name == "UIInterfaceOrientationLandscapeLeft";
    }
    return allowed;
}

LaunchScreenLayout DecideLaunchScreenLayout(const LaunchScreenDevice& device, const LaunchOrientations& declared,
                                            const char* storyboardName)
{
    LaunchScreenLayout layout;
    layout.allowed = declared;
    // Other idioms than the phone rotate, and so does a phone with a 736-point side.
    layout.rotates = device.idiom != 0 || BoundsSideIs(device, 736.0);
    const char* expected = device.idiom != 0 ? "LaunchScreen-iPad" : "LaunchScreen-iPhone";
    layout.usesStoryboard = storyboardName != nullptr && device.system8 && strcmp(storyboardName, expected) == 0;
    // Without a storyboard the fixed orientation is portrait whatever was declared. Landscape
    // right is chosen for a storyboard when neither portrait form is declared.
    layout.fixedOrientation = (!layout.usesStoryboard || AnyPortrait(declared)) ? kInterfaceOrientationPortrait
                                                                                : kInterfaceOrientationLandscapeRight;
    if (!layout.rotates)
    {
        // Portrait wins on a screen that cannot rotate: portrait plus both landscapes leaves
        // portrait alone. The landscape test below relies on this having run first.
        if (AnyPortrait(layout.allowed))
            layout.allowed.landscapeRight = layout.allowed.landscapeLeft = false;
        if (layout.allowed.landscapeLeft && layout.usesStoryboard)
        {
            // With both landscapes the right one is kept, matching the fixed orientation set
            // above. With left alone the fixed orientation must move to left, or it would name an
            // orientation that the mask forbids.
            if (layout.allowed.landscapeRight)
                layout.allowed.landscapeLeft = false;
            else
                layout.fixedOrientation = kInterfaceOrientationLandscapeLeft;
        }
    }
    return layout;
}

uint32_t LaunchScreenOrientationMask(const LaunchScreenLayout& layout)
{
    // Each value is 1 shifted by the orientation's number, so portrait with both landscapes gives
    // 2 + 8 + 16 = 26.
    return (layout.allowed.portrait ? 2u : 0u) | (layout.allowed.upsideDown ? 4u : 0u) |
           (layout.allowed.landscapeRight ? 8u : 0u) | (layout.allowed.landscapeLeft ? 16u : 0u);
}

std::string LaunchNibName(int32_t idiom)
{
    return idiom == 0 ? "LaunchScreen-iPhone" : idiom == 1 ? "LaunchScreen-iPad" : "";
}

std::string AssetCatalogLaunchImageName(const LaunchScreenDevice& device)
{
    if (device.idiom == 1)
        return "LaunchImage~iPad";
    if (device.idiom != 0)
        return "LaunchImage";
    if (BoundsSideIs(device, 568.0))
        return "LaunchImage~568h";
    if (BoundsSideIs(device, 667.0))
        return "LaunchImage~667h";
    if (BoundsSideIs(device, 736.0))
        return "LaunchImage~736h";
    return "LaunchImage";
}

std::string LaunchOrientationSuffix(const LaunchScreenLayout& layout, int32_t orientation)
{
    if (!layout.rotates)
        return "";
    const bool portrait = AnyPortrait(layout.allowed);
    const bool landscape = AnyLandscape(layout.allowed);
    // The current orientation counts only if its family is allowed. Orientation 3 in a
    // portrait-only application passes both tests and ends at the fallback, which answers
    // "-Portrait".
    if ((orientation == 1 || orientation == 2) && portrait)
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && landscape)
        return "-Landscape";
    return portrait ? "-Portrait" : "-Landscape";
}

std::string LaunchImageFileName(const LaunchScreenDevice& device, const LaunchScreenLayout& layout, int32_t orientation)
{
    // This is a starting value; the 667 and 736 branches replace it whatever the system is.
    std::string version = device.system7 ? "-700" : "";
    const std::string orientationSuffix = LaunchOrientationSuffix(layout, orientation);
    if (device.idiom == 1)
    {
        // Pads stop at the double-size picture, so a scale of 3 still asks for "@2x".
        const std::string scale = std::min(device.scale, 2.0f) > 1.0f ? "@2x" : "";
        return "LaunchImage" + version + orientationSuffix + scale + "~ipad";
    }
    const float capped = std::min(device.scale, 3.0f);
    std::string scale = capped > 2.0f ? "@3x" : capped > 1.0f ? "@2x" : "";
    std::string height;
    // A phone with none of these sides gets no height part. With a 568 side, system7 and scale 2
    // the name is "LaunchImage-700-568h@2x".
    if (BoundsSideIs(device, 568.0))
        height = "-568h";
    else if (BoundsSideIs(device, 667.0))
    {
        height = "-667h";
        version = "-800";
        // At this height a scale of 3 is brought back to the double-size picture, giving
        // "LaunchImage-800-667h@2x".
        if (device.scale > 2.0f)
            scale = "@2x";
    }
    else if (BoundsSideIs(device, 736.0))
    {
        height = "-736h";
        version = "-800";
    }
    return "LaunchImage" + version + orientationSuffix + height + scale;
}

LaunchScreenServices& GetLaunchScreenServices()
{
    return s_Services;
}

void ShowSplashScreen(const LaunchScreenDevice& device, const char* bundleFolder, const char* storyboardName,
                      int32_t controllerOrientation)
{
    s_Splash = std::make_unique<ShownSplash>();
    s_Splash->device = device;
    // A std::string must not be built from a null pointer, so a null folder becomes an empty one.
    s_Splash->bundleFolder = bundleFolder != nullptr ? bundleFolder : "";
    s_Splash->state.layout = DecideLaunchScreenLayout(device, ReadLaunchOrientations(), storyboardName);
    s_Splash->state.shown = true;
    // The picture follows the controller's orientation; a screen that does not rotate has no
    // orientation in its picture's name, and its view is held in the fixed orientation.
    LoadForOrientation(*s_Splash, SanitizeOrientation(controllerOrientation));
}

void UpdateSplashScreenOrientation(int32_t orientation)
{
    if (s_Splash != nullptr && s_Splash->state.layout.rotates)
        LoadForOrientation(*s_Splash, SanitizeOrientation(orientation));
}

void HideSplashScreen()
{
    s_Splash.reset();
}

const SplashScreenState& GetSplashScreenState()
{
    // A static object keeps the returned reference valid while nothing is shown. A reference taken
    // during a show dies with the next show or hide.
    static const SplashScreenState kHidden;
    return s_Splash != nullptr ? s_Splash->state : kHidden;
}

void ShowActivityIndicator(int32_t style)
{
    if (s_IndicatorStyle >= 0 || style < 0)
        return;
    s_IndicatorStyle = style;
}

void HideActivityIndicator()
{
    s_IndicatorStyle = -1;
}

bool IsActivityIndicatorShown()
{
    return s_IndicatorStyle >= 0;
}

int32_t ActivityIndicatorStyle()
{
    return s_IndicatorStyle;
}
