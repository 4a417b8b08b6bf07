// Geometry jobs: the shared dynamic chunk (common stride, per-job alignment,
// index ranges, release before the next chunk or draw, refusal of vertices
// without a stride) and jobs writing into mapped device buffers, unmapped when
// their fence ends, with and without job workers.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/DynamicGeometryJobs.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
// Fills geometry through jobs with recognisable values and checks where they land. The dynamic
// tests schedule two small jobs of different strides into one shared chunk and look at its
// offsets, contents and release. The buffer tests map device buffers for each task and count the
// traced unmaps as fences end. Callbacks report through file statics, which the fixture resets
// before each test, and the parameterised tests run both without a job system and with two
// workers.
void FillJob(void* data)
{
    DynamicGeometryJobData* job = static_cast<DynamicGeometryJobData*>(data);
    // The tag travels as an integer inside the userData pointer, so no storage has to outlive the
    // job.
    int tag = int(reinterpret_cast<uintptr_t>(job->userData));
    if (job->vertices)
        std::memset(job->vertices, tag, size_t(job->vertexCount) * job->vertexStride);
    for (uint32_t i = 0; i < job->indexCount; ++i)
        job->indices[i] = uint16_t(i + 100 * tag);
}

int s_Combined = 0;
void CombineJob(void*) { ++s_Combined; }
JobFence s_EndFence;
void EndJob(void* fence) { s_EndFence = *static_cast<JobFence*>(fence); }

// Job 0 needs 3 * 12 = 36 vertex bytes and job 1 needs 2 * 8 = 16. The strides differ on purpose,
// to force a common stride and an aligned second offset.
void TwoJobs(DynamicGeometryJobData (&jobs)[2])
{
    jobs[0] = DynamicGeometryJobData();
    jobs[1] = DynamicGeometryJobData();
    jobs[0].vertexCount = 3;
    jobs[0].vertexStride = 12;
    jobs[0].indexCount = 3;
    jobs[0].userData = reinterpret_cast<void*>(1);
    jobs[1].vertexCount = 2;
    jobs[1].vertexStride = 8;
    jobs[1].indexCount = 6;
    jobs[1].userData = reinterpret_cast<void*>(2);
}

// A buffer job: writes its task word into every mapped byte.
struct ByteJob
{
    // Must stay the first member: a task carries only the address of this record, and WriteBytes
    // casts it back to the whole job.
    GeometryJobOutput output;
    uint8_t value = 0;
};
void WriteBytes(void* data)
{
    ByteJob* job = reinterpret_cast<ByteJob*>(data); // the output record is the job's first member
    if (job->output.vertices)
        std::memset(job->output.vertices, job->value, job->output.vertexBytes);
    // One more than the vertex value, so the two kinds of buffer can be told apart.
    if (job->output.indices)
        std::memset(job->output.indices, job->value + 1, job->output.indexBytes);
}

class GeometryJobsTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (GetParam() > 0)
            CreateJobSystem("Orvix Job System", "Worker Thread", GetParam());
        s_Combined = 0;
        s_EndFence = JobFence();
    }
    void TearDown() override
    {
        // The device goes first, while the job system created in SetUp still exists.
        device.reset();
        if (GetParam() > 0)
            DestroyJobSystem();
    }
    DynamicVBOMemory& VBO() { return static_cast<DynamicVBOMemory&>(device->GetDynamicVBO()); }
    GfxBuffer* MakeBuffer(uint32_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        return device->CreateBuffer(desc, nullptr, 0);
    }
    // Opens a write mapping just to look at the contents. It issues no EndBufferWrite, so the
    // counts of that traced call stay as they were.
    const uint8_t* Bytes(GfxBuffer* buffer) { return static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 0, 0)); }

    std::unique_ptr<GfxDeviceNull> device = std::make_unique<GfxDeviceNull>();
};
} // namespace

