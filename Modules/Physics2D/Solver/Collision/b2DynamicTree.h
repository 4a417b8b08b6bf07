#pragma once
// Dynamic bounding-volume tree: one fat box per leaf, balanced by rotations on
// every insertion and removal. Node ids are indices into a pool that grows by
// doubling, so ids stay valid while the pool moves.
#include <cstdint>

#include "Modules/Physics2D/Solver/Collision/b2RayCast.h"
#include "Modules/Physics2D/Solver/Common/b2GrowableStack.h"
#include "Modules/Physics2D/Solver/Common/b2Math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define b2_nullNode (-1)

struct b2TreeNode
{
    bool IsLeaf() const { return child1 == b2_nullNode; }

    b2AABB aabb;    // fat box
    void* userData; // leaves only
    union
    {
        int32_t parent;
        int32_t next; // while the node is free
    };
    int32_t child1;
    int32_t child2;
    int32_t height; // 0 leaf, -1 free
};

// Receives each leaf whose fat box overlaps the query box; false stops the query.
class b2TreeQueryCallback
{
public:
    virtual ~b2TreeQueryCallback() = default;
    virtual bool QueryCallback(int32_t proxyId) = 0;
};

// Receives each leaf the ray reaches with the current input. Returns 0 to end the
// cast, a positive value to become the new maximum fraction, a negative value to go on.
class b2TreeRayCastCallback
{
public:
    virtual ~b2TreeRayCastCallback() = default;
    virtual float RayCastCallback(const b2RayCastInput& input, int32_t proxyId) = 0;
};

class b2DynamicTree
{
public:
    b2DynamicTree();
    ~b2DynamicTree();
    b2DynamicTree(const b2DynamicTree&) = delete;
    b2DynamicTree& operator=(const b2DynamicTree&) = delete;

    // A leaf for the box grown by b2_aabbExtension. A non-finite or inverted box is
    // logged and the leaf is kept out of the tree (found by no query) until a valid move.
    int32_t CreateProxy(const b2AABB& aabb, void* userData);
    void DestroyProxy(int32_t proxyId);
    // Re-inserts the leaf when the box left its fat box; returns whether it did.
    bool MoveProxy(int32_t proxyId, const b2AABB& aabb, const b2Vec2& displacement);

    void* GetUserData(int32_t proxyId) const;
    const b2AABB& GetFatAABB(int32_t proxyId) const;
    // True for the id of a live leaf.
    bool IsProxy(int32_t proxyId) const;
    // True for a live leaf that queries can find (not held out for an invalid box).
    bool IsProxyInTree(int32_t proxyId) const { return IsProxy(proxyId) && IsInTree(proxyId); }

    void Query(b2TreeQueryCallback* callback, const b2AABB& aabb) const;
    // The same walk calling visit(proxyId), which returns false to stop; the broad phase's pair
    // search runs it for every moved proxy, where a virtual call per leaf shows.
    template <class Visit> void QueryLeaves(const b2AABB& aabb, Visit&& visit) const;
    void RayCast(b2TreeRayCastCallback* callback, const b2RayCastInput& input) const;

    // Diagnostics (tests and statistics).
    int32_t GetHeight() const;
    int32_t GetMaxBalance() const;
    // Total perimeter of all nodes over the root's.
    float GetAreaRatio() const;
    int32_t GetNodeCount() const { return m_NodeCount; }
    int32_t GetNodeCapacity() const { return m_NodeCapacity; }
    int32_t GetRoot() const { return m_Root; }
    const b2TreeNode* GetNodes() const { return m_Nodes; }
    // Checks links, heights and boxes of the whole tree and the free list.
    bool Validate() const;

private:
    int32_t AllocateNode();
    void FreeNode(int32_t node);
    void InsertLeaf(int32_t leaf);
    void RemoveLeaf(int32_t leaf);
    int32_t Balance(int32_t index);
    int32_t RotateUp(int32_t index, bool secondChild);
    // A live leaf that is linked into the hierarchy.
    bool IsInTree(int32_t leaf) const { return leaf == m_Root || m_Nodes[leaf].parent != b2_nullNode; }

    bool ValidateNode(int32_t index, int32_t parent, int32_t* leafCount) const;

    int32_t m_Root;
    b2TreeNode* m_Nodes;
    int32_t m_NodeCount;
    int32_t m_NodeCapacity;
    int32_t m_FreeList;
};

template <class Visit> void b2DynamicTree::QueryLeaves(const b2AABB& aabb, Visit&& visit) const
{
    // A non-finite query box would overlap everything (NaN compares false).
    if (m_Root == b2_nullNode || !aabb.IsValid())
        return;

#if defined(__SSE2__)
    // b2TestOverlap's four differences, (query lower - node upper, node lower - query upper),
    // at once: one branch per node where the scalar test has up to four.
    const __m128 queryLower = _mm_set_ps(0.0f, 0.0f, aabb.lowerBound.y, aabb.lowerBound.x);
    const __m128 queryUpper = _mm_set_ps(aabb.upperBound.y, aabb.upperBound.x, 0.0f, 0.0f);
    const __m128 zero = _mm_setzero_ps();
#endif
    b2GrowableStack stack;
    stack.Push(m_Root);
    while (stack.GetCount() > 0)
    {
        const int32_t nodeId = stack.Pop();
        const b2TreeNode* node = m_Nodes + nodeId;
#if defined(__SSE2__)
        // node = (lower.x, lower.y, upper.x, upper.y), the box's four floats in a row
        static_assert(sizeof(b2AABB) == 4 * sizeof(float), "b2AABB is its two corners");
        const __m128 box = _mm_loadu_ps(&node->aabb.lowerBound.x);
        // (query lower - node upper, node lower - query upper)
        const __m128 minuend = _mm_movelh_ps(queryLower, box);
        const __m128 subtrahend = _mm_movehl_ps(queryUpper, box);
        if (_mm_movemask_ps(_mm_cmpgt_ps(_mm_sub_ps(minuend, subtrahend), zero)) != 0)
            continue;
#else
        if (!b2TestOverlap(node->aabb, aabb))
            continue;
#endif

        if (node->IsLeaf())
        {
            if (!visit(nodeId))
                return;
        }
        else
        {
            stack.Push(node->child1);
            stack.Push(node->child2);
        }
    }
}
