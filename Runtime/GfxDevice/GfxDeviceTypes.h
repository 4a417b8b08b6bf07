#pragma once
// Handles and small records that appear in the device operation signatures.
// Everything heavier is only declared here so that the device header stays light.
#include <cstddef>
#include <cstdint>

typedef int32_t TextureID;       // from CreateTextureID; 0 is no texture
typedef int32_t ComputeBufferID; // from CreateComputeBufferID; 0 is no buffer

enum GfxRendererKind
{
    kGfxRendererNone = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLESAny = 17,
};

enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearDepthStencil = kGfxClearDepth | kGfxClearStencil,
    kGfxClearAll = 7,
};

enum ShaderType
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderStageCount = 6,
};

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip,
    kPrimitiveQuads,
    kPrimitiveLines,
    kPrimitiveLineStrip,
    kPrimitivePoints,
};

// Stored topologies are checked with this where they are read; the draw path only asserts it.
inline bool IsValidPrimitiveType(int32_t topology)
{
    return topology >= kPrimitiveTriangles && topology <= kPrimitivePoints;
}

enum GfxBufferTarget
{
    kGfxBufferTargetVertex = 1,
    kGfxBufferTargetIndex = 2,
    kGfxBufferTargetCompute = 4,
};

struct GfxBufferDesc
{
    uint64_t size = 0;
    uint32_t target = 0; // GfxBufferTarget bits
    uint32_t usage = 0;
    uint32_t stride = 0;
    uint32_t flags = 0;
};

// Where one vertex stream of a draw comes from.
struct VertexStreamSource
{
    class GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

// One range of a draw: the last two fields carry the instance count and the first instance.
struct DrawBuffersRange
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
    uint32_t baseInstance = 0;
};

struct GfxTextureBinding
{
    TextureID texture = 0;
    int32_t dimension = 0;
    int32_t unit = 0; // low 16 bits: texture unit; high 16 bits: sampler
};
static_assert(sizeof(GfxTextureBinding) == 12);

struct GfxBufferBinding
{
    int32_t index = 0;
    ComputeBufferID buffer = 0;
};
static_assert(sizeof(GfxBufferBinding) == 8);

// Handles of backend compute objects; opaque to the device core.
struct ComputeProgramHandle
{
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};
struct ConstantBufferHandle
{
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};

namespace core
{
class basic_string;
typedef basic_string string;
} // namespace core

class GfxBuffer;
class GfxDevice;
class DynamicVBO;
class VertexDeclaration;
struct VertexChannelsLayout;
class GPUSkinPoseBuffer;
class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
class RuntimeSubProgram;
struct CreateGpuProgramOutput;
struct GfxDeviceState;
struct RenderSurfaceBase;
typedef RenderSurfaceBase* RenderSurfaceHandle;
struct RenderTargetSetup;
struct RenderPassSetup;
struct GfxBlendState;
struct GfxDepthState;
struct GfxStencilState;
struct GfxRasterState;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;
struct GfxTextureParams;
struct ImageReference;
struct JobFence;
struct SharedGfxRecord;
struct GfxDeviceAsyncCommandArg;
struct GfxDeviceAsyncCommandScratch;
struct GeometryJobTask;
struct DynamicGeometryJobData;
struct DynamicVBOChunkHandle;
struct DynamicBatchMeshRequest;
struct BoneMatricesRecord;
struct ComputeProgramResources;
struct ComputeParameterDesc;
struct ComputeResourceBindings;
struct ColorRGBA;
struct RectInt;
class Matrix4x4f;

// A geometry job: gets its output record (buffer jobs), its own job record
// (dynamic jobs), the job array (combine) or the group's fence (end).
typedef void GeometryJobFunc(void* data);
typedef void (*GfxPluginRenderEvent)(int eventId);
typedef void (*GfxPluginRenderEventAndData)(int eventId, void* data);
typedef void (*GfxPluginTextureUpdate)(int eventId, void* data);
typedef void (*GfxAsyncCommandFunc)(GfxDeviceAsyncCommandScratch* scratch, const GfxDeviceAsyncCommandArg* arg);

// The record a native plug-in's texture update callback gets: the device fills
// the texture's size, format and bytes per pixel, the plug-in points texData at
// new pixels (or leaves it null). 32 bytes, the size the render-thread stream
// carries it in.
struct GfxTextureUpdateParams
{
    void* texData;
    uint32_t userData;
    uint32_t textureID;
    uint32_t format; // texture format of the pixels the plug-in hands back
    uint32_t width;
    uint32_t height;
    uint32_t bpp;
};
static_assert(sizeof(GfxTextureUpdateParams) == 32, "plug-in texture update record");

// Events of a plug-in texture update: before the callback fills the pixels, after the upload.
enum
{
    kGfxPluginTextureUpdateBegin = 7,
    kGfxPluginTextureUpdateEnd = 8,
};
