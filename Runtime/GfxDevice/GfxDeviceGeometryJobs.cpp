// Geometry jobs of the base device: jobs writing into mapped ranges of device
// buffers, unmapped when their fence handle ends, and jobs sharing one
// dynamic-VBO chunk, released before the next chunk is taken or drawn.
#include <vector>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/IndexPool.h"
#include "Runtime/GfxDevice/DynamicGeometryJobs.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"

// Runs caller-supplied jobs that write vertices and indices straight into device memory, and
// remembers what has to be waited for and unmapped afterwards. ScheduleGeometryJobs maps the
// ranges and records them in the slot picked by the task's fence; EndGeometryJob, or
// EndGeometryJobFrame for all slots, waits and then unmaps. ScheduleDynamicGeometryJobs instead
// splits one dynamic-VBO chunk among its jobs and leaves it open until EndDynamicGeometryChunk.
// The record these methods share is created on first use.
struct GfxGeometryJobState
{
    struct Slot
    {
        GfxBuffer* vertexBuffer = nullptr;
        GfxBuffer* indexBuffer = nullptr;
        uint32_t vertexBytes = 0;
        uint32_t indexBytes = 0;
        JobFence fence;
    };
    struct SharedChunk
    {
        DynamicVBOChunkHandle handle;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        JobFence fence;
    };

    GfxGeometryJobState() : fences(kMemGfxDevice) { slots.reserve(128); }

    std::vector<Slot> slots;
    SharedChunk chunk;
    // Begins minus ends is 1 while a chunk is open and 0 otherwise, because scheduling ends the
    // previous chunk before it opens another.
    uint32_t chunkBegins = 0;
    uint32_t chunkEnds = 0;
    IndexPool fences;
};

namespace
{
// Lives until the group's combine step, which runs after every job of the group.
struct DynamicJobGroup
{
    GeometryJobFunc* func;
    GeometryJobFunc* combine;
    // Points at the caller's array, not at a copy, so that array has to live until the combine
    // step has run.
    DynamicGeometryJobData* jobs;
};

void RunDynamicJob(void* userData, unsigned index)
{
    DynamicJobGroup& group = *static_cast<DynamicJobGroup*>(userData);
    group.func(&group.jobs[index]);
}

void CombineDynamicJobs(void* userData)
{
    DynamicJobGroup* group = static_cast<DynamicJobGroup*>(userData);
    // The group is freed here even without a combine function, since no later step knows of it.
    if (group->combine)
        group->combine(group->jobs);
    EngineDelete(group, kMemTempJobAlloc);
}
} // namespace

GfxGeometryJobState& GfxDevice::GetGeometryJobState()
{
    if (!m_GeometryJobs)
        m_GeometryJobs = EngineNew<GfxGeometryJobState>(kMemGfxDevice);
    return *m_GeometryJobs;
}

// Frees the record without waiting or unmapping, so open jobs and an open chunk have to be ended
// first.
void GfxDevice::DestroyGeometryJobState()
{
    if (m_GeometryJobs)
        EngineDelete(m_GeometryJobs, kMemGfxDevice);
    m_GeometryJobs = nullptr;
}

uint32_t GfxDevice::AllocateGeometryJobFence() { return GetGeometryJobState().fences.Allocate(); }

// The tasks array is read only during the call, but each task.output is handed to its job and must
// stay alive until that job has finished. A rejected task is logged and skipped; the others still
// run.
void GfxDevice::ScheduleGeometryJobs(GeometryJobFunc* func, const GeometryJobTask* tasks, int count)
{
    GfxGeometryJobState& state = GetGeometryJobState();
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobTask& task = tasks[i];
        const uint32_t index = task.fence & IndexPool::kIndexMask;
        if (!state.fences.IsValid(task.fence) || !task.output)
        {
            ErrorString("ScheduleGeometryJobs: a task without a current fence or an output record");
            continue;
        }
        // The slot reference is taken after this resize, which may move the vector's storage.
        // Running jobs are not affected, as they hold task.output and not the slot.
        if (state.slots.size() <= index)
            state.slots.resize(size_t(index) + 1);
        GfxGeometryJobState::Slot& slot = state.slots[index];
        GeometryJobOutput& output = *task.output;
        output = GeometryJobOutput();
        // A range the device refuses to map stays null and is never unmapped.
        auto map = [this](GfxBuffer* buffer, uint32_t offset, uint32_t bytes, void*& out, uint32_t& outBytes,
                          GfxBuffer*& slotBuffer, uint32_t& slotBytes) {
            out = buffer ? BeginBufferWrite(buffer, offset, bytes) : nullptr;
            if (!out)
                return;
            slotBuffer = buffer;
            slotBytes = outBytes = bytes;
        };
        map(task.vertexBuffer, task.vertexOffset, task.vertexBytes, output.vertices, output.vertexBytes,
            slot.vertexBuffer, slot.vertexBytes);
        map(task.indexBuffer, task.indexOffset, task.indexBytes, output.indices, output.indexBytes,
            slot.indexBuffer, slot.indexBytes);
        // Scheduled even if a mapping was refused, so func has to accept null pointers.
        ScheduleJob(slot.fence, func, task.output);
    }
}

