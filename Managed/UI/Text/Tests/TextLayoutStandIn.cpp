/*
 * Answers the text generator, font, canvas and built-in resource calls with simple functions, so
 * that the text control can be run with known numbers. RegisterTextStandIns binds them by name and
 * resets the shared state, so it has to run before a test makes fonts or sets options. A Layout
 * hangs from each generator between Init and DisposeNative: Populate fills it, and the vertex,
 * extent and count calls read it back. Tests steer the answers through TextStandIns() and read
 * there how many layouts ran and which resource was asked for.
 */
#include "Managed/UI/Text/Tests/TextLayoutStandIn.h"

#include "Managed/UI/Graphics/Tests/CanvasStandIns.h"

#include <map>
#include <memory>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextGenerator.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace UITest
{
// Named apart from the other stand-ins a batched build puts beside these.
namespace TextLayoutNatives
{
using namespace OrvixEngine;

// The defaults are also the answer for a font that NewStandInFont did not make, because the
// lookups insert an entry when they find none.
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

std::map<const Font*, FontStandIn>& Fonts()
{
    static std::map<const Font*, FontStandIn> s_Fonts;
    return s_Fonts;
}
// Owns one byte per font, used only as a distinct address. Growing the vector moves the pointers,
// not the bytes, so addresses already handed out stay good until the next registration clears
// them.
std::vector<std::unique_ptr<char>>& NativeFonts()
{
    static std::vector<std::unique_ptr<char>> s_Natives;
    return s_Natives;
}

void Init(TextGenerator* generator)
{
    // Owned by the generator through m_Native and released in DisposeNative; the other generator
    // calls cast it back without a null check, so Init must come first.
    generator->m_Native = new Layout();
}
void DisposeNative(TextGenerator* generator)
{
    delete static_cast<Layout*>(generator->m_Native);
    // Cleared so that a second dispose deletes null, which does nothing.
    generator->m_Native = nullptr;
}
bool Populate(TextGenerator* generator, KestromString* text, Font* font, OrvixEngine::Color*, int32_t, float, float,
              OrvixEngine::FontStyle, bool, bool, int32_t, int32_t, int32_t, int32_t, bool, TextAnchor, float, float,
              float, float, bool, bool, uint32_t* error)
{
    // Counts every layout of every generator, which is how tests tell a fresh layout from a reused
    // one.
    ++TextStandIns().runs;
    auto* layout = static_cast<Layout*>(generator->m_Native);
    // Null text lays out as zero characters, which still yields the one trailing quad in Vertices.
    layout->characters = text != nullptr ? text->length : 0;
    layout->font = font;
    *error = 0;
    // Raised before this call returns, so the listening texts hear the rebuild while the text
    // being laid out is still inside its own layout.
    if (TextStandIns().rebuildWhileLaying && font != nullptr)
        Font::InvokeTextureRebuilt_Internal(font);
    return true;
}
void Vertices(TextGenerator* generator, KestromObject* list)
{
    auto* layout = static_cast<Layout*>(generator->m_Native);
    auto* vertices = static_cast<ManagedValueList<UIVertex>*>(list);
    vertices->Clear();
    // The bound is inclusive to add the trailing quad: "ab" gives three quads, twelve vertices.
    for (int32_t i = 0; i <= layout->characters; ++i)
    {
        const float x = TextStandIns().originX + 10.0f * float(i);
        // Clockwise from the top left, with y pointing up. With the origin at 0 the second
        // character spans x 10 to 20 and y 0 to 20.
        const float corners[4][2] = {{x, 20.0f}, {x + 10.0f, 20.0f}, {x + 10.0f, 0.0f}, {x, 0.0f}};
        for (const auto& corner : corners)
        {
            UIVertex vertex = UIVertex::simpleVert();
            vertex.position = Vector3{corner[0], corner[1], 0.0f};
            vertices->Add(vertex);
        }
    }
}
// Measures the characters alone, without the trailing quad and without originX: "abcd" is 40 wide.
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
    return Fonts()[font].dynamic;
}
int32_t FontSize(Font* font)
{
    return Fonts()[font].size;
}
OrvixEngine::Material* NoMaterial(Font*)
{
    return nullptr;
}
float ScaleFactor(Canvas*)
{
    return TextStandIns().scaleFactor;
}
int32_t ScreenSpace(Canvas*)
{
    return 0;
}
bool PixelPerfect(Canvas*)
{
    return TextStandIns().pixelPerfect;
}
// The pixel grid of the stand-in canvas: whole units.
void RoundPoint(Vector2* point, Transform*, Canvas*, Vector2* out)
{
    *out = Vector2{float(int32_t(point->x + 100.5f) - 100), float(int32_t(point->y + 100.5f) - 100)};
}
OrvixEngine::Object* Builtin(ManagedSystemType*, KestromString* path)
{
    // Kept so that a test can check the path; the answer is the same font for every path, and null
    // until a test sets one.
    TextStandIns().builtinAsked = KestromStringToUTF8(path);
    return TextStandIns().builtin;
}

// The names are plain text and the signature is not checked here, so each function must match its
// engine call by hand.
template <class F> void Register(const char* name, F* function)
{
    RegisterInternalCall(name, function);
}

} // namespace TextLayoutNatives

