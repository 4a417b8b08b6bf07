// Texture copy validation and the CPU-side copies that keep readable pixels in
// step with the device. Every CPU copy is bounded by the bytes the texture holds.
#include "Runtime/Graphics/Texture/TextureCopy.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"

namespace
{
// Checks a copy request for a whole texture, an element, a mip level or a region, copies the CPU
// pixels when both sides hold them, and then asks the device for the same copy. CopyTextureElement
// runs CopyTextureMip once per level, and the mip and region copies share
// ValidateCopyTextureSubresource and find their pixels through GetTextureElementData. ElementData
// pairs a pointer with the bytes left behind it, so that level offsets can be compared with what
// remains. A null pointer there means no CPU pixels, in which case only the device copy takes
// place. Failures are logged and return false.
struct ElementData
{
    uint8_t* data = nullptr;
    // Stays -1 when no pixels were found, so callers test data before they use the format.
    int format = -1;
    size_t bytes = 0; // from data to the end of the texture's pixels
};

// Returns false so that a check can log and leave in one statement. The instance ID ties the
// message to a texture; 0 is used when there is no texture to name.
bool Fail(const core::string& message, int32_t instanceID)
{
    ErrorStringObject(message.c_str(), instanceID);
    return false;
}

// Finds the first byte of one element, which is its mip level 0. The result stays empty for a
// texture kind not handled here, for missing CPU storage and for an element outside the stored
// bytes.
ElementData GetTextureElementData(Texture& texture, int element)
{
    ElementData result;
    if (texture.Is<Texture2D>())
    {
        Texture2D& t = static_cast<Texture2D&>(texture);
        if (t.GetTextureData() == nullptr)
            return result;
        // Has to run before the reference below is taken and before any write, because the
        // returned pointer may be the target of a copy and must belong to this texture alone.
        t.UnshareTextureData();
        SharedTextureData& data = *t.GetTextureData();
        // With images of 1000 bytes and 3000 bytes stored, element 2 starts at 2000 and has 1000
        // bytes left. The product is taken in 64 bits so that large images do not overflow it.
        const uint64_t offset = uint64_t(element) * uint64_t(data.m_ImageSize);
        // A negative element wraps to a huge offset in the line above, but it is refused here
        // before the offset is used. Empty storage is refused too, since offset 0 is not below
        // size 0.
        if (!data.HasStorage() || element < 0 || offset >= data.m_Data.size())
            return result;
        return {data.m_Data.data() + offset, t.GetTextureFormat(), size_t(data.m_Data.size() - offset)};
    }
    if (texture.Is<Texture2DArray>() || texture.Is<CubemapArray>() || texture.Is<Texture3D>())
    {
        TextureElementArray& t = static_cast<TextureElementArray&>(texture);
        // A volume is stored as a single block, so its offset is 0 whatever the element; the array
        // kinds step by their element size.
        const uint64_t offset = texture.Is<Texture3D>() ? 0 : uint64_t(element) * t.GetElementSize();
        if (t.GetData() == nullptr || element < 0 || offset >= t.GetDataSize())
            return result;
        return {t.GetData() + offset, t.GetTextureFormat(), size_t(t.GetDataSize() - offset)};
    }
    return result;
}

// Accepts only the kinds listed in SameDataKind. Anything that is not a Texture2D is cast to
// TextureElementArray without a check, so callers must test the kind first.
int64_t WholeDataSize(Texture& texture)
{
    if (texture.Is<Texture2D>())
    {
        Texture2D& t = static_cast<Texture2D&>(texture);
        return t.GetTextureData() != nullptr ? t.GetTextureData()->GetDataSize() : 0;
    }
    return int64_t(static_cast<TextureElementArray&>(texture).GetDataSize());
}

// Has the same precondition as WholeDataSize. Null means that there are no CPU pixels to copy,
// which is not an error.
uint8_t* WholeData(Texture& texture)
{
    if (texture.Is<Texture2D>())
    {
        Texture2D& t = static_cast<Texture2D&>(texture);
        return t.GetTextureData() != nullptr && t.GetTextureData()->HasStorage() ? t.GetTextureData()->m_Data.data()
                                                                                 : nullptr;
    }
    return static_cast<TextureElementArray&>(texture).GetData();
}

// Both textures must be of the same kind for their whole blocks to be copied as one run of bytes.
// It also makes the unchecked casts in WholeData and WholeDataSize valid.
bool SameDataKind(Texture& a, Texture& b)
{
    return (a.Is<Texture2D>() && b.Is<Texture2D>()) || (a.Is<Texture2DArray>() && b.Is<Texture2DArray>()) ||
           (a.Is<CubemapArray>() && b.Is<CubemapArray>()) || (a.Is<Texture3D>() && b.Is<Texture3D>());
}

bool CheckCopyTextureNotNull(const Texture* source, const Texture* destination)
{
    // Uses instance ID 0, as there is no object to report against.
    if (source == nullptr)
        return Fail("Graphics.CopyTexture called with null source texture", 0);
    if (destination == nullptr)
        return Fail("Graphics.CopyTexture called with null destination texture", 0);
    return true;
}

// Shared first step of the element, mip and region copies. It proves both pointers, both mip
// levels and both elements valid, so the code after it can use them without testing again. An
// error is reported against the texture whose argument is wrong.
bool ValidateCopyTextureSubresource(Texture* source, int sourceElement, int sourceMip, Texture* destination,
                                    int destinationElement, int destinationMip)
{
    if (!CheckCopyTextureNotNull(source, destination))
        return false;
    const int32_t s = source->GetInstanceID(), d = destination->GetInstanceID();
    if (sourceMip < 0 || sourceMip >= source->GetMipmapCount())
        return Fail(FormatString("Graphics.CopyTexture called with invalid source mip level (got %i, have %i mips)",
                                 sourceMip, source->GetMipmapCount()),
                    s);
    if (destinationMip < 0 || destinationMip >= destination->GetMipmapCount())
        return Fail(FormatString("Graphics.CopyTexture called with invalid destination mip level (got %i, have %i mips)",
                                 destinationMip, destination->GetMipmapCount()),
                    d);
    if (sourceElement < 0 || sourceElement >= source->GetImageCount())
        return Fail(FormatString("Graphics.CopyTexture called with invalid source element index (got %i, have %i "
                                 "elements/layers)",
                                 sourceElement, source->GetImageCount()),
                    s);
    if (destinationElement < 0 || destinationElement >= destination->GetImageCount())
        return Fail(FormatString("Graphics.CopyTexture called with invalid destination element index (got %i, have %i "
                                 "elements/layers)",
                                 destinationElement, destination->GetImageCount()),
                    d);
    // Copying within one texture is allowed as long as the mip or the element differs. Only when
    // mip, element and texture ID all match is the request refused, because source and destination
    // would be the same pixels.
    if (sourceMip == destinationMip && sourceElement == destinationElement &&
        source->GetTextureID() == destination->GetTextureID())
        return Fail(FormatString("Graphics.CopyTexture called with identical source and destination element "
                                 "(srcElement %i, srcMip %i, dstElement %i, dstMip %i).",
                                 sourceElement, sourceMip, destinationElement, destinationMip),
                    s);
    return true;
}

// Halves once per level and never falls below 1: a size of 5 gives 5, 2, 1 and then 1 again.
int MipSize(int size, int mip)
{
    return std::max(1, size >> mip);
}

// Sums in 64 bits: a huge width must not wrap round into a fitting region.
bool RegionFits(int x, int y, int width, int height, int mipWidth, int mipHeight)
{
    // Touching the edge is allowed: on a level 64 wide, x 60 with width 4 fits and width 5 does
    // not. An x of 1 with width 2147483647 adds up to 2147483648 and is refused. Negative values
    // are not caught here, so callers must refuse them first.
    return int64_t(x) + width <= mipWidth && int64_t(y) + height <= mipHeight && x <= mipWidth && y <= mipHeight;
}

// A level starts where the levels before it end, so the offset is the size of a chain of that many
// levels. For an 8x8 image at 4 bytes per pixel, level 2 starts at 256 + 64 = 320.
size_t MipOffset(const Texture& texture, int format, int mip)
{
    return size_t(GetTextureMipChainSize(texture.GetDataWidth(), texture.GetDataHeight(), format, mip));
}

// Describes one level of an element as an image laid over the stored bytes, without copying them.
// The view is only usable while the texture keeps that storage.
ImageView MipView(const Texture& texture, const ElementData& data, int mip)
{
    // Uses the data size and not the GPU size, because the stored pixels are laid out by the
    // former and the two can differ.
    const int width = MipSize(texture.GetDataWidth(), mip), height = MipSize(texture.GetDataHeight(), mip);
    const size_t offset = MipOffset(texture, data.format, mip);
    const size_t rowBytes = size_t(GetRowBytesFromWidthAndFormat(width, data.format));
    // The whole level must lie inside the bytes that remain from the start of the element; if not,
    // an empty view is returned.
    if (offset + rowBytes * size_t(height) > data.bytes)
        return ImageView();
    return ImageView(width, height, int32_t(rowBytes), data.format, data.data + offset);
}
} // namespace

