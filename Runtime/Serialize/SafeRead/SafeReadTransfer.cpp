// The field search, skipping and positioning of the safe reader.
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/StreamBounds.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

static const int32_t kNoCachedElement = 0x7FFFFFFF;
static const uint32_t kNoNode = StoredTreeIndex::kNone;
static const uint64_t kNoCountPosition = UINT64_MAX;

// Field and type names are short and often share a prefix ("m_"): a plain
// byte loop beats a library call here, and the same pointer needs no loop.
static inline bool SameName(const char* stored, const char* wanted)
{
    if (stored == wanted)
        return true;
    for (; *stored == *wanted; ++stored, ++wanted)
        if (*stored == '\0')
            return true;
    return false;
}

SafeReadTransfer::SafeReadTransfer(TypeTreeIterator oldBaseType, TransferInstructionFlags flags, MemoryLabel label,
                                   void* userData)
    : TransferBase(flags, userData), m_MemoryLabel(label), m_DataStart(0), m_DataSize(0), m_OldBaseType(oldBaseType),
      m_FieldStack(kMemSerialization), m_Depth(0), m_ArrayStack(kMemSerialization), m_RenamedFields(nullptr),
      m_ReadOnlyText(GetReadOnlyTextRange()), m_CountPosition(kNoCountPosition), m_Count(0), m_DidRead(false)
{
    m_FieldStack.resize(64);
    m_ArrayStack.reserve(64);
}

void SafeReadTransfer::InitReader(CacheReaderBase* source, uint64_t start, uint64_t size)
{
    m_DataStart = start;
    m_DataSize = size;
    m_CountPosition = kNoCountPosition;
    m_Cache.Init(source, start, size);
}

bool SafeReadTransfer::CurrentElementMatchesLayout(const void* token, void (*build)(TypeTreeBuildTransfer&))
{
    const uint32_t node = m_FieldStack[m_Depth - 1].node;
    StoredTreeIndex::NodeInfo& info = m_TreeIndex.Info(node);
    if (info.layoutComparedWith != token)
    {
        TypeTree running(kMemTempAlloc);
        TypeTreeBuildTransfer builder(running, m_Flags);
        build(builder);
        info.layoutComparedWith = token;
        info.layoutMatches = TypeTreesEqual(m_TreeIndex.At(node), running.Root());
    }
    return info.layoutMatches;
}

void SafeReadTransfer::InitBinaryElementReader(BinaryReadTransfer& binary, uint64_t first, int32_t count)
{
    const uint64_t stride = uint64_t(m_TreeIndex.Node(m_FieldStack[m_Depth - 1].node).m_ByteSize);
    // A file source pins one block per reader: this reader lets go of its block first and locks again at
    // its next read.
    m_Cache.End();
    binary.GetCachedReader().Init(m_Cache.GetSource(), first, uint64_t(count) * stride);
}

int32_t SafeReadTransfer::ReadStoredInt32(uint64_t position)
{
    int32_t value = 0;
    m_Cache.ReadAt(&value, position);
    if (ConvertEndianness())
        SwapEndianBytes(value);
    return value;
}

// Fields are mostly read in stored order, one right after the other: a reader
// already there needs no new range check or block lock (one that failed stays
// failed either way, and the read that follows checks its own length).
void SafeReadTransfer::MoveReaderTo(uint64_t position)
{
    if (m_Cache.GetPosition() != position)
        m_Cache.SetPosition(position);
}

template <class T> static inline void ReadPlainAt(CachedBlockReader& cache, void* data, uint64_t position)
{
    T value;
    cache.ReadAt(&value, position);
    memcpy(data, &value, sizeof(T));
}

void SafeReadTransfer::ReadCurrentValue(void* data, size_t size)
{
    // Values of the common widths are read in place inside the locked block,
    // wherever the reader was left.
    const uint64_t position = GetCurrentPosition();
    switch (size)
    {
    case 1:
        ReadPlainAt<uint8_t>(m_Cache, data, position);
        return;
    case 2:
        ReadPlainAt<uint16_t>(m_Cache, data, position);
        break;
    case 4:
        ReadPlainAt<uint32_t>(m_Cache, data, position);
        break;
    case 8:
        ReadPlainAt<uint64_t>(m_Cache, data, position);
        break;
    default:
        MoveReaderTo(position);
        m_Cache.Read(data, size);
        break;
    }
    if (size > 1 && ConvertEndianness())
        SwapEndianArray(data, 1, size);
}

