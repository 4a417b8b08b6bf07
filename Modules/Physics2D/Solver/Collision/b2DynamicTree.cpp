// Dynamic tree: node pool, proxies, insertion by perimeter cost, removal and
// rotations that keep sibling heights within one of each other.
#include "Modules/Physics2D/Solver/Collision/b2DynamicTree.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Log/LogMessage.h"

static const int32_t kInitialNodeCapacity = 16;

b2DynamicTree::b2DynamicTree()
{
    m_Root = b2_nullNode;
    m_NodeCapacity = kInitialNodeCapacity;
    m_NodeCount = 0;
    m_Nodes = static_cast<b2TreeNode*>(b2Alloc(m_NodeCapacity * static_cast<int32_t>(sizeof(b2TreeNode))));
    for (int32_t i = 0; i < m_NodeCapacity; ++i)
        new (&m_Nodes[i]) b2TreeNode();

    for (int32_t i = 0; i < m_NodeCapacity - 1; ++i)
    {
        m_Nodes[i].next = i + 1;
        m_Nodes[i].height = -1;
    }
    m_Nodes[m_NodeCapacity - 1].next = b2_nullNode;
    m_Nodes[m_NodeCapacity - 1].height = -1;
    m_FreeList = 0;
}

b2DynamicTree::~b2DynamicTree()
{
    b2Free(m_Nodes);
}

int32_t b2DynamicTree::AllocateNode()
{
    if (m_FreeList == b2_nullNode)
    {
        // Double the pool; ids are indices, so they survive the move.
        b2TreeNode* oldNodes = m_Nodes;
        m_NodeCapacity *= 2;
        m_Nodes = static_cast<b2TreeNode*>(b2Alloc(m_NodeCapacity * static_cast<int32_t>(sizeof(b2TreeNode))));
        memcpy(m_Nodes, oldNodes, m_NodeCount * sizeof(b2TreeNode));
        for (int32_t i = m_NodeCount; i < m_NodeCapacity; ++i)
            new (&m_Nodes[i]) b2TreeNode();
        b2Free(oldNodes);

        for (int32_t i = m_NodeCount; i < m_NodeCapacity - 1; ++i)
        {
            m_Nodes[i].next = i + 1;
            m_Nodes[i].height = -1;
        }
        m_Nodes[m_NodeCapacity - 1].next = b2_nullNode;
        m_Nodes[m_NodeCapacity - 1].height = -1;
        m_FreeList = m_NodeCount;
    }

    int32_t nodeId = m_FreeList;
    m_FreeList = m_Nodes[nodeId].next;
    m_Nodes[nodeId].parent = b2_nullNode;
    m_Nodes[nodeId].child1 = b2_nullNode;
    m_Nodes[nodeId].child2 = b2_nullNode;
    m_Nodes[nodeId].height = 0;
    m_Nodes[nodeId].userData = nullptr;
    ++m_NodeCount;
    return nodeId;
}

void b2DynamicTree::FreeNode(int32_t nodeId)
{
    m_Nodes[nodeId].next = m_FreeList;
    m_Nodes[nodeId].height = -1;
    m_FreeList = nodeId;
    --m_NodeCount;
}

bool b2DynamicTree::IsProxy(int32_t proxyId) const
{
    return proxyId >= 0 && proxyId < m_NodeCapacity && m_Nodes[proxyId].height == 0;
}

void* b2DynamicTree::GetUserData(int32_t proxyId) const
{
    if (!IsProxy(proxyId))
        return nullptr;
    return m_Nodes[proxyId].userData;
}

const b2AABB& b2DynamicTree::GetFatAABB(int32_t proxyId) const
{
    static const b2AABB kEmpty;
    if (!IsProxy(proxyId))
        return kEmpty;
    return m_Nodes[proxyId].aabb;
}

int32_t b2DynamicTree::CreateProxy(const b2AABB& aabb, void* userData)
{
    int32_t proxyId = AllocateNode();
    b2TreeNode& node = m_Nodes[proxyId];
    node.userData = userData;
    node.height = 0;

    if (!aabb.IsValid())
    {
        // A poisoned box would spread through every ancestor; keep the leaf out of the tree.
        ErrorString("b2DynamicTree::CreateProxy: invalid bounding box, proxy kept out of the tree");
        node.aabb = b2AABB();
        return proxyId;
    }

    b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    node.aabb.lowerBound = aabb.lowerBound - r;
    node.aabb.upperBound = aabb.upperBound + r;
    InsertLeaf(proxyId);
    return proxyId;
}

