// Function lookup and pipeline descriptor checks of the stand-in.
#include "StandIns/Metal/MTLPipeline.h"

MTLRef<MTLFunction> MTLLibrary::newFunctionWithName(const std::string& name) const
{
    MTLFunctionType type;
    if (name == "vertex")
        type = MTLFunctionTypeVertex;
    else if (name == "fragment")
        type = MTLFunctionTypeFragment;
    else if (name == "kernel")
        type = MTLFunctionTypeKernel;
    else
        return nullptr;
    if (m_Source.find(name) == std::string::npos)
        return nullptr;
    return std::make_shared<MTLFunction>(name, type);
}

static bool Fail(MTLError& error, const std::string& reason)
{
    error.localizedDescription = "Render pipeline descriptor validation failed";
    error.localizedFailureReason = reason;
    return false;
}

bool MTLValidateRenderPipeline(const MTLRenderPipelineDescriptor& d, uint32_t supportedSampleCounts, MTLError& error)
{
    if (!d.vertexFunction || d.vertexFunction->functionType() != MTLFunctionTypeVertex)
        return Fail(error, "vertexFunction must be a vertex function");
    if (d.fragmentFunction && d.fragmentFunction->functionType() != MTLFunctionTypeFragment)
        return Fail(error, "fragmentFunction must be a fragment function");
    if (d.sampleCount == 0 || d.sampleCount > 31 || (supportedSampleCounts & (1u << d.sampleCount)) == 0)
        return Fail(error, "sampleCount " + std::to_string(d.sampleCount) + " is not supported");
    for (int i = 0; i < kMTLMaxColorAttachments; ++i)
    {
        const MTLRenderPipelineColorAttachmentDescriptor& a = d.colorAttachments[i];
        if (a.pixelFormat == MTLPixelFormatInvalid)
            continue;
        const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(a.pixelFormat);
        if (!info.renderable || info.depth || info.stencil || info.compressed)
            return Fail(error, "colorAttachment " + std::to_string(i) + " format is not colour renderable");
        if (a.blendingEnabled && !info.blendable)
            return Fail(error, "colorAttachment " + std::to_string(i) + " format does not support blending");
    }
    if (d.depthAttachmentPixelFormat != MTLPixelFormatInvalid &&
        !MTLGetPixelFormatInfo(d.depthAttachmentPixelFormat).depth)
        return Fail(error, "depthAttachmentPixelFormat is not a depth format");
    if (d.stencilAttachmentPixelFormat != MTLPixelFormatInvalid &&
        !MTLGetPixelFormatInfo(d.stencilAttachmentPixelFormat).stencil)
        return Fail(error, "stencilAttachmentPixelFormat is not a stencil format");
    if (d.depthAttachmentPixelFormat != MTLPixelFormatInvalid &&
        d.stencilAttachmentPixelFormat != MTLPixelFormatInvalid &&
        MTLGetPixelFormatInfo(d.depthAttachmentPixelFormat).stencil &&
        d.depthAttachmentPixelFormat != d.stencilAttachmentPixelFormat)
        return Fail(error, "depth and stencil attachment formats differ");
    for (int i = 0; i < kMTLMaxBufferBindings; ++i)
    {
        const MTLVertexAttributeDescriptor& a = d.vertexDescriptor.attributes[i];
        if (a.format == MTLVertexFormatInvalid)
            continue;
        if (a.bufferIndex >= kMTLMaxBufferBindings)
            return Fail(error, "attribute " + std::to_string(i) + " buffer index out of range");
        const MTLVertexBufferLayoutDescriptor& l = d.vertexDescriptor.layouts[a.bufferIndex];
        if (l.stepFunction != MTLVertexStepFunctionConstant && (l.stride == 0 || l.stride % 4 != 0))
            return Fail(error, "layout " + std::to_string(a.bufferIndex) + " stride must be a non-zero multiple of 4");
    }
    return true;
}
