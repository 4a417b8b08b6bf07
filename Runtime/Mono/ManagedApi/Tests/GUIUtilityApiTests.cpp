// The GUI pass's entry points over stand-in calls: when the end of a pass lays out, what it always
// does, which exceptions end a pass silently, the hooks while unset, the OnGUI check, and the
// display mask an OnGUI's attribute gives.
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutUtility.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIUtility.h"
#include "Runtime/Mono/ManagedApi/Tests/IMGUIFakes.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine;

struct TargetedBehaviour : KestromObject
{
    void OnGUI() {}
    void Update() {}
    static KestromClass* ManagedClass()
    {
        // Each MethodAttribute belongs to the Method just before it, so the order of this chain
        // matters. Update carries an attribute of another class, which makes the lookup tell
        // attribute kinds apart instead of taking whatever it finds.
        static KestromClass* s_Class =
            ManagedClassDefinition<TargetedBehaviour>(KestromDefineImage("Assembly-GUIUtilityApiTests.dll"), "",
                                                      "TargetedBehaviour", nullptr)
                .Method<&TargetedBehaviour::OnGUI>("OnGUI")
                .MethodAttribute(GUITargetAttribute::New(6))
                .Method<&TargetedBehaviour::Update>("Update")
                .MethodAttribute(KestromAllocateObject(KestromCorlib().attributeClass))
                .Done();
        return s_Class;
    }
};

class GUIUtilityApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IMGUIFakes::Reset();
        Event::Internal_MakeMasterEventCurrent(0);
        IMGUIFakes::State().defaultSkin = static_cast<GUISkin*>(KestromAllocateObject(GUISkin::ManagedClass()));
    }
    static void SetEventType(int32_t type) { IMGUIFakes::EventOf(Event::get_current()).type = type; }
};

// Puts an exception inside the kind of wrapper that a reflection call raises around what its
// target threw. A null inner gives a wrapper with nothing in it.
KestromObject* Wrapped(KestromObject* inner)
{
    KestromObject* wrapper = KestromNewException(KestromCorlib().targetInvocationExceptionClass, "wrapped");
    static_cast<GUIExitException*>(wrapper)->_innerException = inner;
    return wrapper;
}

TEST_F(GUIUtilityApiTest, EndOfPassLaysOutOnlyALayoutPassThatAsksForIt)
{
    // Layout type 0 never lays out, even on event 8; types 1 and 2 do so on event 8 and on no
    // other listed event.
    const struct
    {
        int32_t layoutType, eventType;
        bool laysOut;
    } cases[] = {{0, 8, false}, {1, 8, true}, {2, 8, true}, {1, 7, false}, {2, 0, false}, {0, 7, false}};
    for (const auto& c : cases)
    {
        // Every pass begins as a layout pass, so a tree exists in all rows, and only then changes
        // to the type under test.
        SetEventType(8);
        GUIUtility::BeginGUI(0, 40, 1);
        SetEventType(c.eventType);
        // Zeroed after BeginGUI, so that only what EndGUI does is counted.
        IMGUIFakes::State().screenReads = 0;
        IMGUIFakes::State().exits = 0;
        GUIUtility::EndGUI(c.layoutType);
        // Laying out caps the top level by the screen width, so a read of the screen shows that
        // the layout ran.
        EXPECT_EQ(IMGUIFakes::State().screenReads > 0, c.laysOut) << c.layoutType << " " << c.eventType;
        EXPECT_EQ(IMGUIFakes::State().exits, 1);
    }
}

TEST_F(GUIUtilityApiTest, EndOfPassReselectsTheBehavioursTreeAndClearsTheScratch)
{
    SetEventType(8);
    GUIUtility::BeginGUI(0, 41, 1);
    GUILayoutGroup* behaviourTree = GUILayoutUtility::get_current()->topLevel;
    // Makes another tree current, which EndGUI must undo by going back to the one of id 41.
    GUILayoutUtility::SelectIDList(9, true);
    ASSERT_NE(GUILayoutUtility::get_current()->topLevel, behaviourTree);
    GUIContent* scratch = GUIContent::Temp(KestromStringFromUTF8("frame 1"));
    // Type 7 does no layout, which shows that reselecting the tree and clearing the scratch do not
    // depend on one.
    SetEventType(7);
    GUIUtility::EndGUI(1);
    EXPECT_EQ(GUILayoutUtility::get_current()->topLevel, behaviourTree);
    EXPECT_EQ(scratch->get_text(), nullptr);
}

TEST_F(GUIUtilityApiTest, BeginResetsTheSkinAndTheChangedFlag)
{
    GUIUtility::BeginGUI(0, 42, 0);
    // The list records each write of the flag, so this expects exactly one write, and that it was
    // false.
    EXPECT_EQ(IMGUIFakes::State().changed, std::vector<bool>{false});
    EXPECT_EQ(GUI::get_skin(), IMGUIFakes::State().defaultSkin);
    EXPECT_EQ(GUISkin::get_current(), IMGUIFakes::State().defaultSkin);
}

TEST_F(GUIUtilityApiTest, APassWithoutAnyDefaultSkinStillRuns)
{
    IMGUIFakes::State().defaultSkin = nullptr;
    SetEventType(8);
    GUIUtility::BeginGUI(0, 43, 1);
    EXPECT_EQ(GUI::get_skin(), nullptr);
    // The style is passed in, so the label has no need of the missing skin.
    GUI::Label(Rect{0, 0, 10, 10}, KestromStringFromUTF8("frame 1"), GUIStyle::New());
    GUIUtility::EndGUI(1);
    EXPECT_EQ(IMGUIFakes::State().labels, 1);
}

