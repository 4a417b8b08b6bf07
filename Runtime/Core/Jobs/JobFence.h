#pragma once
// What callers keep of scheduled work: a fence {group, version} that any thread
// can test or wait on, and the function types jobs are made of.
#include <cstdint>

struct JobGroup;

typedef void JobFunc(void* userData);
typedef void JobForEachFunc(void* userData, unsigned index);

struct JobFence
{
    JobGroup* group;
    int32_t version;

    JobFence() : group(nullptr), version(0) {}
    JobFence(JobGroup* fenceGroup, int32_t fenceVersion) : group(fenceGroup), version(fenceVersion) {}

    bool IsSet() const { return group != nullptr; }
    // Waits for the group, running jobs meanwhile, then clears the fence.
    void Complete();
};
