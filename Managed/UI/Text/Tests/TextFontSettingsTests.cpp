// A text's font settings (the size limits held after loading, the defaults) and the font rebuild
// tracker on the font's real texture-rebuilt event. Expected values are those of the settings'
// limits (0 to 300 for the size, the best-fit range inside it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/UI/Text/FontRebuildTracker.h"
#include "Managed/UI/Text/TextFontSettings.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace UITest
{
namespace
{
using OrvixEngine::Font;
using OrvixEngine::UI::FontRebuildTracker;
using OrvixEngine::UI::ITrackedText;
using OrvixEngine::UI::TextFontSettings;

// Log shared by all the tests in this file: a function-local static that outlives each test, so
// SetUp clears it. Entries stand in the order the notices came, which lets one comparison check
// both who heard a rebuild and in what order.
std::vector<std::string>& Rebuilt()
{
    static std::vector<std::string> s_Rebuilt;
    return s_Rebuilt;
}

// A text of the tracker's view: its font and a name it reports rebuilds under. One may untrack
// itself when it hears a rebuild.
struct TrackedTestText : ITrackedText
{
    Font* m_Font;
    int32_t m_Name;
    // NewText leaves this alone; the tests count on a freshly allocated text holding false here.
    bool m_UntrackOnRebuild;

    // Built on the first call and kept in the static. The C++ methods are not virtual, and
    // ITrackedText's own bodies return null and do nothing, so a call through the interface
    // reaches this type only because both methods are registered as virtual on a class that
    // implements ITrackedText.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<TrackedTestText>(UIImage(), "UITest", "TrackedTestText", nullptr)
                .Field<&TrackedTestText::m_Font>("m_Font")
                .Field<&TrackedTestText::m_Name>("m_Name")
                .Field<&TrackedTestText::m_UntrackOnRebuild>("m_UntrackOnRebuild")
                .Method<&TrackedTestText::get_font>("get_font", kKestromMethodVirtual)
                .Method<&TrackedTestText::FontTextureChanged>("FontTextureChanged", kKestromMethodVirtual)
                .Implementing(ManagedClassOf<ITrackedText>())
                .Done();
        return s_Class;
    }
    Font* get_font() { return m_Font; }
    void FontTextureChanged()
    {
        // Logged before untracking, so a text that removes itself still shows as having heard this
        // rebuild.
        Rebuilt().push_back("text" + std::to_string(m_Name));
        if (m_UntrackOnRebuild)
            FontRebuildTracker::UntrackText(this);
    }
};

// Stand-ins for native fonts: only their being there is read.
char g_NativeFonts[8];

// The tracker's sets are static and carry over from test to test. The fixture therefore remembers
// each font and text it made and empties the tracker again at the end.
class FontRebuildTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override { Rebuilt().clear(); }
    void TearDown() override
    {
        // First pass: takes each text out of the set of the font it has now.
        for (TrackedTestText* text : m_Texts)
            FontRebuildTracker::UntrackText(text);
        // Second pass: a text whose font was swapped while tracked still sits in the old font's
        // set, and the tracker finds a set only through the current font. So every text is pointed
        // at every font in turn and untracked there. Pairs that were never tracked are harmless,
        // since untracking them does nothing.
        for (Font* font : m_Fonts)
            for (TrackedTestText* text : m_Texts)
            {
                text->m_Font = font;
                FontRebuildTracker::UntrackText(text);
            }
        // An entry left here would keep the tracker listening and spoil the IsListening checks of
        // the next test.
        EXPECT_EQ(FontRebuildTracker::TrackedTexts()->Count(), 0);
    }
    Font* NewFont()
    {
        auto* font = static_cast<Font*>(KestromAllocateObject(Font::ManagedClass()));
        // Each font gets its own byte of g_NativeFonts as a distinct non-null address. The index
        // is the count before the push, so the first font takes byte 0, and a test can make at
        // most eight fonts.
        font->m_CachedPointer = reinterpret_cast<::Object*>(g_NativeFonts + m_Fonts.size());
        m_Fonts.push_back(font);
        return font;
    }
    ITrackedText* NewText(Font* font)
    {
        auto* text = static_cast<TrackedTestText*>(KestromAllocateObject(TrackedTestText::ManagedClass()));
        text->m_Font = font;
        // Names count from 1 in order of creation, whatever the font: the first text of a test
        // logs "text1", the second "text2".
        text->m_Name = int32_t(m_Texts.size()) + 1;
        m_Texts.push_back(text);
        return text;
    }
    // The downcast holds only for texts that came from NewText, which makes no other type.
    TrackedTestText* TextOf(ITrackedText* text) { return static_cast<TrackedTestText*>(text); }

    std::vector<Font*> m_Fonts;
    std::vector<TrackedTestText*> m_Texts;
};
} // namespace