TEST_F(GUIUtilityApiTest, OnlyTheExitExceptionEndsAPassSilently)
{
    // Wrappers are opened one after another until something else is found, so an exit two levels
    // down still counts. An empty wrapper ends that search at null, and null is not an exit.
    KestromObject* exit = KestromAllocateObject(GUIExitException::ManagedClass());
    KestromObject* other = KestromNewException(KestromCorlib().argumentExceptionClass, "other");
    const struct
    {
        const char* what;
        KestromObject* exception;
        bool silent;
    } cases[] = {
        {"exit", exit, true},
        {"exit wrapped twice", Wrapped(Wrapped(exit)), true},
        {"other wrapped", Wrapped(other), false},
        {"other", other, false},
        {"empty wrapper", Wrapped(nullptr), false},
        {"null", nullptr, false},
    };
    for (const auto& c : cases)
    {
        IMGUIFakes::State().exits = 0;
        EXPECT_EQ(GUIUtility::EndGUIFromException(c.exception), c.silent) << c.what;
        // The pass is closed once for every row, also when the exception is not swallowed; the
        // return value only tells the caller whether to report it.
        EXPECT_EQ(IMGUIFakes::State().exits, 1) << c.what;
    }
}

// Has the parameters and the result of the process event hook, so it can be the delegate's target.
bool AnswerTrue(int32_t, void*)
{
    return true;
}

TEST_F(GUIUtilityApiTest, HooksAnswerNothingWhileUnset)
{
    // The hooks are static, so one set earlier would still be there; both are cleared first.
    GUIUtility::ProcessEventHook() = nullptr;
    GUIUtility::TakeCaptureHook() = nullptr;
    EXPECT_FALSE(GUIUtility::ProcessEvent(1, nullptr));
    EXPECT_FALSE(GUIUtility::EndContainerGUIFromException(nullptr));
    // These two give no result to check: returning without raising is the expectation.
    GUIUtility::TakeCapture();
    GUIUtility::RemoveCapture();

    struct Hooks
    {
        static KestromClass* ManagedClass()
        {
            static KestromClass* s_Class =
                ManagedClassDefinition<Hooks>(KestromDefineImage("Assembly-GUIUtilityApiTests-Hooks.dll"), "", "Hooks",
                                              nullptr)
                    .Method<&AnswerTrue>("AnswerTrue")
                    .Done();
            return s_Class;
        }
    };
    GUIUtility::ProcessEventHook() =
        KestromDelegateNew(GUIUtility::ProcessEventHookClass(), nullptr, Hooks::ManagedClass()->methods[0]);
    // The same arguments gave false above, so the true can only come from the hook.
    EXPECT_TRUE(GUIUtility::ProcessEvent(1, nullptr));
    // Unset again, because the hook would otherwise stay in place for later cases.
    GUIUtility::ProcessEventHook() = nullptr;
}

TEST_F(GUIUtilityApiTest, SkinAndLabelsOutsideOnGUIRaiseArgumentException)
{
    // Depth 0 stands for code running outside OnGUI.
    IMGUIFakes::State().guiDepth = 0;
    GUIStyle* style = GUIStyle::New();
    const RaisedException reading = CatchRaised([] { GUI::get_skin(); });
    const RaisedException setting = CatchRaised([] { GUI::set_skin(nullptr); });
    const RaisedException label = CatchRaised(
        [&] {
            GUI::Label(Rect{0, 0, 10, 10}, KestromStringFromUTF8("x"), style);
        });
    EXPECT_EQ(reading.className, "ArgumentException");
    EXPECT_EQ(setting.className, "ArgumentException");
    EXPECT_EQ(label.className, "ArgumentException");
    // The check comes before the drawing, so the refused label has left no count.
    EXPECT_EQ(IMGUIFakes::State().labels, 0);

    IMGUIFakes::State().guiDepth = 1;
    GUI::Label(Rect{0, 0, 10, 10}, KestromStringFromUTF8("x"), style);
    EXPECT_EQ(IMGUIFakes::State().labels, 1);
    // Inside OnGUI the depth check passes, and a null style then raises its own exception type.
    EXPECT_EQ(CatchRaised(
                  [] {
                      GUI::Label(Rect{0, 0, 1, 1}, KestromStringFromUTF8("x"), nullptr);
                  })
                  .className,
              "NullReferenceException");
}

TEST_F(GUIUtilityApiTest, TargetAttributeGivesTheDisplayMaskOrMinusOne)
{
    ManagedSystemType* type = TypeOfClass(TargetedBehaviour::ManagedClass());
    EXPECT_EQ(GUITargetAttribute::GetGUITargetAttrValue(type, KestromStringFromUTF8("OnGUI")), 6);
    // -1 is the single answer for a method without the target attribute, a method that does not
    // exist and a null type; none of them raises.
    EXPECT_EQ(GUITargetAttribute::GetGUITargetAttrValue(type, KestromStringFromUTF8("Update")), -1);
    EXPECT_EQ(GUITargetAttribute::GetGUITargetAttrValue(type, KestromStringFromUTF8("Missing")), -1);
    EXPECT_EQ(GUITargetAttribute::GetGUITargetAttrValue(nullptr, KestromStringFromUTF8("OnGUI")), -1);
}
} // namespace
