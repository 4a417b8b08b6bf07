#pragma once
// The nodes a camera's queue holds behind its renderers' nodes that draw themselves through their
// render callback (a projector's node, for one), and where in the forward loop's walk they draw:
// each at its render queue, before the first object of a higher queue.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

class PassContext;

enum : uint32_t
{
    // The flags word of a callback node the forward loop draws.
    kForwardQueueCallbackKind = 1,
};

struct ForwardQueueCallback
{
    uint32_t nodeIndex = 0;
    int32_t renderQueue = 0;
};

// The render queue a callback node draws at, answered by the code that makes such nodes.
typedef int32_t (*QueueCallbackRenderQueueQuery)(const RenderNodeQueue& queue, uint32_t nodeIndex);
// Keyed by the nodes' render callback; a null query removes the entry. False when the table is full.
bool SetQueueCallbackRenderQueue(RenderNodeRenderCallback callback, QueueCallbackRenderQueueQuery query);
// A node whose callback has no query draws at this queue (the queue of a shader that names none).
constexpr int32_t kQueueCallbackDefaultRenderQueue = 2000;

// The queue's callback nodes of the loop's kind, in render-queue order (queue order among equals).
void CollectForwardQueueCallbacks(const RenderNodeQueue& queue, dynamic_array<ForwardQueueCallback>& out);

// One job's walk over the sorted callbacks; its own cursor, so jobs share nothing mutable.
class ForwardQueueCallbackWalk
{
public:
    ForwardQueueCallbackWalk(const RenderNodeQueue& queue, const dynamic_array<ForwardQueueCallback>& callbacks)
        : m_Queue(queue), m_Callbacks(callbacks)
    {
    }
    // Puts the cursor where the walk of the earlier jobs' items left it: past the callbacks below
    // the first queue, and past those at or below the highest render queue of those items when it
    // is above the first queue. Returns the job's current queue.
    int32_t Start(int32_t firstQueue, int32_t highestEarlierQueue);
    // Draws the callbacks at or below the queue (below it when exclusive), in order; true when
    // any drew (the device state the loop remembers is gone then).
    bool DrawUpTo(int32_t renderQueue, bool exclusive, PassContext& context);
    size_t GetCursor() const { return m_Cursor; }

private:
    const RenderNodeQueue& m_Queue;
    const dynamic_array<ForwardQueueCallback>& m_Callbacks;
    size_t m_Cursor = 0;
};
