// The text control over a stand-in layout: one 10 x 20 quad a character in font pixels, its left
// edge at the layout's origin offset, and the four vertices the engine's layout always ends with.
// Expected values are those of the control's rules (a static font's size over the asked size, the
// anchor's pivot, the generator's last four vertices never drawn); the stand-in's own numbers are
// chosen here, not taken from the engine's layout.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/Text/FontRebuildTracker.h"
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

struct FontStandIn
{
    bool dynamic = true;
    int32_t size = 0;
};

struct Layout
{
    int32_t characters = 0;
    Font* font = nullptr;
};

std::map<const Font*, FontStandIn> s_Fonts;
float s_ScaleFactor = 1.0f;
bool s_PixelPerfect = false;
int32_t s_Runs = 0;
// Set: the layout re-packs its font's texture, as a dynamic font does for new glyphs.
bool s_RebuildWhileLaying = false;
float s_OriginX = 0.0f;
std::string s_BuiltinAsked;
Font* s_Builtin = nullptr;
char s_NativeFonts[4];

void Init(TextGenerator* generator)
{
    generator->m_Native = new Layout();
}
void DisposeNative(TextGenerator* generator)
{
    delete static_cast<Layout*>(generator->m_Native);
    generator->m_Native = nullptr;
}
bool Populate(TextGenerator* generator, KestromString* text, Font* font, OrvixEngine::Color*, int32_t, float, float,
              OrvixEngine::FontStyle, bool, bool, int32_t, int32_t, int32_t, int32_t, bool, TextAnchor, float, float,
              float, float, bool, bool, uint32_t* error)
{
    ++s_Runs;
    auto* layout = static_cast<Layout*>(generator->m_Native);
    layout->characters = text != nullptr ? text->length : 0;
    layout->font = font;
    *error = 0;
    if (s_RebuildWhileLaying && font != nullptr)
        Font::InvokeTextureRebuilt_Internal(font);
    return true;
}
void Vertices(TextGenerator* generator, KestromObject* list)
{
    auto* layout = static_cast<Layout*>(generator->m_Native);
    auto* vertices = static_cast<ManagedValueList<UIVertex>*>(list);
    vertices->Clear();
    for (int32_t i = 0; i <= layout->characters; ++i)
    {
        const float x = s_OriginX + 10.0f * float(i);
        const float corners[4][2] = {{x, 20.0f}, {x + 10.0f, 20.0f}, {x + 10.0f, 0.0f}, {x, 0.0f}};
        for (const auto& corner : corners)
        {
            UIVertex vertex = UIVertex::simpleVert();
            vertex.position = Vector3{corner[0], corner[1], 0.0f};
            vertices->Add(vertex);
        }
    }
}
void Extents(TextGenerator* generator, Rect* out)
{
    *out = Rect{0.0f, 0.0f, 10.0f * float(static_cast<Layout*>(generator->m_Native)->characters), 20.0f};
}
int32_t CharacterCount(TextGenerator* generator)
{
    return static_cast<Layout*>(generator->m_Native)->characters;
}
bool FontDynamic(Font* font)
{
    return s_Fonts[font].dynamic;
}
int32_t FontSize(Font* font)
{
    return s_Fonts[font].size;
}
OrvixEngine::Material* NoMaterial(Font*)
{
    return nullptr;
}
float ScaleFactor(Canvas*)
{
    return s_ScaleFactor;
}
int32_t ScreenSpace(Canvas*)
{
    return 0;
}
bool PixelPerfect(Canvas*)
{
    return s_PixelPerfect;
}
// The pixel grid of the stand-in canvas: whole units.
void RoundPoint(Vector2* point, Transform*, Canvas*, Vector2* out)
{
    *out = Vector2{float(int32_t(point->x + 100.5f) - 100), float(int32_t(point->y + 100.5f) - 100)};
}
OrvixEngine::Object* Builtin(ManagedSystemType*, KestromString* path)
{
    s_BuiltinAsked = KestromStringToUTF8(path);
    return s_Builtin;
}

template <class F> void Register(const char* name, F* function)
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(function));
}