TEST(TextFontSettingsTest, LoadingHoldsTheSizeAndTheBestFitRangeInsideIt)
{
    struct Case
    {
        int32_t size, minimum, maximum;
        int32_t expectedSize, expectedMinimum, expectedMaximum;
    };
    // Each row is three stored values, then the three expected after loading. In row four the
    // minimum 30 comes down to the size 20 and the maximum 10 comes up to 20. In row two the size
    // -5 becomes 0 and pulls the minimum 3 to 0, while the maximum 7 stands. Row three is already
    // in range and must pass through unchanged.
    const Case cases[] = {
        {500, 600, 20, 300, 300, 300}, {-5, 3, 7, 0, 0, 7},         {14, 10, 40, 14, 10, 40},
        {20, 30, 10, 20, 20, 20},      {300, -1, 301, 300, 0, 300},
    };
    for (const Case& c : cases)
    {
        TextFontSettings* settings = TextFontSettings::New();
        settings->fontSize = c.size;
        settings->resizeTextMinSize = c.minimum;
        settings->resizeTextMaxSize = c.maximum;
        settings->OnBeforeSerialize();
        // The out-of-range size must survive the save call, so that the limits below are seen to
        // come from loading alone.
        EXPECT_EQ(settings->fontSize, c.size) << "saving changes nothing";
        settings->OnAfterDeserialize();
        // The asked size differs in every row, so printing it names the failing case.
        EXPECT_EQ(settings->fontSize, c.expectedSize) << c.size;
        EXPECT_EQ(settings->resizeTextMinSize, c.expectedMinimum) << c.size;
        EXPECT_EQ(settings->resizeTextMaxSize, c.expectedMaximum) << c.size;
    }
}

TEST(TextFontSettingsTest, DefaultsAreThoseOfANewTextAndThePlainRecordIsEmpty)
{
    TextFontSettings* settings = TextFontSettings::DefaultSettings();
    EXPECT_EQ(settings->get_font(), nullptr);
    EXPECT_EQ(settings->get_fontSize(), 14);
    EXPECT_EQ(settings->get_fontStyle(), OrvixEngine::FontStyle::Normal);
    EXPECT_FALSE(settings->get_bestFit());
    EXPECT_EQ(settings->get_minSize(), 10);
    EXPECT_EQ(settings->get_maxSize(), 40);
    EXPECT_EQ(settings->get_alignment(), OrvixEngine::TextAnchor::UpperLeft);
    EXPECT_FALSE(settings->get_alignByGeometry());
    EXPECT_TRUE(settings->get_richText());
    EXPECT_EQ(settings->get_horizontalOverflow(), OrvixEngine::HorizontalWrapMode::Wrap);
    EXPECT_EQ(settings->get_verticalOverflow(), OrvixEngine::VerticalWrapMode::Truncate);
    EXPECT_EQ(settings->get_lineSpacing(), 1.0f);
    // Separate records let one text change its settings without changing those of another.
    EXPECT_NE(TextFontSettings::DefaultSettings(), settings) << "a new record each time";

    // New, unlike DefaultSettings, fills in nothing: size and line spacing stay 0 until the caller
    // sets them.
    TextFontSettings* plain = TextFontSettings::New();
    EXPECT_EQ(plain->get_fontSize(), 0);
    EXPECT_EQ(plain->get_maxSize(), 0);
    EXPECT_FALSE(plain->get_richText());
    EXPECT_EQ(plain->get_lineSpacing(), 0.0f);
}

