// Jobs sharing one dynamic-VBO chunk: the common stride, per-job alignment,
// index ranges, and the refusal of vertices without a stride.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/DynamicGeometryJobs.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
void FillJob(DynamicGeometryJobData* job)
{
    int tag = int(reinterpret_cast<uintptr_t>(job->userData));
    if (job->vertices)
        std::memset(job->vertices, tag, size_t(job->vertexCount) * job->vertexStride);
    for (uint32_t i = 0; i < job->indexCount; ++i)
        job->indices[i] = uint16_t(i + 100 * tag);
}
} // namespace

TEST(DynamicGeometryJobs, CommonStrideAndAlignedOffsets)
{
    DynamicGeometryJobData jobs[2];
    jobs[0].vertexCount = 3;
    jobs[0].vertexStride = 12;
    jobs[0].indexCount = 3;
    jobs[0].userData = reinterpret_cast<void*>(1);
    jobs[1].vertexCount = 2;
    jobs[1].vertexStride = 8;
    jobs[1].indexCount = 6;
    jobs[1].userData = reinterpret_cast<void*>(2);
    DynamicGeometryLayout layout;
    uint32_t offsets[2];
    ASSERT_TRUE(LayoutDynamicGeometryJobs(jobs, 2, layout, offsets));
    EXPECT_EQ(24u, layout.stride);
    EXPECT_EQ(0u, offsets[0]);
    EXPECT_EQ(40u, offsets[1]); // 36 rounded up to a multiple of 8
    EXPECT_EQ(3u, layout.vertexCount); // 56 bytes in 24-byte vertices
    EXPECT_EQ(9u, layout.indexCount);

    DynamicVBOMemory vbo;
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(ScheduleDynamicGeometryJobs(vbo, &FillJob, jobs, 2, kPrimitiveTriangles, chunk));
    EXPECT_EQ(chunk.vertices + 40, jobs[1].vertices);
    EXPECT_EQ(chunk.indices + 3, jobs[1].indices);
    EXPECT_EQ(2, chunk.vertices[40]);
    EXPECT_EQ(1, chunk.vertices[35]);
    EXPECT_EQ(201, chunk.indices[4]);
    vbo.ReleaseChunk(chunk, layout.vertexCount, layout.indexCount);
}

TEST(DynamicGeometryJobs, VerticesWithoutStrideAreRefused)
{
    GfxLogCapture log;
    DynamicGeometryJobData jobs[2];
    jobs[0].vertexCount = 3;
    jobs[0].vertexStride = 12;
    jobs[1].vertexCount = 2;
    jobs[1].vertexStride = 0;
    DynamicVBOMemory vbo;
    DynamicVBOChunkHandle chunk;
    EXPECT_FALSE(ScheduleDynamicGeometryJobs(vbo, &FillJob, jobs, 2, kPrimitiveTriangles, chunk));
    EXPECT_TRUE(log.Contains("stride 0"));
    EXPECT_EQ(0u, vbo.GetOpenChunkCount());
    // Index-only jobs need no stride.
    jobs[0].vertexCount = 0;
    jobs[1].vertexCount = 0;
    jobs[0].indexCount = 3;
    EXPECT_TRUE(ScheduleDynamicGeometryJobs(vbo, &FillJob, jobs, 2, kPrimitiveTriangles, chunk));
    EXPECT_EQ(nullptr, jobs[0].vertices);
}
