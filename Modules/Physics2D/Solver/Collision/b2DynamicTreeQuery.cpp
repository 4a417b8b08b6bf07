// Dynamic tree traversals: box queries, ray casts and structure diagnostics.
#include "Modules/Physics2D/Solver/Collision/b2DynamicTree.h"

#include "Modules/Physics2D/Solver/Common/b2GrowableStack.h"

// Reads the node pool without changing it: box queries, ray casts and checks follow child links
// down from m_Root, while the mark helpers follow parent links up and write only to the caller's
// array. Leaves held out of the tree are unreachable from the root, so walks never report them,
// but scans over the whole pool do meet them and free nodes. Those scans tell nodes apart by
// height and IsInTree.
void b2DynamicTree::Query(b2TreeQueryCallback* callback, const b2AABB& aabb) const
{
    QueryLeaves(aabb, [callback](int32_t proxyId) { return callback->QueryCallback(proxyId); });
}

void b2DynamicTree::MarkAncestors(uint8_t* marks, int32_t leaf) const
{
    // Above a marked node every node is marked already.
    for (int32_t node = m_Nodes[leaf].parent; node != b2_nullNode && marks[node] == 0; node = m_Nodes[node].parent)
        marks[node] = 1;
}

// Undoes MarkAncestors, stopping at the first byte already cleared, since an earlier call cleared
// everything above it. The leaf's own byte stays set. Parent links must be unchanged since
// marking, or some bytes would be missed.
void b2DynamicTree::ClearAncestors(uint8_t* marks, int32_t leaf) const
{
    for (int32_t node = m_Nodes[leaf].parent; node != b2_nullNode && marks[node] != 0; node = m_Nodes[node].parent)
        marks[node] = 0;
}

void b2DynamicTree::RayCast(b2TreeRayCastCallback* callback, const b2RayCastInput& input) const
{
    if (m_Root == b2_nullNode || !input.IsValid())
        return;

    b2Vec2 p1 = input.p1;
    b2Vec2 p2 = input.p2;
    b2Vec2 r = p2 - p1;
    r.Normalize();

    // Nodes whose boxes lie wholly on one side of the ray's line are skipped.
    b2Vec2 v = b2Cross(1.0f, r);
    b2Vec2 absV = b2Abs(v);

    float maxFraction = input.maxFraction;

    // Box around the part of the ray still of interest; min and max are needed because the ray may
    // run towards negative x or y.
    b2AABB segmentAABB;
    {
        b2Vec2 t = p1 + maxFraction * (p2 - p1);
        segmentAABB.lowerBound = b2Min(p1, t);
        segmentAABB.upperBound = b2Max(p1, t);
    }

    b2GrowableStack stack;
    stack.Push(m_Root);
    while (stack.GetCount() > 0)
    {
        int32_t nodeId = stack.Pop();
        const b2TreeNode* node = m_Nodes + nodeId;
        if (!b2TestOverlap(node->aabb, segmentAABB))
            continue;

        b2Vec2 c = node->aabb.GetCenter();
        b2Vec2 h = node->aabb.GetExtents();
        // Distance of the box centre from the ray's line, less the box's reach along v. For a ray
        // from (0,0) to (10,10) and a box centred at (8,2) with half-sizes 1, that is about 4.24 -
        // 1.41 = 2.83, so it is skipped although it overlaps the segment box.
        float separation = b2Abs(b2Dot(v, p1 - c)) - b2Dot(absV, h);
        if (separation > 0.0f)
            continue;

        if (node->IsLeaf())
        {
            b2RayCastInput subInput;
            subInput.p1 = input.p1;
            subInput.p2 = input.p2;
            // The endpoints stay the original ones, so every fraction is measured along the full
            // p1 to p2, whatever earlier leaves returned.
            subInput.maxFraction = maxFraction;

            float value = callback->RayCastCallback(subInput, nodeId);
            if (value == 0.0f)
                return;

            if (value > 0.0f)
            {
                // The hit shortens the ray: shrink the segment box.
                maxFraction = value;
                b2Vec2 t = p1 + maxFraction * (p2 - p1);
                segmentAABB.lowerBound = b2Min(p1, t);
                segmentAABB.upperBound = b2Max(p1, t);
            }
        }
        else
        {
            stack.Push(node->child1);
            stack.Push(node->child2);
        }
    }
}

