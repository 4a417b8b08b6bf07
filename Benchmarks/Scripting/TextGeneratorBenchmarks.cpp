// A cached TextGenerator.Populate (the same string and equal settings as the last run, so no
// layout runs) beside a C++ loop doing the same work: the string compared by value and the settings
// compared field by field with the same relative tolerance. The native layout is a stand-in that
// only the first population reaches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextGenerator.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine;

// BM_CachedPopulate registers Init, Populate and Dynamic as the native calls, makes a font and a
// generator, and populates once before timing, so that the timed calls have a previous run to
// compare with. BM_PlainComparison does the string and settings comparison directly on C++ values.
// Both use the same text and the same setting values, so neither side gets an early exit from a
// difference.
const char kText[] = "Pieces: 12";
int g_NativeFont = 0;
int g_NativeLayout = 0;

void Init(TextGenerator* generator)
{
    // Only the address matters: it gives the generator a non-null native pointer, and the int
    // behind it is not read here.
    generator->m_Native = &g_NativeLayout;
}

// The parameter list has to match what the managed side passes, because registration goes through
// a plain pointer and nothing checks the signature. It reports success and no error without laying
// anything out.
bool Populate(TextGenerator*, KestromString*, Font*, Color*, int32_t, float, float, FontStyle, bool, bool, int32_t,
              int32_t, int32_t, int32_t, bool, TextAnchor, float, float, float, float, bool, bool, uint32_t* error)
{
    *error = 0;
    return true;
}

bool Dynamic(Font*)
{
    return true;
}

TextGenerationSettings MakeSettings(Font* font)
{
    // The empty braces zero every field not set below; the zeros and falses in
    // BM_PlainComparison's initialiser mirror them.
    TextGenerationSettings settings = {};
    settings.font = font;
    settings.color = Color{1, 1, 0, 1};
    settings.fontSize = 20;
    settings.lineSpacing = 1;
    settings.scaleFactor = 1;
    settings.generationExtents = Vector2{160, 30};
    settings.pivot = Vector2{0, 1};
    return settings;
}

void BM_CachedPopulate(benchmark::State& state)
{
    // The three calls are registered before the font and generator are made, so they are in place
    // whenever managed code first needs them.
    RegisterInternalCall("OrvixEngine.TextGenerator::Init", reinterpret_cast<const void*>(&Init));
    RegisterInternalCall("OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
                         reinterpret_cast<const void*>(&Populate));
    RegisterInternalCall("OrvixEngine.Font::get_dynamic", reinterpret_cast<const void*>(&Dynamic));
    auto* font = static_cast<Font*>(KestromAllocateObject(Font::ManagedClass()));
    // Gives the font a non-null native object without loading one. It is really the address of an
    // int, so no call reached from here may use it as an Object.
    font->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeFont);
    TextGenerator* generator = TextGenerator::New();
    const TextGenerationSettings settings = MakeSettings(font);
    KestromString* text = KestromStringFromUTF8(kText);
    // Runs outside the timed loop and leaves behind the text and settings that the timed calls are
    // compared with.
    generator->Populate(text, settings);
    // A new string of equal value each time, as a script building its label would hand over.
    KestromString* again = KestromStringFromUTF8(kText);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator->Populate(again, settings));
}
BENCHMARK(BM_CachedPopulate);

// The same comparisons on plain C++ values.
struct PlainSettings
{
    const void* font;
    float color[4];
    int fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    int fontStyle, textAnchor;
    bool alignByGeometry, bestFit;
    int minSize, maxSize;
    bool updateBounds;
    int verticalOverflow, horizontalOverflow;
    float extents[2], pivot[2];
};

// Equal when the difference is under a millionth of the larger magnitude. 160 and 160.0001 match,
// as the limit is about 0.00016, while 20 and 20.0001 do not, as the limit is about 0.00002. A NaN
// on either side is never equal.
bool Near(float a, float b)
{
    // Keeps the limit above zero. For two zeros the relative part is 0, and the strict less-than
    // would otherwise call them different.
    const float kEpsilon = std::numeric_limits<float>::denorm_min();
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

// The chain stops at the first difference, so the full cost is paid only for equal settings, which
// is what the benchmark passes.
bool PlainEqual(const PlainSettings& a, const PlainSettings& b)
{
    return Near(a.color[0], b.color[0]) && Near(a.color[1], b.color[1]) && Near(a.color[2], b.color[2]) &&
           Near(a.color[3], b.color[3]) && a.fontSize == b.fontSize && Near(a.scaleFactor, b.scaleFactor) &&
           a.minSize == b.minSize && a.maxSize == b.maxSize && Near(a.lineSpacing, b.lineSpacing) &&
           a.fontStyle == b.fontStyle && a.richText == b.richText && a.textAnchor == b.textAnchor &&
           a.alignByGeometry == b.alignByGeometry && a.bestFit == b.bestFit && a.updateBounds == b.updateBounds &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           Near(a.extents[0], b.extents[0]) && Near(a.extents[1], b.extents[1]) && Near(a.pivot[0], b.pivot[0]) &&
           Near(a.pivot[1], b.pivot[1]) && a.font == b.font;
}

void BM_PlainComparison(benchmark::State& state)
{
    // Values follow the declaration order of PlainSettings, so reordering its fields would
    // silently shift them: 20 is fontSize and the 1 after it lineSpacing.
    const PlainSettings last = {&g_NativeFont, {1, 1, 0, 1}, 20, 1, false, 1, 0, 0, false, false, 0, 0, false, 0, 0,
                                {160, 30},     {0, 1}};
    const std::u16string lastText = u"Pieces: 12";
    const std::u16string text = u"Pieces: 12";
    PlainSettings settings = last;
    for (auto _ : state)
    {
        // Makes the compiler assume settings may have changed, so the field comparisons cannot be
        // folded into a constant.
        benchmark::DoNotOptimize(settings);
        // Lengths are compared first so that memcmp never reads past the shorter string; here both
        // have 10 units, so 20 bytes are compared.
        const bool cached = text.size() == lastText.size() &&
                            std::memcmp(text.data(), lastText.data(), text.size() * sizeof(char16_t)) == 0 &&
                            PlainEqual(settings, last);
        benchmark::DoNotOptimize(cached);
    }
}
BENCHMARK(BM_PlainComparison);
} // namespace
