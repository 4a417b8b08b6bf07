#pragma once
// Navigation tables of one stored type tree for the safe reader, built once and
// kept while the reader reads object after object of that tree: each node's
// first child, next sibling, name and type text, so that the field search neither walks a
// field's descendants to reach the following field nor decodes string offsets;
// and where each field was found last time, so repeated objects need no search.
// The reader walks by node index (the tree is fixed while it reads).
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// A fixed-size node without alignment inside or after it can be addressed by stride.
inline bool IsDirectlyAddressable(const TypeTreeNode& node)
{
    return node.m_ByteSize >= 0 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildAlignsFlag)) == 0;
}

class StoredTreeIndex
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    StoredTreeIndex();

    // Rebuilds the tables when the tree or its storage differs from what they
    // were built from (cheap when nothing changed).
    void Update(const TypeTree* tree);

    // What the reader needs of one stored node, together in one place.
    struct NodeInfo
    {
        const char* name = "";
        const char* type = "";
        // A read-only expected type text that matched the stored type, or null.
        const char* matchedType = nullptr;
        uint32_t firstChild = kNone;
        uint32_t nextSibling = kNone;
        // The distance from the parent's first child when every earlier
        // sibling is directly addressable, else kNone.
        uint32_t fixedOffset = kNone;
        // The node's field-order slots (none: nothing is remembered under it).
        uint32_t orderBase = 0;
        uint32_t orderCount = 0;
        bool isArray = false;
        bool directlyAddressable = false;
        // The running element type whose layout was last compared with this node, and the answer.
        const void* layoutComparedWith = nullptr;
        bool layoutMatches = false;
    };

    // Null for a node without children, and for a null node.
    TypeTreeIterator Children(const TypeTreeIterator& node) const
    {
        if (node.IsNull())
            return node;
        return At(FirstChild(uint32_t(node.GetIndex())));
    }
    // Null after the last child, and for a null node.
    TypeTreeIterator Next(const TypeTreeIterator& node) const
    {
        if (node.IsNull())
            return node;
        return At(NextSibling(uint32_t(node.GetIndex())));
    }
    const char* Name(const TypeTreeIterator& node) const { return m_Info[node.GetIndex()].name; }
    const char* Type(const TypeTreeIterator& node) const { return m_Info[node.GetIndex()].type; }

    // The same by node index; kNone where there is no such node.
    uint32_t FirstChild(uint32_t node) const { return m_Info[node].firstChild; }
    uint32_t NextSibling(uint32_t node) const { return m_Info[node].nextSibling; }
    const char* Name(uint32_t node) const { return m_Info[node].name; }
    const char* Type(uint32_t node) const { return m_Info[node].type; }
    const TypeTreeNode& Node(uint32_t node) const { return m_Nodes[node]; }
    NodeInfo& Info(uint32_t node) { return m_Info[node]; }
    const NodeInfo& Info(uint32_t node) const { return m_Info[node]; }
    TypeTreeIterator At(uint32_t node) const
    {
        return node == kNone ? TypeTreeIterator() : TypeTreeIterator(m_Tree, node);
    }

    // What the request-th field asked of a node matched last time (requests
    // counted from 0 for each object): the child, and the caller's name when
    // that name is read-only text (the same pointer then means the same name).
    struct OrderSlot
    {
        uint32_t child;
        const char* name;
    };
    // Null where nothing can be remembered for that request.
    OrderSlot* Slot(const NodeInfo& parent, uint32_t request)
    {
        return request < parent.orderCount ? &m_OrderSlots[parent.orderBase + request] : nullptr;
    }
    const OrderSlot* Slot(const NodeInfo& parent, uint32_t request) const
    {
        return request < parent.orderCount ? &m_OrderSlots[parent.orderBase + request] : nullptr;
    }

    // The child of parent that the request-th field asked of it matched last
    // time, or kNone. A hint only: the caller compares the name. Nothing is
    // remembered under a node whose children share a name, where the match
    // depends on the search order.
    uint32_t RememberedChild(const TypeTreeIterator& parent, uint32_t request) const
    {
        const OrderSlot* slot = Slot(m_Info[parent.GetIndex()], request);
        return slot != nullptr ? slot->child : kNone;
    }
    void Remember(const TypeTreeIterator& parent, uint32_t request, const TypeTreeIterator& child)
    {
        if (OrderSlot* slot = Slot(m_Info[parent.GetIndex()], request))
            *slot = OrderSlot{static_cast<uint32_t>(child.GetIndex()), nullptr};
    }
    // The node's distance from its parent's first child when every earlier
    // sibling is directly addressable, else kNone.
    uint32_t FixedOffset(const TypeTreeIterator& node) const { return m_Info[node.GetIndex()].fixedOffset; }

private:
    void BuildFieldOrderTables();

    const TypeTree* m_Tree;
    const TypeTreeNode* m_Nodes;
    const void* m_StringData;
    size_t m_NodeCount;
    size_t m_StringBytes;
    dynamic_array<NodeInfo> m_Info;
    dynamic_array<OrderSlot> m_OrderSlots;
};
