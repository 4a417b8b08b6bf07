// Laying out 10,000 characters (90 distinct glyphs of DejaVu Sans at 16 px) through the managed
// generator's populate, warm (every glyph already in the font texture) and cold (the font texture
// reset first, so every glyph is rendered and packed again). The references: FreeType's own glyph
// lookup and load of the same 10,000 characters, and the rendering of the 90 glyphs.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/NativeTextGenerator.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

using TextRendering::Font;

namespace
{
const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const int kCharacters = 10000;
const int kSize = 16;

// 90 printable ASCII characters ('!' to 'z'), in a pseudo-random order with a space now and then so
// that the text wraps into lines.
const std::string& Text()
{
    static std::string text;
    if (text.empty())
    {
        uint32_t state = 12345;
        for (int i = 0; i < kCharacters; ++i)
        {
            state = state * 1664525u + 1013904223u;
            text.push_back(i % 9 == 8 ? ' ' : char('!' + (state >> 16) % 90));
        }
    }
    return text;
}

std::vector<char> ReadFont()
{
    std::vector<char> bytes;
    if (FILE* file = std::fopen(kFontPath, "rb"))
    {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

// The engine as the player runs it for text: classes, font engine, null device, and one dynamic font.
// Made for each benchmark run, as the packing benchmarks make theirs: the global registry, device and
// font engine are the run's own, whatever order the runs come in.
struct TextEngine
{
    TextEngine()
    {
        StartFontClassesAndEngine();
        SetBackendGfxDevice(&device);
        SetGfxDevice(&device);
        font = static_cast<Font*>(
            Object::Produce(Font::GetClassTypeRecord(), Font::GetClassTypeRecord(), 0, kMemFont, kCreateObjectDefault));
        font->SetDefaultValues();
        font->SetFontSize(kSize);
        // The texture the glyphs are packed into.
        font->SetTexture(PPtr<Texture>(
            static_cast<Texture*>(Object::Produce(Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0,
                                                  kMemBaseObject, kCreateObjectDefault))));
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        impl.m_FontNames.push_back(core::string("DejaVu Sans"));
        for (char c : ReadFont())
            impl.m_FontData.push_back(c);
        font->AwakeAfterLoad(0);
        settings.font = font;
        settings.fontSize = kSize;
        settings.extents = Vector2f(800.0f, 100000.0f);
        settings.pivot = Vector2f(0.5f, 0.5f);
    }
    ~TextEngine()
    {
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
    }

    ObjectRegistryTestScope registry;
    GfxDeviceNull device;
    Font* font = nullptr;
    TextGenerationSettings settings;
    NativeTextGenerator generator;
};

void BM_PopulateWarm(benchmark::State& state)
{
    TextEngine engine;
    const core::string text(Text().c_str());
    engine.generator.Populate(text, engine.settings, nullptr);
    // A font that failed to open lays everything out at zero width, which measures nothing.
    if (engine.generator.GetCharacters().empty() || engine.generator.GetCharacters()[0].charWidth <= 0.0f)
    {
        state.SkipWithError("the font renders no glyphs");
        return;
    }
    for (auto _ : state)
    {
        engine.generator.Populate(text, engine.settings, nullptr);
        benchmark::DoNotOptimize(engine.generator.GetVertices().data());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_PopulateWarm)->Unit(benchmark::kMicrosecond);

void BM_PopulateCold(benchmark::State& state)
{
    TextEngine engine;
    const core::string text(Text().c_str());
    for (auto _ : state)
    {
        engine.font->GetImpl().ResetGlyphTexture();
        engine.generator.Populate(text, engine.settings, nullptr);
        benchmark::DoNotOptimize(engine.generator.GetVertices().data());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_PopulateCold)->Unit(benchmark::kMicrosecond);

struct FreeTypeFace
{
    FreeTypeFace()
    {
        bytes = ReadFont();
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0,
                               &face) != 0 ||
            FT_Set_Pixel_Sizes(face, 0, kSize) != 0)
            std::abort();
    }
    std::vector<char> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

FreeTypeFace& Face()
{
    static FreeTypeFace* face = new FreeTypeFace();
    return *face;
}

// The reference of the warm run: FreeType looking up and loading every character's glyph.
void BM_FreeTypeLoadGlyphs(benchmark::State& state)
{
    FT_Face face = Face().face;
    const std::string& text = Text();
    for (auto _ : state)
    {
        for (char c : text)
        {
            const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(uint8_t(c)));
            benchmark::DoNotOptimize(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT));
        }
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_FreeTypeLoadGlyphs)->Unit(benchmark::kMicrosecond);

// The reference of the cold run (beside the warm one): rendering each of the 90 glyphs once.
void BM_FreeTypeRenderDistinctGlyphs(benchmark::State& state)
{
    FT_Face face = Face().face;
    for (auto _ : state)
    {
        for (int c = '!'; c < '!' + 90; ++c)
        {
            const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
            FT_Load_Glyph(face, index, FT_LOAD_DEFAULT);
            benchmark::DoNotOptimize(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL));
        }
    }
}
BENCHMARK(BM_FreeTypeRenderDistinctGlyphs)->Unit(benchmark::kMicrosecond);
} // namespace
