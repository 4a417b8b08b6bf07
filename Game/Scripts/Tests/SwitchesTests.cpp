// The build switches, the feature-switch table, the sliding panel's stops, the flag toggle, the
// frame-time display's line height, the destroy helpers and the empty bases. Expected values are
// the documented rules.
#include <gtest/gtest.h>

#include "Game/Scripts/Actions/CountingEventHub.h"
#include "Game/Scripts/Common/BaseClasses.h"
#include "Game/Scripts/Common/DestroyHelpers.h"
#include "Game/Scripts/Common/FrameTimeDisplay.h"
#include "Game/Scripts/Common/SlidingPanel.h"
#include "Game/Scripts/Common/StaticFlags.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
class SwitchesTest : public GameWorld
{
};

TEST_F(SwitchesTest, EveryBuildSwitchIsOff)
{
    // 0 and 99 are asked for along with 1 to 4: IsOn has to answer false for each of them and not
    // raise.
    for (int32_t flag : {1, 2, 3, 4, 0, 99})
        EXPECT_FALSE(StaticFlags::IsOn(flag)) << flag;
}

TEST_F(SwitchesTest, FeatureSwitchesGateOnRequiredAndExcludedNames)
{
    // The switches are static state, so the table is put back to its starting point first; the
    // rows below count on the predefined switch being off.
    FeatureSwitches::ResetForTests();
    struct Case
    {
        bool byDefault;
        const char* required;
        const char* excluded;
        bool allowed;
    };
    // A name the table doesn't know counts as off. As the required name it therefore denies, and
    // as the excluded name it lets the default stand. Names that are null set no condition. A
    // default of false is denied in each row that has it, whatever the names say.
    const Case cases[] = {
        {true, "", "", true},
        {false, "", "", false},
        {true, nullptr, nullptr, true},
        {true, FeatureSwitches::kPredefinedSwitch, "", false}, // known but off
        {true, "unknown", "", false},
        {true, "", FeatureSwitches::kPredefinedSwitch, true}, // off, so it does not block
        {true, "", "unknown", true},
        {false, "", "unknown", false},
    };
    for (const Case& c : cases)
    {
        // A null C string is passed on as a null managed string and not converted, so that the row
        // with nulls tests null arguments.
        KestromString* required = c.required != nullptr ? KestromStringFromUTF8(c.required) : nullptr;
        KestromString* excluded = c.excluded != nullptr ? KestromStringFromUTF8(c.excluded) : nullptr;
        EXPECT_EQ(FeatureSwitches::Allows(c.byDefault, required, excluded), c.allowed)
            << c.byDefault << " '" << (c.required ? c.required : "null") << "' '" << (c.excluded ? c.excluded : "null")
            << "'";
    }
}

TEST_F(SwitchesTest, TheFlagToggleShowsItsObjectWhenNotHiddenAndEitherFlagIsSet)
{
    struct Case
    {
        bool showA, hide, showB, shown;
    };
    // Hiding beats both show flags: the last case sets all three and expects the object hidden.
    // The first two cases show that either flag is enough alone.
    for (const Case& c : {Case{true, false, false, true}, Case{false, false, true, true},
                          Case{false, false, false, false}, Case{true, true, true, false}})
    {
        // A new object for each case, so that the active state left by one case can't decide the
        // next.
        oe::GameObject* object = NewObject("toggled");
        FlagToggle* toggle = object->AddComponent<FlagToggle>();
        toggle->showA = c.showA;
        toggle->hide = c.hide;
        toggle->showB = c.showB;
        // The flags are set before the frame runs, since it is during the frame that the toggle
        // applies them to its object.
        RunFrame();
        EXPECT_EQ(toggle->get_IsShown(), c.shown);
        EXPECT_EQ(object->get_activeSelf(), c.shown);
    }
}

TEST_F(SwitchesTest, DestroyHelpersRemoveTheirTargetsAndTheCleanerSparesMarkedObjects)
{
    oe::GameObject* byMember = NewObject("by member");
    oe::GameObject* byStatic = NewObject("by static");
    DestroyHelper::New()->DestroyTarget(byMember);
    DestroyHelper::Destroy(byStatic);

    // The cleaner removes a component's whole object unless it carries the marker (a flag toggle).
    oe::GameObject* plain = NewObject("plain");
    oe::GameObject* marked = NewObject("marked");
    marked->AddComponent<FlagToggle>();
    MarkedObjectCleaner::DestroyUnlessMarked(plain->get_transform());
    MarkedObjectCleaner::DestroyUnlessMarked(marked->get_transform());
    // Destroyed objects go only with the frame, so the checks have to come after it.
    RunFrame();
    // A destroyed object still has a non-null pointer in C++. The engine's own conversion to bool
    // tells whether it exists, so a plain comparison with nullptr would not do here.
    EXPECT_FALSE(oe::Object::op_Implicit(byMember));
    EXPECT_FALSE(oe::Object::op_Implicit(byStatic));
    EXPECT_FALSE(oe::Object::op_Implicit(plain));
    EXPECT_TRUE(oe::Object::op_Implicit(marked));
    EXPECT_EQ(CatchRaised([] { MarkedObjectCleaner::DestroyUnlessMarked(nullptr); }).className,
              "NullReferenceException");
}

