// Orientation arithmetic, the view controllers' masks and status bar, and the rotation bracket.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/Orientation.h"
#include "Classes/UI/ViewControllerNotifications.h"
#include "Classes/UI/ViewControllers.h"
#include "Classes/UI/WindowOrientation.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "StandIns/Foundation/MainBundle.h"

namespace
{
// Checks the orientation arithmetic on plain numbers first, then drives whole view controllers
// through rotations, size transitions and window resizes. RecordingDelegate puts delegate and
// listener calls into one list of coded numbers, so a single comparison checks both which calls
// came and their order. The controllers read global hooks, keyboard state and the system version,
// which the fixture resets around each test. Hooks and the system version are set before the
// controller is created or used, since part of its behaviour is fixed at construction.
const double kQuarter = M_PI_2;

// Positive quarter turns walk the cycle 1, 3, 2, 4 and back to 1; negative ones walk it backwards.
// Half turns pair 1 with 2 and 3 with 4, whichever sign they have.
TEST(OrientationTest, TransformsLeadToTheTableOrientations)
{
    const struct
    {
        // The values 5 and 0 lie outside 1 to 4 and must come back unchanged, whatever the turn.
        int32_t current;
        double radians;
        int32_t expected;
    } cases[] = {
        {1, kQuarter, 3},  {2, kQuarter, 4},  {3, kQuarter, 2},  {4, kQuarter, 1},
        {1, -kQuarter, 4}, {2, -kQuarter, 3}, {3, -kQuarter, 1}, {4, -kQuarter, 2},
        {1, M_PI, 2},      {2, M_PI, 1},      {3, M_PI, 4},      {4, M_PI, 3},
        {1, -M_PI, 2},     {3, 0.0, 3},       {5, kQuarter, 5},  {0, M_PI, 0},
        // Rounded to whole degrees: a hair off a quarter turn is one.
        {1, kQuarter + 0.001, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << " by " << c.radians);
        EXPECT_EQ(OrientationAfterTransform(c.current, AffineRotation(c.radians)), c.expected);
    }
}

TEST(OrientationTest, ARotationOffTheQuarterTurnsIsReportedAndChangesNothing)
{
    ShellLogRecord log;
    // 45 degrees is no multiple of 90, so the orientation passed in comes back and the failed
    // condition is logged.
    EXPECT_EQ(OrientationAfterTransform(1, AffineRotation(M_PI / 4)), 1);
    EXPECT_TRUE(ShellLogRecord::Has("rotDeg == 0 || rotDeg == 90"));
}

TEST(OrientationTest, SanitizeReadsFaceUpAndDownAsPortrait)
{
    // 0 stays 0 instead of becoming portrait, while 7, past the face up and face down values 5 and
    // 6, also reads as 1.
    const int32_t in[] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int32_t out[] = {0, 1, 2, 3, 4, 1, 1, 1};
    for (size_t i = 0; i < sizeof(in) / sizeof(in[0]); ++i)
        EXPECT_EQ(SanitizeOrientation(in[i]), out[i]) << in[i];
}

TEST(OrientationTest, TurningAViewSwapsItsBoundsOnAQuarterTurn)
{
    ViewGeometry portrait;
    portrait.width = 320.0;
    portrait.height = 480.0;
    const struct
    {
        int32_t from, to;
        double width, height;
    } cases[] = {{1, 3, 480.0, 320.0}, {1, 4, 480.0, 320.0}, {1, 2, 320.0, 480.0}, {1, 1, 320.0, 480.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        // The transform is built from the pair of orientations: 1 to 3 is a quarter turn and makes
        // 320 by 480 into 480 by 320, while 1 to 2 is a half turn and keeps the shape.
        const ViewGeometry turned = TurnView(portrait, RelativeRotationTransform(c.from, c.to));
        // Compared with a tolerance because the sine and cosine of a floating-point quarter turn
        // are not exactly 1 and 0.
        EXPECT_NEAR(turned.width, c.width, 1e-9);
        EXPECT_NEAR(turned.height, c.height, 1e-9);
    }
    // Turning from landscape right to landscape left is a half turn of the same shape.
    ViewGeometry right;
    // The view already carries the transform for 3, so the turn has to be measured from there.
    // Taken from an unrotated view, the transform for 4 would be a quarter turn and would swap the
    // sides.
    right.transform = RotationTransformFor(3);
    right.width = 480.0;
    right.height = 320.0;
    const ViewGeometry left = TurnView(right, RotationTransformFor(4));
    EXPECT_NEAR(left.width, 480.0, 1e-9);
    EXPECT_NEAR(left.height, 320.0, 1e-9);
}

TEST(OrientationTest, AWindowResizeThatFlipsItsShapeIsAQuarterTurn)
{
    const struct
    {
        double oldW, oldH, newW, newH;
        int32_t from, expected;
    } cases[] = {
        {320, 480, 480, 320, 1, 3}, // taller to wider: +90
        {480, 320, 320, 480, 3, 1}, // wider to taller: -90
        {320, 480, 360, 640, 1, 1}, // same shape: no turn
        {400, 400, 480, 320, 1, 1}, // from a square: no turn
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.oldW << "x" << c.oldH << " to " << c.newW << "x" << c.newH);
        // The resize yields only a turn; the starting orientation decides where it leads. +90
        // takes 1 to 3, and -90 takes 3 back to 1.
        EXPECT_EQ(OrientationAfterTransform(c.from, ResizeRotationTransform(c.oldW, c.oldH, c.newW, c.newH)),
                  c.expected);
    }
}

// One object takes both roles, so delegate and listener calls land in the same list in the order
// they happened. Delegate calls are coded as a hundred plus the orientation: 103 is "will change
// to 3", 201 is "did change from 1", 304 is "app orientation is now 4". Listener calls use values
// below 100, so the two kinds cannot be confused.
class RecordingDelegate : public OrientationDelegate, public OrvixViewControllerListener
{
public:
    void InterfaceWillChangeOrientationTo(int32_t o) override { events.push_back(100 + o); }
    void InterfaceDidChangeOrientationFrom(int32_t o) override { events.push_back(200 + o); }
    void UpdateAppOrientation(int32_t o) override { events.push_back(300 + o); }
    // Recorded as the enumerator itself, which is 4.
    void ViewWillAppear(OrvixViewControllerBase*) override { events.push_back(kViewWillAppear); }
    void InterfaceWillChangeOrientation(OrvixViewControllerBase*) override { events.push_back(-1); }
    void InterfaceDidChangeOrientation(OrvixViewControllerBase*) override { events.push_back(-2); }
    std::vector<int32_t> events;
};

class ViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resets come first: ResetViewControllers replaces the whole services table, so a
        // delegate set before it would be lost.
        ResetViewControllers();
        ResetViewControllerListeners();
        GetViewControllerServices().delegate = &delegate;
        RegisterViewControllerListener(&delegate);
    }
    void TearDown() override
    {
        // The delegate is a member of this fixture and dies after TearDown, so the services table
        // and the listener list must both let go of its address here.
        ResetViewControllers();
        ResetViewControllerListeners();
        KeyboardDelegate::Destroy();
        ResetKeyboard();
        SetSystemVersion(nullptr);
        ResetPlatformServices();
    }
    RecordingDelegate delegate;
};