void b2DynamicTree::DestroyProxy(int32_t proxyId)
{
    if (!IsProxy(proxyId))
    {
        ErrorString("b2DynamicTree::DestroyProxy: not a proxy");
        return;
    }
    if (IsInTree(proxyId))
        RemoveLeaf(proxyId);
    FreeNode(proxyId);
}

bool b2DynamicTree::MoveProxy(int32_t proxyId, const b2AABB& aabb, const b2Vec2& displacement)
{
    if (!IsProxy(proxyId))
    {
        ErrorString("b2DynamicTree::MoveProxy: not a proxy");
        return false;
    }
    if (!aabb.IsValid() || !displacement.IsValid())
    {
        ErrorString("b2DynamicTree::MoveProxy: invalid bounding box or displacement, proxy left in place");
        return false;
    }

    bool inTree = IsInTree(proxyId);
    if (inTree && m_Nodes[proxyId].aabb.Contains(aabb))
        return false;

    if (inTree)
        RemoveLeaf(proxyId);

    // Fatten, then stretch in the direction of motion to predict the next steps.
    b2AABB b = aabb;
    b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    b.lowerBound = b.lowerBound - r;
    b.upperBound = b.upperBound + r;

    b2Vec2 d = b2_aabbMultiplier * displacement;
    if (d.x < 0.0f)
        b.lowerBound.x += d.x;
    else
        b.upperBound.x += d.x;
    if (d.y < 0.0f)
        b.lowerBound.y += d.y;
    else
        b.upperBound.y += d.y;

    if (!b.IsValid())
    {
        // Overflow to infinity while stretching: keep it out of the tree rather than poison it.
        ErrorString("b2DynamicTree::MoveProxy: bounding box overflow, proxy kept out of the tree");
        m_Nodes[proxyId].aabb = b2AABB();
        m_Nodes[proxyId].parent = b2_nullNode;
        return true;
    }

    m_Nodes[proxyId].aabb = b;
    InsertLeaf(proxyId);
    return true;
}

// Cost of descending into a child: the enlargement of its box (all of it for a leaf,
// which would get a new parent) plus what the ancestors already pay.
static float DescentCost(const b2AABB& leafAABB, const b2TreeNode& child, float inheritanceCost)
{
    b2AABB aabb;
    aabb.Combine(leafAABB, child.aabb);
    if (child.IsLeaf())
        return aabb.GetPerimeter() + inheritanceCost;
    return (aabb.GetPerimeter() - child.aabb.GetPerimeter()) + inheritanceCost;
}

void b2DynamicTree::InsertLeaf(int32_t leaf)
{
    if (m_Root == b2_nullNode)
    {
        m_Root = leaf;
        m_Nodes[m_Root].parent = b2_nullNode;
        return;
    }

    // Find the best sibling by the perimeter cost of the boxes it would enlarge.
    b2AABB leafAABB = m_Nodes[leaf].aabb;
    int32_t index = m_Root;
    while (!m_Nodes[index].IsLeaf())
    {
        int32_t child1 = m_Nodes[index].child1;
        int32_t child2 = m_Nodes[index].child2;

        float area = m_Nodes[index].aabb.GetPerimeter();

        b2AABB combinedAABB;
        combinedAABB.Combine(m_Nodes[index].aabb, leafAABB);
        float combinedArea = combinedAABB.GetPerimeter();

        // Cost of a new parent for this node and the leaf.
        float cost = 2.0f * combinedArea;
        // Minimum cost of pushing the leaf further down.
        float inheritanceCost = 2.0f * (combinedArea - area);

        float cost1 = DescentCost(leafAABB, m_Nodes[child1], inheritanceCost);
        float cost2 = DescentCost(leafAABB, m_Nodes[child2], inheritanceCost);

        if (cost < cost1 && cost < cost2)
            break;

        index = cost1 < cost2 ? child1 : child2;
    }

    int32_t sibling = index;

    int32_t oldParent = m_Nodes[sibling].parent;
    int32_t newParent = AllocateNode();
    m_Nodes[newParent].parent = oldParent;
    m_Nodes[newParent].userData = nullptr;
    m_Nodes[newParent].aabb.Combine(leafAABB, m_Nodes[sibling].aabb);
    m_Nodes[newParent].height = m_Nodes[sibling].height + 1;

    if (oldParent != b2_nullNode)
    {
        if (m_Nodes[oldParent].child1 == sibling)
            m_Nodes[oldParent].child1 = newParent;
        else
            m_Nodes[oldParent].child2 = newParent;
    }
    else
    {
        m_Root = newParent;
    }
    m_Nodes[newParent].child1 = sibling;
    m_Nodes[newParent].child2 = leaf;
    m_Nodes[sibling].parent = newParent;
    m_Nodes[leaf].parent = newParent;

    // Walk back up, balancing and refitting.
    index = m_Nodes[leaf].parent;
    while (index != b2_nullNode)
    {
        index = Balance(index);

        int32_t child1 = m_Nodes[index].child1;
        int32_t child2 = m_Nodes[index].child2;
        m_Nodes[index].height = 1 + b2Max(m_Nodes[child1].height, m_Nodes[child2].height);
        m_Nodes[index].aabb.Combine(m_Nodes[child1].aabb, m_Nodes[child2].aabb);

        index = m_Nodes[index].parent;
    }
}

