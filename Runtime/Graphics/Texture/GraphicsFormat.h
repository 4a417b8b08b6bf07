#pragma once
// Device-independent graphics formats: the descriptor table, its queries,
// printable names and image sizes.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

typedef uint32_t GraphicsFormat;

enum : uint32_t
{
    kGraphicsFormatNone = 0,
    kGraphicsFormatLast = 145,
    kGraphicsFormatCount = 146,
    kRenderTextureFormatNone = 28,
};

enum GraphicsFormatFlags : uint8_t
{
    kFormatFlagCompressed = 1 << 0,
    kFormatFlagPacked = 1 << 1,
    kFormatFlagSRGB = 1 << 2,
    kFormatFlagNormalized = 1 << 3,
    kFormatFlagUnsigned = 1 << 4,
    kFormatFlagSigned = 1 << 5,
    kFormatFlagInteger = 1 << 6,
    kFormatFlagIEEEFloat = 1 << 7,
};

enum GraphicsFormatMoreFlags : uint8_t
{
    kFormatMoreFlagDepth = 1 << 0,
    kFormatMoreFlagStencil = 1 << 1,
    kFormatMoreFlagMinOneBlock = 1 << 2,
};

// Component sources of the swizzle.
enum : uint32_t
{
    kSwzR = 0,
    kSwzG = 1,
    kSwzB = 2,
    kSwzA = 3,
    kSwz0 = 4,
    kSwz1 = 5,
};

struct GraphicsFormatDesc
{
    uint8_t blockSize;
    uint8_t blockWidth, blockHeight, blockDepth;
    uint32_t swizzle[4];
    uint32_t fallbackFormat;
    uint32_t alphaFormat;
    int32_t textureFormat;
    int32_t renderTextureFormat;
    uint8_t colorComponents;
    uint8_t alphaComponents;
    const char* name;
    uint8_t flags;
    uint8_t moreFlags;
};

// Values outside the table give the "None" row.
const GraphicsFormatDesc& GetGraphicsFormatDesc(GraphicsFormat format);

uint32_t GetGraphicsFormatColorComponents(GraphicsFormat format);
uint32_t GetGraphicsFormatAlphaComponents(GraphicsFormat format);
uint32_t GetGraphicsFormatBlockSize(GraphicsFormat format);
int32_t GetTextureFormatOfGraphicsFormat(GraphicsFormat format);
bool IsCompressedGraphicsFormat(GraphicsFormat format);
bool IsSRGBGraphicsFormat(GraphicsFormat format);
bool IsIEEEFloatGraphicsFormat(GraphicsFormat format);
bool IsHalfGraphicsFormat(GraphicsFormat format);
bool IsFloat32GraphicsFormat(GraphicsFormat format);
bool IsIntegerGraphicsFormat(GraphicsFormat format);
bool IsAlphaOnlyGraphicsFormat(GraphicsFormat format);
bool IsDepthGraphicsFormat(GraphicsFormat format);
bool IsStencilGraphicsFormat(GraphicsFormat format);
uint32_t GetGraphicsFormatMinDimension(GraphicsFormat format);
core::string GetGraphicsFormatName(GraphicsFormat format);

// The graphics format a texture format's data is created in (0 when it has none);
// the sRGB one falls back to the linear one when the format has no sRGB row.
GraphicsFormat GetLinearGraphicsFormat(int textureFormat);
GraphicsFormat GetSRGBGraphicsFormat(int textureFormat);
GraphicsFormat GetGraphicsFormat(int textureFormat, bool sRGB);

uint32_t ComputeGraphicsFormatImageSize(int32_t width, int32_t height, GraphicsFormat format);
uint32_t ComputeGraphicsFormatVolumeSize(int32_t width, int32_t height, int32_t depth, GraphicsFormat format);

void WarnFormatDecompressed(GraphicsFormat format);

struct FormatUsageBit
{
    int32_t capabilityBitIndex;
    uint32_t usageFlag;
};
// Usages 0-3; anything else gives (-1, 0).
FormatUsageBit GetFormatUsageBit(int32_t usage);