TEST_F(ViewControllerTest, LockedControllersAllowOneOrientationAndTellItBeforeAppearing)
{
    OrvixPortraitOnlyViewController portrait;
    OrvixPortraitUpsideDownOnlyViewController upsideDown;
    OrvixLandscapeLeftOnlyViewController left;
    OrvixLandscapeRightOnlyViewController right;
    const struct
    {
        OrvixViewControllerBase* controller;
        // Each mask is 1 shifted left by the orientation in the next field: 1 gives 2, 2 gives 4,
        // 4 gives 16, 3 gives 8.
        uint32_t mask;
        int32_t told;
    } cases[] = {{&portrait, 2, 1}, {&upsideDown, 4, 2}, {&left, 16, 4}, {&right, 8, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.told);
        // The four controllers share one recorder, so the previous row's events have to go first.
        delegate.events.clear();
        EXPECT_EQ(c.controller->SupportedInterfaceOrientations(), c.mask);
        EXPECT_EQ(c.controller->PreferredScreenEdgesDeferringSystemGestures(), 15u);
        c.controller->ViewWillAppear(false);
        // The app orientation is updated before the listeners hear that the view will appear.
        EXPECT_EQ(delegate.events, (std::vector<int32_t>{300 + c.told, kViewWillAppear}));
    }
}

