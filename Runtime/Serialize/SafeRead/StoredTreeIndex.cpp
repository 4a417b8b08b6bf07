// Building the safe reader's navigation tables of a stored type tree.
#include "Runtime/Serialize/SafeRead/StoredTreeIndex.h"

#include <algorithm>
#include <cstring>

StoredTreeIndex::StoredTreeIndex()
    : m_Tree(nullptr), m_Nodes(nullptr), m_StringData(nullptr), m_NodeCount(0), m_StringBytes(0),
      m_Info(kMemSerialization), m_OrderSlots(kMemSerialization)
{
}

// Change is detected by the addresses and sizes of the node and string arrays, not by their
// contents. Editing a node in place therefore goes unnoticed, while appending one triggers a
// rebuild.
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
    m_Info.clear();
    // Clearing first makes every entry a fresh NodeInfo, which also drops the matched type texts
    // and layout answers remembered for the former nodes.
    m_Info.resize_initialized(count, NodeInfo{});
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
                m_Info[open[l]].nextSibling = kNone;
        // A jump from level 1 to level 3 skips level 2. Its slot is marked empty because the array
        // starts uninitialised and a later node at level 2 would otherwise read garbage.
        for (int l = deepest + 1; l < level; ++l)
            open[l] = kNone;
        // For levels 0, 1, 2, 1 the last node finds node 1 still open at level 1 and becomes its
        // next sibling.
        if (level <= deepest && open[level] != kNone)
            m_Info[open[level]].nextSibling = static_cast<uint32_t>(i);
        open[level] = static_cast<uint32_t>(i);
        deepest = level;
        NodeInfo& info = m_Info[i];
        // Only a node exactly one level deeper counts as a child, so a jump by two levels leaves
        // the node without children.
        info.firstChild = i + 1 < count && nodes[i + 1].m_Level == level + 1 ? static_cast<uint32_t>(i + 1) : kNone;
        info.name = tree->GetString(nodes[i].m_NameStrOffset);
        info.type = tree->GetString(nodes[i].m_TypeStrOffset);
        info.isArray = nodes[i].IsArray();
        info.directlyAddressable = IsDirectlyAddressable(nodes[i]);
    }
    for (int l = deepest; l >= 0; --l)
        if (open[l] != kNone)
            m_Info[open[l]].nextSibling = kNone;
    BuildFieldOrderTables();
}

void StoredTreeIndex::BuildFieldOrderTables()
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const size_t count = nodes.size();
    m_OrderSlots.clear();
    dynamic_array<const char*> names(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        if (m_Info[i].firstChild == kNone)
            continue;
        names.clear();
        uint64_t offset = 0;
        for (uint32_t child = m_Info[i].firstChild; child != kNone; child = m_Info[child].nextSibling)
        {
            names.push_back(m_Info[child].name);
            // Once an earlier sibling has a variable size or alignment, offset sticks at kNone and
            // later siblings keep the default. With an int followed by a string and a bool, the
            // offsets are 0, 4 and kNone.
            if (offset < kNone)
                m_Info[child].fixedOffset = static_cast<uint32_t>(offset);
            offset = IsDirectlyAddressable(nodes[child]) && offset < kNone ? offset + uint64_t(nodes[child].m_ByteSize)
                                                                           : uint64_t(kNone);
        }
        // Sorting brings equal names together for the comparison below. The order is used for
        // nothing else, as slots are indexed by request number.
        std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return strcmp(a, b) < 0; });
        bool unique = true;
        for (size_t n = 1; n < names.size() && unique; ++n)
            unique = strcmp(names[n - 1], names[n]) != 0;
        // Skipping leaves orderCount at 0, which makes Slot return null for every request under
        // this node.
        if (!unique)
            continue;
        // Room for some asked-for fields that are not stored, which also take a request number.
        const size_t slots = names.size() * 2;
        // A node with five uniquely named children gets ten slots, for requests 0 to 9.
        m_Info[i].orderBase = static_cast<uint32_t>(m_OrderSlots.size());
        m_Info[i].orderCount = static_cast<uint32_t>(slots);
        m_OrderSlots.resize_initialized(m_OrderSlots.size() + slots, OrderSlot{kNone, nullptr});
    }
}
