// libpng's errors long-jump; every library call that can raise one runs inside
// a small guarded function below that owns no C++ object, so the jump skips no
// destructor and the structures are released by the decoder afterwards.
#include "Runtime/Graphics/Image/PngDecoder.h"

#include <png.h>

#include <vector>

#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
void PngFailed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp)
{
}

void PngReadFromSource(png_structp png, png_bytep data, size_t length)
{
    ImageDecoder* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    if (decoder->Read(data, length) < length)
        png_error(png, "Read Error");
}

bool GuardedReadInfo(png_structp png, png_infop info, bool strictCRC, png_uint_32* width, png_uint_32* height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (!strictCRC)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return true;
}

// Sets the transforms that give four 8-bit channels in the format's order, then
// reads every row into the prepared row pointers.
bool GuardedReadImage(png_structp png, png_infop info, int format, bool strictCRC, png_bytepp rows,
                      size_t rowBytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool hasAlpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    switch (format)
    {
        case kTexFormatBGRA32:
            png_set_bgr(png);
            if (!hasAlpha)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            break;
        case kTexFormatARGB32:
            if (!hasAlpha)
                png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
            png_set_swap_alpha(png);
            break;
        case kTexFormatRGBA32:
            if (!hasAlpha)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            break;
        default:
            return false;
    }
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    if (!strictCRC)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows were sized for four bytes per pixel; anything wider would overrun them.
    if (png_get_rowbytes(png, info) > rowBytes || png_get_channels(png, info) != 4 ||
        png_get_bit_depth(png, info) != 8)
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}
} // namespace

PngDecoder::~PngDecoder()
{
    Release();
}

void PngDecoder::Release()
{
    if (m_Png != nullptr)
        png_destroy_read_struct(&m_Png, m_Info != nullptr ? &m_Info : nullptr, nullptr);
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    if (m_Failed)
        return;
    Release();
    m_Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
    m_Info = m_Png != nullptr ? png_create_info_struct(m_Png) : nullptr;
    if (m_Info == nullptr)
    {
        Release();
        MarkFailed();
        return;
    }
    png_set_read_fn(m_Png, static_cast<ImageDecoder*>(this), PngReadFromSource);
    png_uint_32 width = 0, height = 0;
    if (!GuardedReadInfo(m_Png, m_Info, m_StrictCRC, &width, &height))
    {
        Release();
        MarkFailed();
        return;
    }
    m_Width = width;
    m_Height = height;
}

void PngDecoder::Decode(uint8_t* pixels, size_t rowBytes, bool bottomUp, int format)
{
    if (m_Failed || m_Png == nullptr || pixels == nullptr)
    {
        Release();
        MarkFailed();
        return;
    }
    std::vector<png_bytep> rows(m_Height);
    for (uint32_t y = 0; y < m_Height; ++y)
        rows[y] = TargetRow(pixels, rowBytes, m_Height, y, bottomUp);
    const bool decoded = GuardedReadImage(m_Png, m_Info, format, m_StrictCRC, rows.data(), rowBytes);
    Release();
    if (!decoded)
        MarkFailed();
}