TEST_F(ViewControllerTest, TheDefaultControllerFollowsTheEngineAndComplainsWhenItDoesNotAutorotate)
{
    GetViewControllerServices().engineAutorotates = [] { return true; };
    // Allows 1 and 4 only, which makes the mask 2 | 16 = 18.
    GetViewControllerServices().autorotationAllowed = [](int32_t o) { return o == 1 || o == 4; };
    OrvixDefaultViewController controller;
    {
        // The inner scope ends this record before the next one starts, so the clean run and the
        // complaining run are checked apart.
        ShellLogRecord log;
        EXPECT_EQ(controller.SupportedInterfaceOrientations(), 2u | 16u);
        EXPECT_TRUE(ShellLogRecord::Messages().empty());
    }
    GetViewControllerServices().engineAutorotates = [] { return false; };
    ShellLogRecord log;
    // The mask is ignored here; only the logged message matters.
    controller.SupportedInterfaceOrientations();
    EXPECT_TRUE(ShellLogRecord::Has("OrvixDefaultViewController should be used only if orvix is set to autorotate"));
}

TEST_F(ViewControllerTest, ASizeTransitionInsideTheMaskBracketsTheKeyboardAndTellsTheDelegate)
{
    KeyboardDelegate::Initialize();
    KeyboardOpen(0, true, false, false, false, "typed", "");
    KeyboardShow();
    // Turned off so that the switch is visible: animations must be off during the turn and on
    // again after it.
    GetViewControllerServices().animatedAutorotation = false;
    GetViewControllerServices().engineAutorotates = [] { return true; };
    GetViewControllerServices().autorotationAllowed = [](int32_t) { return true; };
    OrvixDefaultViewController controller;
    // Guards the rest of the test, which is about the size transition and would say nothing about
    // a controller on the older path.
    ASSERT_TRUE(controller.UsesSizeTransition());

    // Taller to wider is +90, which takes the controller from 1 to 3.
    TransitionCoordinator coordinator(ResizeRotationTransform(320, 480, 480, 320));
    controller.ViewWillTransitionToSize(480, 320, &coordinator);
    // Only the delegate hears of it: this path posts no interface notification to the listeners,
    // so no -1 appears.
    EXPECT_EQ(delegate.events, (std::vector<int32_t>{103}));
    EXPECT_TRUE(KeyboardDelegate::Instance()->Rotating());
    EXPECT_FALSE(ViewAnimationsEnabled());
    // The system hides the keyboard during the turn: input stays active.
    KeyboardDelegate::Instance()->KeyboardWillHide();
    EXPECT_TRUE(KeyboardIsActive());

    // Stands for the end of the system's animation; until this call the second half of the bracket
    // is only stored.
    coordinator.Complete();
    EXPECT_EQ(delegate.events, (std::vector<int32_t>{103, 201}));
    EXPECT_FALSE(KeyboardDelegate::Instance()->Rotating());
    EXPECT_TRUE(ViewAnimationsEnabled());
    EXPECT_TRUE(controller.ViewNeedsLayout());
    EXPECT_EQ(controller.InterfaceOrientation(), 3);
    EXPECT_EQ(controller.BaseTransitionCalls(), 1);
}

TEST_F(ViewControllerTest, ATransitionOutsideTheMaskTellsNoOneButTheBaseStillRuns)
{
    KeyboardDelegate::Initialize();
    KeyboardOpen(0, true, false, false, false, "", "");
    OrvixPortraitOnlyViewController controller;
    // +90 from portrait leads to 3, whose bit is 8. The controller's mask is 2, so 8 & 2 is 0 and
    // the rotation part is skipped.
    TransitionCoordinator coordinator(AffineRotation(kQuarter));
    controller.ViewWillTransitionToSize(480, 320, &coordinator);
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_FALSE(KeyboardDelegate::Instance()->Rotating());
    // The did-change half must not be stored either, or it would later report a change that was
    // never announced.
    EXPECT_FALSE(coordinator.HasCompletions());
    EXPECT_EQ(controller.BaseTransitionCalls(), 1);
    // Without a coordinator the target transform is all zeros: no turn, portrait stays allowed.
    controller.ViewWillTransitionToSize(320, 480, nullptr);
    // No 201 follows, because the did-change half is stored on a coordinator and there is none.
    EXPECT_EQ(delegate.events, (std::vector<int32_t>{101}));
}

