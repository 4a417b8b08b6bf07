// The mid-pass clear: the clear program's Metal source as the shader compiler emitted it,
// its two programs and layouts, and the clear drawn through the device's own draw path.
#include "Runtime/GfxDevice/metal/MetalClearShader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ImmediateClearQuad.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantAllocator.h"

const char kMetalClearShaderSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct Globals_Type\n"
    "{\n"
    "    float4 hlslcc_mtx4x4orvix_ObjectToWorld[4];\n"
    "    float4 hlslcc_mtx4x4orvix_MatrixVP[4];\n"
    "};\n"
    "struct Mtl_VertexIn\n"
    "{\n"
    "    float4 POSITION0 [[ attribute(0) ]] ;\n"
    "    half4 COLOR0 [[ attribute(1) ]] ;\n"
    "};\n"
    "struct Mtl_VertexOut\n"
    "{\n"
    "    float4 mtl_Position [[ position ]];\n"
    "    half4 COLOR0 [[ user(COLOR0) ]];\n"
    "};\n"
    "vertex Mtl_VertexOut mtlClearVertexShader(\n"
    "    constant Globals_Type& Globals [[ buffer(0) ]],\n"
    "    Mtl_VertexIn input [[ stage_in ]])\n"
    "{\n"
    "    Mtl_VertexOut output;\n"
    "    float4 u_xlat0;\n"
    "    float4 u_xlat1;\n"
    "    u_xlat0 = input.POSITION0.yyyy * Globals.hlslcc_mtx4x4orvix_ObjectToWorld[1];\n"
    "    u_xlat0 = Globals.hlslcc_mtx4x4orvix_ObjectToWorld[0] * input.POSITION0.xxxx + u_xlat0;\n"
    "    u_xlat0 = Globals.hlslcc_mtx4x4orvix_ObjectToWorld[2] * input.POSITION0.zzzz + u_xlat0;\n"
    "    u_xlat0 = u_xlat0 + Globals.hlslcc_mtx4x4orvix_ObjectToWorld[3];\n"
    "    u_xlat1 = u_xlat0.yyyy * Globals.hlslcc_mtx4x4orvix_MatrixVP[1];\n"
    "    u_xlat1 = Globals.hlslcc_mtx4x4orvix_MatrixVP[0] * u_xlat0.xxxx + u_xlat1;\n"
    "    u_xlat1 = Globals.hlslcc_mtx4x4orvix_MatrixVP[2] * u_xlat0.zzzz + u_xlat1;\n"
    "    output.mtl_Position = Globals.hlslcc_mtx4x4orvix_MatrixVP[3] * u_xlat0.wwww + u_xlat1;\n"
    "    output.COLOR0 = input.COLOR0;\n"
    "    return output;\n"
    "}\n"
    "struct Mtl_FragmentIn\n"
    "{\n"
    "    half4 COLOR0 [[ user(COLOR0) ]] ;\n"
    "};\n"
    "struct Mtl_FragmentOut\n"
    "{\n"
    "    half4 SV_Target0 [[ color(0) ]];\n"
    "};\n"
    "fragment Mtl_FragmentOut mtlClearFragmentShader(\n"
    "    Mtl_FragmentIn input [[ stage_in ]])\n"
    "{\n"
    "    Mtl_FragmentOut output;\n"
    "    output.SV_Target0 = input.COLOR0;\n"
    "    return output;\n"
    "}\n";
const size_t kMetalClearShaderSourceLength = sizeof(kMetalClearShaderSource) - 1;

namespace
{
// The clear's "Globals" buffer and its view-projection value are not shader properties: no
// property sheet holds them (the matrices are the device's built-ins, written at the draw),
// and these IDs stay clear of the -1 that unset built-in buffer names use.
const int kMetalClearGlobalsNameID = -2;
const int kMetalClearObjectToWorldNameID = -3;
const int kMetalClearMatrixVPNameID = -4;
const int kMetalClearGlobalsSize = 128;

// Engine state values used here: compare function always, stencil operation zero.
const uint8_t kMetalClearCompareAlways = 8;
const uint8_t kMetalClearStencilZero = 1;

const DeviceBlendState* MetalClearBlendState(GfxDevice& device, uint32_t clearFlags)
{
    // Every target written unblended (one, zero, add); the first one only for a colour clear.
    GfxBlendState blend;
    blend.separateMRTBlend = 1;
    for (uint8_t* target : blend.renderTargetBlend)
    {
        const uint8_t entry[8] = {15, 1, 0, 1, 0, 0, 0, 0};
        std::memcpy(target, entry, sizeof(entry));
    }
    blend.renderTargetBlend[0][0] = (clearFlags & kGfxClearColor) ? 15 : 0;
    return device.CreateBlendState(blend);
}

const DeviceStencilState* MetalClearStencilState(GfxDevice& device, uint32_t clearFlags)
{
    const bool stencil = (clearFlags & kGfxClearStencil) != 0;
    GfxStencilState state;
    state.stencilEnable = stencil ? 1 : 0;
    state.readMask = state.writeMask = 0xFF;
    const uint8_t face[4] = {kMetalClearCompareAlways, uint8_t(stencil ? kMetalClearStencilZero : 0), 0, 0};
    std::memcpy(state.front, face, sizeof(face));
    std::memcpy(state.back, face, sizeof(face));
    return device.CreateStencilState(state);
}
} // namespace

MetalClearShader::MetalClearShader() = default;
MetalClearShader::~MetalClearShader() = default;

void MetalClearShaderDeleter::operator()(MetalClearShader* shader) const
{
    delete shader;
}

