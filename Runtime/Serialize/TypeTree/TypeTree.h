#pragma once
// The serialized layout of one class: its fields as nodes in depth-first order
// (root first, children at one level deeper), names stored as offsets into the
// tree's own string buffer or the common-name buffer, and the byte offset of
// each field inside the object where it is known.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Serialize/TypeTree/TypeTreeNode.h"

class TypeTreeIterator;

class TypeTree
{
public:
    static constexpr uint32_t kUnknownByteOffset = 0xFFFFFFFFu;
    // Offsets inside a script object's managed instance carry this bit.
    static constexpr uint32_t kManagedByteOffsetBit = 0x80000000u;

    explicit TypeTree(MemoryLabel label = kMemTypeTree);
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);

    // Back to one node: version 1, level 0, no names, byte size -1, index -1.
    void Reset();

    TypeTreeIterator Root() const;
    MemoryLabel GetMemoryLabel() const { return m_Label; }

    dynamic_array<TypeTreeNode>& GetNodes() { return m_Nodes; }
    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    dynamic_array<char>& GetStringBuffer() { return m_StringBuffer; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    dynamic_array<uint32_t>& GetByteOffsets() { return m_ByteOffsets; }
    const dynamic_array<uint32_t>& GetByteOffsets() const { return m_ByteOffsets; }

    // The text of a stored string offset; "" for an offset that names nothing
    // (stored trees are data, not trusted).
    const char* GetString(uint32_t offset) const;
    // The offset under which a name is stored: a common name's buffer position
    // with kCommonStringBit, an equal string already in the tree, or a new one.
    uint32_t StoreString(const char* text);

    // The field's offset inside the object, kUnknownByteOffset when not recorded.
    uint32_t GetByteOffset(size_t nodeIndex) const;
    void SetByteOffset(size_t nodeIndex, uint32_t offset);

private:
    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<uint32_t> m_ByteOffsets;
    MemoryLabel m_Label;
};

// A position in a tree: the tree and a node index, or null. Navigation follows
// the node levels: the children of a node are the following nodes one level
// deeper, up to the next node that is not deeper than the node itself.
class TypeTreeIterator
{
public:
    static constexpr size_t kNull = static_cast<size_t>(-1);

    TypeTreeIterator() : m_Tree(nullptr), m_Index(kNull) {}
    TypeTreeIterator(const TypeTree* tree, size_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr || m_Index == kNull; }
    const TypeTree* GetTree() const { return m_Tree; }
    size_t GetIndex() const { return m_Index; }
    const TypeTreeNode& GetNode() const { return m_Tree->GetNodes()[m_Index]; }
    const TypeTreeNode* operator->() const { return &GetNode(); }

    const char* Name() const { return m_Tree->GetString(GetNode().m_NameStrOffset); }
    const char* Type() const { return m_Tree->GetString(GetNode().m_TypeStrOffset); }
    uint32_t GetByteOffset() const { return m_Tree->GetByteOffset(m_Index); }

    TypeTreeIterator Children() const;
    TypeTreeIterator Next() const;
    TypeTreeIterator Parent() const;
    TypeTreeIterator Last() const;
    // The first child with exactly this name.
    TypeTreeIterator FindChild(const char* name) const;
    size_t CountChildren() const;

    bool operator==(const TypeTreeIterator& o) const { return m_Tree == o.m_Tree && m_Index == o.m_Index; }
    bool operator!=(const TypeTreeIterator& o) const { return !(*this == o); }

private:
    const TypeTree* m_Tree;
    size_t m_Index;
};
