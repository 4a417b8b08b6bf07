// The textured-quad blit: one pipeline per target pixel format, a clear load
// action when letterboxing so the bars are opaque black.
#include "Runtime/GfxDevice/metal/MetalBlitter.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDeviceUtilities.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/metal/MetalPipelineKey.h"
#include "StandIns/Metal/MTLDevice.h"

namespace
{
// The vertex function passes xy through as clip-space position and hands zw on as the texture
// coordinate, so the quad needs no matrix or constant buffer. CreateResources looks up both
// functions by the names vprog and fshader, and attribute 0 has to match the vertex descriptor
// built there.
const char kMetalBlitSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct AppData\n"
    "{\n"
    "    float4 in_pos [[attribute(0)]];\n"
    "};\n"
    "struct VProgOutput\n"
    "{\n"
    "    float4 out_pos [[position]];\n"
    "    float2 texcoord;\n"
    "};\n"
    "struct FShaderOutput\n"
    "{\n"
    "    half4 frag_data [[color(0)]];\n"
    "};\n"
    "vertex VProgOutput vprog(AppData input [[stage_in]])\n"
    "{\n"
    "    VProgOutput out = { float4(input.in_pos.xy, 0, 1), input.in_pos.zw };\n"
    "    return out;\n"
    "}\n"
    "constexpr sampler blit_tex_sampler(address::clamp_to_edge, filter::linear);\n"
    "fragment FShaderOutput fshader(VProgOutput input [[stage_in]], texture2d<half> tex [[texture(0)]])\n"
    "{\n"
    "    FShaderOutput out = { tex.sample(blit_tex_sampler, input.texcoord) };\n"
    "    return out;\n"
    "}\n";

// Quad corners as (x, y, u, v) and its two triangles.
const float kMetalBlitVertices[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
// Corners 0 to 3 run top left, bottom left, bottom right, top right, and both triangles share the
// diagonal from 0 to 2. In the vertex table v is 0 at the top edge, because Metal textures have
// their origin at the top left.
const uint16_t kMetalBlitIndices[6] = {0, 1, 2, 2, 3, 0};
// These are the raw values of Metal's own enums. The index type has to agree with the uint16_t
// element type of the index table.
constexpr uint32_t kMetalVertexFormatFloat4 = 31;
constexpr uint32_t kMetalPrimitiveTriangle = 3;
constexpr uint32_t kMetalIndexUInt16 = 0;
} // namespace

// Runs from PrepareTarget when the device changes. The device is remembered first, so a failed
// library is not compiled again on each call for the same device.
bool MetalBlitter::CreateResources(MTLDevice& device)
{
    m_Device = &device;
    MTLRef<MTLLibrary> library = CreateMetalLibrary(device, kMetalBlitSource, true, kMetalNoRemapKey);
    if (library)
    {
        m_VertexFunction = library->newFunctionWithName("vprog");
        m_FragmentFunction = library->newFunctionWithName("fshader");
    }
    m_VertexBuffer = device.newBufferWithBytes(kMetalBlitVertices, sizeof(kMetalBlitVertices), 0);
    m_IndexBuffer = device.newBufferWithBytes(kMetalBlitIndices, sizeof(kMetalBlitIndices), 0);
    m_VertexDescriptor = MTLVertexDescriptor();
    m_VertexDescriptor.attributes[0].format = kMetalVertexFormatFloat4;
    m_VertexDescriptor.attributes[0].offset = 0;
    m_VertexDescriptor.attributes[0].bufferIndex = 0;
    // One corner is four 4-byte floats, so corner 2 starts at byte 32 and reads (1, -1, 1, 1).
    m_VertexDescriptor.layouts[0].stride = 16;
    m_VertexDescriptor.layouts[0].stepFunction = MTLVertexStepFunctionPerVertex;
    m_VertexDescriptor.layouts[0].stepRate = 1;
    return m_VertexFunction != nullptr;
}

// Has to run before Blit, which takes its target and pipeline from the members set here. The
// pipeline is kept while successive targets share a pixel format.
bool MetalBlitter::PrepareTarget(MTLDevice& device, const MTLRef<MTLTexture>& target)
{
    if (m_Device != &device)
    {
        // Objects of another device cannot be used with this one.
        m_Pipeline.reset();
        m_Target.reset();
        CreateResources(device);
    }
    // Testing m_Pipeline as well means a pipeline that could not be made is tried again on the
    // next call, even for the same format. A null target builds nothing but is still stored, so
    // the next real target gets a new pipeline.
    const bool sameFormat = m_Pipeline && m_Target && target && m_Target->pixelFormat() == target->pixelFormat();
    if (!sameFormat && target)
    {
        MTLRenderPipelineDescriptor d;
        d.colorAttachments[0].pixelFormat = target->pixelFormat();
        // With blending off the source replaces the target's pixels, alpha included.
        d.colorAttachments[0].blendingEnabled = false;
        d.vertexFunction = m_VertexFunction;
        d.fragmentFunction = m_FragmentFunction;
        d.vertexDescriptor = m_VertexDescriptor;
        d.sampleCount = 1;
        d.label = "Final Blit";
        MTLError error;
        m_Pipeline = device.newRenderPipelineStateWithDescriptor(d, &error);
        if (!m_Pipeline)
            PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                         error.localizedFailureReason.c_str());
    }
    // The reference keeps the target alive until another one is prepared.
    m_Target = target;
    // A pipeline that could not be made does not change this result; Blit tests for the pipeline
    // itself.
    return m_VertexFunction != nullptr;
}

