// Raw-pointer front end of the image blitter.
#include "Runtime/Graphics/Texture/TextureImageBlit.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/formats/ImageView.h"

// Wraps raw pixel pointers in temporary image views and lets the destination view do the blit.
// Both blit functions build the source view, refuse an invalid view before BlitImage is called,
// and differ in who owns the destination view. The variant that takes a view also pads the area an
// unscaled copy leaves over.
bool BlitTexturePixels(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceRowBytes, uint8_t* destination,
                       int destinationWidth, int destinationHeight, int destinationRowBytes, int format, int mode)
{
    ImageView from(sourceWidth, sourceHeight, sourceRowBytes, format, const_cast<uint8_t*>(source));
    ImageView to(destinationWidth, destinationHeight, destinationRowBytes, format, destination);
    if (!from.IsValid() || !to.IsValid())
        return false;
    to.BlitImage(from, mode);
    return true;
}

bool BlitTexturePixelsIntoView(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceRowBytes, int format,
                               ImageView& destination, int mode)
{
    ImageView from(sourceWidth, sourceHeight, sourceRowBytes, format, const_cast<uint8_t*>(source));
    if (!from.IsValid() || !destination.IsValid())
        return false;
    destination.BlitImage(from, mode);
    if (mode != kImageBlitNoScale)
        return true;
    const int copiedWidth = std::min(sourceWidth, destination.GetWidth());
    const int copiedHeight = std::min(sourceHeight, destination.GetHeight());
    const size_t pixelBytes = GetBytesPerPixel(destination.GetFormat());
    // Rows go top down because those below the copy duplicate row copiedHeight - 1, which must
    // already have its right side filled. A 3x3 source in a 4x4 view gets column 3 from column 2
    // in rows 0 to 2, then row 3 as a whole copy of row 2.
    for (int y = 0; y < destination.GetHeight(); ++y)
    {
        uint8_t* row = destination.GetRow(y);
        if (y >= copiedHeight)
            std::memcpy(row, destination.GetRow(copiedHeight - 1), size_t(destination.GetWidth()) * pixelBytes);
        else
            for (int x = copiedWidth; x < destination.GetWidth(); ++x)
                std::memcpy(row + x * pixelBytes, row + (copiedWidth - 1) * pixelBytes, pixelBytes);
    }
    return true;
}

void GetImageViewSize(const ImageView& view, int& width, int& height)
{
    width = view.GetWidth();
    height = view.GetHeight();
}
