// Images out to 8-bit PNG: RGBA when the format has alpha, else RGB. libpng's
// errors long-jump into a guarded function that owns no C++ object.
#include <png.h>

#include <algorithm>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageConversion.h"

namespace
{
void PngEncodeFailed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngEncodeWarning(png_structp, png_const_charp)
{
}

void PngAppend(png_structp png, png_bytep data, size_t length)
{
    dynamic_array<uint8_t>& output = *static_cast<dynamic_array<uint8_t>*>(png_get_io_ptr(png));
    const size_t needed = output.size() + length;
    if (needed > output.capacity())
        output.reserve(std::max(needed, output.capacity() * 3 / 2));
    if (needed > output.capacity())
        png_error(png, "Write Error");
    output.resize(needed);
    std::copy(data, data + length, output.end() - length);
}

void PngFlushNothing(png_structp)
{
}

// Rows go from the last in memory to the first: images are stored bottom-up.
bool GuardedWritePng(png_structp png, png_infop info, dynamic_array<uint8_t>* output, const uint8_t* pixels,
                     int width, int height, int rowBytes, bool alpha)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, output, PngAppend, PngFlushNothing);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, pixels + ptrdiff_t(rowBytes) * y);
    png_write_end(png, info);
    return true;
}
} // namespace

namespace ImageConversion
{
bool EncodeToPNG(const ImageView& image, dynamic_array<uint8_t>& output)
{
    if (!image.IsValid())
        return false;
    const bool alpha = TextureFormatHasAlpha(image.GetFormat());
    const int format = alpha ? kTexFormatRGBA32 : kTexFormatRGB24;
    OwnedImage converted;
    const ImageView* source = &image;
    if (image.GetFormat() != format)
    {
        converted.ConvertFrom(image, image.GetWidth(), image.GetHeight(), format, kImageBlitNoScale);
        if (!converted.IsValid())
            return false;
        source = &converted;
    }

    output.reserve(4096);
    const size_t startSize = output.size();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngEncodeFailed, PngEncodeWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const bool written = GuardedWritePng(png, info, &output, source->GetPixels(), source->GetWidth(),
                                         source->GetHeight(), source->GetRowBytes(), alpha);
    png_destroy_write_struct(&png, &info);
    if (!written)
        output.resize(startSize); // no half-written file left behind for the caller
    return written && output.size() > startSize;
}

bool SaveImageAsPNG(const ImageView& image, const core::string& path)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!EncodeToPNG(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
} // namespace ImageConversion
