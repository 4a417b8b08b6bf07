#pragma once
// Main-thread stand-ins for backend objects of the threaded device: the client
// hands them out at once and names them in commands; the worker makes the
// backend object and stores it in the proxy.
#include <cstdint>

#include "Runtime/GfxDevice/GPUSkinPoseBuffer.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc) {}
    GfxBuffer* backend = nullptr; // written by the worker's CreateBuffer
};

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    explicit ThreadedVertexDeclaration(const VertexChannelsLayout& channels) : layout(channels) {}
    VertexDeclaration* backend = nullptr; // resolved by the first command that needs it
    VertexChannelsLayout layout;
};

// A distinct state description and the backend object made from it.
template <typename Base> struct ClientStateRecord : Base
{
    const Base* backend = nullptr;
};
typedef ClientStateRecord<DeviceBlendState> ClientBlendState;
typedef ClientStateRecord<DeviceDepthState> ClientDepthState;
typedef ClientStateRecord<DeviceStencilState> ClientStencilState;
typedef ClientStateRecord<DeviceRasterState> ClientRasterState;

// The client's render surface: the description, then the backend surface.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* backend;
    int32_t tracking; // 0 nothing, 1 cleared, 2 drawn to, 3 switched away from
};
static_assert(sizeof(ClientRenderSurface) == 48, "client surface records are 48 bytes");

// A constant buffer of a compute program: the backend buffer and the size it was made with.
struct ThreadedConstantBuffer
{
    ConstantBufferHandle backend;
    uint32_t size = 0;
    uint32_t padding = 0;
};
static_assert(sizeof(ThreadedConstantBuffer) == 16, "constant-buffer handles are 16 bytes");

// A compute program: the backend's handle, filled by the worker.
struct ThreadedComputeProgram
{
    ComputeProgramHandle backend;
};
static_assert(sizeof(ThreadedComputeProgram) == 8, "compute handles are 8 bytes");

// A skin pose buffer: the bone count of its last update, then the backend's buffer.
class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    uint32_t count = 0;
    GPUSkinPoseBuffer* backend = nullptr; // written by the worker's CreateGPUSkinPoseBuffer
};
