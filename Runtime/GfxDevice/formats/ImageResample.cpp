// Resampling over stb_image_resize. The library is compiled privately here so
// that its scratch memory comes from our 16-byte aligned allocation callbacks.
#include "Runtime/GfxDevice/formats/ImageResample.h"

#include <cmath>
#include <cstdlib>

#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
void* ResampleAllocate(size_t size)
{
    // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become 32 while
    // 16 stay 16.
    return std::aligned_alloc(16, (size + 15) & ~size_t(15));
}
void ResampleFree(void* pointer)
{
    std::free(pointer);
}
} // namespace

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
// Both macros must stand before the include, where the library would otherwise fall back to malloc
// and free.
#define STBIR_MALLOC(size, context) ((void)(context), ResampleAllocate(size))
#define STBIR_FREE(pointer, context) ((void)(context), ResampleFree(pointer))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace
{
// Downsampling half and float images uses the Mitchell kernel lifted to have no
// negative lobes (k + 2/27) * 27/35, so it never rings below zero. The library has
// no slot for another kernel: its Mitchell entry asks this thread which one to use.
thread_local bool t_LiftedMitchell = false;

float MitchellOrLifted(float x, float scale)
{
    const float k = stbir__filter_mitchell(x, scale);
    if (!t_LiftedMitchell)
        return k;
    // Four neighbouring Mitchell weights sum to 1, and lifted to 1 + 4 * 2/27 = 35/27, which the
    // factor 27/35 brings back to 1. Without the range test the lift would leave 2/35 outside the
    // kernel's support, where Mitchell is 0.
    return std::fabs(x) < 2.0f ? (k + 2.0f / 27.0f) * (27.0f / 35.0f) : 0.0f;
}

// The table entry is replaced once for all threads; the thread-local flag then decides per call,
// so an 8-bit resize on one thread keeps the plain kernel while a float one runs elsewhere.
const bool s_KernelInstalled = [] {
    stbir__filter_info_table[STBIR_FILTER_MITCHELL].kernel = &MitchellOrLifted;
    return true;
}();

struct ResampleLayout
{
    int channels;
    int alphaChannel;
    stbir_datatype type;
};

// The alpha index is the channel's place in memory: 0 for ARGB, 3 for RGBA and BGRA. Half and
// packed 16-bit formats end in the default case and are refused.
bool GetResampleLayout(int format, ResampleLayout& layout)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        layout = {1, 0, STBIR_TYPE_UINT8};
        return true;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        layout = {3, STBIR_ALPHA_CHANNEL_NONE, STBIR_TYPE_UINT8};
        return true;
    case kTexFormatRGBA32:
    case kTexFormatBGRA32:
        layout = {4, 3, STBIR_TYPE_UINT8};
        return true;
    case kTexFormatARGB32:
        layout = {4, 0, STBIR_TYPE_UINT8};
        return true;
    case kTexFormatARGBFloat:
        layout = {4, 0, STBIR_TYPE_FLOAT};
        return true;
    case kTexFormatRGBAFloat:
        layout = {4, 3, STBIR_TYPE_FLOAT};
        return true;
    case kTexFormatRGBFloat:
        layout = {3, STBIR_ALPHA_CHANNEL_NONE, STBIR_TYPE_FLOAT};
        return true;
    default:
        return false;
    }
}

// The axes are judged apart: 100x50 to 200x25 uses the B-spline across and Mitchell down. An axis
// of unchanged size counts as enlarging, so it is smoothed too.
stbir_filter FilterForAxis(int sourceSize, int destinationSize)
{
    // Enlarging uses the smooth B-spline; shrinking the sharper Mitchell kernel (or its lifted form).
    return destinationSize >= sourceSize ? STBIR_FILTER_CUBICBSPLINE : STBIR_FILTER_MITCHELL;
}

// Restores the earlier value instead of false, so scopes can nest.
class LiftedMitchellScope
{
public:
    explicit LiftedMitchellScope(bool lifted) : m_Previous(t_LiftedMitchell)
    {
        (void)s_KernelInstalled;
        t_LiftedMitchell = lifted;
    }
    ~LiftedMitchellScope() { t_LiftedMitchell = m_Previous; }
    LiftedMitchellScope(const LiftedMitchellScope&) = delete;
    LiftedMitchellScope& operator=(const LiftedMitchellScope&) = delete;

private:
    bool m_Previous;
};
} // namespace

bool ResampleImage(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceRowBytes, uint8_t* destination,
                   int destinationWidth, int destinationHeight, int destinationRowBytes, int format, bool sRGB)
{
    ResampleLayout layout;
    if (source == nullptr || destination == nullptr || sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 ||
        destinationHeight <= 0 || !GetResampleLayout(format, layout))
        return false;
    const int pixelBytes = GetBytesPerPixel(format);
    // Also turns away negative row bytes, so bottom-up images cannot be passed.
    if (sourceRowBytes < sourceWidth * pixelBytes || destinationRowBytes < destinationWidth * pixelBytes)
        return false;
    // Must be alive during stbir_resize, which calls the kernel on this thread. The premultiplied
    // flag below makes the library filter colour without weighting it by alpha.
    const LiftedMitchellScope kernel(layout.type == STBIR_TYPE_FLOAT);
    return stbir_resize(source, sourceWidth, sourceHeight, sourceRowBytes, destination, destinationWidth,
                        destinationHeight, destinationRowBytes, layout.type, layout.channels, layout.alphaChannel,
                        STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                        FilterForAxis(sourceWidth, destinationWidth), FilterForAxis(sourceHeight, destinationHeight),
                        sRGB ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}
