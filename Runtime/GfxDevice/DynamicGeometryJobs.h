#pragma once
// Geometry jobs that fill one shared dynamic-VBO chunk: every job gets its own
// vertex range, aligned to its own stride inside a chunk whose stride is the
// least common multiple of all of them, and its own index range. The device
// schedules them (GfxDevice::ScheduleDynamicGeometryJobs).
#include <cstdint>

struct DynamicGeometryJobData
{
    void* vertices = nullptr; // outputs
    uint16_t* indices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t vertexStride = 0;
    void* userData = nullptr;
};

struct DynamicGeometryLayout
{
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

// False (with an error) when a job writing vertices has stride 0.
// vertexOffsets receives each job's byte offset in the chunk.
bool LayoutDynamicGeometryJobs(const DynamicGeometryJobData* jobs, int count, DynamicGeometryLayout& layout,
                               uint32_t* vertexOffsets);
