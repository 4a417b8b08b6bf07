// libjpeg's fatal errors long-jump back into small guarded functions that own no
// C++ object; the decoder then destroys the decompressor, so nothing of the
// library outlives a failure.
#include "Runtime/Graphics/Image/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "Runtime/GfxDevice/formats/TextureFormat.h"

// Decodes a JPEG in two steps that share one heap-allocated JpegDecodeState. ReadHeader creates
// it, pulls the first bytes through the decoder's Read and keeps the decompressor open; Decode
// continues from there, writes the rows and releases the state whether or not it succeeded. One
// header read therefore serves one Decode. Each guarded function arms the jump target anew, since
// a target dies when the function that set it returns.
struct JpegErrorManager
{
    // Must stay the first member: the library only knows the base, and JpegFailed casts that
    // pointer back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

struct JpegSourceManager
{
    jpeg_source_mgr base;
    ImageDecoder* decoder;
    JOCTET* buffer;
};

struct JpegDecodeState
{
    jpeg_decompress_struct info;
    JpegErrorManager error;
    // Tells Release whether there is a decompressor to destroy; it stays false if creation itself
    // fails.
    bool created;
};

namespace
{
void JpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void JpegQuiet(j_common_ptr)
{
}

void JpegSourceNothing(j_decompress_ptr)
{
}

// Data that ends early gets an end-of-image marker, so a truncated file decodes
// what it holds; the buffer has two bytes beyond the refill size for it.
boolean JpegFill(j_decompress_ptr info)
{
    JpegSourceManager* source = reinterpret_cast<JpegSourceManager*>(info->src);
    size_t count = source->decoder->Read(source->buffer, JpegDecoder::kSourceBufferSize);
    if (count < JpegDecoder::kSourceBufferSize)
    {
        // A read of 100 bytes leaves 102 in the buffer, and an empty read still supplies the 2
        // marker bytes, so a refill never comes back empty.
        source->buffer[count++] = 0xFF;
        source->buffer[count++] = JPEG_EOI;
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = count;
    return TRUE;
}

void JpegSkip(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr& source = *info->src;
    // Skipping 25 with 10 buffered uses up those 10, refills and steps over the remaining 15. The
    // refill resets the read pointer, so the loop need not advance it.
    while (size_t(count) > source.bytes_in_buffer)
    {
        count -= long(source.bytes_in_buffer);
        JpegFill(info);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= size_t(count);
}

bool GuardedReadHeader(JpegDecodeState* state, ImageDecoder* decoder, JDIMENSION* width, JDIMENSION* height)
{
    jpeg_decompress_struct* info = &state->info;
    if (setjmp(state->error.jump))
        return false;
    jpeg_create_decompress(info);
    state->created = true;
    JpegSourceManager* source = static_cast<JpegSourceManager*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegSourceManager)));
    // Pool memory belongs to the decompressor and goes with it, so a jump cannot leak the buffer.
    source->buffer = static_cast<JOCTET*>((*info->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, JpegDecoder::kSourceBufferSize + 2));
    source->decoder = decoder;
    source->base.init_source = JpegSourceNothing;
    source->base.fill_input_buffer = JpegFill;
    source->base.skip_input_data = JpegSkip;
    source->base.resync_to_restart = jpeg_resync_to_restart;
    source->base.term_source = JpegSourceNothing;
    info->src = &source->base;
    // The first fill happens here because init_source does nothing and the pool memory holds no
    // valid read position yet.
    JpegFill(info);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    *width = info->image_width;
    *height = info->image_height;
    return true;
}

bool GuardedDecode(JpegDecodeState* state, J_COLOR_SPACE space, uint8_t* pixels, size_t rowBytes, bool bottomUp,
                   JDIMENSION height)
{
    jpeg_decompress_struct* info = &state->info;
    if (setjmp(state->error.jump))
        return false;
    // Goes between the header read, which picks a default colour space, and the start, which fixes
    // the output layout.
    info->out_color_space = space;
    jpeg_start_decompress(info);
    // The caller sized its rows from the header; refuse anything that would not fit.
    if (info->output_height != height || size_t(info->output_width) * size_t(info->output_components) > rowBytes)
        return false;
    while (info->output_scanline < info->output_height)
    {
        const JDIMENSION y = info->output_scanline;
        // With height 4, bottom-up puts scanline 0 in row 3 and scanline 3 in row 0.
        JSAMPROW row = pixels + rowBytes * (bottomUp ? height - 1 - y : y);
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

bool OutputSpaceFor(int format, J_COLOR_SPACE& space)
{
    switch (format)
    {
        case kTexFormatRGB24: space = JCS_RGB; return true;
        case kTexFormatRGBA32: space = JCS_EXT_RGBA; return true;
        case kTexFormatARGB32: space = JCS_EXT_ARGB; return true;
        case kTexFormatBGR24: space = JCS_EXT_BGR; return true;
        case kTexFormatBGRA32: space = JCS_EXT_BGRA; return true;
        default: return false;
    }
}
} // namespace

JpegDecoder::~JpegDecoder()
{
    Release();
}

void JpegDecoder::Release()
{
    if (m_State == nullptr)
        return;
    if (m_State->created)
        jpeg_destroy_decompress(&m_State->info);
    // The decompressor lives inside the state, so it is destroyed before this.
    delete m_State;
    m_State = nullptr;
}

void JpegDecoder::ReadHeader()
{
    if (m_Failed)
        return;
    Release();
    m_State = new JpegDecodeState;
    // Zeroing comes before the error setup, which it would otherwise wipe, and makes created
    // false.
    std::memset(m_State, 0, sizeof(JpegDecodeState));
    m_State->info.err = jpeg_std_error(&m_State->error.base);
    // Replaces the library's default handler, which would exit the process; it has to follow
    // jpeg_std_error, which fills in the defaults.
    m_State->error.base.error_exit = JpegFailed;
    m_State->error.base.output_message = JpegQuiet;
    JDIMENSION width = 0, height = 0;
    if (!GuardedReadHeader(m_State, this, &width, &height) || height == 0)
    {
        Release();
        MarkFailed();
        return;
    }
    m_Width = width;
    m_Height = height;
}

void JpegDecoder::Decode(uint8_t* pixels, size_t rowBytes, bool bottomUp, int format)
{
    J_COLOR_SPACE space = JCS_UNKNOWN;
    // The order matters: space is valid only once OutputSpaceFor has accepted the format. A second
    // Decode finds no state and marks the decoder failed, which also zeroes its size.
    const bool decoded = !m_Failed && m_State != nullptr && pixels != nullptr && OutputSpaceFor(format, space) &&
                         GuardedDecode(m_State, space, pixels, rowBytes, bottomUp, m_Height);
    Release();
    if (!decoded)
        MarkFailed();
}
