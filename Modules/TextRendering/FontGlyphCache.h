#pragma once
// The dynamic glyph cache's process-wide pieces: FreeType load flags per rendering
// mode, the conversion bitmap for glyphs that are not 8-bit grey, and the depth of
// nested texture rebuilds (only the outermost tells managed code).
#include <cstdint>

#include "Runtime/Core/Math/Rect.h"

namespace TextRendering
{
class FontImpl;

int32_t GetFreeTypeLoadFlags(int32_t renderingMode);
void ReleaseGlyphConversionBitmap();
// The largest texture side a dynamic font may grow to on this device.
int32_t GetMaxFontTextureSize();

// Renders one glyph in place of FreeType (the outputs and result as FontImpl::RenderGlyph's):
// tests and benchmarks that need glyphs of chosen sizes and texels. Null restores FreeType.
typedef const uint8_t* (*GlyphRenderFunction)(FontImpl& font, int32_t& width, int32_t& rows, int32_t& pitch,
                                              Rectf& vert, float& advance, uint32_t character, int32_t size,
                                              float scale, int32_t style);
GlyphRenderFunction SetGlyphRenderFunction(GlyphRenderFunction function);
} // namespace TextRendering