// Copies all elements and levels at once, so both textures must agree in dimension, GPU size,
// image count and mip count. These tests come before any pixel is written.
bool CopyTexture(Texture* source, Texture* destination)
{
    if (!CheckCopyTextureNotNull(source, destination))
        return false;
    const int32_t s = source->GetInstanceID();
    if (source->GetTextureDimension() != destination->GetTextureDimension())
        return Fail(FormatString("Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)",
                                 source->GetTextureDimension(), destination->GetTextureDimension()),
                    s);
    if (source->GetGPUWidth() != destination->GetGPUWidth() || source->GetGPUHeight() != destination->GetGPUHeight() ||
        source->GetImageCount() != destination->GetImageCount())
        return Fail(FormatString("Graphics.CopyTexture called with mismatching texture sizes (src %ix%ix%i dst %ix%ix%i)",
                                 source->GetGPUWidth(), source->GetGPUHeight(), source->GetImageCount(),
                                 destination->GetGPUWidth(), destination->GetGPUHeight(),
                                 destination->GetImageCount()),
                    s);
    if (source->GetMipmapCount() != destination->GetMipmapCount())
        return Fail(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)",
                                 source->GetMipmapCount(), destination->GetMipmapCount()),
                    s);
    // The same texture on both sides is refused here, before the memcpy below, which does not
    // allow overlapping blocks.
    if (source->GetTextureID() == destination->GetTextureID())
        return Fail("Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.", s);
    if (SameDataKind(*source, *destination))
    {
        if (source->Is<Texture2D>())
        {
            // Both sides are unshared before their pointers are fetched below. If they still
            // shared one data object, writing the destination would change the source as well.
            static_cast<Texture2D*>(source)->UnshareTextureData();
            static_cast<Texture2D*>(destination)->UnshareTextureData();
        }
        uint8_t* from = WholeData(*source);
        uint8_t* to = WholeData(*destination);
        // When either side has no CPU pixels, the CPU step and its size test are skipped and only
        // the device copies.
        if (from != nullptr && to != nullptr)
        {
            const int64_t sourceSize = WholeDataSize(*source), destinationSize = WholeDataSize(*destination);
            // Equal dimensions do not imply equal bytes: a 64x64 level takes 16384 bytes at 4
            // bytes per pixel and 8192 at 2. This test makes one length valid for both blocks.
            if (sourceSize != destinationSize)
                return Fail(FormatString("Graphics.CopyTexture called with mismatching texture data sizes, perhaps "
                                         "formats are incompatible? (srcsize=%i dstsize=%i)",
                                         int(sourceSize), int(destinationSize)),
                            s);
            std::memcpy(to, from, size_t(sourceSize));
        }
    }
    // Without a device the call still succeeds, with the CPU pixels as its only result.
    if (GfxDevice* device = GetGfxDevicePointer())
        device->CopyTexture(source->GetTextureID(), destination->GetTextureID());
    return true;
}