void MetalBlitter::Blit(MetalCommandContext& context, const MTLRef<MTLTexture>& source, size_t sourceSlice,
                        size_t sourceLevel, size_t targetSlice, size_t targetLevel, bool fit)
{
    if (!source || !m_Target)
        return;
    MTLRef<MTLTexture> sampled = source;
    // The shader takes a texture2d and samples its base level, so only slice 0, level 0 of a plain
    // 2D texture can be bound directly. Slice 3, level 2 of a cube, for example, goes through a 2D
    // view with a single level and slice.
    if (sourceSlice != 0 || sourceLevel != 0 || source->textureType() != MTLTextureType2D)
    {
        if (!GetGraphicsCapsMetal().hasTextureViews)
        {
            PrintConsole("Metal: device doesn't support creating texture view with specific slice and level, "
                         "skipping blit\n");
            return;
        }
        // The view lives only as long as this blit's encoder holds it.
        sampled = source->newTextureViewWithPixelFormat(source->pixelFormat(), MTLTextureType2D, sourceLevel, 1,
                                                        sourceSlice, 1);
        if (!sampled)
            return;
    }
    context.EndRenderEncoder();

    const int targetWidth = int(m_Target->LevelWidth(targetLevel));
    const int targetHeight = int(m_Target->LevelHeight(targetLevel));
    RectInt fitted(0, 0, targetWidth, targetHeight);
    // Level 0 of the sampled texture is the requested source level in both cases, since a view
    // renumbers its levels from 0.
    if (fit)
        fitted = GetLetterboxRect(int(sampled->LevelWidth(0)), int(sampled->LevelHeight(0)), targetWidth, targetHeight);
    // A fitted rectangle of 1440 by 1080 in a 1920 by 1080 target differs in width, so the pass
    // clears and the side bars come out black.
    const bool letterbox = fitted.width != targetWidth || fitted.height != targetHeight;

    MTLRenderPassDescriptor pass;
    MTLRenderPassColorAttachmentDescriptor& color = pass.colorAttachments[0];
    color.texture = m_Target;
    color.slice = targetSlice;
    color.level = targetLevel;
    // The load action covers the whole attachment, not just the viewport, which is how the bars
    // get cleared. When the quad covers every pixel the old contents need not be loaded.
    color.loadAction = letterbox ? MTLLoadActionClear : MTLLoadActionDontCare;
    color.clearColor = {0, 0, 0, 1};
    color.storeAction = MTLStoreActionStore;
    MTLRenderCommandEncoder* encoder = context.BeginRenderEncoder(pass);
    // Null when the context has no queue to open a command buffer on.
    if (!encoder)
        return;
    // The quad always spans the full clip space, so the viewport alone places it. A new encoder
    // already starts with a viewport over the whole target.
    if (letterbox)
        encoder->setViewport(fitted.x, fitted.y, fitted.width, fitted.height, 0.0, 1.0);
    // Without a pipeline the target keeps its letterbox clear and nothing is drawn.
    if (m_Pipeline)
    {
        encoder->setRenderPipelineState(m_Pipeline);
        // Cull mode 0 is none in Metal, so the winding of the two triangles does not matter.
        encoder->setCullMode(0);
        encoder->setVertexBuffer(m_VertexBuffer, 0, 0);
        encoder->setFragmentTexture(sampled, 0);
        encoder->drawIndexedPrimitives(kMetalPrimitiveTriangle, 6, kMetalIndexUInt16, m_IndexBuffer, 0);
    }
    // The pass ends here, so later draws need a new encoder and have to set their state again.
    context.EndRenderEncoder();
}
