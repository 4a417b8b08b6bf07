#pragma once
// Dynamic bounding-volume tree: one fat box per leaf, balanced by rotations on
// every insertion and removal. Node ids are indices into a pool that grows by
// doubling, so ids stay valid while the pool moves.
#include <cstddef>
#include <cstdint>
#include <vector>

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

    // Every pair of leaves whose boxes overlap (as QueryLeaves tests a box against a leaf)
    // and of which at least one is marked, each once, as visit(leafA, leafB), in no
    // particular order. marks holds a byte per node: set for the marked leaves and, by
    // MarkAncestors, for the nodes above them; subtrees without a mark are not entered.
    template <class Visit> void QueryMarkedPairs(const uint8_t* marks, Visit&& visit) const;
    // The same walk in parts: SplitMarkedPairs reports the pairs it meets while it splits the
    // walk into at least wanted seeds (pairs of node ids, two entries each) unless it ends
    // first; the walks from the seeds, on any threads, report the rest, each pair once.
    template <class Visit>
    void SplitMarkedPairs(const uint8_t* marks, int32_t wanted, std::vector<int32_t>& seeds, Visit&& visit) const;
    template <class Visit>
    void QueryMarkedPairs(const uint8_t* marks, const int32_t* seeds, int32_t seedCount, Visit&& visit) const;
    // Marks the nodes above a leaf of the tree.
    void MarkAncestors(uint8_t* marks, int32_t leaf) const;
    // Clears the marks above a leaf (all of them once done for every marked leaf).
    void ClearAncestors(uint8_t* marks, int32_t leaf) const;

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
    template <class Push, class Visit>
    void StepMarkedPair(const uint8_t* marks, int32_t idA, int32_t idB, Push&& push, Visit&& visit) const;

    int32_t m_Root;
    b2TreeNode* m_Nodes;
    int32_t m_NodeCount;
    int32_t m_NodeCapacity;
    int32_t m_FreeList;
};

namespace b2TreeDetail
{
// b2TestOverlap as the query computes it: no difference of (lower of one - upper of the
// other) is positive. The same four differences whichever box is the query.
inline bool BoxesOverlap(const b2AABB& a, const b2AABB& b)
{
#if defined(__SSE2__)
    const __m128 boxA = _mm_loadu_ps(&a.lowerBound.x);
    const __m128 boxB = _mm_loadu_ps(&b.lowerBound.x);
    // (a lower - b upper, b lower - a upper)
    const __m128 minuend = _mm_movelh_ps(boxA, boxB);
    const __m128 subtrahend = _mm_movehl_ps(boxA, boxB);
    return _mm_movemask_ps(_mm_cmpgt_ps(_mm_sub_ps(minuend, subtrahend), _mm_setzero_ps())) == 0;
#else
    return b2TestOverlap(a, b);
#endif
}
} // namespace b2TreeDetail

// One step of the walk over marked pairs: the pair (idA, idB) is dropped, reported as
// visit(idA, idB) or split into the pairs push(idA', idB') stands for.
template <class Push, class Visit>
void b2DynamicTree::StepMarkedPair(const uint8_t* marks, int32_t idA, int32_t idB, Push&& push, Visit&& visit) const
{
    const b2TreeNode* a = m_Nodes + idA;
    const b2TreeNode* b = m_Nodes + idB;
    if (idA == idB)
    {
        // A node paired with itself stands for the pairs within it.
        if (a->IsLeaf())
            return;
        const int32_t c1 = a->child1;
        const int32_t c2 = a->child2;
        if (marks[c1] != 0)
            push(c1, c1);
        if (marks[c2] != 0)
            push(c2, c2);
        push(c1, c2);
        return;
    }
    if ((marks[idA] | marks[idB]) == 0 || !b2TreeDetail::BoxesOverlap(a->aabb, b->aabb))
        return;
    const bool leafA = a->IsLeaf();
    const bool leafB = b->IsLeaf();
    if (leafA && leafB)
    {
        visit(idA, idB);
        return;
    }
    // Split the taller node (a leaf never).
    if (leafB || (!leafA && a->height >= b->height))
    {
        push(a->child1, idB);
        push(a->child2, idB);
    }
    else
    {
        push(idA, b->child1);
        push(idA, b->child2);
    }
}

template <class Visit>
void b2DynamicTree::QueryMarkedPairs(const uint8_t* marks, const int32_t* seeds, int32_t seedCount,
                                     Visit&& visit) const
{
    b2GrowableStack stack;
    for (int32_t i = 0; i < seedCount; ++i)
    {
        stack.Push(seeds[2 * i]);
        stack.Push(seeds[2 * i + 1]);
    }
    auto push = [&stack](int32_t idA, int32_t idB) {
        stack.Push(idA);
        stack.Push(idB);
    };
    while (stack.GetCount() > 0)
    {
        const int32_t idB = stack.Pop();
        const int32_t idA = stack.Pop();
        StepMarkedPair(marks, idA, idB, push, visit);
    }
}

template <class Visit> void b2DynamicTree::QueryMarkedPairs(const uint8_t* marks, Visit&& visit) const
{
    if (m_Root == b2_nullNode || marks[m_Root] == 0)
        return;
    const int32_t seed[2] = {m_Root, m_Root};
    QueryMarkedPairs(marks, seed, 1, visit);
}

template <class Visit>
void b2DynamicTree::SplitMarkedPairs(const uint8_t* marks, int32_t wanted, std::vector<int32_t>& seeds,
                                     Visit&& visit) const
{
    seeds.clear();
    if (m_Root == b2_nullNode || marks[m_Root] == 0)
        return;
    // Breadth first, so that the seeds stand for parts of similar size.
    seeds.push_back(m_Root);
    seeds.push_back(m_Root);
    size_t next = 0;
    while (next < seeds.size() && static_cast<int32_t>((seeds.size() - next) / 2) < wanted)
    {
        const int32_t idA = seeds[next];
        const int32_t idB = seeds[next + 1];
        next += 2;
        StepMarkedPair(
            marks, idA, idB,
            [&seeds](int32_t a, int32_t b) {
                seeds.push_back(a);
                seeds.push_back(b);
            },
            visit);
    }
    seeds.erase(seeds.begin(), seeds.begin() + static_cast<std::ptrdiff_t>(next));
}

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
