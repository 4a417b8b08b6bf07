// The managed text generator over a stand-in native layout that counts its runs and lays out
// wider when told not to wrap: the cache rule (generateOutOfBounds aside), the settings' relative
// tolerance (1.0 equals 1.0000001; 0.0 differs from 0.0000001 and 1.0 from 1.01), the preferred
// width's layout replacing the caller's, the visible count of "" (-1), the warnings for a font that
// is not dynamic, and the refusals after Dispose.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/ManagedApi/Tests/LogCapture.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextGenerator.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine;

struct NativeLayout
{
    int32_t characters = 0;
    bool unwrapped = false;
};

// Counts real layout runs. A Populate call that leaves it unchanged was answered from the cache.
int s_Runs = 0;
bool s_Dynamic = true;
// Only its address is used, as a native font pointer that is not null.
int s_FakeNativeFont = 0;

NativeLayout& LayoutOf(TextGenerator* generator)
{
    if (generator->m_Native == nullptr)
        KestromThrowCorlib("NullReferenceException", "GetRef");
    return *static_cast<NativeLayout*>(generator->m_Native);
}

// The generator owns this allocation through m_Native until DisposeNative deletes it.
void Init(TextGenerator* generator)
{
    generator->m_Native = new NativeLayout();
}

// Resetting the pointer lets LayoutOf detect a disposed generator, and makes a repeated call
// harmless, since deleting null does nothing.
void DisposeNative(TextGenerator* generator)
{
    delete static_cast<NativeLayout*>(generator->m_Native);
    generator->m_Native = nullptr;
}

bool PopulateNative(TextGenerator* generator, KestromString* text, Font*, Color*, int32_t, float, float, FontStyle,
                    bool, bool, int32_t, int32_t, int32_t, int32_t horizontalOverflow, bool, TextAnchor, float, float,
                    float, float, bool, bool, uint32_t* error)
{
    // Comes before the counter, so a call on a disposed generator raises without counting as a
    // run.
    NativeLayout& layout = LayoutOf(generator);
    ++s_Runs;
    layout.characters = text != nullptr ? text->length : 0;
    layout.unwrapped = horizontalOverflow == 1;
    *error = 0;
    return true;
}

// Unwrapped text lies on one line 10 units a character; wrapped it fits a box 40 wide.
void RectExtents(TextGenerator* generator, Rect* out)
{
    // With six characters, the unwrapped layout is 60 wide and the wrapped one 40.
    const NativeLayout& layout = LayoutOf(generator);
    *out = Rect{0, 0, layout.unwrapped ? 10.0f * float(layout.characters) : 40.0f, 12};
}

// One quad a character, and one more for a wrapped layout's break.
void Vertices(TextGenerator* generator, KestromObject* list)
{
    const NativeLayout& layout = LayoutOf(generator);
    auto* vertices = static_cast<ManagedValueList<UIVertex>*>(list);
    // The list may still hold the previous layout's vertices, so it is emptied before being
    // filled.
    vertices->Clear();
    // The extra quad makes the two layouts differ in vertex count: "abcdef" gives (6 + 1) * 4 = 28
    // wrapped and 6 * 4 = 24 unwrapped.
    const int32_t quads = layout.characters + (layout.unwrapped ? 0 : 1);
    for (int32_t i = 0; i < quads * 4; ++i)
        vertices->Add(UIVertex::simpleVert());
}

int32_t CharacterCount(TextGenerator* generator)
{
    return LayoutOf(generator).characters;
}

bool FontDynamic(Font*)
{
    return s_Dynamic;
}

// A recognisable font name for the warning test to look for in the log.
KestromString* ObjectName(OrvixEngine::Object*)
{
    return KestromStringFromUTF8("Plain");
}

class TextGeneratorApiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterInternalCall("OrvixEngine.TextGenerator::Init", reinterpret_cast<const void*>(&Init));
        RegisterInternalCall("OrvixEngine.TextGenerator::Dispose_cpp", reinterpret_cast<const void*>(&DisposeNative));
        RegisterInternalCall("OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
                             reinterpret_cast<const void*>(&PopulateNative));
        RegisterInternalCall("OrvixEngine.TextGenerator::INTERNAL_get_rectExtents",
                             reinterpret_cast<const void*>(&RectExtents));
        RegisterInternalCall("OrvixEngine.TextGenerator::GetVerticesInternal",
                             reinterpret_cast<const void*>(&Vertices));
        RegisterInternalCall("OrvixEngine.TextGenerator::get_characterCount",
                             reinterpret_cast<const void*>(&CharacterCount));
        RegisterInternalCall("OrvixEngine.Font::get_dynamic", reinterpret_cast<const void*>(&FontDynamic));
        RegisterInternalCall("OrvixEngine.Object::get_name", reinterpret_cast<const void*>(&ObjectName));
    }
    void SetUp() override
    {
        s_Runs = 0;
        s_Dynamic = true;
        StartLogCapture();
        m_Font = static_cast<Font*>(KestromAllocateObject(Font::ManagedClass()));
        m_Font->m_CachedPointer = reinterpret_cast<::Object*>(&s_FakeNativeFont);
    }
    // Starts from all zeros, so two calls give settings that compare equal and a test can change
    // one field and know that it decides the result.
    TextGenerationSettings Settings() const
    {
        TextGenerationSettings settings = {};
        settings.font = m_Font;
        settings.color = Color{1, 1, 1, 1};
        settings.lineSpacing = 1;
        settings.scaleFactor = 1;
        settings.generationExtents = Vector2{40, 20};
        settings.pivot = Vector2{0.5f, 0.5f};
        return settings;
    }
    Font* m_Font = nullptr;
};

KestromString* Text(const char* text)
{
    return KestromStringFromUTF8(text);
}

TEST_F(TextGeneratorApiTest, EqualInputsRunTheLayoutOnce)
{
    TextGenerator* generator = TextGenerator::New();
    TextGenerationSettings settings = Settings();
    EXPECT_TRUE(generator->Populate(Text("Pieces: 3"), settings));
    // Flipping this flag alone must still count as the same input, so the run count stays at 1.
    settings.generateOutOfBounds = !settings.generateOutOfBounds;
    EXPECT_TRUE(generator->Populate(Text("Pieces: 3"), settings));
    EXPECT_EQ(s_Runs, 1);
    EXPECT_TRUE(generator->Populate(Text("Pieces: 2"), settings));
    EXPECT_EQ(s_Runs, 2);
    // Text and settings stay the same, so only the dropped cache can explain the third run.
    generator->Invalidate();
    EXPECT_TRUE(generator->Populate(Text("Pieces: 2"), settings));
    EXPECT_EQ(s_Runs, 3);
}

TEST_F(TextGeneratorApiTest, SettingsCompareWithARelativeTolerance)
{
    // The tolerance scales with the values. Near 1, a gap of about 0.0000001 is negligible, but
    // against 0 the same gap is as large as the bigger value itself, so the two differ. 1.01 is
    // off by about one percent, which is too much.
    const struct
    {
        float a, b;
        bool equal;
    } cases[] = {{1.0f, 1.0000001f, true}, {0.0f, 0.0000001f, false}, {1.0f, 1.01f, false}, {0.0f, 0.0f, true}};
    for (const auto& c : cases)
    {
        TextGenerationSettings a = Settings(), b = Settings();
        a.color.g = c.a;
        b.color.g = c.b;
        EXPECT_EQ(a.Equals(b), c.equal) << c.a << " against " << c.b;
        // Fresh copies, so the colour difference from above cannot decide the pivot's result.
        a = Settings(), b = Settings();
        a.pivot.y = c.a;
        b.pivot.y = c.b;
        EXPECT_EQ(a.Equals(b), c.equal) << "pivot " << c.a << " against " << c.b;
    }
    TextGenerationSettings other = Settings();
    other.font = nullptr;
    EXPECT_FALSE(Settings().Equals(other));
    other = Settings();
    other.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_FALSE(Settings().Equals(other));
}

