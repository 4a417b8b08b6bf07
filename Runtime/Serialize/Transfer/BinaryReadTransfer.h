#pragma once
// Reads objects from the native binary layout (see BinaryWriteTransfer). The
// reader never fails: bytes past its range read as zeros and the block reader
// reports the corruption. Counts from the stream are checked against the bytes
// left before anything is allocated; data of the other byte order is swapped.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Serialize/Streams/CachedBlockReader.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

class ResourceImage;

class BinaryReadTransfer : public TransferBase
{
public:
    enum
    {
        kResourceImageCount = 3
    };

    explicit BinaryReadTransfer(TransferInstructionFlags flags = 0, MemoryLabel label = kMemSerialization,
                                void* userData = nullptr)
        : TransferBase(flags, userData), m_MemoryLabel(label), m_ResourceImages{nullptr, nullptr, nullptr}
    {
    }

    static constexpr bool IsReading() { return true; }
    bool DidReadLastProperty() const { return true; }

    CachedBlockReader& GetCachedReader() { return m_Cache; }
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    // The serialized file's companion images (null for memory reads).
    void SetResourceImage(int index, ResourceImage* image) { m_ResourceImages[index] = image; }
    ResourceImage* GetResourceImage(int index) const { return m_ResourceImages[index]; }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferRoot(T& object, const char*) { object.Transfer(*this); }

    template <class T> void TransferBasicData(T& data)
    {
        // A stored byte other than 0 or 1 is no valid bool: read the byte, keep its truth.
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t stored = 0;
            m_Cache.Read(&stored, 1);
            data = stored != 0;
            return;
        }
        m_Cache.Read(&data, sizeof(T));
        if constexpr (sizeof(T) > 1)
            if (ConvertEndianness())
                SwapEndianBytes(data);
    }

    template <class C> void TransferSTLStyleArray(C& data, TransferMetaFlags = 0)
    {
        typedef typename C::value_type Element;
        const size_t count = ReadArrayCount(SerializeTraits<Element>::kMinStreamSize);
        ResizeForRead(data, count, SerializeTraits<Element>::kIsBasicType);
        if constexpr (std::is_same_v<Element, bool>)
            for (Element& element : data)
                TransferBasicData(element);
        else if constexpr (SerializeTraits<Element>::kIsBasicType)
            ReadBasicArray(data.data(), count, sizeof(Element));
        else
            for (Element& element : data)
                SerializeTraits<Element>::Transfer(element, *this);
    }
    // Ordered maps and sets: the container is cleared and refilled in stream order.
    template <class Element, class C> void TransferAssociativeContainer(C& data, TransferMetaFlags = 0)
    {
        const size_t count = ReadArrayCount(SerializeTraits<Element>::kMinStreamSize);
        data.clear();
        for (size_t i = 0; i < count; ++i)
        {
            Element element{};
            SerializeTraits<Element>::Transfer(element, *this);
            data.insert(data.end(), element);
        }
    }

    void Align() { m_Cache.Align4(); }

    // The stored byte count (0 when it cannot be right); the bytes follow
    // through TransferTypelessDataBytes.
    void TransferTypelessData(uint32_t& byteSize, const char* name, TransferMetaFlags metaFlags = 0);
    // Reads the bytes into data, or skips them without a destination, then aligns.
    void TransferTypelessDataBytes(uint32_t byteSize, void* data);

    // Reads an int32 element count. A negative count, or one whose elements
    // (of at least minElementSize bytes each) cannot fit in what remains, is
    // corrupt data: the reader is put out of bounds and 0 is returned.
    size_t ReadArrayCount(uint32_t minElementSize);
    // count elements of a basic type in one large read, swapped when needed.
    void ReadBasicArray(void* data, size_t count, size_t elementSize);

private:
    MemoryLabel m_MemoryLabel;
    CachedBlockReader m_Cache;
    ResourceImage* m_ResourceImages[kResourceImageCount];
};
