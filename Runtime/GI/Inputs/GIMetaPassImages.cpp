// Dilation, downsampling and the byte swizzle of the meta pass's read-back images.
#include "Runtime/GI/Inputs/GIMetaPassImages.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GI/Enlighten/GITexelImage.h"

namespace
{
// What both texel kinds share: four channels, alpha last, read and written as floats.
struct Texel8
{
    using Channel = uint8_t;
    // Maps 0..255 to 0..1, so that the dilation's arithmetic is the same for both texel kinds.
    static float Read(Channel c) { return float(c) / 255.0f; }
    // Truncates instead of rounding: 0.5 becomes 127, not 128.
    static Channel Write(float v) { return Channel(v * 255.0f); }
    // The sum can reach 1020, so it is formed in unsigned and only the quotient goes back to a
    // byte. The shift rounds down: 255, 255, 255 and 254 give 1019 >> 2 = 254.
    static Channel Mean(Channel a, Channel b, Channel c, Channel d) { return Channel((unsigned(a) + b + c + d) >> 2); }
};
struct TexelHalf
{
    using Channel = uint16_t;
    static float Read(Channel c) { return HalfToFloat(c); }
    static Channel Write(float v) { return FloatToHalf(v); }
    static Channel Mean(Channel a, Channel b, Channel c, Channel d)
    {
        // Half floats are bit patterns, so they have to be decoded before averaging; a mean of the
        // raw integers would be meaningless.
        return FloatToHalf(0.25f * (HalfToFloat(a) + HalfToFloat(b) + HalfToFloat(c) + HalfToFloat(d)));
    }
};

// Null here means that no chart restriction applies. The size must match exactly because the map
// is indexed with the image's own texel index.
const uint32_t* UsableChartMap(const GITexelImage* chartMap, int32_t width, int32_t height)
{
    if (chartMap == nullptr || chartMap->pixels == nullptr || chartMap->width != width || chartMap->height != height)
        return nullptr;
    return chartMap->pixels;
}

// Reads only source and writes only destination, so texels filled in this step do not feed their
// neighbours and one call grows a chart by a single texel. The two buffers must not overlap.
template <class Kind>
void Dilate(const typename Kind::Channel* source, typename Kind::Channel* destination, int32_t width, int32_t height,
            const GITexelImage* chartMap)
{
    const uint32_t* charts = UsableChartMap(chartMap, width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const typename Kind::Channel* texel = source + at * 4;
            typename Kind::Channel* out = destination + at * 4;
            // An alpha of exactly zero is the sole mark of an empty texel; a faint one is copied
            // unchanged.
            if (Kind::Read(texel[3]) != 0.0f)
            {
                memcpy(out, texel, 4 * sizeof(*texel));
                continue;
            }
            float sum[3] = {0.0f, 0.0f, 0.0f};
            float alphaSum = 0.0f;
            int32_t counted = 0;
            // The window is clipped at the image edges, so a corner texel looks at 4 positions.
            // The centre is visited too but drops out, its alpha being zero.
            for (int32_t ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                for (int32_t nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx)
                {
                    const size_t n = size_t(ny) * size_t(width) + size_t(nx);
                    const typename Kind::Channel* neighbour = source + n * 4;
                    const float alpha = Kind::Read(neighbour[3]);
                    // Chart values are compared only for equality, so a gutter texel is filled
                    // just when the map gives it the same value as a covered neighbour.
                    if (alpha == 0.0f || (charts != nullptr && charts[n] != charts[at]))
                        continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += Kind::Read(neighbour[c]) * alpha;
                    alphaSum += alpha;
                    ++counted;
                }
            if (counted == 0)
                continue;
            // Dividing by the alpha sum keeps faint neighbours from darkening the colour. Red 1 at
            // alpha 1 and red 0 at alpha 0.5 give 1 / 1.5 = 0.667, and the alpha becomes 1.5 / 2 =
            // 0.75. A counted neighbour has nonzero alpha, so the divisor is not zero.
            for (int c = 0; c < 3; ++c)
                out[c] = Kind::Write(sum[c] / alphaSum);
            out[3] = Kind::Write(alphaSum / float(counted));
        }
}

// Works in place because each result lands at or before the texels it was made from, and never on
// one still to be read. In a 5 x 5 image, result (1, 1) goes to index 3 and comes from indices 12,
// 13, 17 and 18; the odd last row and column are dropped.
template <class Kind> void Downsample(typename Kind::Channel* pixels, int32_t& width, int32_t& height)
{
    const int32_t w = width / 2;
    const int32_t h = height / 2;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const typename Kind::Channel* top = pixels + (size_t(2 * y) * size_t(width) + size_t(2 * x)) * 4;
            const typename Kind::Channel* bottom = top + size_t(width) * 4;
            typename Kind::Channel* out = pixels + (size_t(y) * size_t(w) + size_t(x)) * 4;
            for (int c = 0; c < 4; ++c)
                out[c] = Kind::Mean(top[c], top[c + 4], bottom[c], bottom[c + 4]);
        }
    // Updated only after the loops, which need the old width as the stride of the source rows.
    width = w;
    height = h;
}

template <class Channel> Channel* AllocateImage(size_t texels)
{
    return static_cast<Channel*>(AllocateMemory(texels * 4 * sizeof(Channel), 16, kMemTempAlloc,
                                                kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}

// Dilation runs at full size before any halving, because the halving averages all four texels
// alike and empty ones would pull the edges of a chart towards black. An image with no texels
// succeeds and leaves output untouched.
template <class Channel, class DilateFn, class DownsampleFn>
bool PostProcess(const Channel* image, int32_t width, int32_t height, int32_t downsampleSteps, int32_t dilationSteps,
                 Channel* output, const GITexelImage* chartMap, DilateFn dilate, DownsampleFn downsample)
{
    if (width <= 0 || height <= 0)
        return true;
    const size_t texels = size_t(width) * size_t(height);
    Channel* a = AllocateImage<Channel>(texels);
    Channel* b = AllocateImage<Channel>(texels);
    // One block may exist although the other failed, so both are handed back.
    if (a == nullptr || b == nullptr)
    {
        FreeMemory(a, kMemTempAlloc);
        FreeMemory(b, kMemTempAlloc);
        return false;
    }
    memcpy(a, image, texels * 4 * sizeof(Channel));
    // Dilation leaves a texel without counted neighbours as it finds it in the destination, so b
    // must start out cleared.
    memset(b, 0, texels * 4 * sizeof(Channel));
    for (int32_t i = 0; i < dilationSteps; ++i)
    {
        dilate(a, b, width, height, chartMap);
        // The newest image is always in a. From the second step on b holds the step before; a
        // texel still empty in a had zero alpha there too, since texels with alpha are copied, so
        // it stays empty.
        std::swap(a, b);
    }
    for (int32_t i = 0; i < downsampleSteps; ++i)
        downsample(a, width, height);
    // Width and height are the reduced ones by now: 256 x 128 with two steps copies 64 x 32
    // texels. Enough steps bring a side to 0, and then nothing is copied.
    memcpy(output, a, size_t(width) * size_t(height) * 4 * sizeof(Channel));
    FreeMemory(a, kMemTempAlloc);
    FreeMemory(b, kMemTempAlloc);
    return true;
}
} // namespace

void SwizzleARGBToRGBA(uint8_t* pixels, int32_t width, int32_t height)
{
    // Negative sizes are raised to 0 first, as a cast to size_t would turn them into a huge count.
    const size_t texels = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    for (size_t i = 0; i < texels; ++i, pixels += 4)
    {
        // Alpha is saved because the first assignment overwrites it: (255, 10, 20, 30) becomes
        // (10, 20, 30, 255).
        const uint8_t a = pixels[0];
        pixels[0] = pixels[1];
        pixels[1] = pixels[2];
        pixels[2] = pixels[3];
        pixels[3] = a;
    }
}

void DilateGIImage8(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height,
                    const GITexelImage* chartMap)
{
    Dilate<Texel8>(source, destination, width, height, chartMap);
}

void DilateGIImageHalf(const uint16_t* source, uint16_t* destination, int32_t width, int32_t height,
                       const GITexelImage* chartMap)
{
    Dilate<TexelHalf>(source, destination, width, height, chartMap);
}

void DownsampleGIImage8(uint8_t* pixels, int32_t& width, int32_t& height)
{
    Downsample<Texel8>(pixels, width, height);
}

void DownsampleGIImageHalf(uint16_t* pixels, int32_t& width, int32_t& height)
{
    Downsample<TexelHalf>(pixels, width, height);
}

bool PostProcessGIAlbedo(const uint8_t* image, int32_t width, int32_t height, int32_t downsampleSteps,
                         int32_t dilationSteps, uint8_t* output, const GITexelImage* chartMap)
{
    return PostProcess(image, width, height, downsampleSteps, dilationSteps, output, chartMap, &DilateGIImage8,
                       &DownsampleGIImage8);
}

bool PostProcessGIEmission(const uint16_t* image, int32_t width, int32_t height, int32_t downsampleSteps,
                           int32_t dilationSteps, uint16_t* output, const GITexelImage* chartMap)
{
    return PostProcess(image, width, height, downsampleSteps, dilationSteps, output, chartMap, &DilateGIImageHalf,
                       &DownsampleGIImageHalf);
}