using namespace TextLayoutNatives;

TextStandInState& TextStandIns()
{
    static TextStandInState s_State;
    return s_State;
}

void RegisterTextStandIns()
{
    TextLayoutNatives::Register("OrvixEngine.TextGenerator::Init", &Init);
    TextLayoutNatives::Register("OrvixEngine.TextGenerator::Dispose_cpp", &DisposeNative);
    TextLayoutNatives::Register("OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", &Populate);
    TextLayoutNatives::Register("OrvixEngine.TextGenerator::GetVerticesInternal", &Vertices);
    TextLayoutNatives::Register("OrvixEngine.TextGenerator::INTERNAL_get_rectExtents", &Extents);
    TextLayoutNatives::Register("OrvixEngine.TextGenerator::get_characterCount", &CharacterCount);
    TextLayoutNatives::Register("OrvixEngine.Font::get_dynamic", &FontDynamic);
    TextLayoutNatives::Register("OrvixEngine.Font::get_fontSize", &FontSize);
    TextLayoutNatives::Register("OrvixEngine.Font::get_material", &NoMaterial);
    TextLayoutNatives::Register("OrvixEngine.Canvas::get_scaleFactor", &ScaleFactor);
    TextLayoutNatives::Register("OrvixEngine.Canvas::get_renderMode", &ScreenSpace);
    TextLayoutNatives::Register("OrvixEngine.Canvas::get_pixelPerfect", &PixelPerfect);
    TextLayoutNatives::Register("OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint", &RoundPoint);
    TextLayoutNatives::Register("OrvixEngine.Resources::GetBuiltinResource", &Builtin);
    // A whole new state, so options, the run count and the built-in font from an earlier test do
    // not carry over.
    TextStandIns() = TextStandInState{};
    Fonts().clear();
    NativeFonts().clear();
}

Font* NewStandInFont(bool dynamic, int32_t size)
{
    auto* font = static_cast<Font*>(KestromAllocateObject(Font::ManagedClass()));
    // The canvas stand-ins' live native where there is one: the text generator names a font in its
    // warnings, and the engine's name call reads the native as an object.
    if (::Object* native = StandInNative())
        font->m_CachedPointer = native;
    else
    {
        NativeFonts().push_back(std::make_unique<char>());
        font->m_CachedPointer = reinterpret_cast<::Object*>(NativeFonts().back().get());
    }
    // Keyed by the managed font's address; FontDynamic and FontSize answer from this entry.
    Fonts()[font] = FontStandIn{dynamic, size};
    return font;
}
} // namespace UITest
