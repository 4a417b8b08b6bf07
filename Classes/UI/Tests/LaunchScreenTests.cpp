// Launch picture names, the launch screen's orientation decisions and the activity indicator.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Classes/UI/LaunchScreen.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "StandIns/Foundation/MainBundle.h"

namespace
{
// Exercises the launch screen logic in two layers. The first tests pass a device description and a
// set of allowed orientations to DecideLaunchScreenLayout, then check what follows from the
// layout: picture name, orientation mask and the splash controller's answer. The fixture tests
// write real files into a temporary bundle folder and check which path ShowSplashScreen settles
// on. That second layer works on process-wide state, so the fixture's TearDown has to put it back
// between tests.
LaunchScreenDevice Phone(double height, float scale)
{
    LaunchScreenDevice device;
    device.boundsWidth = height == 736.0 ? 414.0 : 375.0;
    device.boundsHeight = height;
    device.scale = scale;
    return device;
}

// The parameters follow the orientation numbers 1 to 4: portrait, upside down, landscape right,
// landscape left. A lone true in the last place therefore means orientation 4 and mask 16.
LaunchOrientations Allowing(bool portrait, bool upsideDown, bool right, bool left)
{
    LaunchOrientations o;
    o.portrait = portrait;
    o.upsideDown = upsideDown;
    o.landscapeRight = right;
    o.landscapeLeft = left;
    return o;
}

TEST(LaunchScreenTest, PictureNamesFollowTheDeviceHeightScaleAndOrientation)
{
    // The bounds are wider than tall on purpose. The row that asks for orientation 2 still expects
    // the Portrait picture, so the shape of the bounds must not decide the name.
    LaunchScreenDevice pad;
    pad.idiom = 1;
    pad.boundsWidth = 1024.0;
    pad.boundsHeight = 768.0;
    pad.scale = 2.0f;
    LaunchScreenDevice oldPhone = Phone(480.0, 1.0f);
    // With system7 off the expected name loses its "-700" part, and scale 1 adds no "@2x", which
    // leaves the bare "LaunchImage".
    oldPhone.system7 = false;
    oldPhone.system8 = false;
    LaunchScreenDevice padOnSix = pad;
    padOnSix.scale = 1.0f;
    padOnSix.system7 = false;
    const struct
    {
        LaunchScreenDevice device;
        LaunchOrientations allowed;
        // The orientation asked for, which the allowed set can overrule. The 736-point phone asked
        // for 3 with only portrait allowed expects Portrait, and the pad asked for 1 with only the
        // landscapes allowed expects Landscape.
        int32_t orientation;
        // The 667-point rows expect "@2x" at scale 3 as well as at scale 2, while 736 points
        // expects "@3x". The 480-point phone gets neither a height nor an orientation part, even
        // when landscape is allowed and asked for.
        const char* name;
    } cases[] = {
        {Phone(667.0, 3.0f), Allowing(true, false, false, false), 1, "LaunchImage-800-667h@2x"},
        {Phone(667.0, 2.0f), Allowing(true, false, false, false), 1, "LaunchImage-800-667h@2x"},
        {Phone(568.0, 2.0f), Allowing(true, false, false, false), 1, "LaunchImage-700-568h@2x"},
        {Phone(736.0, 3.0f), Allowing(true, false, true, false), 3, "LaunchImage-800-Landscape-736h@3x"},
        {Phone(736.0, 3.0f), Allowing(true, false, false, false), 3, "LaunchImage-800-Portrait-736h@3x"},
        {Phone(480.0, 2.0f), Allowing(true, false, true, true), 3, "LaunchImage-700@2x"},
        {oldPhone, Allowing(true, false, false, false), 1, "LaunchImage"},
        {pad, Allowing(true, true, true, true), 3, "LaunchImage-700-Landscape@2x~ipad"},
        {pad, Allowing(true, true, true, true), 2, "LaunchImage-700-Portrait@2x~ipad"},
        {pad, Allowing(false, false, true, true), 1, "LaunchImage-700-Landscape@2x~ipad"},
        {padOnSix, Allowing(true, false, false, false), 1, "LaunchImage-Portrait~ipad"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LaunchScreenLayout layout = DecideLaunchScreenLayout(c.device, c.allowed, nullptr);
        EXPECT_EQ(LaunchImageFileName(c.device, layout, c.orientation), c.name);
    }
}

// Catalogue names use "~iPad" with a capital P, unlike the "~ipad" of the picture files, so the
// two spellings cannot be shared.
TEST(LaunchScreenTest, AssetCatalogueAndNibNames)
{
    LaunchScreenDevice pad;
    pad.idiom = 1;
    LaunchScreenDevice tv;
    tv.idiom = 2;
    EXPECT_EQ(AssetCatalogLaunchImageName(Phone(568.0, 2.0f)), "LaunchImage~568h");
    EXPECT_EQ(AssetCatalogLaunchImageName(Phone(667.0, 2.0f)), "LaunchImage~667h");
    EXPECT_EQ(AssetCatalogLaunchImageName(Phone(736.0, 3.0f)), "LaunchImage~736h");
    EXPECT_EQ(AssetCatalogLaunchImageName(Phone(480.0, 2.0f)), "LaunchImage");
    EXPECT_EQ(AssetCatalogLaunchImageName(pad), "LaunchImage~iPad");
    EXPECT_EQ(AssetCatalogLaunchImageName(tv), "LaunchImage");
    EXPECT_EQ(LaunchNibName(0), "LaunchScreen-iPhone");
    EXPECT_EQ(LaunchNibName(1), "LaunchScreen-iPad");
    // An idiom that is neither phone nor pad gives an empty name instead of falling back to the
    // phone's nib.
    EXPECT_EQ(LaunchNibName(2), "");
}

TEST(LaunchScreenTest, ANonRotatingScreenHoldsOneOrientation)
{
    const LaunchScreenDevice phone = Phone(667.0, 2.0f);
    const struct
    {
        LaunchOrientations declared;
        const char* storyboard;
        bool usesStoryboard;
        // This can disagree with the mask: landscape left alone without a usable storyboard
        // expects 1 here but 16 in the mask.
        int32_t fixed;
        // One bit per orientation, 1 shifted left by its number: 1 gives 2, 3 gives 8, 4 gives 16.
        uint32_t mask;
    } cases[] = {
        // Landscape left only, with the storyboard: held in landscape left.
        {Allowing(false, false, false, true), "LaunchScreen-iPhone", true, 4, 16},
        // Both landscapes with the storyboard: landscape left is dropped.
        {Allowing(false, false, true, true), "LaunchScreen-iPhone", true, 3, 8},
        // Portrait allowed: landscapes are dropped.
        {Allowing(true, false, true, true), "LaunchScreen-iPhone", true, 1, 2},
        // The pad's storyboard on a phone is not used.
        {Allowing(false, false, false, true), "LaunchScreen-iPad", false, 1, 16},
        {Allowing(false, false, false, true), nullptr, false, 1, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.storyboard != nullptr ? c.storyboard : "none");
        const LaunchScreenLayout layout = DecideLaunchScreenLayout(phone, c.declared, c.storyboard);
        EXPECT_FALSE(layout.rotates);
        EXPECT_EQ(layout.usesStoryboard, c.usesStoryboard);
        EXPECT_EQ(layout.fixedOrientation, c.fixed);
        EXPECT_EQ(LaunchScreenOrientationMask(layout), c.mask);
        // The controller is built from the same layout and must report the same mask as the free
        // function.
        SplashScreenController controller(layout);
        EXPECT_EQ(controller.SupportedInterfaceOrientations(), c.mask);
    }
    LaunchScreenDevice oldSystem = phone;
    // Only this flag differs from the phone above, and the storyboard name fits the device, so the
    // system version alone must rule the storyboard out.
    oldSystem.system8 = false;
    EXPECT_FALSE(DecideLaunchScreenLayout(oldSystem, Allowing(true, false, false, false), "LaunchScreen-iPhone")
                     .usesStoryboard);
    // Pads and 736-point phones turn with the device and keep every declared orientation.
    const LaunchScreenLayout big = DecideLaunchScreenLayout(Phone(736.0, 3.0f), Allowing(true, true, true, true), nullptr);
    EXPECT_TRUE(big.rotates);
    // All four orientations: 2 + 4 + 8 + 16 = 30.
    EXPECT_EQ(LaunchScreenOrientationMask(big), 30u);
}

class SplashScreenTest : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so a test that stops halfway does not leave its splash
    // screen or indicator to the next one. The bundle member is destroyed only after this, so the
    // main bundle path is dropped first.
    void TearDown() override
    {
        HideSplashScreen();
        HideActivityIndicator();
        // Replaces the whole table, which also removes a callback that a test installed.
        GetLaunchScreenServices() = LaunchScreenServices();
        MainBundle::SetPath("");
    }
    // A failed ASSERT_NE returns from this helper only; the calling test carries on without the
    // file. An existing file of the same name is overwritten.
    void Write(const std::string& name, const char* text)
    {
        FILE* file = fopen((bundle.Path() + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs(text, file);
        fclose(file);
    }
    ScopedTempFolder bundle;
};

TEST_F(SplashScreenTest, ShowsTheBundlesPictureAndFollowsRotations)
{
    Write("Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>UISupportedInterfaceOrientations</key>"
                        "<array><string>UIInterfaceOrientationPortrait</string>"
                        "<string>UIInterfaceOrientationLandscapeRight</string></array></dict></plist>");
    Write("LaunchImage-700-Landscape@2x~ipad.png", "png");
    MainBundle::SetPath(bundle.Path().c_str());
    // Static because the lambda below captures nothing and still has to write to them.
    static uint32_t s_Width, s_Height;
    static int32_t s_Orientation;
    GetLaunchScreenServices().setSystemScreenState = [](uint32_t w, uint32_t h, int32_t o) {
        s_Width = w, s_Height = h, s_Orientation = o;
    };
    LaunchScreenDevice pad;
    pad.idiom = 1;
    pad.boundsWidth = 1024.0;
    pad.boundsHeight = 768.0;
    pad.scale = 2.0f;
    ShowSplashScreen(pad, bundle.Path().c_str(), nullptr, 3);
    EXPECT_EQ(GetSplashScreenState().imagePath, bundle.Path() + "/LaunchImage-700-Landscape@2x~ipad.png");
    // The callback gets pixels, not points: 1024 * 2 = 2048 wide and 768 * 2 = 1536 high.
    EXPECT_EQ(s_Width, 2048u);
    EXPECT_EQ(s_Height, 1536u);
    EXPECT_EQ(s_Orientation, 3);
    // No portrait picture in the bundle: the image is left empty, without an error.
    ShellLogRecord log;
    UpdateSplashScreenOrientation(1);
    EXPECT_TRUE(GetSplashScreenState().imagePath.empty());
    EXPECT_TRUE(ShellLogRecord::Messages().empty());
    HideSplashScreen();
    EXPECT_FALSE(GetSplashScreenState().shown);
}

TEST_F(SplashScreenTest, TheStoryboardsNibWinsWhenItExists)
{
    Write("LaunchScreen-iPhone.nib", "nib");
    // Both candidates exist, so the first show proves that the nib is preferred and not merely the
    // only file found.
    Write("LaunchImage-800-667h@2x.png", "png");
    ShowSplashScreen(Phone(667.0, 3.0f), bundle.Path().c_str(), "LaunchScreen-iPhone", 1);
    EXPECT_EQ(GetSplashScreenState().nibPath, bundle.Path() + "/LaunchScreen-iPhone.nib");
    EXPECT_TRUE(GetSplashScreenState().imagePath.empty());
    // Shown again without hiding first: with no storyboard name the nib is ignored, although its
    // file is still in the folder.
    ShowSplashScreen(Phone(667.0, 3.0f), bundle.Path().c_str(), nullptr, 1);
    EXPECT_EQ(GetSplashScreenState().imagePath, bundle.Path() + "/LaunchImage-800-667h@2x.png");
}

TEST_F(SplashScreenTest, TheActivityIndicatorKeepsItsFirstShowAndNeedsAStyle)
{
    // A style of -1 means no indicator, so the call shows nothing.
    ShowActivityIndicator(-1);
    EXPECT_FALSE(IsActivityIndicatorShown());
    ShowActivityIndicator(2);
    // Ignored while the indicator is showing: the style stays 2.
    ShowActivityIndicator(0);
    EXPECT_TRUE(IsActivityIndicatorShown());
    EXPECT_EQ(ActivityIndicatorStyle(), 2);
    // Shows are not counted, so one hide is enough after two show calls.
    HideActivityIndicator();
    EXPECT_FALSE(IsActivityIndicatorShown());
}
} // namespace
