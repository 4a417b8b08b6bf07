// Styles, style states, contents and skin settings over stand-in native records: what a style
// lends out points into its own record and is never freed by its holder; an owned state is freed
// once; the scratch content is one object; the settings' defaults are the documented ones.
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIContent.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUISkin.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIStyle.h"
#include "Runtime/Mono/ManagedApi/Tests/IMGUIFakes.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine;
using IMGUIFakes::StyleOf;

class GUIStyleApiTest : public ::testing::Test
{
protected:
    void SetUp() override { IMGUIFakes::Reset(); }
};

TEST_F(GUIStyleApiTest, NormalIsOneBorrowedStateWritingStateZero)
{
    GUIStyle* style = GUIStyle::New();
    GUIStyleState* normal = style->get_normal();
    EXPECT_EQ(style->get_normal(), normal);
    EXPECT_EQ(normal->m_SourceStyle, style);
    normal->set_textColor(Color{1, 0.5f, 0.25f, 1});
    // Read from the record itself and not through the getter, so a colour kept only in the managed
    // object would not pass. State 1 is checked as well, to show that the write stayed within
    // state 0.
    const Color written = StyleOf(style).states[0].textColor;
    EXPECT_EQ(written.r, 1.0f);
    EXPECT_EQ(written.g, 0.5f);
    EXPECT_EQ(written.b, 0.25f);
    EXPECT_EQ(StyleOf(style).states[1].textColor.r, 0.0f);
}

TEST_F(GUIStyleApiTest, OnlyAnOwnedStateIsFreedWhenFinalised)
{
    GUIStyle* style = GUIStyle::New();
    GUIStyleState* borrowed = style->get_normal();
    GUIStyleState* owned = GUIStyleState::New();
    ASSERT_EQ(IMGUIFakes::State().ownedStates.size(), 1u);
    // The finalizer is called directly through the class, so the result does not depend on when
    // the collector runs.
    KestromClass* klass = GUIStyleState::ManagedClass();
    // The stand-in's Cleanup deletes what it is given: a pointer into the style would fail under ASan.
    klass->finalizer(borrowed);
    EXPECT_EQ(IMGUIFakes::State().stateCleanups, 0);
    // The borrowed pointer is left as it was, since the style still owns that state.
    EXPECT_EQ(borrowed->m_NativeState, &StyleOf(style).states[0]);
    klass->finalizer(owned);
    EXPECT_EQ(IMGUIFakes::State().stateCleanups, 1);
    EXPECT_TRUE(IMGUIFakes::State().ownedStates.empty());
}

TEST_F(GUIStyleApiTest, MarginAndPaddingLendOffsetsOneAndTwo)
{
    GUIStyle* style = GUIStyle::New();
    StyleOf(style).offsets[1].left = 4;
    StyleOf(style).offsets[2].left = 7;
    // The wrapper is made once and then returned again, and m_SourceStyle marks it as borrowed
    // from the style.
    RectOffset* margin = style->get_margin();
    EXPECT_EQ(style->get_margin(), margin);
    EXPECT_EQ(margin->m_SourceStyle, style);
    EXPECT_EQ(margin->get_left(), 4);
    EXPECT_EQ(style->get_padding()->get_left(), 7);
    // Setting a side writes straight through to the style's record; no step copies it back.
    style->get_padding()->set_right(9);
    EXPECT_EQ(StyleOf(style).offsets[2].right, 9);
}

TEST_F(GUIStyleApiTest, NoneIsOneStyle)
{
    EXPECT_EQ(GUIStyle::get_none(), GUIStyle::get_none());
    EXPECT_NE(GUIStyle::get_none(), GUIStyle::New());
}

TEST_F(GUIStyleApiTest, TempReusesTheTextScratchUntilCleared)
{
    GUIContent* first = GUIContent::Temp(KestromStringFromUTF8("one"));
    // The second Temp overwrites the first one's text, so a caller must be done with a temporary
    // content before asking for another.
    GUIContent* second = GUIContent::Temp(KestromStringFromUTF8("two"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(KestromStringToUTF8(second->get_text()), "two");
    EXPECT_EQ(KestromStringToUTF8(second->get_tooltip()), "");
    // Clearing acts on the object that callers may still hold: second stays valid, but its text is
    // now null.
    GUIContent::ClearStaticCache();
    EXPECT_EQ(second->get_text(), nullptr);
    EXPECT_EQ(KestromStringToUTF8(second->get_tooltip()), "");
    // The scratch has to differ from the none content, or every Temp call would write into the
    // shared none.
    EXPECT_NE(GUIContent::get_none(), second);
}

TEST_F(GUIStyleApiTest, ContentConstructorsFillTheBlanks)
{
    GUIContent* empty = GUIContent::New();
    EXPECT_EQ(KestromStringToUTF8(empty->get_text()), "");
    EXPECT_EQ(KestromStringToUTF8(empty->get_tooltip()), "");
    // A missing image stays null, unlike the text and tooltip, which are filled with strings.
    EXPECT_EQ(empty->get_image(), nullptr);
    GUIContent* text = GUIContent::New(KestromStringFromUTF8("label"));
    EXPECT_EQ(KestromStringToUTF8(text->get_text()), "label");
    EXPECT_EQ(KestromStringToUTF8(text->get_tooltip()), "");
}

TEST_F(GUIStyleApiTest, NewSettingsReadTheDefaults)
{
    GUISettings* settings = GUISettings::New();
    EXPECT_TRUE(settings->m_DoubleClickSelectsWord);
    EXPECT_TRUE(settings->m_TripleClickSelectsLine);
    const Color white = {1, 1, 1, 1};
    EXPECT_TRUE(Color::OperatorEqual(settings->m_CursorColor, white));
    EXPECT_EQ(settings->m_CursorFlashSpeed, -1.0f);
    const Color selection = {0.5f, 0.5f, 1, 1};
    EXPECT_TRUE(Color::OperatorEqual(settings->m_SelectionColor, selection));
}
} // namespace