TEST_F(ViewControllerTest, BeforeEightTheWillAndDidPairBracketsTheRotation)
{
    // Has to come before the controller is created, because its constructor reads the version once
    // and keeps the answer.
    SetSystemVersion("7.1");
    KeyboardDelegate::Initialize();
    KeyboardOpen(0, true, false, false, false, "", "");
    OrvixLandscapeRightOnlyViewController controller;
    ASSERT_FALSE(controller.UsesSizeTransition());
    controller.WillRotateToInterfaceOrientation(3, 0.3);
    EXPECT_TRUE(KeyboardDelegate::Instance()->Rotating());
    controller.DidRotateFromInterfaceOrientation(1);
    EXPECT_FALSE(KeyboardDelegate::Instance()->Rotating());
    // In each half the delegate is told before the listeners: 103 then -1, and 201 then -2.
    EXPECT_EQ(delegate.events, (std::vector<int32_t>{103, -1, 201, -2}));
}

TEST_F(ViewControllerTest, AWindowResizeTurnsTheInterfaceOnlyWhenItsShapeFlips)
{
    GetViewControllerServices().engineAutorotates = [] { return true; };
    GetViewControllerServices().autorotationAllowed = [](int32_t) { return true; };
    OrvixDefaultViewController controller;
    DisplayScreen screen = MakeVirtualScreen(320, 480);
    DisplayConnection display(&screen);
    DisplayView view;
    // The view's bounds are the old size that the first resize is compared with.
    view.boundsWidth = 320;
    view.boundsHeight = 480;
    display.CreateWithWindowAndView(nullptr, view);

    HandleMainWindowResize(controller, display, 360, 640); // still taller than wide
    // The bracket runs even without a turn, so the delegate hears 1 to 1.
    EXPECT_EQ(delegate.events, (std::vector<int32_t>{101, 201}));
    HandleMainWindowResize(controller, display, 640, 360);
    EXPECT_EQ(delegate.events, (std::vector<int32_t>{101, 201, 103, 201}));
    EXPECT_EQ(controller.InterfaceOrientation(), 3);
    // The view keeps the new size, so the next resize is compared with 640 by 360 and counts as
    // wider to taller.
    EXPECT_EQ(display.View().boundsWidth, 640.0);
    HandleMainWindowResize(controller, display, 360, 640);
    EXPECT_EQ(controller.InterfaceOrientation(), 1);
    EXPECT_TRUE(ViewAnimationsEnabled());
}

TEST_F(ViewControllerTest, StatusBarFollowsInfoPlistAndHidesWithoutIt)
{
    ScopedTempFolder bundle;
    const struct
    {
        const char* entries;
        bool hidden;
        int32_t style;
    } cases[] = {
        {"", true, 0},
        {"<key>UIStatusBarHidden</key><false/><key>UIStatusBarStyle</key><string>UIStatusBarStyleLightContent</string>",
         false, 1},
        {"<key>UIStatusBarHidden</key><true/><key>UIStatusBarStyle</key><string>UIStatusBarStyleDefault</string>", true,
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entries);
        FILE* file = fopen((bundle.Path() + "/Info.plist").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fprintf(file, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>%s</dict></plist>", c.entries);
        fclose(file);
        MainBundle::SetPath(bundle.Path().c_str());
        // The status bar settings are read once and cached; without this reset the later rows
        // would still see the first row's values.
        ResetViewControllers();
        OrvixPortraitOnlyViewController controller;
        EXPECT_EQ(controller.PrefersStatusBarHidden(), c.hidden);
        EXPECT_EQ(controller.PreferredStatusBarStyle(), c.style);
        MainBundle::SetPath("");
    }
}
} // namespace
