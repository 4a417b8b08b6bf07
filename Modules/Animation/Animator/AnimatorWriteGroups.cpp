// Grouping the process step's records by transform hierarchy.
#include "Modules/Animation/Animator/AnimatorWriteGroups.h"

#include <algorithm>

void GroupAnimatorRecordsByHierarchy(const TransformHierarchy* const* hierarchies, uint32_t count,
                                     dynamic_array<uint32_t>& order, dynamic_array<AnimatorWriteGroup>& groups)
{
    order.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    // Stable: the records of one hierarchy are written in record order.
    std::stable_sort(order.begin(), order.end(),
                     [hierarchies](uint32_t a, uint32_t b) { return hierarchies[a] < hierarchies[b]; });
    groups.clear();
    for (uint32_t i = 0; i < count; ++i)
        if (i == 0 || hierarchies[order[i]] != hierarchies[order[i - 1]])
            groups.push_back(AnimatorWriteGroup{i, 1});
        else
            ++groups.back().count;
}
