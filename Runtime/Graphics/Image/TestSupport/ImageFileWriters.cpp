// Bare libpng and libjpeg calls; inputs are the caller's own valid images.
#include "Runtime/Graphics/Image/TestSupport/ImageFileWriters.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace
{
void AppendBytes(png_structp png, png_bytep data, size_t length)
{
    std::vector<uint8_t>& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + length);
}

void FlushNothing(png_structp)
{
}

bool GuardedWrite(png_structp png, png_infop info, const PngFileLayout* layout, std::vector<uint8_t>* out,
                  png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendBytes, FlushNothing);
    if (layout->compressionLevel >= 0)
        png_set_compression_level(png, layout->compressionLevel);
    png_set_IHDR(png, info, layout->width, layout->height, layout->bitDepth, layout->colorType,
                 layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout->palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(layout->palette.data()),
                     int(layout->palette.size() / 3));
    if (!layout->transparency.empty())
        png_set_tRNS(png, info, layout->transparency.data(), int(layout->transparency.size()), nullptr);
    if (layout->gamma > 0.0)
        png_set_gAMA(png, info, layout->gamma);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}
} // namespace

std::vector<uint8_t> WritePngFile(const PngFileLayout& layout)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const size_t rowBytes = layout.height > 0 ? layout.rows.size() / layout.height : 0;
    std::vector<png_bytep> rows(layout.height);
    for (uint32_t y = 0; y < layout.height; ++y)
        rows[y] = const_cast<png_bytep>(layout.rows.data() + rowBytes * y);
    if (!GuardedWrite(png, info, &layout, &out, rows.data()))
        out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> WriteJpegFile(int width, int height, const uint8_t* rgb, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(info.next_scanline) * size_t(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

bool ReadJpegFileRgb(const uint8_t* data, size_t size, uint8_t* pixels, size_t capacity, bool bottomUp, int& width,
                     int& height)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    const size_t rowBytes = size_t(width) * 3;
    const bool fits = rowBytes * size_t(height) <= capacity;
    while (fits && info.output_scanline < info.output_height)
    {
        const size_t y = bottomUp ? size_t(height) - 1 - info.output_scanline : info.output_scanline;
        JSAMPROW row = pixels + y * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (fits)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return fits;
}
