// Unscaled format-converting copies through the image blitter.
#include "Runtime/GfxDevice/formats/ImageCopyConvert.h"

#include "Runtime/GfxDevice/formats/ImageView.h"

bool CopyConvertImageWithBlitter(const uint8_t* source, int width, int height, int sourceRowBytes,
                                 int sourceTextureFormat, uint8_t* destination, int destinationRowBytes,
                                 int destinationTextureFormat)
{
    // The view only reads through the source pointer.
    const ImageView from(width, height, sourceRowBytes, sourceTextureFormat, const_cast<uint8_t*>(source));
    ImageView to(width, height, destinationRowBytes, destinationTextureFormat, destination);
    if (!from.IsValid() || !to.IsValid())
        return false;
    to.BlitImage(from, kImageBlitNoScale);
    return true;
}