class TextTest : public GraphicWorld
{
protected:
    void SetUp() override
    {
        GraphicWorld::SetUp();
        Register("OrvixEngine.TextGenerator::Init", &Init);
        Register("OrvixEngine.TextGenerator::Dispose_cpp", &DisposeNative);
        Register("OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", &Populate);
        Register("OrvixEngine.TextGenerator::GetVerticesInternal", &Vertices);
        Register("OrvixEngine.TextGenerator::INTERNAL_get_rectExtents", &Extents);
        Register("OrvixEngine.TextGenerator::get_characterCount", &CharacterCount);
        Register("OrvixEngine.Font::get_dynamic", &FontDynamic);
        Register("OrvixEngine.Font::get_fontSize", &FontSize);
        Register("OrvixEngine.Font::get_material", &NoMaterial);
        Register("OrvixEngine.Canvas::get_scaleFactor", &ScaleFactor);
        Register("OrvixEngine.Canvas::get_renderMode", &ScreenSpace);
        Register("OrvixEngine.Canvas::get_pixelPerfect", &PixelPerfect);
        Register("OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint", &RoundPoint);
        Register("OrvixEngine.Resources::GetBuiltinResource", &Builtin);
        s_Fonts.clear();
        s_ScaleFactor = 1.0f;
        s_PixelPerfect = false;
        s_Runs = 0;
        s_RebuildWhileLaying = false;
        s_OriginX = 0.0f;
        s_BuiltinAsked.clear();
        s_Builtin = nullptr;
        m_FontCount = 0;
    }
    void TearDown() override
    {
        for (Text* text : m_Texts)
            if (text->get_enabled())
                text->set_enabled(false);
        EXPECT_EQ(FontRebuildTracker::TrackedTexts()->Count(), 0);
        m_Texts.clear();
        GraphicWorld::TearDown();
    }
    Font* NewFont(bool dynamic, int32_t size)
    {
        auto* font = static_cast<Font*>(KestromAllocateObject(Font::ManagedClass()));
        font->m_CachedPointer = reinterpret_cast<::Object*>(s_NativeFonts + m_FontCount++);
        s_Fonts[font] = FontStandIn{dynamic, size};
        return font;
    }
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
    static int32_t GraphicsQueued() { return CanvasRebuildRegistry::Instance()->m_GraphicQueue->get_Count(); }

    int32_t m_FontCount = 0;
    std::vector<Text*> m_Texts;
};

TEST_F(TextTest, NullOrEmptyTextStoresTheEmptyStringAndMarksOnlyAChange)
{
    Text* text = NewText("", NewFont(true, 0));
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
    text->set_text(KestromStringFromUTF8("Score"));
    EXPECT_EQ(GraphicsQueued(), 0) << "an equal string of another object is no change";
    text->set_text(nullptr);
    ASSERT_NE(text->get_text(), nullptr);
    EXPECT_EQ(text->get_text()->length, 0);
    EXPECT_TRUE(text->m_VerticesDirty) << "emptying a text redraws it";
}

TEST_F(TextTest, SettingsSettersMarkOnlyADifferentValue)
{
    Text* text = NewText("Hi", NewFont(true, 0));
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
        RunRebuild();
        c.same(text);
        EXPECT_EQ(GraphicsQueued(), 0) << c.name << ": the default again";
        c.other(text);
        EXPECT_TRUE(text->m_VerticesDirty) << c.name;
    }
    EXPECT_EQ(text->get_fontSize(), 20);
    EXPECT_EQ(int32_t(text->get_alignment()), 4);
}

TEST_F(TextTest, AnchorPivots)
{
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
    s_ScaleFactor = 1.5f;
    for (const auto& c : cases)
    {
        Text* text = NewText("A", c.font ? NewFont(c.dynamic, c.fontSize) : nullptr);
        text->set_fontSize(c.askedSize);
        if (c.canvas)
            PutOnCanvas(text);
        EXPECT_EQ(text->get_pixelsPerUnit(), c.expected) << c.name;
        EXPECT_EQ(text->GetGenerationSettings(Vector2{0.0f, 0.0f}).scaleFactor, c.expected) << c.name;
    }
}

