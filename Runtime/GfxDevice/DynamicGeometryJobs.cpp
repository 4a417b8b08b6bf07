// Laying out and scheduling jobs that fill a shared dynamic-VBO chunk.
#include "Runtime/GfxDevice/DynamicGeometryJobs.h"

#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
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

namespace
{
struct JobGroupData
{
    DynamicGeometryJobFunc* func;
    DynamicGeometryJobData* jobs;
};

void RunOne(void* userData, unsigned index)
{
    JobGroupData& group = *static_cast<JobGroupData*>(userData);
    group.func(&group.jobs[index]);
}
} // namespace

bool ScheduleDynamicGeometryJobs(DynamicVBO& vbo, DynamicGeometryJobFunc* func, DynamicGeometryJobData* jobs,
                                 int count, GfxPrimitiveType topology, DynamicVBOChunkHandle& chunk)
{
    chunk = DynamicVBOChunkHandle{};
    std::vector<uint32_t> offsets(size_t(count > 0 ? count : 0));
    DynamicGeometryLayout layout;
    if (count <= 0 || !LayoutDynamicGeometryJobs(jobs, count, layout, offsets.data()))
        return false;
    if ((layout.vertexCount == 0 && layout.indexCount == 0) ||
        !vbo.GetChunk(layout.stride, layout.vertexCount, layout.indexCount, topology, chunk))
        return false;
    uint32_t indexStart = 0;
    for (int i = 0; i < count; ++i)
    {
        jobs[i].vertices = jobs[i].vertexCount ? chunk.vertices + offsets[i] : nullptr;
        jobs[i].indices = jobs[i].indexCount ? chunk.indices + indexStart : nullptr;
        indexStart += jobs[i].indexCount;
    }
    JobGroupData group = {func, jobs};
    if (IsJobSystemCreated())
    {
        JobFence fence;
        ScheduleJobForEach(fence, &RunOne, &group, count);
        WaitForJobFence(fence);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            RunOne(&group, unsigned(i));
    }
    return true;
}