TEST(DynamicGeometryJobs, CommonStrideAndAlignedOffsets)
{
    DynamicGeometryJobData jobs[2];
    TwoJobs(jobs);
    DynamicGeometryLayout layout;
    uint32_t offsets[2];
    ASSERT_TRUE(LayoutDynamicGeometryJobs(jobs, 2, layout, offsets));
    // 24 is the smallest multiple of both 12 and 8. Job 1's offset has to suit only its own stride
    // of 8, not the common one.
    EXPECT_EQ(24u, layout.stride);
    EXPECT_EQ(0u, offsets[0]);
    EXPECT_EQ(40u, offsets[1]); // 36 rounded up to a multiple of 8
    EXPECT_EQ(3u, layout.vertexCount); // 56 bytes in 24-byte vertices
    EXPECT_EQ(9u, layout.indexCount);
}

TEST_P(GeometryJobsTest, DynamicJobsShareOneChunkReleasedBeforeTheDraw)
{
    DynamicGeometryJobData jobs[2];
    TwoJobs(jobs);
    DynamicVBOChunkHandle chunk;
    device->ScheduleDynamicGeometryJobs(&FillJob, &CombineJob, &EndJob, jobs, 2, kPrimitiveTriangles, chunk);
    EXPECT_EQ(chunk.vertices + 40, jobs[1].vertices);
    // Counted in 16-bit indices, not bytes: job 0 owns the first three.
    EXPECT_EQ(chunk.indices + 3, jobs[1].indices);
    EXPECT_EQ(1u, VBO().GetOpenChunkCount());
    // Drawing waits for the jobs and releases the chunk with the totals.
    VBO().DrawChunk(chunk, 1, nullptr);
    EXPECT_EQ(0u, VBO().GetOpenChunkCount());
    // The combine job runs once for the whole batch, not once per job.
    EXPECT_EQ(1, s_Combined);
    ASSERT_EQ(1u, VBO().GetDrawnChunks().size());
    const DynamicVBODrawnChunk& drawn = VBO().GetDrawnChunks()[0];
    EXPECT_EQ(24u, drawn.stride);
    EXPECT_EQ(3u, drawn.vertexCount);
    EXPECT_EQ(9u, drawn.indexCount);
    // Byte 35 is the last of job 0 and byte 40 the first of job 1; the four between are padding
    // and are not checked. Index 4 is job 1's second, 1 + 100 * 2 = 201.
    EXPECT_EQ(1, drawn.vertices[35]);
    EXPECT_EQ(2, drawn.vertices[40]);
    EXPECT_EQ(201, drawn.indices[4]);
}

TEST_P(GeometryJobsTest, TheNextChunkOrTheFrameEndReleasesTheSharedChunk)
{
    DynamicGeometryJobData jobs[2];
    TwoJobs(jobs);
    DynamicVBOChunkHandle chunk, other;
    device->ScheduleDynamicGeometryJobs(&FillJob, nullptr, nullptr, jobs, 2, kPrimitiveTriangles, chunk);
    ASSERT_TRUE(VBO().GetChunk(4, 1, 0, kPrimitiveTriangles, other));
    EXPECT_EQ(1u, VBO().GetOpenChunkCount()); // only the new one
    // Closes the other chunk, so the second half starts with none open and the final zero speaks
    // for the shared chunk alone.
    VBO().ReleaseChunk(other, 1, 0);

    device->ScheduleDynamicGeometryJobs(&FillJob, nullptr, nullptr, jobs, 2, kPrimitiveTriangles, chunk);
    device->EndGeometryJobFrame();
    EXPECT_EQ(0u, VBO().GetOpenChunkCount());
}

TEST_P(GeometryJobsTest, VerticesWithoutStrideAreRefused)
{
    GfxLogCapture log;
    DynamicGeometryJobData jobs[2];
    TwoJobs(jobs);
    // One bad job is enough: the whole batch is refused and no chunk is left open.
    jobs[1].vertexStride = 0;
    DynamicVBOChunkHandle chunk;
    device->ScheduleDynamicGeometryJobs(&FillJob, nullptr, nullptr, jobs, 2, kPrimitiveTriangles, chunk);
    EXPECT_TRUE(log.Contains("stride 0"));
    EXPECT_EQ(0u, VBO().GetOpenChunkCount());
    // Index-only jobs need no stride.
    jobs[0].vertexCount = 0;
    jobs[1].vertexCount = 0;
    device->ScheduleDynamicGeometryJobs(&FillJob, nullptr, nullptr, jobs, 2, kPrimitiveTriangles, chunk);
    // With no vertices in the batch the pointer is null, which FillJob tests before writing.
    EXPECT_EQ(nullptr, jobs[0].vertices);
    EXPECT_NE(nullptr, jobs[1].indices);
    device->EndGeometryJobFrame();
}

