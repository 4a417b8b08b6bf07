#pragma once
// The forward loop's draw orders. Opaque items go by sorting layer and queue, first passes first,
// static batches in batch order, then lightmap, shader, material, pass and front to back; the
// transparent ones by sorting layer and queue, then back to front. Both are strict weak orders for
// every input, NaN sort distances included (they sort after every number). The sorts run as jobs.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardDrawItem.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderObjectData.h"

struct RenderNode;

// What the orders read: the loop's render objects and the camera's render nodes.
struct ForwardSortSource
{
    const RenderObjectData* objects = nullptr;
    const RenderNode* nodes = nullptr;
    // Coarse distance first among unbatched items (the camera sorts front to back).
    bool coarseDistance = false;
};

// Whether a draws before b.
bool CompareForwardOpaque(const ForwardSortSource& source, const ForwardDrawItem& a, const ForwardDrawItem& b);
bool CompareForwardTransparent(const ForwardSortSource& source, const ForwardDrawItem& a, const ForwardDrawItem& b);

// Sort the items in place in those orders. The opaque sort orders precomputed keys (the fields of
// the order, packed into 64 bits where they fit), so it costs little more than sorting integers.
void SortForwardOpaque(const ForwardSortSource& source, ForwardDrawItem* items, size_t count);
void SortForwardTransparent(const ForwardSortSource& source, ForwardDrawItem* items, size_t count);

// A sort as a job; the data must live until the fence is waited for.
struct ForwardSortJobData
{
    ForwardSortSource source;
    ForwardDrawItem* items = nullptr;
    size_t count = 0;
};
void ScheduleForwardOpaqueSort(JobFence& fence, ForwardSortJobData& data);
void ScheduleForwardTransparentSort(JobFence& fence, ForwardSortJobData& data);

// The coarse camera distance of a sort distance: its top byte (sign and high exponent bits).
uint8_t GetForwardDistanceBucket(float sortDistance);
