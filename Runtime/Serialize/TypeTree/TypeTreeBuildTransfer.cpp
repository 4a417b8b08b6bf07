// Node bookkeeping of the type tree builder; the per-type templates only call in here.
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& tree, TransferInstructionFlags flags)
    : TransferBase(flags), m_Tree(&tree), m_Current(TypeTreeIterator::kNull), m_ObjectBase(nullptr), m_ObjectSize(0),
      m_SecondBase(nullptr), m_SecondSize(0), m_IndexCounter(0), m_InTypelessData(false)
{
}

void TypeTreeBuildTransfer::SetObjectRange(const void* base, size_t size)
{
    m_ObjectBase = static_cast<const char*>(base);
    m_ObjectSize = size;
}

void TypeTreeBuildTransfer::SetSecondRange(const void* base, size_t size)
{
    m_SecondBase = static_cast<const char*>(base);
    m_SecondSize = size;
}

void TypeTreeBuildTransfer::RecordByteOffset(size_t nodeIndex, const void* address)
{
    const char* p = static_cast<const char*>(address);
    if (p == nullptr)
        return;
    // Compared as integers: the ranges belong to unrelated objects.
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t objectBase = reinterpret_cast<uintptr_t>(m_ObjectBase);
    const uintptr_t secondBase = reinterpret_cast<uintptr_t>(m_SecondBase);
    if (m_ObjectBase != nullptr && a >= objectBase && a - objectBase < m_ObjectSize)
        m_Tree->SetByteOffset(nodeIndex, static_cast<uint32_t>(a - objectBase));
    else if (m_SecondBase != nullptr && a >= secondBase && a - secondBase < m_SecondSize)
        m_Tree->SetByteOffset(nodeIndex, static_cast<uint32_t>(a - secondBase) | TypeTree::kManagedByteOffsetBit);
}

void TypeTreeBuildTransfer::BeginTransfer(const char* name, const char* typeName, const void* address,
                                          TransferMetaFlags metaFlags)
{
    dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    if (m_Current == TypeTreeIterator::kNull)
    {
        TypeTreeNode& root = nodes[0];
        root.m_NameStrOffset = m_Tree->StoreString(name);
        root.m_TypeStrOffset = m_Tree->StoreString(typeName);
        root.m_MetaFlag = metaFlags;
        // Sizes accumulate from the children.
        root.m_ByteSize = 0;
        m_Current = 0;
        RecordByteOffset(0, address);
        return;
    }

    const TypeTreeNode& parent = nodes[m_Current];
    TypeTreeNode node;
    node.m_Version = 1;
    node.m_Level = static_cast<uint8_t>(parent.m_Level + 1);
    node.m_TypeFlags = 0;
    node.m_ByteSize = 0;
    node.m_MetaFlag = (metaFlags | parent.m_MetaFlag) & ~kAnyChildAlignsFlag;
    if ((node.m_MetaFlag & kOmitIndexFlag) && HasFlag(kTransferOmitFlaggedIndices))
        node.m_Index = -1;
    else
        node.m_Index = m_IndexCounter++;
    node.m_NameStrOffset = m_Tree->StoreString(name);
    node.m_TypeStrOffset = m_Tree->StoreString(typeName);
    nodes.push_back(node);
    m_Current = nodes.size() - 1;
    RecordByteOffset(m_Current, address);
}

void TypeTreeBuildTransfer::EndTransfer()
{
    TypeTreeIterator current(m_Tree, m_Current);
    TypeTreeIterator parent = current.Parent();
    if (parent.IsNull())
        return; // the root stays current once it is closed
    dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const TypeTreeNode& child = nodes[m_Current];
    TypeTreeNode& parentNode = nodes[parent.GetIndex()];
    if (parentNode.m_ByteSize == -1 || child.m_ByteSize == -1)
        parentNode.m_ByteSize = -1;
    else
        parentNode.m_ByteSize += child.m_ByteSize;
    if (child.m_MetaFlag & kAnyChildAlignsFlag)
        parentNode.m_MetaFlag |= kAnyChildAlignsFlag;
    m_Current = parent.GetIndex();
}

void TypeTreeBuildTransfer::BeginArrayTransfer(const char* name, const char* typeName, const void* sizeAddress,
                                               TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree->GetNodes()[m_Current].m_TypeFlags |= TypeTreeNode::kArrayTypeFlag;
    BeginTransfer("size", "int", sizeAddress, 0);
    SetCurrentByteSize(4);
    EndTransfer();
}

void TypeTreeBuildTransfer::EndArrayTransfer()
{
    SetCurrentByteSize(-1);
    EndTransfer();
}

void TypeTreeBuildTransfer::SetCurrentByteSize(int32_t byteSize)
{
    m_Tree->GetNodes()[m_Current].m_ByteSize = byteSize;
}

size_t TypeTreeBuildTransfer::FindLastChild(size_t nodeIndex) const
{
    // While a node is open its subtree ends the node list.
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const uint8_t childLevel = static_cast<uint8_t>(nodes[nodeIndex].m_Level + 1);
    for (size_t i = nodes.size(); i-- > nodeIndex + 1;)
        if (nodes[i].m_Level == childLevel)
            return i;
    return TypeTreeIterator::kNull;
}

void TypeTreeBuildTransfer::Align()
{
    const size_t last = FindLastChild(m_Current);
    if (last == TypeTreeIterator::kNull)
        return;
    dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    nodes[last].m_MetaFlag |= kAlignBytesFlag;
    nodes[m_Current].m_MetaFlag |= kAnyChildAlignsFlag;
}

void TypeTreeBuildTransfer::SetVersion(int version)
{
    m_Tree->GetNodes()[m_Current].m_Version = static_cast<int16_t>(version);
}

void TypeTreeBuildTransfer::AddMetaFlag(TransferMetaFlags flags)
{
    m_Tree->GetNodes()[m_Current].m_MetaFlag |= flags;
}

void TypeTreeBuildTransfer::TransferTypelessData(uint32_t&, const char* name, TransferMetaFlags metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", nullptr, metaFlags);
    BeginTransfer("data", "UInt8", nullptr, metaFlags);
    SetCurrentByteSize(1);
    EndTransfer();
    EndArrayTransfer();
    m_InTypelessData = true;
    Align();
}

void TypeTreeBuildTransfer::TransferTypelessDataBytes(uint32_t, const void*)
{
    m_InTypelessData = false;
}
