// Building the safe reader's navigation tables of a stored type tree.
#include "Runtime/Serialize/SafeRead/StoredTreeIndex.h"

#include <algorithm>
#include <cstring>

StoredTreeIndex::StoredTreeIndex()
    : m_Tree(nullptr), m_Nodes(nullptr), m_StringData(nullptr), m_NodeCount(0), m_StringBytes(0),
      m_NextSibling(kMemSerialization), m_FirstChild(kMemSerialization), m_Names(kMemSerialization), m_Types(kMemSerialization),
      m_FixedOffset(kMemSerialization), m_OrderBase(kMemSerialization), m_OrderCount(kMemSerialization),
      m_OrderSlots(kMemSerialization), m_MatchedType(kMemSerialization)
{
}

void StoredTreeIndex::Update(const TypeTree* tree)
{
    if (tree == nullptr)
        return;
    const dynamic_array<TypeTreeNode>& nodes = tree->GetNodes();
    const dynamic_array<char>& strings = tree->GetStringBuffer();
    if (tree == m_Tree && nodes.data() == m_Nodes && nodes.size() == m_NodeCount &&
        strings.data() == m_StringData && strings.size() == m_StringBytes)
        return;
    m_Tree = tree;
    m_Nodes = nodes.data();
    m_NodeCount = nodes.size();
    m_StringData = strings.data();
    m_StringBytes = strings.size();

    const size_t count = nodes.size();
    m_NextSibling.resize(count);
    m_FirstChild.resize(count);
    m_Names.resize(count);
    m_Types.resize(count);
    m_MatchedType.clear();
    m_MatchedType.resize_initialized(count, nullptr);
    // The last node seen at each level whose next sibling is still open. A
    // shallower node closes every deeper level: what follows it there belongs
    // to another parent.
    uint32_t open[256];
    int deepest = -1;
    for (size_t i = 0; i < count; ++i)
    {
        const int level = nodes[i].m_Level;
        for (int l = deepest; l > level; --l)
            if (open[l] != kNone)
                m_NextSibling[open[l]] = kNone;
        for (int l = deepest + 1; l < level; ++l)
            open[l] = kNone;
        if (level <= deepest && open[level] != kNone)
            m_NextSibling[open[level]] = static_cast<uint32_t>(i);
        open[level] = static_cast<uint32_t>(i);
        deepest = level;
        m_FirstChild[i] = i + 1 < count && nodes[i + 1].m_Level == level + 1 ? static_cast<uint32_t>(i + 1) : kNone;
        m_Names[i] = tree->GetString(nodes[i].m_NameStrOffset);
        m_Types[i] = tree->GetString(nodes[i].m_TypeStrOffset);
    }
    for (int l = deepest; l >= 0; --l)
        if (open[l] != kNone)
            m_NextSibling[open[l]] = kNone;
    BuildFieldOrderTables();
}

void StoredTreeIndex::BuildFieldOrderTables()
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const size_t count = nodes.size();
    m_FixedOffset.resize(count);
    m_OrderBase.resize(count);
    m_OrderCount.resize(count);
    m_OrderSlots.clear();
    dynamic_array<const char*> names(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        m_FixedOffset[i] = kNone;
        m_OrderBase[i] = 0;
        m_OrderCount[i] = 0;
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (m_FirstChild[i] == kNone)
            continue;
        names.clear();
        uint64_t offset = 0;
        for (uint32_t child = m_FirstChild[i]; child != kNone; child = m_NextSibling[child])
        {
            names.push_back(m_Names[child]);
            if (offset < kNone)
                m_FixedOffset[child] = static_cast<uint32_t>(offset);
            offset = IsDirectlyAddressable(nodes[child]) && offset < kNone ? offset + uint64_t(nodes[child].m_ByteSize)
                                                                           : uint64_t(kNone);
        }
        std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return strcmp(a, b) < 0; });
        bool unique = true;
        for (size_t n = 1; n < names.size() && unique; ++n)
            unique = strcmp(names[n - 1], names[n]) != 0;
        if (!unique)
            continue;
        // Room for some asked-for fields that are not stored, which also take a request number.
        const size_t slots = names.size() * 2;
        m_OrderBase[i] = static_cast<uint32_t>(m_OrderSlots.size());
        m_OrderCount[i] = static_cast<uint32_t>(slots);
        m_OrderSlots.resize_initialized(m_OrderSlots.size() + slots, OrderSlot{kNone, nullptr});
    }
}