// Level 0 stands in for the mip arguments in the first check, which mainly tests the pointers and
// the element indexes. Equal mip counts then make every level index of the source valid in the
// destination.
bool CopyTextureElement(Texture* source, int sourceElement, Texture* destination, int destinationElement)
{
    if (!ValidateCopyTextureSubresource(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    if (source->GetMipmapCount() != destination->GetMipmapCount())
        return Fail(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)",
                                 source->GetMipmapCount(), destination->GetMipmapCount()),
                    source->GetInstanceID());
    // Stops at the first level that fails. Levels copied before it stay copied, so a false result
    // does not mean that the destination is unchanged.
    for (int mip = 0; mip < source->GetMipmapCount(); ++mip)
        if (!CopyTextureMip(source, sourceElement, mip, destination, destinationElement, mip))
            return false;
    return true;
}

// The two levels may have different indexes as long as their sizes match: level 1 of a 256x256
// texture can go to level 0 of a 128x128 one, since both are 128x128.
bool CopyTextureMip(Texture* source, int sourceElement, int sourceMip, Texture* destination, int destinationElement,
                    int destinationMip)
{
    if (!ValidateCopyTextureSubresource(source, sourceElement, sourceMip, destination, destinationElement,
                                        destinationMip))
        return false;
    const int32_t s = source->GetInstanceID();
    const int sw = MipSize(source->GetGPUWidth(), sourceMip), sh = MipSize(source->GetGPUHeight(), sourceMip);
    const int dw = MipSize(destination->GetGPUWidth(), destinationMip);
    const int dh = MipSize(destination->GetGPUHeight(), destinationMip);
    if (sw != dw || sh != dh)
        return Fail(
            FormatString("Graphics.CopyTexture called with mismatching sizes (src %ix%i dst %ix%i)", sw, sh, dw, dh), s);
    // Both lookups may unshare Texture2D data, so the pointers are fetched only after the request
    // has passed the checks above.
    const ElementData from = GetTextureElementData(*source, sourceElement);
    const ElementData to = GetTextureElementData(*destination, destinationElement);
    if (from.data != nullptr && to.data != nullptr)
    {
        const size_t fromOffset = MipOffset(*source, from.format, sourceMip);
        const size_t toOffset = MipOffset(*destination, to.format, destinationMip);
        // Byte sizes are worked out from each side's own format and data size, because equal pixel
        // sizes can still need different numbers of bytes.
        const int fromSize = GetMipLevelSize(source->GetDataWidth(), source->GetDataHeight(), from.format, sourceMip);
        const int toSize =
            GetMipLevelSize(destination->GetDataWidth(), destination->GetDataHeight(), to.format, destinationMip);
        // Returns before the device call as well, so a mismatch found in the CPU data stops the
        // whole copy of this level.
        if (fromSize != toSize)
            return Fail(FormatString("Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are "
                                     "incompatible? (srcsize=%i dstsize=%i)",
                                     fromSize, toSize),
                        s);
        // The bytes left run from the start of the element to the end of the whole texture, so
        // each level must end within that range before it is read or written.
        if (fromOffset + size_t(fromSize) <= from.bytes && toOffset + size_t(toSize) <= to.bytes)
            std::memcpy(to.data + toOffset, from.data + fromOffset, size_t(fromSize));
    }
    if (GfxDevice* device = GetGfxDevicePointer())
        device->CopyTextureElement(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(),
                                   destinationElement, destinationMip, source->GetMipmapCount(),
                                   destination->GetMipmapCount());
    return true;
}

