// The forward loop's callback nodes: collected behind the renderers' nodes, sorted by render queue
// and drawn by each job as its walk passes their queue.
#include "Runtime/Graphics/Camera/RenderLoops/ForwardQueueCallbacks.h"

#include <algorithm>

#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Shaders/PassContext.h"

namespace
{
// Keeps a small table from render callback to queue query, gathers the callback nodes at the tail
// of a node queue, and runs them between the objects of a draw loop. Collecting asks the table for
// each node's render queue and sorts by it. A walk then moves a cursor forward through that sorted
// list, so Start has to come before the first DrawUpTo of a job that begins part-way.
struct RenderQueueQueryEntry
{
    RenderNodeRenderCallback callback = nullptr;
    QueueCallbackRenderQueueQuery query = nullptr;
};
// Set at start-up and by tests on the main thread, read while a loop is prepared.
RenderQueueQueryEntry s_Queries[4];

QueueCallbackRenderQueueQuery FindQuery(RenderNodeRenderCallback callback)
{
    for (const RenderQueueQueryEntry& entry : s_Queries)
        if (entry.callback == callback)
            return entry.query;
    return nullptr;
}
} // namespace

bool SetQueueCallbackRenderQueue(RenderNodeRenderCallback callback, QueueCallbackRenderQueueQuery query)
{
    if (callback == nullptr)
        return false;
    // An existing entry is replaced in place, so a callback has at most one. A null query clears
    // both fields and frees the slot.
    for (RenderQueueQueryEntry& entry : s_Queries)
        if (entry.callback == callback)
        {
            entry.query = query;
            if (query == nullptr)
                entry.callback = nullptr;
            return true;
        }
    // Removing a callback that has no entry counts as success.
    if (query == nullptr)
        return true;
    for (RenderQueueQueryEntry& entry : s_Queries)
        if (entry.callback == nullptr)
        {
            entry = RenderQueueQueryEntry{callback, query};
            return true;
        }
    return false;
}

void CollectForwardQueueCallbacks(const RenderNodeQueue& queue, dynamic_array<ForwardQueueCallback>& out)
{
    out.clear();
    const int32_t count = queue.GetNodeCount();
    // With 10 nodes and 3 extra, the loop visits 7 to 9; an extra count of 12 is cut to 10 and
    // visits all.
    const int32_t extra = std::clamp(queue.GetExtraNodeCount(), 0, count);
    for (int32_t i = count - extra; i < count; ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        // The whole flags word must match, not one bit: a node with flags 3 is passed over.
        if (node.m_RenderCallback == nullptr || node.m_Flags != kForwardQueueCallbackKind)
            continue;
        const QueueCallbackRenderQueueQuery query = FindQuery(node.m_RenderCallback);
        ForwardQueueCallback callback;
        callback.nodeIndex = uint32_t(i);
        callback.renderQueue = query != nullptr ? query(queue, uint32_t(i)) : kQueueCallbackDefaultRenderQueue;
        out.push_back(callback);
    }
    std::stable_sort(out.begin(), out.end(), [](const ForwardQueueCallback& a, const ForwardQueueCallback& b)
                     { return a.renderQueue < b.renderQueue; });
}

int32_t ForwardQueueCallbackWalk::Start(int32_t firstQueue, int32_t highestEarlierQueue)
{
    m_Cursor = 0;
    while (m_Cursor < m_Callbacks.size() && m_Callbacks[m_Cursor].renderQueue < firstQueue)
        ++m_Cursor;
    // Earlier jobs draw callbacks only on rising above the first queue. Start(2501, 2501)
    // therefore leaves those at 2501 to draw, while Start(2501, 3000) skips all up to 3000.
    if (highestEarlierQueue <= firstQueue)
        return firstQueue;
    while (m_Cursor < m_Callbacks.size() && m_Callbacks[m_Cursor].renderQueue <= highestEarlierQueue)
        ++m_Cursor;
    return highestEarlierQueue;
}

bool ForwardQueueCallbackWalk::DrawUpTo(int32_t renderQueue, bool exclusive, PassContext& context)
{
    // Built-in keywords are registered first, in their fixed order: "INSTANCING_ON" is the 26th.
    constexpr int kInstancingKeyword = 25;
    bool drew = false;
    while (m_Cursor < m_Callbacks.size())
    {
        const ForwardQueueCallback& callback = m_Callbacks[m_Cursor];
        // For queue 3000, a callback at 3000 draws now, or stays for later when exclusive.
        if (exclusive ? callback.renderQueue >= renderQueue : callback.renderQueue > renderQueue)
            break;
        // Advanced before the null check, so a node without a callback cannot stall the walk.
        ++m_Cursor;
        const RenderNode& node = m_Queue.GetNode(int32_t(callback.nodeIndex));
        if (node.m_RenderCallback == nullptr)
            continue;
        context.keywords.Disable(kInstancingKeyword);
        node.m_RenderCallback(m_Queue, callback.nodeIndex, &context);
        drew = true;
    }
    return drew;
}