void SafeReadTransfer::ReadDirectArray(void* data, size_t count, size_t elementSize)
{
    MoveReaderTo(GetCurrentPosition());
    m_Cache.ReadLarge(data, count * elementSize);
    if (elementSize > 1 && ConvertEndianness())
        SwapEndianArray(data, count, elementSize);
}

uint64_t SafeReadTransfer::SkipStoredField(uint32_t node, uint64_t position)
{
    const TypeTreeNode& stored = m_TreeIndex.Node(node);
    if (stored.m_ByteSize < 0 || (stored.m_MetaFlag & kAnyChildAlignsFlag))
    {
        if (stored.IsArray())
        {
            // The count the array's own read just took needs no second read.
            const int32_t count = position == m_CountPosition ? m_Count : ReadStoredInt32(position);
            position += 4;
            const uint32_t first = m_TreeIndex.FirstChild(node);
            const uint32_t element = first == kNoNode ? kNoNode : m_TreeIndex.NextSibling(first);
            const uint64_t end = GetDataEnd();
            // A count that cannot fit in the object is corrupt: walking it could
            // take billions of steps. Skip to the end; reads there fail the range check.
            if (count < 0 || position > end || uint64_t(count) > end - position)
                return end + 1;
            if (count > 0 && element == kNoNode)
                return end + 1;
            if (count > 0 && IsDirectlyAddressable(m_TreeIndex.Node(element)))
                position += uint64_t(count) * uint64_t(m_TreeIndex.Node(element).m_ByteSize);
            else
                for (int32_t i = 0; i < count && position <= end; ++i)
                    position = SkipStoredField(element, position);
        }
        else
        {
            for (uint32_t child = m_TreeIndex.FirstChild(node); child != kNoNode;
                 child = m_TreeIndex.NextSibling(child))
                position = SkipStoredField(child, position);
        }
    }
    else
        position += uint64_t(stored.m_ByteSize);

    if (stored.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~uint64_t(3);
    return position;
}

uint64_t SafeReadTransfer::PositionOfElement(uint32_t element, uint64_t firstPosition, int32_t index)
{
    const TypeTreeNode& stored = m_TreeIndex.Node(element);
    if (IsDirectlyAddressable(stored))
        return firstPosition + uint64_t(index) * uint64_t(stored.m_ByteSize);

    ArrayEntry& array = m_ArrayStack.back();
    int32_t at = 0;
    uint64_t position = firstPosition;
    if (array.cachedElementIndex != kNoCachedElement && index >= array.cachedElementIndex &&
        array.cachedElementPosition >= 0)
    {
        at = array.cachedElementIndex;
        position = uint64_t(array.cachedElementPosition);
    }
    const uint64_t end = GetDataEnd();
    for (; at < index && position <= end; ++at)
        position = SkipStoredField(element, position);
    array.cachedElementIndex = index;
    array.cachedElementPosition = int64_t(position);
    return position;
}

bool SafeReadTransfer::MatchesRenamedField(const char* ownerType, const char* name, const char* storedName) const
{
    if (m_RenamedFields != nullptr && m_RenamedFields->IsOldName(ownerType, name, storedName))
        return true;
    const RenamedFieldRegistry* global = GetRenamedFieldRegistry();
    return global != nullptr && global->IsOldName(ownerType, name, storedName);
}

uint32_t SafeReadTransfer::FindStoredField(const FieldEntry& parent, const char* name, uint64_t& position)
{
    // Fields come in stored order nearly always: continue after the last match.
    for (uint32_t child = parent.cachedChild; child != kNoNode; child = m_TreeIndex.NextSibling(child))
    {
        if (SameName(m_TreeIndex.Name(child), name))
            return child;
        position = SkipStoredField(child, position);
    }
    position = parent.position;
    for (uint32_t child = m_TreeIndex.FirstChild(parent.node); child != kNoNode; child = m_TreeIndex.NextSibling(child))
    {
        const char* storedName = m_TreeIndex.Name(child);
        if (SameName(storedName, name) || MatchesRenamedField(parent.expectedType, name, storedName))
            return child;
        position = SkipStoredField(child, position);
    }
    return kNoNode;
}

void SafeReadTransfer::GrowFieldStack()
{
    m_FieldStack.resize(m_FieldStack.size() * 2);
}

// Every field passes here: inline, with the rare growth out of line.
inline void SafeReadTransfer::PushField(uint32_t node, uint32_t firstChild, const char* expectedType, uint64_t position)
{
    if (m_Depth == m_FieldStack.size())
        GrowFieldStack();
    FieldEntry& entry = m_FieldStack[m_Depth++];
    entry.position = position;
    entry.cachedChildPosition = position;
    entry.expectedType = expectedType;
    entry.node = node;
    entry.cachedChild = firstChild;
    entry.expectedVersion = 1;
    entry.requests = 0;
}

// A name matches a stored one by content; a read-only name that matched once
// is remembered by its pointer, as its content cannot have changed since.
bool SafeReadTransfer::TypeMatches(StoredTreeIndex::NodeInfo& node, const char* expectedType)
{
    if (node.matchedType == expectedType && expectedType != nullptr)
        return true;
    if (!SameName(node.type, expectedType))
        return false;
    if (m_ReadOnlyText.Contains(expectedType))
        node.matchedType = expectedType;
    return true;
}

int SafeReadTransfer::BeginRoot(const char* name, const char* expectedType)
{
    if (m_OldBaseType.IsNull())
        return kFieldAbsent;
    m_TreeIndex.Update(m_OldBaseType.GetTree());
    const uint32_t root = static_cast<uint32_t>(m_OldBaseType.GetIndex());
    if (!SameName(m_TreeIndex.Name(root), name))
        ErrorString("name != m_OldBaseType.Name()");
    PushField(root, m_TreeIndex.FirstChild(root), expectedType, m_DataStart);
    return kFieldPresent;
}

int SafeReadTransfer::BeginTransfer(const char* name, const char* expectedType, ConversionFunction* conversion,
                                    bool allowTypeMismatch)
{
    m_DidRead = false;
    if (conversion != nullptr)
        *conversion = nullptr;
    if (m_Depth == 0)
        return BeginRoot(name, expectedType);

    FieldEntry& parent = m_FieldStack[m_Depth - 1];
    const StoredTreeIndex::NodeInfo& parentInfo = m_TreeIndex.Info(parent.node);
    const uint32_t request = parent.requests++;
    uint32_t found;
    uint64_t position = parent.cachedChildPosition;

    // Objects of one class ask for their fields in the same order: try the
    // child this request matched last time. The name is compared for real
    // unless it is the same read-only text that matched before (the caller's
    // name may live in a temporary string), and only a child at or after the
    // cursor is taken, where the search below would find that same child:
    // sibling names are unique wherever anything is remembered.
    StoredTreeIndex::OrderSlot* slot = m_TreeIndex.Slot(parentInfo, request);
    if (slot != nullptr && slot->child != kNoNode && slot->child >= parent.cachedChild &&
        ((slot->name == name && name != nullptr) || SameName(m_TreeIndex.Name(slot->child), name)))
    {
        found = slot->child;
        if (slot->name != name && m_ReadOnlyText.Contains(name))
            slot->name = name;
        const uint32_t offset = m_TreeIndex.Info(found).fixedOffset;
        if (offset != kNoNode)
            position = parent.position + offset;
        else
            for (uint32_t child = parent.cachedChild; child < found; child = m_TreeIndex.NextSibling(child))
                position = SkipStoredField(child, position);
    }
    else
    {
        found = FindStoredField(parent, name, position);
        if (found == kNoNode)
            return kFieldAbsent;
        // Found under an old name, the name itself does not match the child.
        if (slot != nullptr)
            *slot = StoredTreeIndex::OrderSlot{
                found, m_ReadOnlyText.Contains(name) && SameName(m_TreeIndex.Name(found), name) ? name : nullptr};
    }

    parent.cachedChild = found;
    parent.cachedChildPosition = position;

    if (parentInfo.isArray && found != parentInfo.firstChild && !m_ArrayStack.empty())
    {
        ArrayEntry& array = m_ArrayStack.back();
        position = PositionOfElement(found, position, array.elementCounter);
        array.elementCounter++;
    }

    StoredTreeIndex::NodeInfo& foundInfo = m_TreeIndex.Info(found);
    PushField(found, foundInfo.firstChild, expectedType, position);

    if (allowTypeMismatch || TypeMatches(foundInfo, expectedType))
        return foundInfo.directlyAddressable ? kFieldDirectBytes : kFieldPresent;
    if (conversion != nullptr)
        *conversion = FindTypeConversion(foundInfo.type, expectedType);
    return kFieldConverted;
}

bool SafeReadTransfer::BeginArrayTransfer(const char* name, const char* expectedType, int32_t& count)
{
    if (BeginTransfer(name, expectedType, nullptr, true) == kFieldAbsent)
        return false;

    ConversionFunction conversion;
    const int size = BeginTransfer("size", "int", &conversion, false);
    uint64_t countEnd = GetCurrentPosition();
    if (size > 0)
    {
        ReadCurrentValue(&count, sizeof(count));
        m_CountPosition = countEnd;
        m_Count = count;
        countEnd += 4;
    }
    else if (size < 0 && conversion != nullptr)
    {
        conversion(&count, *this);
        countEnd += uint64_t(GetCurrentNode()->m_ByteSize > 0 ? GetCurrentNode()->m_ByteSize : 0);
    }
    if (size != kFieldAbsent)
    {
        EndTransfer();
        // Checked before the caller allocates: every element takes at least one
        // byte (or its fixed stored size) of what remains of the object.
        const uint32_t first = m_TreeIndex.FirstChild(m_FieldStack[m_Depth - 1].node);
        const uint32_t element = first == kNoNode ? kNoNode : m_TreeIndex.NextSibling(first);
        uint64_t minElementSize = 1;
        if (element != kNoNode && IsDirectlyAddressable(m_TreeIndex.Node(element)) &&
            m_TreeIndex.Node(element).m_ByteSize > 0)
            minElementSize = uint64_t(m_TreeIndex.Node(element).m_ByteSize);
        const uint64_t end = GetDataEnd();
        const uint64_t remaining = countEnd < end ? end - countEnd : 0;
        if (count < 0 || uint64_t(count) > remaining / minElementSize)
        {
            count = 0;
            MarkReaderCorrupt(m_Cache);
        }
        else
            MoveReaderTo(countEnd);
    }

    ArrayEntry array{0, -1, kNoCachedElement};
    m_ArrayStack.push_back(array);
    return true;
}

void SafeReadTransfer::EndArrayTransfer()
{
    if (!m_ArrayStack.empty())
        m_ArrayStack.pop_back();
    EndTransfer();
}

void SafeReadTransfer::ResetElementCounter()
{
    if (!m_ArrayStack.empty())
        m_ArrayStack.back().elementCounter = 0;
}

void SafeReadTransfer::MoveToDirectElement(uint64_t firstPosition, int32_t index)
{
    FieldEntry& entry = m_FieldStack[m_Depth - 1];
    entry.position = firstPosition + uint64_t(index) * uint64_t(m_TreeIndex.Node(entry.node).m_ByteSize);
    entry.cachedChild = m_TreeIndex.FirstChild(entry.node);
    entry.cachedChildPosition = entry.position;
    entry.requests = 0;
}

TypeTreeIterator SafeReadTransfer::GetCurrentNode() const
{
    return m_Depth == 0 ? TypeTreeIterator() : m_TreeIndex.At(m_FieldStack[m_Depth - 1].node);
}

void SafeReadTransfer::SetVersion(int version)
{
    if (m_Depth > 0)
        m_FieldStack[m_Depth - 1].expectedVersion = version;
}

bool SafeReadTransfer::IsCurrentVersion() const
{
    if (m_Depth == 0)
        return true;
    const FieldEntry& entry = m_FieldStack[m_Depth - 1];
    return m_TreeIndex.Node(entry.node).m_Version == entry.expectedVersion;
}

bool SafeReadTransfer::IsVersion(int version) const
{
    return m_Depth > 0 && m_TreeIndex.Node(m_FieldStack[m_Depth - 1].node).m_Version == version;
}

bool SafeReadTransfer::IsVersionAtMost(int version) const
{
    return m_Depth > 0 && m_TreeIndex.Node(m_FieldStack[m_Depth - 1].node).m_Version <= version;
}

void SafeReadTransfer::SetCurrentTypeName(const char* typeName)
{
    if (m_Depth > 0)
        m_FieldStack[m_Depth - 1].expectedType = typeName;
}

void SafeReadTransfer::TransferTypelessData(uint32_t& byteSize, const char* name, TransferMetaFlags)
{
    int32_t count = 0;
    if (!BeginArrayTransfer(name, "TypelessData", count))
    {
        byteSize = 0;
        return;
    }
    EndArrayTransfer();
    byteSize = static_cast<uint32_t>(count);
}

void SafeReadTransfer::TransferTypelessDataBytes(uint32_t byteSize, void* data)
{
    if (byteSize != 0 && data != nullptr)
        m_Cache.ReadLarge(data, byteSize);
}
