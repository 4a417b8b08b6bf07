#pragma once
// Libraries, functions and the pipeline, depth-stencil and sampler states.
// Nothing is compiled or shaded: a library finds only the functions named
// "vertex", "fragment" and "kernel" in its source, and a pipeline descriptor is
// only checked (formats, functions, vertex layout) before the state is made.
#include <cstdint>
#include <memory>
#include <string>

#include "StandIns/Metal/MTLResources.h"

struct MTLError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

enum MTLFunctionType : uint32_t
{
    MTLFunctionTypeVertex = 1,
    MTLFunctionTypeFragment = 2,
    MTLFunctionTypeKernel = 3,
};

class MTLFunction
{
public:
    MTLFunction(std::string name, MTLFunctionType type) : m_Name(std::move(name)), m_Type(type) {}
    const std::string& name() const { return m_Name; }
    MTLFunctionType functionType() const { return m_Type; }

private:
    std::string m_Name;
    MTLFunctionType m_Type;
};

class MTLLibrary
{
public:
    explicit MTLLibrary(std::string source) : m_Source(std::move(source)) {}
    // The function the source declares under the name (its kind from "vertex", "fragment" or "kernel" before
    // it); also "vertex", "fragment" and "kernel" by themselves when the source mentions them. Null otherwise.
    MTLRef<MTLFunction> newFunctionWithName(const std::string& name) const;
    const std::string& source() const { return m_Source; }

private:
    std::string m_Source;
};

struct MTLCompileOptions
{
    bool fastMathEnabled = true;
};

struct MTLRenderPipelineColorAttachmentDescriptor
{
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    uint32_t sourceRGBBlendFactor = 1, destinationRGBBlendFactor = 0;
    uint32_t sourceAlphaBlendFactor = 1, destinationAlphaBlendFactor = 0;
    uint32_t rgbBlendOperation = 0, alphaBlendOperation = 0;
    uint32_t writeMask = 0xF;
};

enum MTLVertexFormat : uint32_t
{
    MTLVertexFormatInvalid = 0,
};

struct MTLVertexAttributeDescriptor
{
    uint32_t format = MTLVertexFormatInvalid;
    size_t offset = 0;
    size_t bufferIndex = 0;
};

enum MTLVertexStepFunction : uint32_t
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex = 1,
};

struct MTLVertexBufferLayoutDescriptor
{
    size_t stride = 0;
    uint32_t stepFunction = MTLVertexStepFunctionPerVertex;
    size_t stepRate = 1;
};

enum
{
    kMTLMaxBufferBindings = 31,
    kMTLMaxSamplerBindings = 16,
    kMTLMaxColorAttachments = 8,
};

struct MTLVertexDescriptor
{
    MTLVertexAttributeDescriptor attributes[kMTLMaxBufferBindings];
    MTLVertexBufferLayoutDescriptor layouts[kMTLMaxBufferBindings];
};

struct MTLRenderPipelineDescriptor
{
    MTLRef<MTLFunction> vertexFunction;
    MTLRef<MTLFunction> fragmentFunction;
    MTLVertexDescriptor vertexDescriptor;
    MTLRenderPipelineColorAttachmentDescriptor colorAttachments[kMTLMaxColorAttachments];
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    size_t sampleCount = 1;
    bool alphaToCoverageEnabled = false;
    std::string label;
};

class MTLRenderPipelineState
{
public:
    explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& d) : m_Descriptor(d) {}
    // What it was made from, for tests.
    const MTLRenderPipelineDescriptor& descriptor() const { return m_Descriptor; }

private:
    MTLRenderPipelineDescriptor m_Descriptor;
};

struct MTLStencilDescriptor
{
    uint32_t stencilCompareFunction = 7; // always
    uint32_t stencilFailureOperation = 0, depthFailureOperation = 0, depthStencilPassOperation = 0;
    uint32_t readMask = 0xFFFFFFFF, writeMask = 0xFFFFFFFF;
};

struct MTLDepthStencilDescriptor
{
    uint32_t depthCompareFunction = 7; // always
    bool depthWriteEnabled = false;
    std::shared_ptr<MTLStencilDescriptor> frontFaceStencil;
    std::shared_ptr<MTLStencilDescriptor> backFaceStencil;
    std::string label;
};

class MTLDepthStencilState
{
public:
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& d) : m_Descriptor(d) {}
    const MTLDepthStencilDescriptor& descriptor() const { return m_Descriptor; }

private:
    MTLDepthStencilDescriptor m_Descriptor;
};

class MTLComputePipelineState
{
public:
    explicit MTLComputePipelineState(MTLRef<MTLFunction> function) : m_Function(std::move(function)) {}
    const MTLFunction& function() const { return *m_Function; }
    // The stand-in's fixed limit (the stand-in compiles nothing, so no kernel lowers it).
    size_t maxTotalThreadsPerThreadgroup() const { return 512; }

private:
    MTLRef<MTLFunction> m_Function;
};

struct MTLSamplerDescriptor
{
    uint32_t minFilter = 0, magFilter = 0, mipFilter = 0;
    uint32_t sAddressMode = 0, tAddressMode = 0, rAddressMode = 0;
    size_t maxAnisotropy = 1;
    float lodMinClamp = 0.0f, lodMaxClamp = 3.402823466e+38f;
    uint32_t compareFunction = 0;
    std::string label;
};

class MTLSamplerState
{
public:
    explicit MTLSamplerState(const MTLSamplerDescriptor& d) : m_Descriptor(d) {}
    const MTLSamplerDescriptor& descriptor() const { return m_Descriptor; }

private:
    MTLSamplerDescriptor m_Descriptor;
};

// The checks newRenderPipelineStateWithDescriptor makes; false with the reason in error.
bool MTLValidateRenderPipeline(const MTLRenderPipelineDescriptor& d, uint32_t supportedSampleCounts, MTLError& error);
