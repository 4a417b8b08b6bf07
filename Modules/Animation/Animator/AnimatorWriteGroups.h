#pragma once
// The write jobs of the process step: the animators' records ordered so that those of one transform
// hierarchy are side by side, and one group (one write job) per hierarchy, so no two jobs ever write
// the same hierarchy.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class TransformHierarchy;

struct AnimatorWriteGroup
{
    uint32_t first; // into the order
    uint32_t count;
};

// `order` becomes the record indices 0..count-1 with the records of one hierarchy adjacent (record
// order kept among them); `groups` the runs of one hierarchy in that order.
void GroupAnimatorRecordsByHierarchy(const TransformHierarchy* const* hierarchies, uint32_t count,
                                     dynamic_array<uint32_t>& order, dynamic_array<AnimatorWriteGroup>& groups);