bool MetalClearShader::Init(MTLDevice& device)
{
    if (m_VertexProgram)
        return m_VertexProgram->IsSupported() && m_FragmentProgram->IsSupported();
    const std::string source(kMetalClearShaderSource, kMetalClearShaderSourceLength);
    m_VertexProgram = std::make_unique<GpuProgramMetal>(device, kShaderVertex, source, kMetalClearVertexEntry,
                                                        kMetalClearShaderLabel);
    m_FragmentProgram = std::make_unique<GpuProgramMetal>(device, kShaderFragment, source, kMetalClearFragmentEntry,
                                                          kMetalClearShaderLabel);
    // Position feeds attribute 0 and colour attribute 1; the vertex streams follow "Globals" at buffer 0.
    m_VertexProgram->m_ChannelAttributes[0] = 0;
    m_VertexProgram->m_ChannelAttributes[2] = 1;
    m_VertexProgram->m_ConstantBufferCount = 1;

    m_VertexLayout = std::make_unique<GpuProgramParameters>();
    const int globals = m_VertexLayout->AddConstantBuffer(kMetalClearGlobalsNameID, 0, 0);
    m_VertexLayout->SetConstantBufferSize(globals, kMetalClearGlobalsSize);
    m_VertexLayout->AddValueParam("orvix_ObjectToWorld", kMetalClearObjectToWorldNameID, 0, 0, 4, 4, 1, globals);
    m_VertexLayout->AddValueParam("orvix_MatrixVP", kMetalClearMatrixVPNameID, 64, 0, 4, 4, 1, globals);
    m_VertexLayout->FinishLayout();
    m_FragmentLayout = std::make_unique<GpuProgramParameters>();
    m_FragmentLayout->FinishLayout();
    return m_VertexProgram->IsSupported() && m_FragmentProgram->IsSupported();
}

void MetalClearShader::Clear(GfxDeviceMetal& device, uint32_t clearFlags, const ColorRGBA& color)
{
    if (!Init(device.GetMTLDevice()))
        return;

    // The caller's states, programs and constant block, as they are now.
    const DeviceBlendState* blend = device.m_BlendState;
    const DeviceDepthState* depth = device.m_DepthState;
    const DeviceStencilState* stencil = device.m_StencilState;
    const int stencilRef = device.m_CurrentStencilRef;
    const DeviceRasterState* raster = device.m_RasterState;
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* layouts[kShaderStageCount] = {};
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        programs[stage] = device.m_Programs[stage];
        layouts[stage] = device.m_Layouts[stage];
    }
    ComputeBufferID programBuffers[2][kMTLMaxBufferBindings];
    std::memcpy(programBuffers, device.m_ProgramBuffers, sizeof(programBuffers));
    const bool blockSuspended = device.m_GraphicsBlockSuspended;
    std::vector<uint8_t> block;
    MetalConstantAllocator& constants = device.GetConstantAllocator();
    if (blockSuspended)
        block = device.m_SuspendedGraphicsBlock;
    else if (constants.EnsureStorage())
        block.assign(constants.BlockAddress(), constants.BlockAddress() + constants.GetBlockSize());

    // The clear programs with their prepared values (the buffer may grow while it is filled:
    // the positions become pointers afterwards).
    dynamic_array<uint8_t> prepared;
    m_VertexLayout->PrepareValues(nullptr, nullptr, prepared);
    const size_t fragmentValues = prepared.size();
    m_FragmentLayout->PrepareValues(nullptr, nullptr, prepared);
    GpuProgram* clearPrograms[kShaderStageCount] = {};
    const GpuProgramParameters* clearLayouts[kShaderStageCount] = {};
    const uint8_t* clearValues[kShaderStageCount] = {};
    clearPrograms[kShaderVertex] = m_VertexProgram.get();
    clearPrograms[kShaderFragment] = m_FragmentProgram.get();
    clearLayouts[kShaderVertex] = m_VertexLayout.get();
    clearLayouts[kShaderFragment] = m_FragmentLayout.get();
    clearValues[kShaderVertex] = prepared.data();
    clearValues[kShaderFragment] = prepared.data() + fragmentValues;
    device.SetShadersThreadable(clearPrograms, clearLayouts, clearValues);

    // Depth always passes and is written only for a depth clear; stencil is zeroed only for a stencil clear.
    device.SetBlendState(MetalClearBlendState(device, clearFlags));
    GfxDepthState depthState;
    depthState.depthWrite = (clearFlags & kGfxClearDepth) ? 1 : 0;
    depthState.depthFunc = kMetalClearCompareAlways;
    device.SetDepthState(device.CreateDepthState(depthState));
    device.SetStencilState(MetalClearStencilState(device, clearFlags), 0);
    GfxRasterState rasterState;
    rasterState.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(rasterState));

    // A clear covers the targets however the caller's scene is drawn.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    {
        SavedDeviceMatrices saved(device);
        SetupOrthoProjection(device, -1.0f, 100.0f);
        DrawImmediateClearQuad(device, color, kMetalClearChannelMask);
    }
    device.SetWireframe(wireframe);

    // The caller's programs over a block holding what theirs held (same layouts, same places).
    device.SetShadersThreadable(programs, layouts, nullptr);
    std::memcpy(device.m_ProgramBuffers, programBuffers, sizeof(programBuffers));
    if (blockSuspended)
    {
        device.m_SuspendedGraphicsBlock = std::move(block);
        device.m_GraphicsBlockSuspended = true;
    }
    else if (!block.empty() && constants.EnsureStorage())
        std::memcpy(constants.BlockAddress(), block.data(), std::min<size_t>(block.size(), constants.GetBlockSize()));
    device.SetBlendState(blend);
    device.SetDepthState(depth);
    device.SetStencilState(stencil, stencilRef);
    device.SetRasterState(raster);
}