int32_t b2DynamicTree::GetHeight() const
{
    if (m_Root == b2_nullNode)
        return 0;
    return m_Nodes[m_Root].height;
}

int32_t b2DynamicTree::GetMaxBalance() const
{
    int32_t maxBalance = 0;
    for (int32_t i = 0; i < m_NodeCapacity; ++i)
    {
        const b2TreeNode* node = m_Nodes + i;
        // Free nodes (-1) and leaves (0) have no children to index, and a node of height 1 has two
        // leaves, so its balance is 0.
        if (node->height <= 1)
            continue;
        int32_t balance = m_Nodes[node->child2].height - m_Nodes[node->child1].height;
        if (balance < 0)
            balance = -balance;
        maxBalance = b2Max(maxBalance, balance);
    }
    return maxBalance;
}

float b2DynamicTree::GetAreaRatio() const
{
    if (m_Root == b2_nullNode)
        return 0.0f;

    float rootArea = m_Nodes[m_Root].aabb.GetPerimeter();
    float totalArea = 0.0f;
    for (int32_t i = 0; i < m_NodeCapacity; ++i)
    {
        const b2TreeNode* node = m_Nodes + i;
        // Height is tested first because a free node's parent field holds its next link, which
        // IsInTree would misread.
        if (node->height < 0 || (node->IsLeaf() && !IsInTree(i)))
            continue;
        totalArea += node->aabb.GetPerimeter();
    }
    return rootArea > 0.0f ? totalArea / rootArea : 0.0f;
}

bool b2DynamicTree::ValidateNode(int32_t index, int32_t parent, int32_t* leafCount) const
{
    if (index < 0 || index >= m_NodeCapacity)
        return false;
    const b2TreeNode* node = m_Nodes + index;
    if (node->parent != parent || node->height < 0)
        return false;

    if (node->IsLeaf())
    {
        ++*leafCount;
        return node->child2 == b2_nullNode && node->height == 0;
    }

    int32_t child1 = node->child1;
    int32_t child2 = node->child2;
    if (child1 < 0 || child1 >= m_NodeCapacity || child2 < 0 || child2 >= m_NodeCapacity)
        return false;

    int32_t height1 = m_Nodes[child1].height;
    int32_t height2 = m_Nodes[child2].height;
    // Heights must fall at each step down, so the recursion ends even if damaged links form a
    // loop.
    if (node->height != 1 + b2Max(height1, height2))
        return false;

    b2AABB aabb;
    aabb.Combine(m_Nodes[child1].aabb, m_Nodes[child2].aabb);
    // Exact comparison works because insertion, removal and rotation build each inner box with the
    // same Combine of its children.
    if (aabb.lowerBound != node->aabb.lowerBound || aabb.upperBound != node->aabb.upperBound)
        return false;

    return ValidateNode(child1, index, leafCount) && ValidateNode(child2, index, leafCount);
}

bool b2DynamicTree::Validate() const
{
    int32_t leafCount = 0;
    if (m_Root != b2_nullNode && !ValidateNode(m_Root, b2_nullNode, &leafCount))
        return false;

    int32_t freeCount = 0;
    int32_t freeIndex = m_FreeList;
    while (freeIndex != b2_nullNode)
    {
        if (freeIndex < 0 || freeIndex >= m_NodeCapacity || m_Nodes[freeIndex].height != -1)
            return false;
        freeIndex = m_Nodes[freeIndex].next;
        // More steps than nodes means the free list loops.
        if (++freeCount > m_NodeCapacity)
            return false;
    }

    // Every node is either free, in the hierarchy, or a leaf held out of it.
    int32_t orphanCount = 0;
    for (int32_t i = 0; i < m_NodeCapacity; ++i)
    {
        if (m_Nodes[i].height == 0 && !IsInTree(i))
            ++orphanCount;
    }
    // Each inner node has two children, so n leaves need n - 1 of them: 5 linked leaves make 9
    // nodes, and one held-out leaf brings m_NodeCount to 10.
    int32_t treeNodes = leafCount > 0 ? 2 * leafCount - 1 : 0;
    return GetHeight() == (m_Root == b2_nullNode ? 0 : m_Nodes[m_Root].height) &&
           m_NodeCount + freeCount == m_NodeCapacity && treeNodes + orphanCount == m_NodeCount;
}
