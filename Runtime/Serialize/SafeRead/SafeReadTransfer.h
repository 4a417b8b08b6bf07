#pragma once
// Reads an object through the type tree stored with its data, when that layout
// differs from the running class's: fields are found by name (or an old name),
// stored fields nobody asks for are skipped, missing ones keep their values,
// other stored types go through registered conversions, and big-endian data is
// byte-swapped. Positions come from the tree, so Align does nothing here.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Serialize/SafeRead/ReadOnlyText.h"
#include "Runtime/Serialize/SafeRead/StoredTreeIndex.h"
#include "Runtime/Serialize/Streams/CachedBlockReader.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

class SafeReadTransfer;
class RenamedFieldRegistry;

// Reads the current (stored) field into data of the expected type; returns true.
typedef bool (*ConversionFunction)(void* data, SafeReadTransfer& transfer);

class SafeReadTransfer : public TransferBase
{
public:
    // BeginTransfer results.
    enum
    {
        kFieldConverted = -1,  // stored with another type: use the conversion (may be none)
        kFieldAbsent = 0,      // keep the value
        kFieldPresent = 1,     // read it through its transfer function
        kFieldDirectBytes = 2, // fixed size, unaligned: its bytes can be read in place
    };

    SafeReadTransfer(TypeTreeIterator oldBaseType, TransferInstructionFlags flags = 0,
                     MemoryLabel label = kMemSerialization, void* userData = nullptr);

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsSafeRead() { return true; }

    // Starts the reader on the object's bytes [start, start + size) of source.
    void InitReader(CacheReaderBase* source, uint64_t start, uint64_t size);
    CachedBlockReader& GetCachedReader() { return m_Cache; }
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    // Consulted before the global registry.
    void SetRenamedFieldRegistry(const RenamedFieldRegistry* registry) { m_RenamedFields = registry; }

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags = 0)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(&data));
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags = 0)
    {
        TransferField(data, name, typeName, SerializeTraits<T>::kAllowTypeMismatch);
    }
    template <class T> void TransferRoot(T& object, const char* typeName)
    {
        if (BeginTransfer("Base", typeName, nullptr, true) == kFieldAbsent)
            return;
        object.Transfer(*this);
        EndTransfer();
    }

    template <class T> void TransferBasicData(T& data)
    {
        // A stored byte other than 0 or 1 is no valid bool: read the byte, keep its truth.
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t stored = 0;
            TransferBasicData(stored);
            data = stored != 0;
            return;
        }
        // Most fields are plain values in the stream's native order: read in place, inline.
        if constexpr (std::is_arithmetic_v<T>)
            if (!ConvertEndianness())
            {
                m_Cache.ReadAt(&data, GetCurrentPosition());
                return;
            }
        ReadCurrentValue(&data, sizeof(T));
    }

    template <class C> void TransferSTLStyleArray(C& data, TransferMetaFlags = 0)
    {
        int32_t count = static_cast<int32_t>(data.size());
        if (!BeginArrayTransfer("Array", "Array", count))
            return;
        ResizeForRead(data, static_cast<size_t>(count));
        TransferArrayElements(data.data(), count, SerializeTraits<typename C::value_type>::kAllowTypeMismatch);
        EndArrayTransfer();
    }
    // Elements stored under another type name than the expected one are not
    // read as such: they go one by one through a registered conversion (none:
    // the element keeps its value). Used where the element type name matters.
    template <class C> void TransferSTLStyleArrayOfExactType(C& data)
    {
        int32_t count = static_cast<int32_t>(data.size());
        if (!BeginArrayTransfer("Array", "Array", count))
            return;
        ResizeForRead(data, static_cast<size_t>(count));
        TransferArrayElements(data.data(), count, false);
        EndArrayTransfer();
    }
    template <class Element, class C> void TransferAssociativeContainer(C& data, TransferMetaFlags = 0)
    {
        int32_t count = 0;
        if (!BeginArrayTransfer("Array", "Array", count))
            return;
        dynamic_array<Element> elements(kMemTempAlloc);
        ResizeForRead(elements, static_cast<size_t>(count));
        TransferArrayElements(elements.data(), count, SerializeTraits<Element>::kAllowTypeMismatch);
        EndArrayTransfer();
        data.clear();
        for (Element& element : elements)
            data.insert(data.end(), element);
    }

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool IsVersion(int version) const;
    bool IsVersionAtMost(int version) const;
    bool DidReadLastProperty() const { return m_DidRead; }
    // Script objects key their renamed fields by their script class's name.
    void SetCurrentTypeName(const char* typeName);

    // The stored byte count (0 when absent); the reader is left after the count.
    void TransferTypelessData(uint32_t& byteSize, const char* name, TransferMetaFlags metaFlags = 0);
    void TransferTypelessDataBytes(uint32_t byteSize, void* data);

    int BeginTransfer(const char* name, const char* expectedType, ConversionFunction* conversion,
                      bool allowTypeMismatch);
    void EndTransfer()
    {
        if (m_Depth > 0)
            --m_Depth;
        m_DidRead = true;
    }
    // False when absent (count unchanged); count is the stored "size", checked
    // against the bytes left.
    bool BeginArrayTransfer(const char* name, const char* expectedType, int32_t& count);
    void EndArrayTransfer();

    // The stored node of the field being read and its absolute position.
    TypeTreeIterator GetCurrentNode() const;
    uint64_t GetCurrentPosition() const { return m_Depth == 0 ? m_DataStart : m_FieldStack[m_Depth - 1].position; }
    // Reads size bytes at the current field's position, swapped for big-endian data.
    void ReadCurrentValue(void* data, size_t size);