TEST_P(GeometryJobsTest, BufferJobsAreUnmappedWhenTheirFenceEnds)
{
    GfxBuffer* vertices = MakeBuffer(64);
    GfxBuffer* indices = MakeBuffer(32);
    ByteJob jobs[2];
    GeometryJobTask tasks[2];
    for (int i = 0; i < 2; ++i)
    {
        jobs[i].value = uint8_t(10 * (i + 1));
        tasks[i].fence = device->AllocateGeometryJobFence();
        tasks[i].output = &jobs[i].output;
        tasks[i].vertexBuffer = vertices;
        tasks[i].vertexOffset = 16 * i;
        tasks[i].vertexBytes = 16;
    }
    // Only task 1 has indices, so the two tasks make three mappings in all: two for task 1 and one
    // for task 0.
    tasks[1].indexBuffer = indices;
    tasks[1].indexOffset = 4;
    tasks[1].indexBytes = 8;
    device->SetTraceEnabled(true);
    device->ScheduleGeometryJobs(&WriteBytes, tasks, 2);
    // Read before any fence is ended: the output records are already filled when scheduling
    // returns.
    EXPECT_EQ(16u, jobs[1].output.vertexBytes);
    EXPECT_EQ(8u, jobs[1].output.indexBytes);
    EXPECT_EQ(nullptr, jobs[0].output.indices);

    device->EndGeometryJob(tasks[1].fence);
    EXPECT_EQ(2u, device->CountTraced("EndBufferWrite"));
    // Task 1 writes 20 from vertex byte 16 and 21 from index byte 4, the offsets given in its
    // task.
    EXPECT_EQ(20, Bytes(vertices)[16]);
    EXPECT_EQ(21, Bytes(indices)[4]);
    // An ended handle is stale: nothing more is unmapped.
    device->EndGeometryJob(tasks[1].fence);
    EXPECT_EQ(2u, device->CountTraced("EndBufferWrite"));

    // The frame end finishes the rest; afterwards every handle is stale.
    device->EndGeometryJobFrame();
    // Task 0 adds its single vertex mapping to the two already counted.
    EXPECT_EQ(3u, device->CountTraced("EndBufferWrite"));
    EXPECT_EQ(10, Bytes(vertices)[0]);
    device->EndGeometryJob(tasks[0].fence);
    EXPECT_EQ(3u, device->CountTraced("EndBufferWrite"));
    device->DeleteBuffer(vertices);
    device->DeleteBuffer(indices);
}

TEST_P(GeometryJobsTest, AMapRefusedByTheDeviceGivesNullAndIsNotUnmapped)
{
    GfxLogCapture log;
    GfxBuffer* vertices = MakeBuffer(8);
    ByteJob job;
    GeometryJobTask task;
    task.fence = device->AllocateGeometryJobFence();
    task.output = &job.output;
    task.vertexBuffer = vertices;
    task.vertexBytes = 16; // larger than the buffer
    device->SetTraceEnabled(true);
    device->ScheduleGeometryJobs(&WriteBytes, &task, 1);
    // WriteBytes still gets this record and skips the null pointer, and ending the fence has no
    // mapping to close.
    EXPECT_EQ(nullptr, job.output.vertices);
    device->EndGeometryJob(task.fence);
    EXPECT_EQ(0u, device->CountTraced("EndBufferWrite"));
    device->DeleteBuffer(vertices);
}

// The value is the worker count; with 0 the fixture creates no job system.
INSTANTIATE_TEST_SUITE_P(Workers, GeometryJobsTest, ::testing::Values(0, 2));
