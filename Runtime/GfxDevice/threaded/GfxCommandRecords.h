/*
 * Gives the multi-field payloads of the command stream a fixed memory layout. The client fills a
 * record, mostly by positional initialization, and GfxCommandWriter::Write copies it whole, so
 * moving a field changes both the initializers and what the reader gets. Gaps that alignment would
 * leave are spelled out as padding fields and therefore hold defined values. Records holding a
 * pointer or a 64-bit integer are written at 8-byte alignment, the others at 4. Pointers in them
 * name client objects or caller memory, which must live until the command has been carried out.
 * Bulk data such as pixels is not part of a record but follows it.
 */
#pragma once
// Records that travel as one value in the command stream (one alignment, one
// position check). Their sizes are part of the stream's byte format.
#include <cstdint>

struct RenderSurfaceBase;

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/RectInt.h"

struct GfxClearRecord
{
    uint32_t flags;
    ColorRGBA color;
    float depth;
    uint32_t stencil;
};
static_assert(sizeof(GfxClearRecord) == 28, "stream format");

struct GfxStereoScissorRecord
{
    RectInt rects[2];
};
static_assert(sizeof(GfxStereoScissorRecord) == 32, "stream format");

struct GfxLinkConstantBuffersRecord
{
    int32_t a, b, c;
    // Brings size to offset 16: three 4-byte integers end at 12, and a 64-bit field needs an
    // 8-byte boundary.
    uint32_t padding;
    uint64_t size;
};
static_assert(sizeof(GfxLinkConstantBuffersRecord) == 24, "stream format");

struct GfxVector3Record
{
    float x, y, z;
};
struct GfxColorRecord
{
    float r, g, b, a;
};
struct GfxTexCoordRecord
{
    int32_t unit;
    float x, y, z;
};
struct GfxImmediateBeginRecord
{
    int32_t topology;
    uint32_t channels;
};
static_assert(sizeof(GfxImmediateBeginRecord) == 8, "stream format");

struct GfxCopyTextureRecord
{
    int32_t source, destination;
};
struct GfxCopyTextureElementRecord
{
    int32_t values[8];
};
struct GfxCopyTextureRegionRecord
{
    int32_t values[14];
};
static_assert(sizeof(GfxCopyTextureRegionRecord) == 56, "stream format");

struct GfxPairRecord
{
    int32_t a, b;
};

struct GfxRegisterNativeTextureRecord
{
    uint32_t texture;
    // Moves nativeTexture to offset 8; padding2 then fills the tail from 20 to 24, the next
    // multiple of 8.
    uint32_t padding;
    uint64_t nativeTexture;
    int32_t dimension;
    uint32_t padding2;
};
static_assert(sizeof(GfxRegisterNativeTextureRecord) == 24, "stream format");

struct GfxPresentFrameRecord
{
    uint8_t signal;
    // Completes the word begun by signal, since the stream accepts values made of whole 4-byte
    // words.
    uint8_t padding[3];
    int32_t display;
    uint32_t frame;
};
static_assert(sizeof(GfxPresentFrameRecord) == 12, "stream format");

class GfxBuffer;
struct GfxEndBufferWriteRecord
{
    GfxBuffer* buffer; // a ThreadedBuffer
    uint64_t offset;
    uint64_t size;
};
static_assert(sizeof(GfxEndBufferWriteRecord) == 24, "stream format");

struct GfxReadbackRecord
{
    int32_t left, bottom, width, height;
    void* image;
    uint8_t* result;
};
static_assert(sizeof(GfxReadbackRecord) == 32, "stream format");

struct GfxUploadTexture2DRecord
{
    uint32_t texture;
    int32_t dimension;
    uint32_t size;
    int32_t width, height, format, mipCount;
    uint32_t uploadFlags;
    // Filled from the usageMode argument of UploadTexture2D.
    int32_t colorSpace;
};
static_assert(sizeof(GfxUploadTexture2DRecord) == 36, "stream format");

struct GfxUploadTextureSubData2DRecord
{
    uint32_t texture;
    uint32_t size;
    int32_t mip, x, y, width, height, format;
};
static_assert(sizeof(GfxUploadTextureSubData2DRecord) == 32, "stream format");

struct GfxUploadTextureCubeRecord
{
    uint32_t texture;
    uint32_t size;
    int32_t faceDataSize, edgeSize, format, mipCount;
    uint32_t uploadFlags;
};
static_assert(sizeof(GfxUploadTextureCubeRecord) == 28, "stream format");

struct GfxUploadTexture3DRecord
{
    uint32_t texture;
    uint32_t size;
    int32_t width, height, depth, format, mipCount;
    uint32_t uploadFlags;
};
static_assert(sizeof(GfxUploadTexture3DRecord) == 32, "stream format");

struct GfxDrawBuffersRecord
{
    GfxBuffer* indexBuffer; // a ThreadedBuffer or null
    // The counts say what follows the record: streamCount GfxStreamRecord values, then rangeCount
    // draw ranges.
    int32_t streamCount;
    int32_t rangeCount;
    void* declaration; // a ThreadedVertexDeclaration
    int32_t instanceCount;
    uint32_t padding;
};
static_assert(sizeof(GfxDrawBuffersRecord) == 32, "stream format");

struct GfxStreamRecord
{
    GfxBuffer* buffer; // a ThreadedBuffer
    uint32_t stride;
    uint32_t padding;
};
static_assert(sizeof(GfxStreamRecord) == 16, "stream format");

class GPUSkinPoseBuffer;
struct GfxSkinOnGPURecord
{
    GfxBuffer* source; // a ThreadedBuffer
    uint64_t stride;
    GfxBuffer* skinBuffer;        // a ThreadedBuffer
    GPUSkinPoseBuffer* pose;      // a ThreadedGPUSkinPoseBuffer
    GfxBuffer* destination;       // a ThreadedBuffer
    int32_t vertexCount;
    int32_t bonesPerVertex;
    uint32_t channelMask;
    uint8_t lastThisFrame;
    // Five 8-byte fields take 40 bytes, three words 12, and the flag with this padding 4, which
    // makes 56.
    uint8_t padding[3];
};
static_assert(sizeof(GfxSkinOnGPURecord) == 56, "stream format");

// The parameters of a plugin's custom blit: the source texture, the
// destination surface (a client record in the stream), the command and two
// values of the caller.
struct GfxPluginBlitRecord
{
    uint32_t sourceTexture;
    uint32_t padding;
    RenderSurfaceBase* destination;
    uint32_t values[4];
};
static_assert(sizeof(GfxPluginBlitRecord) == 32, "stream format");

// A plugin's texture update parameters travel as they are.
struct GfxPluginTextureUpdateRecord
{
    uint64_t words[4];
};
static_assert(sizeof(GfxPluginTextureUpdateRecord) == 32, "stream format");
