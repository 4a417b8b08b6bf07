// The text control over the stand-in layout of TextLayoutStandIn.h (one 10 x 20 quad a character
// in font pixels from the layout's origin, then the four vertices the engine's layout ends with).
// Expected values are those of the control's rules (a static font's size over the asked size, the
// anchor's pivot, the generator's last four vertices never drawn); the stand-in's own numbers are
// chosen here, not taken from the engine's layout.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/Text/FontRebuildTracker.h"
#include "Managed/UI/Text/Tests/TextLayoutStandIn.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace UITest
{
namespace
{
using OrvixEngine::Font;
using OrvixEngine::TextAnchor;
using OrvixEngine::TextGenerator;
using OrvixEngine::UIVertex;

class TextTest : public GraphicWorld
{
protected:
    void SetUp() override
    {
        GraphicWorld::SetUp();
        RegisterTextStandIns();
    }
    void TearDown() override
    {
        // Disabling a text untracks it. This has to come before the count below, and before the
        // base class takes down the world the texts live in.
        for (Text* text : m_Texts)
            if (text->get_enabled())
                text->set_enabled(false);
        EXPECT_EQ(FontRebuildTracker::TrackedTexts()->Count(), 0);
        m_Texts.clear();
        GraphicWorld::TearDown();
    }
    static Font* NewFont(bool dynamic, int32_t size) { return NewStandInFont(dynamic, size); }
    Text* NewText(const char* text, Font* font, Vector2 size = {100.0f, 40.0f})
    {
        auto* control = Add<Text>(NewRectObject("Text", nullptr, size));
        GiveRenderer(control);
        control->set_font(font);
        control->set_text(KestromStringFromUTF8(text));
        m_Texts.push_back(control);
        return control;
    }
    // The text's canvas: a stand-in whose scale and pixel grid the statics above answer.
    void PutOnCanvas(Text* text) { text->m_Canvas = NewCanvasWrapper("Canvas"); }
    // How many graphics wait for a rebuild; zero after a RunRebuild and a setter means that the
    // setter marked nothing.
    static int32_t GraphicsQueued() { return CanvasRebuildRegistry::Instance()->m_GraphicQueue->get_Count(); }

    std::vector<Text*> m_Texts;
};

TEST_F(TextTest, NullOrEmptyTextStoresTheEmptyStringAndMarksOnlyAChange)
{
    Text* text = NewText("", NewFont(true, 0));
    // Works off what making the text queued, so that later marks can come only from the calls
    // under test.
    RunRebuild();
    ASSERT_FALSE(text->m_VerticesDirty);
    text->set_text(nullptr);
    ASSERT_NE(text->get_text(), nullptr);
    EXPECT_EQ(text->get_text()->length, 0);
    text->set_text(KestromStringFromUTF8(""));
    EXPECT_EQ(GraphicsQueued(), 0) << "null or empty over empty marks nothing";

    text->set_text(KestromStringFromUTF8("Score"));
    EXPECT_TRUE(text->m_VerticesDirty);
    RunRebuild();
    // A newly made string with the same characters: the comparison has to go by content, since the
    // two objects differ.
    text->set_text(KestromStringFromUTF8("Score"));
    EXPECT_EQ(GraphicsQueued(), 0) << "an equal string of another object is no change";
    // Null is stored as the empty string, but over "Score" that is a real change and has to
    // redraw.
    text->set_text(nullptr);
    ASSERT_NE(text->get_text(), nullptr);
    EXPECT_EQ(text->get_text()->length, 0);
    EXPECT_TRUE(text->m_VerticesDirty) << "emptying a text redraws it";
}

TEST_F(TextTest, SettingsSettersMarkOnlyADifferentValue)
{
    Text* text = NewText("Hi", NewFont(true, 0));
    // Each row sets one property first to the value it already has, then to another. The first
    // column therefore depends on the defaults of a new text, such as size 14 and best-fit range
    // 10 to 40.
    const struct
    {
        const char* name;
        void (*same)(Text*);
        void (*other)(Text*);
    } cases[] = {
        {"size", [](Text* t) { t->set_fontSize(14); }, [](Text* t) { t->set_fontSize(20); }},
        {"rich text", [](Text* t) { t->set_supportRichText(true); }, [](Text* t) { t->set_supportRichText(false); }},
        {"best fit", [](Text* t) { t->set_resizeTextForBestFit(false); },
         [](Text* t) { t->set_resizeTextForBestFit(true); }},
        {"minimum", [](Text* t) { t->set_resizeTextMinSize(10); }, [](Text* t) { t->set_resizeTextMinSize(12); }},
        {"maximum", [](Text* t) { t->set_resizeTextMaxSize(40); }, [](Text* t) { t->set_resizeTextMaxSize(30); }},
        {"alignment", [](Text* t) { t->set_alignment(TextAnchor(0)); },
         [](Text* t) { t->set_alignment(TextAnchor(4)); }},
        {"geometry", [](Text* t) { t->set_alignByGeometry(false); }, [](Text* t) { t->set_alignByGeometry(true); }},
        {"spacing", [](Text* t) { t->set_lineSpacing(1.0f); }, [](Text* t) { t->set_lineSpacing(1.5f); }},
    };
    for (const auto& c : cases)
    {
        // Clears the mark left by the previous row's change; without it the check after the
        // same-value call would see the old entry in the queue.
        RunRebuild();
        c.same(text);
        EXPECT_EQ(GraphicsQueued(), 0) << c.name << ": the default again";
        c.other(text);
        EXPECT_TRUE(text->m_VerticesDirty) << c.name;
    }
    // The setters must store the value as well as mark the text.
    EXPECT_EQ(text->get_fontSize(), 20);
    EXPECT_EQ(int32_t(text->get_alignment()), 4);
}

TEST_F(TextTest, AnchorPivots)
{
    // Anchors 0 to 8 run in rows of three from the top left. The column gives x as 0, 0.5 or 1,
    // and the row gives y as 1, 0.5 or 0: anchor 5 is row 1, column 2, so (1, 0.5). Values outside
    // that range, here 9 and -1, give (0, 0).
    const struct
    {
        int32_t anchor;
        float x, y;
    } cases[] = {{0, 0, 1}, {1, 0.5f, 1}, {2, 1, 1}, {3, 0, 0.5f}, {4, 0.5f, 0.5f}, {5, 1, 0.5f},
                 {6, 0, 0}, {7, 0.5f, 0}, {8, 1, 0}, {9, 0, 0},    {-1, 0, 0}};
    for (const auto& c : cases)
    {
        const Vector2 pivot = Text::GetTextAnchorPivot(TextAnchor(c.anchor));
        EXPECT_EQ(pivot.x, c.x) << c.anchor;
        EXPECT_EQ(pivot.y, c.y) << c.anchor;
    }
}

TEST_F(TextTest, PixelsPerUnitByCanvasAndFont)
{
    // Without a canvas the answer is 1. With one, a dynamic font or no font takes the canvas's
    // scale, and a static font takes its own size over the asked size: 32 / 16 = 2. If either of
    // those sizes is 0 the answer is 1, which keeps the division from running on zero.
    const struct
    {
        const char* name;
        bool canvas;
        bool font;
        bool dynamic;
        int32_t fontSize;
        int32_t askedSize;
        float expected;
    } cases[] = {
        {"no canvas", false, true, false, 32, 16, 1.0f},
        {"dynamic font: the canvas's scale", true, true, true, 32, 16, 1.5f},
        {"no font: the canvas's scale", true, false, false, 0, 14, 1.5f},
        {"static 32 at 16", true, true, false, 32, 16, 2.0f},
        {"static font of no size", true, true, false, 0, 16, 1.0f},
        {"static font asked for size 0", true, true, false, 32, 0, 1.0f},
    };
    // Differs from 1 and from 2, so a result shows which rule produced it.
    TextStandIns().scaleFactor = 1.5f;
    for (const auto& c : cases)
    {
        Text* text = NewText("A", c.font ? NewFont(c.dynamic, c.fontSize) : nullptr);
        text->set_fontSize(c.askedSize);
        if (c.canvas)
            PutOnCanvas(text);
        EXPECT_EQ(text->get_pixelsPerUnit(), c.expected) << c.name;
        // The layout has to be asked for at the same scale by which its quads are later divided.
        EXPECT_EQ(text->GetGenerationSettings(Vector2{0.0f, 0.0f}).scaleFactor, c.expected) << c.name;
    }
}

TEST_F(TextTest, GlyphQuadsAreScaledIntoUnitsAndTheLastQuadIsDropped)
{
    // A static font of size 32 asked for at 16 gives 2 font pixels a unit, so every position from
    // the layout is halved.
    Text* text = NewText("ab", NewFont(false, 32));
    text->set_fontSize(16);
    PutOnCanvas(text);
    VertexHelper* helper = VertexHelper::New();
    text->OnPopulateMesh(helper);
    ASSERT_EQ(helper->get_currentVertexCount(), 8) << "two glyphs; the trailing quad is not drawn";
    // Six indices for each of the two quads.
    ASSERT_EQ(helper->get_currentIndexCount(), 12);
    // A raw view of the helper's position array, fetched after the mesh is filled because filling
    // may replace the array.
    const Vector3* at = helper->m_Positions->_items->Elements();
    // The second glyph spans 10 .. 20 by 0 .. 20 font pixels: halved.
    EXPECT_EQ(at[4].x, 5.0f);
    // Vertices 4 to 7 are the second glyph, clockwise from its top left: the right edge 20 becomes
    // 10, the top 20 becomes 10, and the bottom stays 0.
    EXPECT_EQ(at[5].x, 10.0f);
    EXPECT_EQ(at[4].y, 10.0f);
    EXPECT_EQ(at[6].y, 0.0f);
    // Entries 6 to 11 belong to the second quad, so they count from its first vertex, 4; the last
    // one returns there to close the second triangle.
    const int32_t* indices = helper->m_Indices->_items->Elements();
    EXPECT_EQ(indices[6], 4);
    EXPECT_EQ(indices[9], 6);
    EXPECT_EQ(indices[11], 4);

    // No font: the helper keeps what it held.
    text->set_font(nullptr);
    text->OnPopulateMesh(helper);
    EXPECT_EQ(helper->get_currentVertexCount(), 8);
    helper->Dispose();
}

TEST_F(TextTest, TheFirstGlyphCornerMovesOntoThePixelGrid)
{
    TextStandIns().pixelPerfect = true;
    const struct
    {
        float originX;
        float expectedLeft;
    } cases[] = {
        {0.0f, 0.0f},    // on the grid: positions only scaled
        {3.25f, 3.0f},   // the whole text moves by -0.25
        {-2.75f, -3.0f}, // by -0.25 again
    };
    for (const auto& c : cases)
    {
        TextStandIns().originX = c.originX;
        // A dynamic font at the default canvas scale of 1 makes font pixels and units equal, so
        // that only the grid shift shows.
        Text* text = NewText("ab", NewFont(true, 0));
        PutOnCanvas(text);
        VertexHelper* helper = VertexHelper::New();
        text->OnPopulateMesh(helper);
        ASSERT_EQ(helper->get_currentVertexCount(), 8);
        const Vector3* at = helper->m_Positions->_items->Elements();
        EXPECT_EQ(at[0].x, c.expectedLeft) << c.originX;
        // From 3.25 the second glyph starts at 13.25 and lands on 13. Rounding each vertex by
        // itself could change the spacing between glyphs; one common shift cannot.
        EXPECT_EQ(at[4].x, c.expectedLeft + 10.0f) << c.originX << ": every vertex takes the same shift";
        EXPECT_EQ(at[0].y, 20.0f) << c.originX;
        helper->Dispose();
    }
}

TEST_F(TextTest, FontRebuildsDuringItsOwnLayoutAskNothing)
{
    Font* font = NewFont(true, 0);
    Text* text = NewText("Hello", font);
    // The event now fires inside Populate, while this very text is tracked under the font. If it
    // answered, each layout would queue another one.
    TextStandIns().rebuildWhileLaying = true;
    RunRebuild();
    ASSERT_EQ(TextStandIns().runs, 1);
    EXPECT_FALSE(text->m_VerticesDirty) << "its own rebuild queued nothing";
    EXPECT_EQ(GraphicsQueued(), 0);

    // A rebuild caused elsewhere: the generator lays out again and the text redraws.
    TextStandIns().rebuildWhileLaying = false;
    // Raised outside any layout, so the text must take it as news: the texture coordinates from
    // its last layout no longer hold.
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(text->m_VerticesDirty);
    RunRebuild();
    // Neither text nor settings changed, so a second run shows that the generator's kept result
    // was dropped.
    EXPECT_EQ(TextStandIns().runs, 2) << "the same text and settings lay out again after the rebuild";

    // Disabled: untracked, so it hears nothing.
    text->set_enabled(false);
    Font::InvokeTextureRebuilt_Internal(font);
    // The rebuild before had cleared the flag, so false here means that the notice did not arrive.
    EXPECT_FALSE(text->m_VerticesDirty);
}

TEST_F(TextTest, ChangingTheFontMovesTheTracking)
{
    Font* first = NewFont(true, 0);
    Font* second = NewFont(true, 0);
    Text* text = NewText("Hi", first);
    ASSERT_EQ(FontRebuildTracker::TrackedTexts()->Count(), 1);
    EXPECT_EQ((*FontRebuildTracker::TrackedTexts())[0]->font, first);
    // The tracker finds a set through the text's current font, so the setter has to untrack before
    // it swaps the font and track afterwards. In another order the text would stay in the first
    // font's set and the count would be 2.
    text->set_font(second);
    ASSERT_EQ(FontRebuildTracker::TrackedTexts()->Count(), 1);
    EXPECT_EQ((*FontRebuildTracker::TrackedTexts())[0]->font, second);
    // Clears the mark that the font change itself made, leaving the event as the only possible
    // cause of a new one.
    RunRebuild();
    Font::InvokeTextureRebuilt_Internal(first);
    EXPECT_FALSE(text->m_VerticesDirty) << "the old font's rebuilds no longer reach it";
}

TEST_F(TextTest, TheDefaultFontIsTheBuiltInOne)
{
    TextStandIns().builtin = NewFont(true, 0);
    Text* text = NewText("Hi", nullptr);
    text->AssignDefaultFont();
    EXPECT_EQ(TextStandIns().builtinAsked, "Arial.ttf");
    EXPECT_EQ(text->get_font(), TextStandIns().builtin);
}

TEST_F(TextTest, PreferredSizesComeFromTheLayoutInUnits)
{
    Text* text = NewText("abcd", NewFont(false, 32));
    // Again 2 font pixels a unit; four characters of 10 make the 40 font pixels.
    text->set_fontSize(16);
    PutOnCanvas(text);
    EXPECT_EQ(text->get_preferredWidth(), 20.0f) << "40 font pixels at 2 a unit";
    EXPECT_EQ(text->get_minWidth(), 0.0f);
    EXPECT_EQ(text->get_flexibleWidth(), -1.0f);
    // Taken after the width has been asked for, so the layout made for sizes is already counted.
    const int32_t runs = TextStandIns().runs;
    VertexHelper* helper = VertexHelper::New();
    text->OnPopulateMesh(helper);
    helper->Dispose();
    // Drawing needs a run of its own even though the same string was just measured, because each
    // generator keeps its own result.
    EXPECT_EQ(TextStandIns().runs, runs + 1);
    EXPECT_NE(text->m_DrawGenerator, text->m_LayoutGenerator) << "sizes never lay out the drawn text";
}
} // namespace
} // namespace UITest
