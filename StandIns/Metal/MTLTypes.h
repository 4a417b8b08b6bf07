#pragma once
// The plain values of the Metal interface: pixel formats (the platform's own
// numbers), regions, load and store actions, and the per-format size facts.
#include <cstddef>
#include <cstdint>

enum MTLPixelFormat : uint32_t
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatA8Unorm = 1,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatR16Unorm = 20,
    MTLPixelFormatR16Float = 25,
    MTLPixelFormatRG8Unorm = 30,
    MTLPixelFormatB5G6R5Unorm = 40,
    MTLPixelFormatA1BGR5Unorm = 41,
    MTLPixelFormatABGR4Unorm = 42,
    MTLPixelFormatBGR5A1Unorm = 43,
    MTLPixelFormatR32Float = 55,
    MTLPixelFormatRG16Float = 65,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatRGBA8Unorm_sRGB = 71,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatRGB10A2Unorm = 90,
    MTLPixelFormatRG11B10Float = 92,
    MTLPixelFormatRGB9E5Float = 93,
    MTLPixelFormatRG32Float = 105,
    MTLPixelFormatRGBA16Float = 115,
    MTLPixelFormatRGBA32Float = 125,
    MTLPixelFormatBC1_RGBA = 130,
    MTLPixelFormatBC3_RGBA = 134,
    MTLPixelFormatBC6H_RGBFloat = 150,
    MTLPixelFormatPVRTC_RGB_2BPP = 160,
    MTLPixelFormatPVRTC_RGB_4BPP = 162,
    MTLPixelFormatPVRTC_RGBA_2BPP = 164,
    MTLPixelFormatPVRTC_RGBA_4BPP = 166,
    MTLPixelFormatEAC_R11Unorm = 170,
    MTLPixelFormatEAC_RG11Unorm = 174,
    MTLPixelFormatEAC_RGBA8 = 178,
    MTLPixelFormatETC2_RGB8 = 180,
    MTLPixelFormatETC2_RGB8A1 = 182,
    MTLPixelFormatASTC_4x4_LDR = 204,
    MTLPixelFormatASTC_12x12_LDR = 218,
    MTLPixelFormatDepth16Unorm = 250,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
    MTLPixelFormatDepth24Unorm_Stencil8 = 255,
    MTLPixelFormatDepth32Float_Stencil8 = 260,
    // Extended-range wide-colour BGR, 10 bits a channel packed in 32 bits.
    MTLPixelFormatBGR10_XR = 554,
    MTLPixelFormatBGR10_XR_sRGB = 555,
};

enum MTLTextureType : uint32_t
{
    MTLTextureType1D = 0,
    MTLTextureType2D = 2,
    MTLTextureType2DArray = 3,
    MTLTextureType2DMultisample = 4,
    // A cube has six slices for each unit of array length, whereas the other types have one.
    MTLTextureTypeCube = 5,
    MTLTextureTypeCubeArray = 6,
    MTLTextureType3D = 7,
};

// Applied to an attachment when a pass begins: Load keeps the bytes already there, Clear replaces
// them with the clear value.
enum MTLLoadAction : uint32_t
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};

enum MTLStoreAction : uint32_t
{
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    // Resolving averages the samples of each pixel into a separate resolve texture.
    MTLStoreActionMultisampleResolve = 2,
    MTLStoreActionStoreAndMultisampleResolve = 3,
};

enum MTLCommandBufferStatus : uint32_t
{
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusEnqueued = 1,
    MTLCommandBufferStatusCommitted = 2,
    MTLCommandBufferStatusScheduled = 3,
    MTLCommandBufferStatusCompleted = 4,
};

// Bit flags, unlike the other enumerations here. OR-ing them yields an integer, so descriptors and
// textures keep usage as uint32_t.
enum MTLTextureUsage : uint32_t
{
    MTLTextureUsageShaderRead = 1,
    MTLTextureUsageShaderWrite = 2,
    MTLTextureUsageRenderTarget = 4,
    // Needed on the parent before a view may use another format; a view with the same format does
    // without it.
    MTLTextureUsagePixelFormatView = 0x10,
};

enum MTLStorageMode : uint32_t
{
    MTLStorageModeShared = 0,
    // Private and Memoryless textures refuse replaceRegion() and getBytes(); Shared ones allow
    // them.
    MTLStorageModePrivate = 2,
    MTLStorageModeMemoryless = 3,
};

struct MTLOrigin
{
    size_t x = 0, y = 0, z = 0;
};
// Depth defaults to 1 but width and height to 0, so a default region is empty and CheckRegion()
// refuses it.
struct MTLSize
{
    size_t width = 0, height = 0, depth = 1;
};
struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
};
inline MTLRegion MTLRegionMake2D(size_t x, size_t y, size_t width, size_t height)
{
    return MTLRegion{{x, y, 0}, {width, height, 1}};
}
// Channels are named, not stored in the format's byte order, so the same value serves RGBA and
// BGRA targets.
struct MTLClearColor
{
    double red = 0, green = 0, blue = 0, alpha = 1;
};

// Size facts of a pixel format: bytes per block of blockWidth x blockHeight
// pixels (1 x 1 for plain formats). bytesPerBlock 0: a format this stand-in does not know.
struct MTLPixelFormatInfo
{
    uint32_t bytesPerBlock = 0;
    // A default of 1 keeps the round-up divisions valid for plain formats and for an unknown
    // format, whose bytesPerBlock of 0 is what callers test.
    uint32_t blockWidth = 1;
    uint32_t blockHeight = 1;
    bool depth = false;
    bool stencil = false;
    bool compressed = false;
    bool renderable = false;
    bool blendable = false;
    bool sRGB = false;
};
MTLPixelFormatInfo MTLGetPixelFormatInfo(MTLPixelFormat format);
// Bytes of a width x height image of the format (whole blocks).
size_t MTLImageBytes(MTLPixelFormat format, size_t width, size_t height);
