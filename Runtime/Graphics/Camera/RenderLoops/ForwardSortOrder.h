#pragma once
// The forward loop's draw orders. Opaque items go by sorting layer and queue, first passes first,
// static batches in batch order, then lightmap, shader, material, pass and front to back; the
// transparent ones by sorting layer and queue, then back to front. Both are strict weak orders for
// every input, NaN sort distances included (they sort after every number). The sorts run as jobs.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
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

// The order an earlier opaque sort of one camera's items gave, tried first by the next: a camera's
// items mostly come as they came the frame before, and then sort the same. Only a hint, never
// trusted: the items taken in its order are checked pair by pair against the order, and sorted as
// usual when any pair is out of it (the sort then keeps its own order for the next time).
struct ForwardSortHint
{
    explicit ForwardSortHint(MemoryLabel label) : order(label) {}
    // The index the item at each position of the sorted order had before the sort.
    dynamic_array<uint32_t> order;
};

// Sort the items in place in those orders. The opaque sort orders precomputed keys (the fields of
// the order, packed into 64 bits where they fit), so it costs little more than sorting integers;
// with a hint whose order holds, it costs a comparison per item.
void SortForwardOpaque(const ForwardSortSource& source, ForwardDrawItem* items, size_t count,
                       ForwardSortHint* hint = nullptr);
void SortForwardTransparent(const ForwardSortSource& source, ForwardDrawItem* items, size_t count);

// A sort as a job; the data must live until the fence is waited for.
struct ForwardSortJobData
{
    ForwardSortSource source;
    ForwardDrawItem* items = nullptr;
    size_t count = 0;
    ForwardSortHint* hint = nullptr; // the opaque sort's, read and written by the job
};
void ScheduleForwardOpaqueSort(JobFence& fence, ForwardSortJobData& data);
void ScheduleForwardTransparentSort(JobFence& fence, ForwardSortJobData& data);

// The coarse camera distance of a sort distance: its top byte (sign and high exponent bits).
uint8_t GetForwardDistanceBucket(float sortDistance);
