#pragma once
// Reads objects from the native binary layout (see BinaryWriteTransfer). The
// reader never fails: bytes past its range read as zeros and the block reader
// reports the corruption. Counts from the stream are checked against the bytes
// left before anything is allocated; data of the other byte order is swapped.
#include <cstddef>
#include <cstdint>
#include <string_view>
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
        // Text held by the locked block is copied straight from it.
        if constexpr (std::is_same_v<Element, char> &&
                      requires { data.assign(static_cast<const char*>(nullptr), count); })
            if (const uint8_t* bytes = m_Cache.TryConsume(count))
            {
                data.assign(reinterpret_cast<const char*>(bytes), count);
                return;
            }
        TransferSTLStyleArrayBody(data, count);
    }
    // The elements of an array whose count is read and checked.
    template <class C> void TransferSTLStyleArrayBody(C& data, size_t count)
    {
        typedef typename C::value_type Element;
        // Many stored arrays are empty, as are the containers read into.
        if (count == 0 && data.size() == 0)
            return;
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

    // Reads a stored string (as its string transfer does) for callers that only look at it: the view
    // points into the locked block when that holds the whole text, else into storage, which then
    // holds the text.
    template <class S> std::string_view ReadStringView(S& storage)
    {
        const size_t count = ReadArrayCount(1);
        std::string_view text;
        if (const uint8_t* bytes = m_Cache.TryConsume(count))
            text = std::string_view(reinterpret_cast<const char*>(bytes), count);
        else
        {
            TransferSTLStyleArrayBody(storage, count);
            const S& held = storage;
            text = std::string_view(held.data(), held.size());
        }
        Align();
        return text;
    }

    // The stored byte count (0 when it cannot be right); the bytes follow
    // through TransferTypelessDataBytes.
    void TransferTypelessData(uint32_t& byteSize, const char* name, TransferMetaFlags metaFlags = 0);
    // Reads the bytes into data, or skips them without a destination, then aligns.
    void TransferTypelessDataBytes(uint32_t byteSize, void* data);

    // Reads an int32 element count. A negative count, or one whose elements
    // (of at least minElementSize bytes each) cannot fit in what remains, is
    // corrupt data: the reader is put out of bounds and 0 is returned.
    size_t ReadArrayCount(uint32_t minElementSize)
    {
        int32_t count = 0;
        TransferBasicData(count);
        // Most arrays lie inside the locked block, which never runs past the range: one product
        // (at most 2^31 x 2^32, no overflow) settles them.
        if (count >= 0 && uint64_t(count) * (minElementSize | (minElementSize == 0)) <= m_Cache.GetBytesLeftInBlock())
            return static_cast<size_t>(count);
        return CheckArrayCount(count, minElementSize);
    }
    // count elements of a basic type in one large read, swapped when needed.
    void ReadBasicArray(void* data, size_t count, size_t elementSize);

private:
    // The count checked against everything the reader has left (past the locked block).
    size_t CheckArrayCount(int32_t count, uint32_t minElementSize);

    MemoryLabel m_MemoryLabel;
    CachedBlockReader m_Cache;
    ResourceImage* m_ResourceImages[kResourceImageCount];
};