TEST_F(TextGeneratorApiTest, PreferredWidthReplacesTheLayoutWithTheUnwrappedOne)
{
    TextGenerator* generator = TextGenerator::New();
    const TextGenerationSettings settings = Settings();
    generator->Populate(Text("abcdef"), settings);
    EXPECT_EQ(generator->get_verts()->get_Count(), 28);
    // Six characters at 10 units each, beyond the 40 wide box, so the width was measured without
    // wrapping.
    EXPECT_EQ(generator->GetPreferredWidth(Text("abcdef"), settings), 60.0f);
    // Asking for the width has a side effect: the generator now holds the unwrapped layout, and
    // its vertices are no longer the ones Populate made.
    EXPECT_EQ(generator->get_verts()->get_Count(), 24);
    // Asking again costs no run; the caller's own settings lay out again.
    generator->GetPreferredWidth(Text("abcdef"), settings);
    // One run for Populate and one for the first width request; the repeated request was served
    // from the cache.
    EXPECT_EQ(s_Runs, 2);
    // These settings wrap, unlike the ones laid out last, so the cache cannot answer even though
    // the text is the same.
    generator->Populate(Text("abcdef"), settings);
    EXPECT_EQ(s_Runs, 3);
    EXPECT_EQ(generator->get_verts()->get_Count(), 28);
}

TEST_F(TextGeneratorApiTest, VisibleCountOfEmptyTextIsMinusOne)
{
    TextGenerator* generator = TextGenerator::New();
    generator->Populate(Text(""), Settings());
    EXPECT_EQ(generator->get_characterCount(), 0);
    // The count is not held at zero, so code that uses it as a length or loop bound has to expect
    // -1.
    EXPECT_EQ(generator->get_characterCountVisible(), -1);
}

TEST_F(TextGeneratorApiTest, NonDynamicFontWarnsOnceForSizeAndBestFit)
{
    s_Dynamic = false;
    TextGenerator* generator = TextGenerator::New();
    TextGenerationSettings settings = Settings();
    // A font size and best fit each draw a warning of their own for a font that is not dynamic,
    // hence the two log lines expected below.
    settings.fontSize = 14;
    settings.resizeTextForBestFit = true;
    generator->Populate(Text("x"), settings);
    ASSERT_EQ(CapturedLog().size(), 2u);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the line begins with "2 ".
    EXPECT_EQ(CapturedLog()[0].rfind("2 ", 0), 0u) << CapturedLog()[0];
    EXPECT_NE(CapturedLog()[0].find("Plain"), std::string::npos);
    EXPECT_EQ(CapturedLog()[1].rfind("2 ", 0), 0u) << CapturedLog()[1];
    // The cached answer skips the warnings as well as the layout, so code that populates
    // repeatedly with equal input does not flood the log.
    generator->Populate(Text("x"), settings);
    EXPECT_EQ(CapturedLog().size(), 2u);
    // The warnings did not stop the first call from running its layout.
    EXPECT_EQ(s_Runs, 1);
}

TEST_F(TextGeneratorApiTest, NullFontFailsWithoutARunOrALine)
{
    TextGenerator* generator = TextGenerator::New();
    TextGenerationSettings settings = Settings();
    // A missing font is reported through the returned error code, and the two bool forms turn it
    // into false.
    settings.font = nullptr;
    EXPECT_EQ(generator->PopulateWithError(Text("x"), settings), uint32_t(kTextGenerationNoFont));
    EXPECT_FALSE(generator->Populate(Text("x"), settings));
    // Uses another text and a null last argument; the missing font must still give a quiet
    // failure, with no run and no log line.
    EXPECT_FALSE(generator->PopulateWithErrors(Text("y"), settings, nullptr));
    EXPECT_EQ(s_Runs, 0);
    EXPECT_TRUE(CapturedLog().empty());
}

TEST_F(TextGeneratorApiTest, DisposedGeneratorRaisesGetRef)
{
    TextGenerator* generator = TextGenerator::New();
    generator->Dispose();
    // A second Dispose must pass without raising.
    generator->Dispose();
    // The refusal shows at the next use: Populate reaches the native call, where LayoutOf finds
    // the null pointer and raises.
    const RaisedException raised = CatchRaised([&] { generator->Populate(Text("x"), Settings()); });
    EXPECT_EQ(raised.className, "NullReferenceException");
    EXPECT_EQ(raised.message, "GetRef");
}
} // namespace
