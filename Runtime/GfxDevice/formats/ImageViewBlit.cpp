// Blits between views with offsets, flipping and the high-quality resampling
// mode, which works in a format the resampler carries.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/formats/ImageBlit.h"
#include "Runtime/GfxDevice/formats/ImageResample.h"
#include "Runtime/GfxDevice/formats/ImageView.h"

namespace
{
// The formats the resampler carries, in order of preference.
const int32_t kResampleFormats[] = {kTexFormatAlpha8,   kTexFormatRGB24,    kTexFormatBGR24,
                                    kTexFormatRGBA32,   kTexFormatBGRA32,   kTexFormatARGB32,
                                    kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};

bool EitherIs(int32_t a, int32_t b, int32_t format)
{
    return a == format || b == format;
}
} // namespace

// Picks the one format in which both ends of a resample can meet, or kTexFormatNone. List order
// decides when both formats qualify: RGBA32 to BGR24 works in BGR24, which comes first. For RGB24
// to RGBA32 the source format is barred, so the work is done in RGBA32.
int32_t ChooseResampleFormat(int32_t sourceFormat, int32_t destinationFormat)
{
    // The source's own format serves only when it loses no alpha the destination keeps.
    const bool sourceKeepsAlpha = TextureFormatHasAlpha(sourceFormat) || !TextureFormatHasAlpha(destinationFormat);
    for (int32_t format : kResampleFormats)
        if (format == destinationFormat || (format == sourceFormat && sourceKeepsAlpha))
            return format;
    // Reached when the list offered nothing. The 4444 formats are tested before RGB565 so that a
    // pair of both, such as RGB565 to ARGB4444, works in a format that has alpha.
    if (EitherIs(sourceFormat, destinationFormat, kTexFormatARGB4444))
        return kTexFormatARGB32;
    if (EitherIs(sourceFormat, destinationFormat, kTexFormatRGBA4444))
        return kTexFormatRGBA32;
    if (EitherIs(sourceFormat, destinationFormat, kTexFormatRGB565))
        return kTexFormatRGB24;
    return kTexFormatNone;
}

namespace
{
// Resamples in the work format, with a temporary only for an end that differs from it. RGBA4444 at
// 64x64 to RGBA4444 at 32x32 becomes RGBA32 at 64x64, is resampled to RGBA32 at 32x32, and is then
// converted back.
void BlitResampled(const ImageView& source, const ImageView& destination, bool sRGB)
{
    const int32_t work = ChooseResampleFormat(source.GetFormat(), destination.GetFormat());
    if (work == kTexFormatNone)
        return LogUnsupportedImageBlit(source.GetFormat(), destination.GetFormat());
    OwnedImage convertedSource;
    const ImageView* from = &source;
    if (source.GetFormat() != work)
    {
        convertedSource.Reformat(source.GetWidth(), source.GetHeight(), work, true);
        convertedSource.BlitImage(source, kImageBlitNoScale);
        from = &convertedSource;
    }
    OwnedImage resampled;
    // With a matching format the resampler writes straight into the destination; otherwise the
    // result waits in resampled for the final blit.
    const ImageView* to = &destination;
    if (destination.GetFormat() != work)
    {
        resampled.Reformat(destination.GetWidth(), destination.GetHeight(), work, true);
        to = &resampled;
    }
    if (!ResampleImage(from->GetPixels(), from->GetWidth(), from->GetHeight(), from->GetRowBytes(), to->GetPixels(),
                       to->GetWidth(), to->GetHeight(), to->GetRowBytes(), work, sRGB))
    {
        ErrorString("Image resampling failed");
        return;
    }
    if (to != &destination)
        BlitImageInternal(resampled, destination, kImageBlitNoScale);
}
} // namespace

void ImageView::BlitFrom(int32_t x, int32_t y, const ImageView& source, int filter, int mode, bool flip)
{
    if (!IsValid() || !source.IsValid())
        return;
    // An offset blit passes on neither mode nor filter, so nothing is scaled here, even when high
    // quality is requested.
    if (x != 0 || y != 0)
    {
        if (flip)
            BlitImageAtOffsetFlipped(source, *this, x, y);
        else
            BlitImageAtOffset(source, *this, x, y);
        return;
    }
    const bool sameSize = source.GetWidth() == m_Width && source.GetHeight() == m_Height;
    // Equal sizes need no resampling, so mode 3 drops to a plain converting copy. That path does
    // not go through ChooseResampleFormat and so is not tied to the formats the resampler carries.
    if (mode != kImageBlitHighQuality || sameSize)
    {
        const int blitMode = mode == kImageBlitHighQuality ? kImageBlitNoScale : mode;
        if (flip)
            BlitImageFlipped(source, *this, blitMode);
        else
            BlitImageInternal(source, *this, blitMode);
        return;
    }
    // The resampler takes no flip argument, so the finished destination is turned over in place
    // afterwards.
    BlitResampled(source, *this, filter != 0);
    if (flip)
        FlipVertical();
}