TEST_F(FontRebuildTrackerTest, ATextIsTrackedOnceAndUntrackingWhatWasNeverTrackedDoesNothing)
{
    Font* font = NewFont();
    ITrackedText* text = NewText(font);
    // Nothing is tracked yet, so this must neither make an entry for the font nor start the
    // listener.
    FontRebuildTracker::UntrackText(text);
    EXPECT_FALSE(FontRebuildTracker::IsListening());
    FontRebuildTracker::TrackText(text);
    FontRebuildTracker::TrackText(text);
    ASSERT_EQ(FontRebuildTracker::TrackedTexts()->Count(), 1);
    EXPECT_EQ((*FontRebuildTracker::TrackedTexts())[0]->texts->Count(), 1);
    Font::InvokeTextureRebuilt_Internal(font);
    // Were the text held twice, the one rebuild would log "text1" twice.
    EXPECT_EQ(Rebuilt(), std::vector<std::string>{"text1"});
    // A text without a font is neither tracked nor untracked.
    ITrackedText* fontless = NewText(nullptr);
    FontRebuildTracker::TrackText(fontless);
    FontRebuildTracker::UntrackText(fontless);
    // The one entry is still that of the first font; a null font gets no entry of its own.
    EXPECT_EQ(FontRebuildTracker::TrackedTexts()->Count(), 1);
}

// Listening starts with the first tracked text and stops when the last one goes; a rebuild reaches
// only the texts of its font.
TEST_F(FontRebuildTrackerTest, OnlyTheRebuiltFontsTextsHearItWhileAnyAreTracked)
{
    Font* font = NewFont();
    Font* other = NewFont();
    ITrackedText* first = NewText(font);
    ITrackedText* second = NewText(font);
    ITrackedText* elsewhere = NewText(other);
    // Tracking in this order fixes the order expected in the log: text1 before text2.
    for (ITrackedText* text : {first, second, elsewhere})
        FontRebuildTracker::TrackText(text);
    EXPECT_TRUE(FontRebuildTracker::IsListening());
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(Rebuilt(), (std::vector<std::string>{"text1", "text2"}));

    Rebuilt().clear();
    // The font still has its first text, so its entry stays and only the second falls silent.
    FontRebuildTracker::UntrackText(second);
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(Rebuilt(), std::vector<std::string>{"text1"});
    FontRebuildTracker::UntrackText(first);
    EXPECT_EQ(FontRebuildTracker::TrackedTexts()->Count(), 1) << "the emptied font's entry goes";
    // The other font still has a text, so the listener must stay on although the first font has
    // none left.
    EXPECT_TRUE(FontRebuildTracker::IsListening());
    FontRebuildTracker::UntrackText(elsewhere);
    EXPECT_FALSE(FontRebuildTracker::IsListening());
    Rebuilt().clear();
    // The event itself still fires; with the listener gone it reaches no text, and the log stays
    // empty.
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(Rebuilt().empty());
}

TEST_F(FontRebuildTrackerTest, TheSetIsFoundThroughTheTextsCurrentFont)
{
    Font* font = NewFont();
    Font* replacement = NewFont();
    ITrackedText* text = NewText(font);
    FontRebuildTracker::TrackText(text);
    // Replaced without untracking first: untracking now looks in the new font's set.
    TextOf(text)->m_Font = replacement;
    // The replacement font has no set, so nothing is removed and the text stays under the old
    // font. That is why the old font's rebuild still reaches it below, and why TearDown needs its
    // second pass.
    FontRebuildTracker::UntrackText(text);
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(Rebuilt(), std::vector<std::string>{"text1"});
    EXPECT_TRUE(FontRebuildTracker::IsListening());
}

TEST_F(FontRebuildTrackerTest, ATextUntrackingItselfDuringARebuildLeavesTheOthersToHearIt)
{
    Font* font = NewFont();
    ITrackedText* first = NewText(font);
    ITrackedText* second = NewText(font);
    // The text that removes itself is the first of two. In a walk over the live list, its removal
    // would move the second text from index 1 to index 0, and the next step to index 1 would miss
    // it.
    TextOf(first)->m_UntrackOnRebuild = true;
    FontRebuildTracker::TrackText(first);
    FontRebuildTracker::TrackText(second);
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(Rebuilt(), (std::vector<std::string>{"text1", "text2"}));
    // The font's entry is still there because the second text is; only the first has gone.
    EXPECT_EQ((*FontRebuildTracker::TrackedTexts())[0]->texts->Count(), 1);
}
} // namespace UITest