// Copies a rectangle, given in pixels of the chosen level, to a position in the destination level.
// The size is shared by both sides, so no scaling takes place.
bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width,
                       int height, Texture* destination, int destinationElement, int destinationMip, int destinationX,
                       int destinationY)
{
    if (!ValidateCopyTextureSubresource(source, sourceElement, sourceMip, destination, destinationElement,
                                        destinationMip))
        return false;
    const int32_t s = source->GetInstanceID();
    // Must come before the RegionFits calls, which test only the upper edges. A width or height of
    // 0 passes.
    if (sourceX < 0 || sourceY < 0 || width < 0 || height < 0 || destinationX < 0 || destinationY < 0)
        return Fail(FormatString("Graphics.CopyTexture called with negative region coordinate or size (srcX %i, srcY "
                                 "%i, srcWidth %i, srcHeight %i, dstX %i, dstY %i)",
                                 sourceX, sourceY, width, height, destinationX, destinationY),
                    s);
    // The region is measured against the selected level and not the full texture: level 2 of a
    // 256x128 texture is 64x32.
    const int sw = MipSize(source->GetGPUWidth(), sourceMip), sh = MipSize(source->GetGPUHeight(), sourceMip);
    if (!RegionFits(sourceX, sourceY, width, height, sw, sh))
        return Fail(FormatString("Graphics.CopyTexture called with region not fitting in source element (srcX %i, "
                                 "srcY %i, srcWidth %i, srcHeight %i, srcMip %i)",
                                 sourceX, sourceY, width, height, sourceMip),
                    s);
    const int dw = MipSize(destination->GetGPUWidth(), destinationMip);
    const int dh = MipSize(destination->GetGPUHeight(), destinationMip);
    if (!RegionFits(destinationX, destinationY, width, height, dw, dh))
        return Fail(FormatString("Graphics.CopyTexture called with region not fitting in destination element (dstX "
                                 "%i, dstY %i, srcWidth %i, srcHeight %i, dstMip %i)",
                                 destinationX, destinationY, width, height, destinationMip),
                    s);
    const ElementData from = GetTextureElementData(*source, sourceElement);
    const ElementData to = GetTextureElementData(*destination, destinationElement);
    if (from.data != nullptr && to.data != nullptr)
    {
        // Compressed formats store blocks of pixels, which a copy by pixel rows cannot split. This
        // only warns: the CPU pixels keep their old content and the device copy below still goes
        // ahead.
        if (IsCompressedTextureFormat(from.format))
            WarningStringObject(FormatString("Graphics.CopyTexture with a region will not copy readable texture data "
                                             "for compressed formats (source texture format %i)",
                                             from.format)
                                    .c_str(),
                                s);
        else if (IsCompressedTextureFormat(to.format))
            WarningStringObject(FormatString("Graphics.CopyTexture with a region will not copy readable texture data "
                                             "for compressed formats (destination texture format %i)",
                                             to.format)
                                    .c_str(),
                                destination->GetInstanceID());
        else
        {
            // Each view covers the same width and height, starting at its own corner, so the blit
            // moves pixels one to one.
            const ImageView sourceView = MipView(*source, from, sourceMip).SubView(sourceX, sourceY, width, height);
            ImageView destinationView =
                MipView(*destination, to, destinationMip).SubView(destinationX, destinationY, width, height);
            destinationView.BlitImage(sourceView, kImageBlitNoScale);
        }
    }
    GfxDevice* device = GetGfxDevicePointer();
    // Colour formats take the region as given and finish here; depth formats go on to the stricter
    // path below.
    if (!source->HasDepthFormat())
    {
        if (device)
            device->CopyTextureRegion(source->GetTextureID(), sourceElement, sourceMip, sourceX, sourceY, width, height,
                                      destination->GetTextureID(), destinationElement, destinationMip, destinationX,
                                      destinationY, source->GetMipmapCount(), destination->GetMipmapCount());
        return true;
    }
    // The source offset needs no test of its own: the region already fits the source level, so a
    // width equal to sw forces sourceX to be 0, and the same holds for sourceY.
    if (width != sw || height != sh || destinationX != 0 || destinationY != 0)
        return Fail("Graphics.CopyTexture called with depth resource with region not fitting whole subresource", s);
    // This device call takes no offsets or size, which is why a depth copy has to cover the full
    // source level and start at the destination's origin.
    if (device)
        device->CopyTextureElement(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(),
                                   destinationElement, destinationMip, source->GetMipmapCount(),
                                   destination->GetMipmapCount());
    return true;
}
