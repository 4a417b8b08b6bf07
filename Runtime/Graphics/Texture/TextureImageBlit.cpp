// Raw-pointer front end of the image blitter.
#include "Runtime/Graphics/Texture/TextureImageBlit.h"

#include "Runtime/GfxDevice/formats/ImageView.h"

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