void b2DynamicTree::RemoveLeaf(int32_t leaf)
{
    if (leaf == m_Root)
    {
        m_Root = b2_nullNode;
        return;
    }

    int32_t parent = m_Nodes[leaf].parent;
    int32_t grandParent = m_Nodes[parent].parent;
    int32_t sibling = m_Nodes[parent].child1 == leaf ? m_Nodes[parent].child2 : m_Nodes[parent].child1;

    if (grandParent != b2_nullNode)
    {
        // The sibling takes the parent's place.
        if (m_Nodes[grandParent].child1 == parent)
            m_Nodes[grandParent].child1 = sibling;
        else
            m_Nodes[grandParent].child2 = sibling;
        m_Nodes[sibling].parent = grandParent;
        FreeNode(parent);

        int32_t index = grandParent;
        while (index != b2_nullNode)
        {
            index = Balance(index);

            int32_t child1 = m_Nodes[index].child1;
            int32_t child2 = m_Nodes[index].child2;
            m_Nodes[index].aabb.Combine(m_Nodes[child1].aabb, m_Nodes[child2].aabb);
            m_Nodes[index].height = 1 + b2Max(m_Nodes[child1].height, m_Nodes[child2].height);

            index = m_Nodes[index].parent;
        }
    }
    else
    {
        m_Root = sibling;
        m_Nodes[sibling].parent = b2_nullNode;
        FreeNode(parent);
    }
    m_Nodes[leaf].parent = b2_nullNode;
}

// Rotates the taller child up when A's children differ in height by more than one.
// Returns the node now at A's place.
int32_t b2DynamicTree::Balance(int32_t iA)
{
    const b2TreeNode* A = m_Nodes + iA;
    if (A->IsLeaf() || A->height < 2)
        return iA;

    int32_t balance = m_Nodes[A->child2].height - m_Nodes[A->child1].height;
    if (balance > 1)
        return RotateUp(iA, true);
    if (balance < -1)
        return RotateUp(iA, false);
    return iA;
}

// One rotation: child X of A (its second child when secondChild, else its first)
// takes A's place and A becomes X's first child. Of X's children the taller one
// (the first when strictly taller, else the second) stays as X's second child;
// the other replaces X under A.
int32_t b2DynamicTree::RotateUp(int32_t iA, bool secondChild)
{
    b2TreeNode* A = m_Nodes + iA;
    int32_t iX = secondChild ? A->child2 : A->child1;
    b2TreeNode* X = m_Nodes + iX;

    int32_t iP = X->child1;
    int32_t iQ = X->child2;
    bool keepP = m_Nodes[iP].height > m_Nodes[iQ].height;
    int32_t iKeep = keepP ? iP : iQ;
    int32_t iMove = keepP ? iQ : iP;

    X->child1 = iA;
    X->parent = A->parent;
    A->parent = iX;

    if (X->parent != b2_nullNode)
    {
        if (m_Nodes[X->parent].child1 == iA)
            m_Nodes[X->parent].child1 = iX;
        else
            m_Nodes[X->parent].child2 = iX;
    }
    else
    {
        m_Root = iX;
    }

    X->child2 = iKeep;
    if (secondChild)
        A->child2 = iMove;
    else
        A->child1 = iMove;
    m_Nodes[iMove].parent = iA;

    const b2TreeNode* A1 = m_Nodes + A->child1;
    const b2TreeNode* A2 = m_Nodes + A->child2;
    const b2TreeNode* keep = m_Nodes + iKeep;
    A->aabb.Combine(A1->aabb, A2->aabb);
    X->aabb.Combine(A->aabb, keep->aabb);
    A->height = 1 + b2Max(A1->height, A2->height);
    X->height = 1 + b2Max(A->height, keep->height);
    return iX;
}
