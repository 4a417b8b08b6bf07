// Laying out and scheduling jobs that fill a shared dynamic-VBO chunk.
#include "Runtime/GfxDevice/DynamicGeometryJobs.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"

bool LayoutDynamicGeometryJobs(const DynamicGeometryJobData* jobs, int count, DynamicGeometryLayout& layout,
                               uint32_t* vertexOffsets)
{
    layout = DynamicGeometryLayout{};
    uint32_t common = 1;
    for (int i = 0; i < count; ++i)
    {
        if (jobs[i].vertexCount == 0)
            continue;
        // The common stride and every offset are divided by the job's stride.
        if (jobs[i].vertexStride == 0)
        {
            ErrorString("Dynamic geometry job writes vertices with stride 0");
            return false;
        }
        common = LeastCommonMultiple(common, jobs[i].vertexStride);
    }
    int64_t offset = -1;
    for (int i = 0; i < count; ++i)
    {
        const DynamicGeometryJobData& job = jobs[i];
        uint32_t stride = job.vertexStride ? job.vertexStride : 1;
        // The first vertex of each job lies on a multiple of its own stride.
        int64_t start = (offset + stride) / stride * stride;
        if (vertexOffsets)
            vertexOffsets[i] = uint32_t(start);
        if (job.vertexCount)
            offset = start + int64_t(job.vertexCount) * stride - 1;
        layout.indexCount += job.indexCount;
    }
    layout.stride = common;
    layout.vertexCount = uint32_t((offset + common) / common);
    return true;
}
