// Numbering of the class tree: a preorder walk gives every class a runtime type
// index with its descendants right behind it, so that "derives from" is one
// unsigned range comparison.
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Objects/Types/ObjectTypeRegistryTables.h"

namespace
{
struct TypeTreeNode
{
    ObjectTypeInfo* record;
    int32_t firstChild;
    int32_t nextSibling;
};

typedef dynamic_array<TypeTreeNode> TypeTree;
} // namespace

bool ObjectTypeRegistry::HasRegisteredBaseChain(const ObjectTypeInfo* record) const
{
    // The walk is bounded by the number of records, so a cycle of bases ends it too.
    size_t steps = 0;
    for (const ObjectTypeInfo* base = record->base; base != nullptr; base = base->base)
    {
        if (!IsRegisteredHere(base) || base->isStripped || ++steps > m_Tables->registered.size())
            return false;
    }
    return true;
}

void ObjectTypeRegistry::RefuseRecord(ObjectTypeInfo* record)
{
    // The missing base is usually a never-registered record, whose name says nothing.
    char message[512];
    snprintf(message, sizeof(message), "Class %s (ClassID %d) is refused: its base class is not registered.",
             record->className, record->classID);
    ErrorString(message);

    Tables& tables = *m_Tables;
    Tables::IDTable::iterator byID = tables.byClassID.find(record->classID);
    if (byID != tables.byClassID.end() && byID->second == record)
        tables.byClassID.erase(byID);
    Tables::NameTable::iterator byName = tables.byName.find(record->className);
    if (byName != tables.byName.end() && byName->second == record)
        tables.byName.erase(byName);
    Tables::CallbackMap::iterator callbacks = tables.callbacks.find(record->classID);
    if (callbacks != tables.callbacks.end() && callbacks->second.owner == record)
        tables.callbacks.erase(callbacks);
    tables.registeredSet.erase(record);
    for (size_t i = 0; i < tables.registered.size(); ++i)
    {
        if (tables.registered[i] == record)
        {
            tables.registered.erase(tables.registered.begin() + i);
            break;
        }
    }
    if (!record->isStripped)
        --tables.nonStrippedCount;
    ResetTypeRecordToUnregistered(*record);
}

// While the tree is built a record's runtimeTypeIndex holds its node position.
static void AddTypeNode(TypeTree& tree, ObjectTypeInfo* record)
{
    ObjectTypeInfo* base = const_cast<ObjectTypeInfo*>(record->base);
    if (base != nullptr && base->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        AddTypeNode(tree, base);

    const int32_t position = static_cast<int32_t>(tree.size());
    tree.push_back({record, -1, -1});
    record->runtimeTypeIndex = static_cast<uint32_t>(position);
    if (base == nullptr)
        return;

    // Siblings stay sorted by class name: the new node goes before the first
    // sibling whose name is not smaller.
    int32_t* link = &tree[base->runtimeTypeIndex].firstChild;
    while (*link != -1 && strcmp(tree[*link].record->className, record->className) < 0)
        link = &tree[*link].nextSibling;
    tree[position].nextSibling = *link;
    *link = position;
}

static uint32_t NumberSubtree(TypeTree& tree, int32_t nodeIndex, uint32_t position)
{
    ObjectTypeInfo* record = tree[nodeIndex].record;
    record->runtimeTypeIndex = position;
    uint32_t size = 1;
    for (int32_t child = tree[nodeIndex].firstChild; child != -1; child = tree[child].nextSibling)
        size += NumberSubtree(tree, child, position + size);
    record->descendantCount = size;
    return size;
}

void ObjectTypeRegistry::AssignRuntimeTypeIndices()
{
    AssertMsg(!m_IndicesAssigned, "AssignRuntimeTypeIndices runs once");
    if (m_IndicesAssigned)
        return;

    // A class below an unregistered base would have no place in the tree.
    for (size_t i = 0; i < m_Tables->registered.size();)
    {
        ObjectTypeInfo* record = m_Tables->registered[i];
        if (!record->isStripped && !HasRegisteredBaseChain(record))
            RefuseRecord(record);
        else
            ++i;
    }

    TypeTree tree(kMemTempAlloc);
    tree.reserve(m_Tables->nonStrippedCount);
    Tables::IDTable::const_iterator root = m_Tables->byClassID.find(0);
    if (root != m_Tables->byClassID.end() && !root->second->isStripped)
        AddTypeNode(tree, root->second);
    // Registration order keeps the roots other than Object in a fixed order (the
    // pseudo types in their table order). Both records of a class-ID conflict are
    // numbered: the earlier one stays reachable by name.
    for (ObjectTypeInfo* record : m_Tables->registered)
    {
        if (!record->isStripped && record->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
            AddTypeNode(tree, record);
    }

    for (ObjectTypeInfo* record : m_Tables->registered)
        record->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;

    uint32_t total = 0;
    for (size_t i = 0; i < tree.size(); ++i)
    {
        if (tree[i].record->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
            total += NumberSubtree(tree, static_cast<int32_t>(i), total);
    }

    m_RuntimeTypes->count = total;
    for (ObjectTypeInfo* record : m_Tables->registered)
    {
        if (!record->isStripped)
            m_RuntimeTypes->types[record->runtimeTypeIndex] = record;
    }
    m_IndicesAssigned = true;
}
