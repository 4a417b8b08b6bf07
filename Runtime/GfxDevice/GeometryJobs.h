#pragma once
// What callers hand the device's geometry jobs: tasks writing into mapped
// ranges of device buffers, each named by a fence handle from the device's pool.
#include <cstdint>

class GfxBuffer;

// Filled by the device before the job runs; null pointers where nothing was mapped.
struct GeometryJobOutput
{
    void* vertices = nullptr;
    void* indices = nullptr;
    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;
};

struct GeometryJobTask
{
    uint32_t fence = 0; // from GfxDevice::AllocateGeometryJobFence
    uint32_t word = 0;
    GeometryJobOutput* output = nullptr; // handed to the job
    GfxBuffer* vertexBuffer = nullptr;
    uint32_t vertexOffset = 0;
    uint32_t vertexBytes = 0;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t indexOffset = 0;
    uint32_t indexBytes = 0;
};
