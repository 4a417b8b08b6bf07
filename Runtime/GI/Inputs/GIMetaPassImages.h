#pragma once
// The CPU side of the meta pass: the read-back albedo (8-bit RGBA) and emission (16-bit float RGBA)
// images are dilated into the empty texels around their charts, then halved to the system's output
// size. A chart map, when given, lets a texel be filled only from neighbours of its own chart.
#include <cstdint>

struct GITexelImage;

// Bytes (A, R, G, B) of every texel become (R, G, B, A).
void SwizzleARGBToRGBA(uint8_t* pixels, int32_t width, int32_t height);

// One dilation from source into destination (both width x height texels). Texels with alpha are
// copied; an empty texel takes the alpha-weighted mean colour of its counted 3 x 3 neighbours and
// the mean of their alphas, or keeps destination's value when none counts. A chart map whose size
// differs from the image's is not used.
void DilateGIImage8(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height,
                    const GITexelImage* chartMap);
void DilateGIImageHalf(const uint16_t* source, uint16_t* destination, int32_t width, int32_t height,
                       const GITexelImage* chartMap);

// Halves the image in place (each texel the mean of a 2 x 2 block); width and height become half,
// rounded down.
void DownsampleGIImage8(uint8_t* pixels, int32_t& width, int32_t& height);
void DownsampleGIImageHalf(uint16_t* pixels, int32_t& width, int32_t& height);

// Dilation steps, then downsample steps, on a copy; the result (width >> downsampleSteps by
// height >> downsampleSteps texels) goes into output. False when the work memory is not there.
bool PostProcessGIAlbedo(const uint8_t* image, int32_t width, int32_t height, int32_t downsampleSteps,
                         int32_t dilationSteps, uint8_t* output, const GITexelImage* chartMap);
bool PostProcessGIEmission(const uint16_t* image, int32_t width, int32_t height, int32_t downsampleSteps,
                           int32_t dilationSteps, uint16_t* output, const GITexelImage* chartMap);
