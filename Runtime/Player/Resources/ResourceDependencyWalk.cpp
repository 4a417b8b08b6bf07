// The iterative dependency walk.
#include "Runtime/Player/Resources/ResourceDependencyWalk.h"

#include <algorithm>
#include <unordered_set>

static const ResourceManagerDependency* FindRecord(const ResourceDependencyRecords& records, int32_t instanceID)
{
    const ResourceManagerDependency* found =
        std::lower_bound(records.begin(), records.end(), instanceID,
                         [](const ResourceManagerDependency& record, int32_t id) {
                             return record.m_Object.GetInstanceID() < id;
                         });
    return found != records.end() && found->m_Object.GetInstanceID() == instanceID ? found : nullptr;
}

void WalkResourceDependencies(const ResourceDependencyRecords& records, int32_t instanceID,
                              ResourceDependencyVisitor visitor, void* userData)
{
    struct Frame
    {
        const ResourceManagerDependency* record;
        size_t next;
    };
    std::unordered_set<int32_t> visited;
    dynamic_array<Frame> stack(kMemTempAlloc);

    const ResourceManagerDependency* start = FindRecord(records, instanceID);
    if (start == nullptr)
        return;
    visited.insert(instanceID);
    stack.push_back({start, 0});
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next == top.record->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        const int32_t dependencyID = top.record->m_Dependencies[top.next++].GetInstanceID();
        visitor(dependencyID, userData);
        if (visited.count(dependencyID) != 0)
            continue;
        const ResourceManagerDependency* record = FindRecord(records, dependencyID);
        if (record == nullptr)
            continue;
        visited.insert(dependencyID);
        stack.push_back({record, 0});
    }
}
