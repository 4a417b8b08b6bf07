// Fence lists: a temporary block under the job-temporary label, combined into
// one fence by a join group so that no thread ever blocks on the members.
#include "Runtime/Core/Jobs/JobFenceList.h"

#include <cstring>

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryManager.h"

static size_t ListBytes(int32_t capacity)
{
    return sizeof(JobFenceList) + (static_cast<size_t>(capacity) + 1) * sizeof(JobFence);
}

static JobFenceList* AllocateList(int32_t capacity)
{
    JobFenceList* list = static_cast<JobFenceList*>(ENGINE_MALLOC_ALIGNED(kMemTempJobAlloc, ListBytes(capacity), 16));
    if (list == nullptr)
        return nullptr;
    list->capacity = capacity;
    list->count = 0;
    list->combined = 0;
    return list;
}

void JobFenceList::Create(JobFenceListHolder& holder, int32_t capacity)
{
    holder.fence.Complete();
    if (holder.list != nullptr)
    {
        // A list that was never combined still names scheduled work.
        WaitAll(holder.list);
        holder.list = nullptr;
    }
    if (capacity > 0)
        holder.list = AllocateList(capacity);
}

// The block has room for capacity + 1 fences; beyond that it doubles.
static JobFenceList* ListWithRoom(JobFenceListHolder& holder)
{
    JobFenceList* list = holder.list;
    if (list != nullptr && list->count <= list->capacity)
        return list;
    int32_t capacity = list != nullptr ? list->capacity * 2 + 1 : 1;
    JobFenceList* grown = AllocateList(capacity);
    if (grown == nullptr)
        return nullptr;
    if (list != nullptr)
    {
        grown->count = list->count;
        memcpy(static_cast<void*>(grown->Fences()), list->Fences(), sizeof(JobFence) * list->count);
        ENGINE_FREE(kMemTempJobAlloc, list);
    }
    holder.list = grown;
    return grown;
}

void ScheduleJobForEachIntoList(JobFenceListHolder& holder, JobForEachFunc* function, void* userData, int32_t count,
                                const JobFence& dependsOn, JobFunc* combine, int32_t flags)
{
    JobFence fence;
    ScheduleJobForEachDepends(fence, function, userData, count, dependsOn, combine, flags);
    JobFenceList* list = ListWithRoom(holder);
    if (list == nullptr)
    {
        // No memory to remember the fence: finish the work instead of losing it.
        fence.Complete();
        return;
    }
    list->Fences()[list->count++] = fence;
}

void JobFenceList::Combine(JobFenceListHolder& holder, int32_t)
{
    JobFenceList* list = holder.list;
    if (list == nullptr)
        return;
    holder.list = nullptr;
    list->combined = 1;
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        WaitAll(list);
        return;
    }
    holder.fence =
        queue->ScheduleJoin(list->Fences(), static_cast<uint32_t>(list->count), &JobFenceList::WaitAll, list);
}

void JobFenceList::WaitAll(void* data)
{
    JobFenceList* list = static_cast<JobFenceList*>(data);
    for (int32_t i = 0; i < list->count; ++i)
        WaitForJobFence(list->Fences()[i]);
    ENGINE_FREE(kMemTempJobAlloc, list);
}