private:
    // One open field. Every field of every object opens one, so it is small
    // and written in place in a stack that keeps its storage.
    struct FieldEntry
    {
        uint64_t position;
        // Where the search for the next field starts: a child and its position.
        uint64_t cachedChildPosition;
        const char* expectedType;
        uint32_t node;
        uint32_t cachedChild; // StoredTreeIndex::kNone without children
        int32_t expectedVersion;
        // Fields asked of this node so far in the current object.
        uint32_t requests;
    };
    struct ArrayEntry
    {
        int32_t elementCounter;
        int64_t cachedElementPosition;
        int32_t cachedElementIndex;
    };

    template <class Element> void TransferArrayElements(Element* elements, int32_t count, bool allowTypeMismatch)
    {
        if (count <= 0)
            return;
        const char* typeName = SerializeTraits<Element>::GetTypeString(elements);
        ConversionFunction conversion;
        const int probe = BeginTransfer("data", typeName, &conversion, allowTypeMismatch);
        if (probe == kFieldAbsent)
            return;
        ResetElementCounter();
        if (probe == kFieldDirectBytes)
        {
            if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>)
                ReadDirectArray(elements, static_cast<size_t>(count), sizeof(Element));
            else
            {
                const uint64_t first = GetCurrentPosition();
                if (count >= kBinaryElementsMinCount &&
                    CurrentElementMatchesLayout(&ElementLayoutToken<Element>::value, &BuildElementLayout<Element>))
                {
                    // Stored exactly as the running type would store it: the binary reader reads the same
                    // values without looking each field up by name.
                    BinaryReadTransfer binary(m_Flags, m_MemoryLabel, m_UserData);
                    InitBinaryElementReader(binary, first, count);
                    for (int32_t i = 0; i < count; ++i)
                        SerializeTraits<Element>::Transfer(elements[i], binary);
                    binary.GetCachedReader().End();
                }
                else
                    for (int32_t i = 0; i < count; ++i)
                    {
                        MoveToDirectElement(first, i);
                        SerializeTraits<Element>::Transfer(elements[i], *this);
                    }
            }
            EndTransfer();
            return;
        }
        EndTransfer();
        for (int32_t i = 0; i < count; ++i)
            TransferField(elements[i], "data", typeName, allowTypeMismatch);
    }
    template <class T> void TransferField(T& data, const char* name, const char* typeName, bool allowTypeMismatch)
    {
        ConversionFunction conversion;
        const int found = BeginTransfer(name, typeName, &conversion, allowTypeMismatch);
        if (found == kFieldAbsent)
            return;
        if (found > 0)
            SerializeTraits<T>::Transfer(data, *this);
        else if (conversion != nullptr)
            conversion(&data, *this);
        EndTransfer();
        // A stored type without a conversion leaves the value unread.
        if (found == kFieldConverted && conversion == nullptr)
            m_DidRead = false;
    }

    // Arrays shorter than this read element by element: the binary reader's set-up would cost more.
    static constexpr int32_t kBinaryElementsMinCount = 8;
    // One address per element type, naming it in the stored tree's layout cache.
    template <class Element> struct ElementLayoutToken
    {
        static constexpr char value = 0;
    };
    template <class Element> static void BuildElementLayout(TypeTreeBuildTransfer& build)
    {
        Element element{};
        build.Transfer(element, "data");
    }
    // Whether the stored element node being read has exactly the layout the running type builds; the
    // answer is kept on the stored node for that type.
    bool CurrentElementMatchesLayout(const void* token, void (*build)(TypeTreeBuildTransfer&));
    // Points the binary reader at count stored elements from first.
    void InitBinaryElementReader(BinaryReadTransfer& binary, uint64_t first, int32_t count);

    void ResetElementCounter();
    void PushField(uint32_t node, uint32_t firstChild, const char* expectedType, uint64_t position);
    void GrowFieldStack();
    int BeginRoot(const char* name, const char* expectedType);
    bool TypeMatches(StoredTreeIndex::NodeInfo& node, const char* expectedType);
    void MoveReaderTo(uint64_t position);
    void ReadDirectArray(void* data, size_t count, size_t elementSize);
    void MoveToDirectElement(uint64_t firstPosition, int32_t index);
    // The stored child named name (or an old name of it) and its position, or kNone.
    uint32_t FindStoredField(const FieldEntry& parent, const char* name, uint64_t& position);
    uint64_t SkipStoredField(uint32_t node, uint64_t position);
    uint64_t PositionOfElement(uint32_t element, uint64_t firstPosition, int32_t index);
    bool MatchesRenamedField(const char* ownerType, const char* name, const char* storedName) const;
    int32_t ReadStoredInt32(uint64_t position);
    uint64_t GetDataEnd() const { return m_DataStart + m_DataSize; }

    MemoryLabel m_MemoryLabel;
    CachedBlockReader m_Cache;
    uint64_t m_DataStart;
    uint64_t m_DataSize;
    TypeTreeIterator m_OldBaseType;
    dynamic_array<FieldEntry> m_FieldStack; // the first m_Depth entries are open
    size_t m_Depth;
    dynamic_array<ArrayEntry> m_ArrayStack;
    const RenamedFieldRegistry* m_RenamedFields;
    ReadOnlyTextRange m_ReadOnlyText;
    // The last array count read and where it is stored, for skipping that array.
    uint64_t m_CountPosition;
    int32_t m_Count;
    // Kept from object to object: a reader serves every object of its tree.
    StoredTreeIndex m_TreeIndex;
    bool m_DidRead;
};
