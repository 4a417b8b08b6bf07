// The GPU passes over cube render textures that follow a cube capture: blending two cubes into a
// third, and building a cube's blurred mip chain with its roughness convolution. Each pass draws a
// face as one screen-covering quad whose texture coordinates are the face's corner directions.
#pragma once

#include <cstdint>
#include <vector>

class GfxDevice;
class Material;
class RenderTexture;
class Texture;

// One face quad into the face of the mip level of the target cube, with the material's first pass,
// at the depth z.
void DrawCubeFaceQuad(GfxDevice& device, Material& material, RenderTexture& target, int mipLevel, int face, float z);

// Mixes cube A and cube B by the weight (clamped to 0..1) into every level of the target, only its
// first when the target has no mip levels or makes them itself. False when an argument or the
// shader is missing.
bool BlendCubemaps(Texture* a, Texture* b, RenderTexture* target, float weight);

// Blurs A's mip chain through B, one level from the one above, from the first to the last level
// (compared as unsigned: -1 is every level), and with convolve set, once the smallest level is
// reached, fills A's levels with the roughness convolution sampled from B. Bit 0 of the options
// keeps the level before the first out of B. 1 when the cube is complete, 0 otherwise, -1 when an
// argument or a shader is missing.
int ConvolveCubemap(RenderTexture* a, RenderTexture* b, uint32_t options, uint32_t faceMask, uint32_t firstLevel,
                    uint32_t lastLevel, bool convolve);

// The mip level the convolution of level `level` of a cube of the width samples from: the smallest
// level samples level 7; a level whose sample spread stays below one texel samples level 0.
float GetCubeConvolutionSampleLevel(int level, int width, bool smallestLevel);

// The draws of a convolution, in order, and what it returns.
struct CubePassDraw
{
    enum Shader : uint8_t
    {
        kCopy = 0,
        kBlur = 1,
    };
    Shader shader;
    bool readsB;
    bool writesB;
    int32_t level;
    int32_t face;
    // "_Level": the source level sampled.
    float sampleLevel;
    // "_Texel", for the blur.
    float texel;
    float z;
};
struct CubeConvolutionPlan
{
    std::vector<CubePassDraw> draws;
    // Draws from this one on read B with trilinear filtering; -1 when B keeps point filtering.
    int32_t trilinearFrom = -1;
    int result = 0;
};
void PlanCubemapConvolution(int width, bool distinctCubes, uint32_t options, uint32_t faceMask, uint32_t firstLevel,
                            uint32_t lastLevel, bool convolve, CubeConvolutionPlan& plan);

// Tests: the cached materials are forgotten, not destroyed.
void ForgetCubePassMaterials();
