#pragma once
// Blob records and the transfer visitors. A record's one `Transfer` template serves every visitor:
// - an `OffsetPtr<T>` field is an "OffsetPtr" node with one child "data" holding its target's fields
//   in place (no offset and no presence marker in the stream). A null pointer met by a data-moving
//   visitor is first given a default T from the blob's allocator, so it is written as a default record
//   and read as a full one; the type-tree builder describes a default temporary;
// - an offset array (a uint32 count and an `OffsetPtr` to the elements) goes through
//   `OffsetArrayView`, a "vector" of its elements, read into a fresh zero-filled block each time;
// - "float3" and "float4" are four-float slots marked as small fixed vectors; a "float3" moves only
//   its first three components.
// The blob's allocator rides in the visitor's user data (`TransferBase::GetUserData`).
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Motivra/Skeleton/OffsetPtr.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamBounds.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace motivra
{

// Sets the array to n zero-filled elements (each then default-constructed) from the allocator, or to
// none for n = 0; earlier storage is not released. Gives false, with the array left empty, when the
// allocator has no memory.
template <class T>
bool OffsetPtrArrayResize(uint32_t& count, OffsetPtr<T>& data, uint32_t n, memory::Allocator* allocator)
{
    count = 0;
    data.Set(nullptr);
    if (n == 0)
        return true;
    if (allocator == nullptr || size_t(n) > SIZE_MAX / sizeof(T))
        return false;
    void* block = allocator->Allocate(size_t(n) * sizeof(T), alignof(T));
    if (block == nullptr)
        return false;
    std::memset(block, 0, size_t(n) * sizeof(T));
    T* elements = static_cast<T*>(block);
    if constexpr (!std::is_trivially_default_constructible_v<T>)
        for (uint32_t i = 0; i < n; ++i)
            new (elements + i) T();
    data.Set(elements);
    count = n;
    return true;
}

template <class V> memory::Allocator* BlobAllocator(V& transfer)
{
    return static_cast<memory::Allocator*>(transfer.GetUserData());
}

// The target of a pointer about to be transferred: a default record from the blob's allocator when
// the pointer is null (null itself when there is no memory).
template <class T, class V> T* MaterializeOffsetPtr(OffsetPtr<T>& pointer, V& transfer)
{
    if (!pointer.IsNull())
        return pointer.Get();
    memory::Allocator* allocator = BlobAllocator(transfer);
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->Allocate(sizeof(T), alignof(T));
    if (memory == nullptr)
        return nullptr;
    T* record = new (memory) T();
    pointer.Set(record);
    return record;
}

// An offset array seen as a container by the visitors' array transfers.
template <class T> class OffsetArrayView
{
public:
    typedef T value_type;

    OffsetArrayView(uint32_t& count, OffsetPtr<T>& data, memory::Allocator* allocator)
        : m_Count(count), m_Data(data), m_Allocator(allocator)
    {
    }
    size_t size() const { return m_Count; }
    T* data() const { return m_Data.Get(); }
    T* begin() const { return m_Data.Get(); }
    T* end() const { return m_Data.Get() + m_Count; }
    // Always a fresh block, as reading asks; false when it could not be had.
    bool resize(size_t n) { return n <= UINT32_MAX && OffsetPtrArrayResize(m_Count, m_Data, uint32_t(n), m_Allocator); }

private:
    uint32_t& m_Count;
    OffsetPtr<T>& m_Data;
    memory::Allocator* m_Allocator;
};

// Transfers the array held as count and pointer under the given name.
template <class V, class T> void TransferOffsetArray(V& transfer, uint32_t& count, OffsetPtr<T>& data, const char* name)
{
    OffsetArrayView<T> view(count, data, BlobAllocator(transfer));
    transfer.Transfer(view, name);
}

// Four floats in the arena; "float3" moves x, y and z, "float4" all four.
struct alignas(16) Float3Storage
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};
struct alignas(16) Float4Storage
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

} // namespace motivra

template <class T> struct SerializeTraits<motivra::OffsetPtr<T>>
{
    static const char* GetTypeString(const motivra::OffsetPtr<T>* = nullptr) { return "OffsetPtr"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = false;
    static constexpr uint32_t kMinStreamSize = SerializeTraits<T>::kMinStreamSize;
    template <class V> static void Transfer(motivra::OffsetPtr<T>& pointer, V& transfer)
    {
        if constexpr (V::IsTypeTreeBuild())
        {
            T defaults{};
            transfer.Transfer(defaults, "data");
        }
        else if constexpr (!V::IsRemap())
        {
            if (T* target = motivra::MaterializeOffsetPtr(pointer, transfer))
                transfer.Transfer(*target, "data");
            else
            {
                // No memory for the record: its fields still pass, so the stream stays in step.
                T defaults{};
                transfer.Transfer(defaults, "data");
            }
        }
    }
};

template <class T> struct SerializeTraits<motivra::OffsetArrayView<T>>
{
    static const char* GetTypeString(const motivra::OffsetArrayView<T>* = nullptr) { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(motivra::OffsetArrayView<T>& view, V& transfer)
    {
        if constexpr (std::is_same_v<V, BinaryReadTransfer>)
        {
            // The count is checked against the bytes left before anything is allocated.
            const size_t count = transfer.ReadArrayCount(SerializeTraits<T>::kMinStreamSize);
            if (count == 0 && view.size() == 0)
                return;
            if (!view.resize(count))
            {
                MarkReaderCorrupt(transfer.GetCachedReader());
                return;
            }
            if constexpr (std::is_same_v<T, bool>)
                for (T& element : view)
                    transfer.TransferBasicData(element);
            else if constexpr (SerializeTraits<T>::kIsBasicType)
                transfer.ReadBasicArray(view.data(), count, sizeof(T));
            else
                for (T& element : view)
                    SerializeTraits<T>::Transfer(element, transfer);
        }
        else if constexpr (V::IsSafeRead())
        {
            // The stored count sizes the block; without an allocator there is nowhere to read to.
            if (motivra::BlobAllocator(transfer) != nullptr)
                transfer.TransferSTLStyleArray(view);
        }
        else if constexpr (!V::IsRemap())
            transfer.TransferSTLStyleArray(view);
    }
};

template <> struct SerializeTraits<motivra::Float3Storage> : SerializeTraitsForValueType<motivra::Float3Storage, 12>
{
    static const char* GetTypeString(const motivra::Float3Storage* = nullptr) { return "float3"; }
    template <class V> static void Transfer(motivra::Float3Storage& data, V& transfer)
    {
        TransferSmallVector(transfer, &data.x, 3, kVectorComponentNames);
    }
};

template <> struct SerializeTraits<motivra::Float4Storage> : SerializeTraitsForValueType<motivra::Float4Storage, 16>
{
    static const char* GetTypeString(const motivra::Float4Storage* = nullptr) { return "float4"; }
    template <class V> static void Transfer(motivra::Float4Storage& data, V& transfer)
    {
        TransferSmallVector(transfer, &data.x, 4, kVectorComponentNames);
    }
};
