#pragma once
// Navigation tables of one stored type tree for the safe reader, built once and
// kept while the reader reads object after object of that tree: each node's
// first child, next sibling, name and type text, so that the field search neither walks a
// field's descendants to reach the following field nor decodes string offsets.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

class StoredTreeIndex
{
public:
    StoredTreeIndex();

    // Rebuilds the tables when the tree or its storage differs from what they
    // were built from (cheap when nothing changed).
    void Update(const TypeTree* tree);

    // Null for a node without children, and for a null node.
    TypeTreeIterator Children(const TypeTreeIterator& node) const
    {
        if (node.IsNull())
            return node;
        const uint32_t child = m_FirstChild[node.GetIndex()];
        return child == kNone ? TypeTreeIterator() : TypeTreeIterator(m_Tree, child);
    }
    // Null after the last child, and for a null node.
    TypeTreeIterator Next(const TypeTreeIterator& node) const
    {
        if (node.IsNull())
            return node;
        const uint32_t next = m_NextSibling[node.GetIndex()];
        return next == kNone ? TypeTreeIterator() : TypeTreeIterator(m_Tree, next);
    }
    const char* Name(const TypeTreeIterator& node) const { return m_Names[node.GetIndex()]; }
    const char* Type(const TypeTreeIterator& node) const { return m_Types[node.GetIndex()]; }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    const TypeTree* m_Tree;
    const void* m_NodeData;
    const void* m_StringData;
    size_t m_NodeCount;
    size_t m_StringBytes;
    dynamic_array<uint32_t> m_NextSibling;
    dynamic_array<uint32_t> m_FirstChild;
    dynamic_array<const char*> m_Names;
    dynamic_array<const char*> m_Types;
};
