#pragma once
// A temporary list of fences that several for-each schedules append to and
// that is then combined into one fence, completing when all of them have.
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"

struct JobFenceList;

// Holds the list until it is combined, and the combined fence afterwards.
struct JobFenceListHolder
{
    JobFenceList* list = nullptr;
    JobFence fence;
};

struct alignas(16) JobFenceList
{
    int32_t capacity;
    int32_t count;
    int32_t combined;

    // Room for capacity + 1 fences follows the header.
    JobFence* Fences() { return reinterpret_cast<JobFence*>(this + 1); }

    // Completes what the holder still holds, then gives it an empty list (none for capacity 0).
    static void Create(JobFenceListHolder& holder, int32_t capacity);
    // Replaces the holder's list by one fence that completes once every listed
    // fence has. The list is freed when that fence completes.
    static void Combine(JobFenceListHolder& holder, int32_t flags);
    // Job function: waits for every fence in order, then frees the list.
    static void WaitAll(void* list);
};

// ScheduleJobForEachDepends into a fence appended to the holder's list; the
// list grows when it is full (and is made when the holder has none).
void ScheduleJobForEachIntoList(JobFenceListHolder& holder, JobForEachFunc* function, void* userData, int32_t count,
                                const JobFence& dependsOn, JobFunc* combine, int32_t flags);