void GfxDevice::FinishGeometryJobSlot(uint32_t index)
{
    GfxGeometryJobState& state = GetGeometryJobState();
    if (index >= state.slots.size())
        return;
    GfxGeometryJobState::Slot& slot = state.slots[index];
    // The wait comes before the unmapping, because the job may still be writing into the mapped
    // range.
    WaitForJobFence(slot.fence);
    if (slot.vertexBuffer)
        EndBufferWrite(slot.vertexBuffer, slot.vertexBytes);
    if (slot.indexBuffer)
        EndBufferWrite(slot.indexBuffer, slot.indexBytes);
    // Clearing the slot makes a second finish, such as the one at frame end, unmap nothing.
    slot = GfxGeometryJobState::Slot();
}

void GfxDevice::EndGeometryJob(uint32_t fence)
{
    GfxGeometryJobState& state = GetGeometryJobState();
    if (!state.fences.IsValid(fence))
        return;
    // The slot index is computed from the handle itself, so the slot can still be found after the
    // release.
    state.fences.Release(fence);
    FinishGeometryJobSlot(fence & IndexPool::kIndexMask);
}

void GfxDevice::EndGeometryJobFrame()
{
    // Tested directly rather than through GetGeometryJobState, which would create the record for a
    // device that ran no jobs.
    if (!m_GeometryJobs)
        return;
    for (uint32_t i = 0; i < m_GeometryJobs->slots.size(); ++i)
        FinishGeometryJobSlot(i);
    EndDynamicGeometryChunk();
    m_GeometryJobs->fences.ReleaseAll();
}

void GfxDevice::EndDynamicGeometryChunk()
{
    if (!m_GeometryJobs || m_GeometryJobs->chunkBegins == m_GeometryJobs->chunkEnds)
        return;
    GfxGeometryJobState::SharedChunk& chunk = m_GeometryJobs->chunk;
    WaitForJobFence(chunk.fence);
    // Advanced first: releasing asks the VBO, which would end the chunk again.
    ++m_GeometryJobs->chunkEnds;
    // The chunk came from the device's VBO, so it exists unless it was deleted since.
    if (m_DynamicVBO && m_DynamicVBO->IsHandleValid(chunk.handle))
        m_DynamicVBO->ReleaseChunk(chunk.handle, chunk.vertexCount, chunk.indexCount);
    chunk = GfxGeometryJobState::SharedChunk();
}

// Lays the jobs out in a single chunk, runs them as one group and returns the handle through
// chunk. The jobs array must outlive the group. The previous chunk is ended even if the arguments
// are then rejected.
void GfxDevice::ScheduleDynamicGeometryJobs(GeometryJobFunc* func, GeometryJobFunc* combineFunc,
                                            GeometryJobFunc* endFunc, DynamicGeometryJobData* jobs, int count,
                                            GfxPrimitiveType topology, DynamicVBOChunkHandle& chunk)
{
    EndDynamicGeometryChunk();
    if (count <= 0 || !jobs || !func)
        return;
    std::vector<uint32_t> offsets(static_cast<size_t>(count));
    DynamicGeometryLayout layout;
    if (!LayoutDynamicGeometryJobs(jobs, count, layout, offsets.data()))
        return;
    bool hasMemory = false;
    if (layout.vertexCount != 0 || layout.indexCount != 0)
        hasMemory = GetDynamicVBO().GetChunk(layout.stride, layout.vertexCount, layout.indexCount, topology, chunk);
    uint32_t indexStart = 0;
    for (int i = 0; i < count; ++i)
    {
        jobs[i].vertices = hasMemory && jobs[i].vertexCount && chunk.vertices ? chunk.vertices + offsets[i] : nullptr;
        // Vertex offsets are in bytes, while indexStart counts indices. Index counts of 6, 0 and
        // 12 give start 0, a null pointer and start 6. Without chunk memory every pointer is null,
        // yet the jobs still run.
        jobs[i].indices = hasMemory && jobs[i].indexCount && chunk.indices ? chunk.indices + indexStart : nullptr;
        indexStart += jobs[i].indexCount;
    }
    DynamicJobGroup* group = EngineNew<DynamicJobGroup>(kMemTempJobAlloc);
    *group = DynamicJobGroup{func, combineFunc, jobs};
    JobFence fence;
    ScheduleJobForEach(fence, &RunDynamicJob, group, count, &CombineDynamicJobs);
    if (hasMemory)
    {
        GfxGeometryJobState& state = GetGeometryJobState();
        state.chunk.handle = chunk;
        state.chunk.vertexCount = layout.vertexCount;
        state.chunk.indexCount = layout.indexCount;
        // This copy lets EndDynamicGeometryChunk wait later; endFunc gets the address of the local
        // fence, which is valid only during that call.
        state.chunk.fence = fence;
        ++state.chunkBegins;
    }
    if (endFunc)
        endFunc(&fence);
}
