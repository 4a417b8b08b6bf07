// The field search, skipping and positioning of the safe reader.
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/StreamBounds.h"

static const int32_t kNoCachedElement = 0x7FFFFFFF;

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
      m_FieldStack(kMemSerialization), m_ArrayStack(kMemSerialization), m_RenamedFields(nullptr), m_DidRead(false)
{
    m_FieldStack.reserve(64);
    m_ArrayStack.reserve(64);
}

void SafeReadTransfer::InitReader(CacheReaderBase* source, uint64_t start, uint64_t size)
{
    m_DataStart = start;
    m_DataSize = size;
    m_Cache.Init(source, start, size);
}

int32_t SafeReadTransfer::ReadStoredInt32(uint64_t position)
{
    int32_t value = 0;
    MoveReaderTo(position);
    m_Cache.Read(&value, sizeof(value));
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

void SafeReadTransfer::ReadCurrentValue(void* data, size_t size)
{
    MoveReaderTo(m_FieldStack.back().position);
    m_Cache.Read(data, size);
    if (size > 1 && ConvertEndianness())
        SwapEndianArray(data, 1, size);
}

void SafeReadTransfer::ReadDirectArray(void* data, size_t count, size_t elementSize)
{
    MoveReaderTo(m_FieldStack.back().position);
    m_Cache.ReadLarge(data, count * elementSize);
    if (elementSize > 1 && ConvertEndianness())
        SwapEndianArray(data, count, elementSize);
}

uint64_t SafeReadTransfer::SkipStoredField(const TypeTreeIterator& node, uint64_t position)
{
    const TypeTreeNode& stored = node.GetNode();
    if (stored.m_ByteSize < 0 || (stored.m_MetaFlag & kAnyChildAlignsFlag))
    {
        if (stored.IsArray())
        {
            const int32_t count = ReadStoredInt32(position);
            position += 4;
            const TypeTreeIterator element = m_TreeIndex.Next(m_TreeIndex.Children(node));
            const uint64_t end = GetDataEnd();
            // A count that cannot fit in the object is corrupt: walking it could
            // take billions of steps. Skip to the end; reads there fail the range check.
            if (count < 0 || position > end || uint64_t(count) > end - position)
                return end + 1;
            if (count > 0 && element.IsNull())
                return end + 1;
            if (count > 0 && IsDirectlyAddressable(element.GetNode()))
                position += uint64_t(count) * uint64_t(element->m_ByteSize);
            else
                for (int32_t i = 0; i < count && position <= end; ++i)
                    position = SkipStoredField(element, position);
        }
        else
        {
            for (TypeTreeIterator child = m_TreeIndex.Children(node); !child.IsNull(); child = m_TreeIndex.Next(child))
                position = SkipStoredField(child, position);
        }
    }
    else
        position += uint64_t(stored.m_ByteSize);

    if (stored.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~uint64_t(3);
    return position;
}

uint64_t SafeReadTransfer::PositionOfElement(const FieldEntry& arrayField, const TypeTreeIterator& element,
                                             uint64_t firstPosition, int32_t index)
{
    (void)arrayField;
    if (IsDirectlyAddressable(element.GetNode()))
        return firstPosition + uint64_t(index) * uint64_t(element->m_ByteSize);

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

TypeTreeIterator SafeReadTransfer::FindStoredField(const FieldEntry& parent, const char* name, uint64_t& position)
{
    // Fields come in stored order nearly always: continue after the last match.
    for (TypeTreeIterator child = parent.cachedChild; !child.IsNull(); child = m_TreeIndex.Next(child))
    {
        if (SameName(m_TreeIndex.Name(child), name))
            return child;
        position = SkipStoredField(child, position);
    }
    position = parent.position;
    for (TypeTreeIterator child = m_TreeIndex.Children(parent.node); !child.IsNull(); child = m_TreeIndex.Next(child))
    {
        const char* storedName = m_TreeIndex.Name(child);
        if (SameName(storedName, name) || MatchesRenamedField(parent.expectedType, name, storedName))
            return child;
        position = SkipStoredField(child, position);
    }
    return TypeTreeIterator();
}

int SafeReadTransfer::BeginTransfer(const char* name, const char* expectedType, ConversionFunction* conversion,
                                    bool allowTypeMismatch)
{
    m_DidRead = false;
    if (conversion != nullptr)
        *conversion = nullptr;

    if (m_FieldStack.empty())
    {
        if (m_OldBaseType.IsNull())
            return kFieldAbsent;
        m_TreeIndex.Update(m_OldBaseType.GetTree());
        if (strcmp(name, m_TreeIndex.Name(m_OldBaseType)) != 0)
            ErrorString("name != m_OldBaseType.Name()");
        FieldEntry root{m_OldBaseType, expectedType, m_DataStart, 1, m_DataStart, m_TreeIndex.Children(m_OldBaseType), 0};
        m_FieldStack.push_back(root);
        return kFieldPresent;
    }

    FieldEntry& parent = m_FieldStack.back();
    const uint32_t request = parent.requests++;
    TypeTreeIterator found;
    uint64_t position = parent.cachedChildPosition;

    // Objects of one class ask for their fields in the same order: try the
    // child this request matched last time. The name is compared for real (the
    // caller's name may live in a temporary string), and only a child at or
    // after the cursor is taken, where the search below would find that same
    // child: sibling names are unique wherever anything is remembered.
    const uint32_t remembered = m_TreeIndex.RememberedChild(parent.node, request);
    if (remembered != StoredTreeIndex::kNone && remembered >= parent.cachedChild.GetIndex() &&
        SameName(m_TreeIndex.Name(TypeTreeIterator(parent.node.GetTree(), remembered)), name))
    {
        found = TypeTreeIterator(parent.node.GetTree(), remembered);
        const uint32_t offset = m_TreeIndex.FixedOffset(found);
        if (offset != StoredTreeIndex::kNone)
            position = parent.position + offset;
        else
            for (TypeTreeIterator child = parent.cachedChild; child.GetIndex() < remembered; child = m_TreeIndex.Next(child))
                position = SkipStoredField(child, position);
    }
    else
    {
        found = FindStoredField(parent, name, position);
        if (found.IsNull())
            return kFieldAbsent;
        m_TreeIndex.Remember(parent.node, request, found);
    }

    parent.cachedChild = found;
    parent.cachedChildPosition = position;

    if (parent.node->IsArray() && found != m_TreeIndex.Children(parent.node) && !m_ArrayStack.empty())
    {
        ArrayEntry& array = m_ArrayStack.back();
        position = PositionOfElement(parent, found, position, array.elementCounter);
        array.elementCounter++;
    }

    FieldEntry entry{found, expectedType, position, 1, position, m_TreeIndex.Children(found), 0};
    m_FieldStack.push_back(entry);

    const TypeTreeNode& stored = found.GetNode();
    if (allowTypeMismatch || SameName(m_TreeIndex.Type(found), expectedType))
        return IsDirectlyAddressable(stored) ? kFieldDirectBytes : kFieldPresent;
    if (conversion != nullptr)
        *conversion = FindTypeConversion(m_TreeIndex.Type(found), expectedType);
    return kFieldConverted;
}

void SafeReadTransfer::EndTransfer()
{
    if (!m_FieldStack.empty())
        m_FieldStack.pop_back();
    m_DidRead = true;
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
        const TypeTreeIterator element = m_TreeIndex.Next(m_TreeIndex.Children(GetCurrentNode()));
        uint64_t minElementSize = 1;
        if (!element.IsNull() && IsDirectlyAddressable(element.GetNode()) && element->m_ByteSize > 0)
            minElementSize = uint64_t(element->m_ByteSize);
        const uint64_t end = GetDataEnd();
        const uint64_t remaining = countEnd < end ? end - countEnd : 0;
        if (count < 0 || uint64_t(count) > remaining / minElementSize)
        {
            count = 0;
            MarkReaderCorrupt(m_Cache);
        }
        else
            m_Cache.SetPosition(countEnd);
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
    FieldEntry& entry = m_FieldStack.back();
    entry.position = firstPosition + uint64_t(index) * uint64_t(entry.node->m_ByteSize);
    entry.cachedChild = m_TreeIndex.Children(entry.node);
    entry.cachedChildPosition = entry.position;
    entry.requests = 0;
}

TypeTreeIterator SafeReadTransfer::GetCurrentNode() const
{
    return m_FieldStack.empty() ? TypeTreeIterator() : m_FieldStack.back().node;
}

uint64_t SafeReadTransfer::GetCurrentPosition() const
{
    return m_FieldStack.empty() ? m_DataStart : m_FieldStack.back().position;
}

void SafeReadTransfer::SetVersion(int version)
{
    if (!m_FieldStack.empty())
        m_FieldStack.back().expectedVersion = version;
}

bool SafeReadTransfer::IsCurrentVersion() const
{
    return m_FieldStack.empty() || m_FieldStack.back().node->m_Version == m_FieldStack.back().expectedVersion;
}

bool SafeReadTransfer::IsVersion(int version) const
{
    return !m_FieldStack.empty() && m_FieldStack.back().node->m_Version == version;
}

bool SafeReadTransfer::IsVersionAtMost(int version) const
{
    return !m_FieldStack.empty() && m_FieldStack.back().node->m_Version <= version;
}

void SafeReadTransfer::SetCurrentTypeName(const char* typeName)
{
    if (!m_FieldStack.empty())
        m_FieldStack.back().expectedType = typeName;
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
