#pragma once
// The dynamic glyph cache's process-wide pieces: FreeType load flags per rendering
// mode, the conversion bitmap for glyphs that are not 8-bit grey, and the depth of
// nested texture rebuilds (only the outermost tells managed code).
#include <cstdint>

namespace TextRendering
{
int32_t GetFreeTypeLoadFlags(int32_t renderingMode);
void ReleaseGlyphConversionBitmap();
// The largest texture side a dynamic font may grow to on this device.
int32_t GetMaxFontTextureSize();
} // namespace TextRendering