TEST_F(TextTest, GlyphQuadsAreScaledIntoUnitsAndTheLastQuadIsDropped)
{
    Text* text = NewText("ab", NewFont(false, 32));
    text->set_fontSize(16);
    PutOnCanvas(text);
    VertexHelper* helper = VertexHelper::New();
    text->OnPopulateMesh(helper);
    ASSERT_EQ(helper->get_currentVertexCount(), 8) << "two glyphs; the trailing quad is not drawn";
    ASSERT_EQ(helper->get_currentIndexCount(), 12);
    const Vector3* at = helper->m_Positions->_items->Elements();
    // The second glyph spans 10 .. 20 by 0 .. 20 font pixels: halved.
    EXPECT_EQ(at[4].x, 5.0f);
    EXPECT_EQ(at[5].x, 10.0f);
    EXPECT_EQ(at[4].y, 10.0f);
    EXPECT_EQ(at[6].y, 0.0f);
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
    s_PixelPerfect = true;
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
        s_OriginX = c.originX;
        Text* text = NewText("ab", NewFont(true, 0));
        PutOnCanvas(text);
        VertexHelper* helper = VertexHelper::New();
        text->OnPopulateMesh(helper);
        ASSERT_EQ(helper->get_currentVertexCount(), 8);
        const Vector3* at = helper->m_Positions->_items->Elements();
        EXPECT_EQ(at[0].x, c.expectedLeft) << c.originX;
        EXPECT_EQ(at[4].x, c.expectedLeft + 10.0f) << c.originX << ": every vertex takes the same shift";
        EXPECT_EQ(at[0].y, 20.0f) << c.originX;
        helper->Dispose();
    }
}

TEST_F(TextTest, FontRebuildsDuringItsOwnLayoutAskNothing)
{
    Font* font = NewFont(true, 0);
    Text* text = NewText("Hello", font);
    s_RebuildWhileLaying = true;
    RunRebuild();
    ASSERT_EQ(s_Runs, 1);
    EXPECT_FALSE(text->m_VerticesDirty) << "its own rebuild queued nothing";
    EXPECT_EQ(GraphicsQueued(), 0);

    // A rebuild caused elsewhere: the generator lays out again and the text redraws.
    s_RebuildWhileLaying = false;
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(text->m_VerticesDirty);
    RunRebuild();
    EXPECT_EQ(s_Runs, 2) << "the same text and settings lay out again after the rebuild";

    // Disabled: untracked, so it hears nothing.
    text->set_enabled(false);
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_FALSE(text->m_VerticesDirty);
}

TEST_F(TextTest, ChangingTheFontMovesTheTracking)
{
    Font* first = NewFont(true, 0);
    Font* second = NewFont(true, 0);
    Text* text = NewText("Hi", first);
    ASSERT_EQ(FontRebuildTracker::TrackedTexts()->Count(), 1);
    EXPECT_EQ((*FontRebuildTracker::TrackedTexts())[0]->font, first);
    text->set_font(second);
    ASSERT_EQ(FontRebuildTracker::TrackedTexts()->Count(), 1);
    EXPECT_EQ((*FontRebuildTracker::TrackedTexts())[0]->font, second);
    RunRebuild();
    Font::InvokeTextureRebuilt_Internal(first);
    EXPECT_FALSE(text->m_VerticesDirty) << "the old font's rebuilds no longer reach it";
}

TEST_F(TextTest, TheDefaultFontIsTheBuiltInOne)
{
    s_Builtin = NewFont(true, 0);
    Text* text = NewText("Hi", nullptr);
    text->AssignDefaultFont();
    EXPECT_EQ(s_BuiltinAsked, "Arial.ttf");
    EXPECT_EQ(text->get_font(), s_Builtin);
}

TEST_F(TextTest, PreferredSizesComeFromTheLayoutInUnits)
{
    Text* text = NewText("abcd", NewFont(false, 32));
    text->set_fontSize(16);
    PutOnCanvas(text);
    EXPECT_EQ(text->get_preferredWidth(), 20.0f) << "40 font pixels at 2 a unit";
    EXPECT_EQ(text->get_minWidth(), 0.0f);
    EXPECT_EQ(text->get_flexibleWidth(), -1.0f);
    const int32_t runs = s_Runs;
    VertexHelper* helper = VertexHelper::New();
    text->OnPopulateMesh(helper);
    helper->Dispose();
    EXPECT_EQ(s_Runs, runs + 1);
    EXPECT_NE(text->m_DrawGenerator, text->m_LayoutGenerator) << "sizes never lay out the drawn text";
}
} // namespace
} // namespace UITest
