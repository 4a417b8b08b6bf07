#pragma once
// Where a dynamic font's FreeType faces come from: its own bytes, its fallback fonts'
// open faces, and system font files found by family name; the process-wide FreeType
// library and the tables of system fonts that every font shares.
#include <cstdint>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaceCache.h"

struct FT_LibraryRec_;

namespace TextRendering
{
struct SystemFontEntry
{
    core::string path;
    int32_t faceIndex = 0;
};

// The process-wide library; null before InitializeFontEngine or after a failed start.
FT_LibraryRec_* GetFreeTypeLibrary();

void InitializeFontEngine();
void CleanupFontEngine();

const dynamic_array<core::string>& GetFallbackFontNames();

FT_FaceRec_* FindFontFaceForCharacter(FontFaceCache& cache, const dynamic_array<core::string>& names,
                                      const dynamic_array<PPtr<Font>>& fallbacks, int32_t style, uint32_t character);
FT_FaceRec_* GetFontFaceWithCharacter(FontFaceCache& cache, const FontFaceKey& key,
                                      const dynamic_array<PPtr<Font>>& fallbacks, uint32_t character);
FT_FaceRec_* GetFontFace(FontFaceCache& cache, const FontFaceKey& key, const dynamic_array<PPtr<Font>>& fallbacks);
FT_FaceRec_* LoadSystemFontFace(FontFaceCache& cache, const FontFaceKey& key);
bool GetMetricsFromFontFaces(FontFaceCache& cache, const dynamic_array<core::string>& names, int32_t pixelSize,
                             const dynamic_array<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing);

// The built-in "Arial.ttf" font, loaded when needed; null when there is none.
Font* GetBuiltinFont();

// Tests: how often the platform was asked for a key, and the shared tables' sizes.
int32_t GetSystemFontQueryCount();
size_t GetSystemFontTableSize();
} // namespace TextRendering