TEST_F(SwitchesTest, TheHideAssetDeactivatesOnlyObjectsThatExist)
{
    auto* asset = oe::ScriptableObject::CreateInstance<HideAsset>();
    // No object has been set on this new asset, and applying it must simply do nothing.
    asset->Apply();
    oe::GameObject* shown = NewObject("shown");
    HideAsset::Hide(shown);
    EXPECT_FALSE(shown->get_activeSelf());
    oe::GameObject* gone = NewObject("gone");
    oe::Object::Destroy(gone);
    // After this frame the object is destroyed though its pointer is still set, which is a
    // different case from the plain null below. Hide has to let both pass without raising.
    RunFrame();
    EXPECT_EQ(CatchRaised([&] { HideAsset::Hide(gone); }).className, "");
    EXPECT_EQ(CatchRaised([] { HideAsset::Hide(nullptr); }).className, "");
}

TEST_F(SwitchesTest, TheCountingHubIsFoundThroughItsBehaviourBase)
{
    oe::GameObject* object = NewObject("hub");
    CountingEventHub* hub = object->AddComponent<CountingEventHub>();
    // The lookup asks for the base type. It finds the hub only if the hub's managed class is
    // declared as derived from HubBehaviour, so a wrong parent in that declaration would fail
    // here.
    EXPECT_EQ(object->GetComponent<HubBehaviour>(), hub);
    EXPECT_EQ(NewObject("bare")->GetComponent<HubBehaviour>(), nullptr);
}

class SlidingPanelTest : public GameWorld
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which registers the classes; set later, the rect transform
        // class would be missing when the tests make their UI objects.
        m_MoreClasses = &RegisterRectTransformClass;
        GameWorld::SetUp();
    }
    // A UI object of the given width.
    oe::RectTransform* NewRect(const char* name, float width)
    {
        oe::GameObject* wrapper = NewUiObject(name);
        // The wrapper hands out its transform as the base type; a UI object has a rect transform,
        // so the cast gives access to sizes and anchors. Axis 0 is the width.
        auto* rect = ManagedCastTo<oe::RectTransform>(wrapper->get_transform());
        rect->SetAxisSizeKeepingAnchors(0, width);
        return rect;
    }
};

TEST_F(SlidingPanelTest, EachButtonUndoesTheOtherAndNeitherRepeats)
{
    struct Case
    {
        const char* presses; // L or R
        float x;             // the panel's anchored x after them
        float childWidth;    // the first child's width after them
    };
    // The panel is 100 wide: Left slides it out by 200 and widens the children threefold; Right
    // moves it 90.
    const Case cases[] = {
        {"", 0, 30},   {"L", -200, 90}, {"LL", -200, 90}, {"LR", 0, 30},
        {"R", 90, 30}, {"RR", 90, 30},  {"RL", 0, 30},    {"LRRL", 0, 30},
    };
    for (const Case& c : cases)
    {
        oe::RectTransform* panelRect = NewRect("panel", 100);
        oe::RectTransform* child = NewRect("child", 30);
        SlidingPanel* panel = panelRect->get_gameObject()->AddComponent<SlidingPanel>();
        panel->panel = panelRect;
        panel->children = ManagedList<oe::RectTransform>::New();
        panel->children->Add(child);
        // The panel and its children are assigned before this frame, so the component has them
        // when it starts, and it has started before the first press.
        RunFrame();
        for (const char* p = c.presses; *p != 0; ++p)
            *p == 'L' ? panel->Left() : panel->Right();
        EXPECT_NEAR(panelRect->get_anchoredPosition().x, c.x, 1e-3) << c.presses;
        EXPECT_NEAR(child->get_rect().GetWidth(), c.childWidth, 1e-3) << c.presses;
    }
}

TEST(FrameTimeDisplayTest, LinesAreTwoHundredthsOfTheScreenInWholePixels)
{
    // The result is cut off and not rounded: 960 x 2 / 100 is 19.2 and gives 19, while 49 gives
    // 0.98 and so 0. Any screen lower than 50 pixels therefore has a line height of 0.
    EXPECT_EQ(FrameTimeDisplay::LineHeight(960), 19);
    EXPECT_EQ(FrameTimeDisplay::LineHeight(1000), 20);
    EXPECT_EQ(FrameTimeDisplay::LineHeight(49), 0);
}
} // namespace
