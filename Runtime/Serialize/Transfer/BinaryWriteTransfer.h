#pragma once
// Writes objects in the native binary layout: fields back to back in transfer
// order, machine byte order, containers as an int32 count plus elements, and
// zero padding to 4 wherever a transfer function aligns.
#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/Streams/CachedBlockWriter.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

class BinaryWriteTransfer : public TransferBase
{
public:
    // -2 stands for the running platform.
    static constexpr int32_t kRunningPlatform = -2;

    explicit BinaryWriteTransfer(TransferInstructionFlags flags = 0, void* userData = nullptr,
                                 int32_t targetPlatform = kRunningPlatform)
        : TransferBase(flags, userData), m_TargetPlatform(targetPlatform)
    {
    }

    static constexpr bool IsWriting() { return true; }

    CachedBlockWriter& GetCachedWriter() { return m_Cache; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    // The fields of an object, unwrapped (type trees and safe reads add a root).
    template <class T> void TransferRoot(T& object, const char*) { object.Transfer(*this); }

    template <class T> void TransferBasicData(const T& data) { m_Cache.Write(&data, sizeof(T)); }

    // Contiguous sequences: dynamic_array, std::vector, core::string.
    template <class C> void TransferSTLStyleArray(C& data, TransferMetaFlags = 0)
    {
        typedef typename C::value_type Element;
        WriteArrayCount(data.size());
        if constexpr (SerializeTraits<Element>::kIsBasicType)
            m_Cache.Write(data.data(), data.size() * sizeof(Element));
        else
            for (Element& element : data)
                SerializeTraits<Element>::Transfer(element, *this);
    }
    // Ordered maps and sets; Element is the value type without const.
    template <class Element, class C> void TransferAssociativeContainer(C& data, TransferMetaFlags = 0)
    {
        WriteArrayCount(data.size());
        for (const auto& element : data)
        {
            // Keys of ordered containers are const; the writer only reads them.
            Element copy(element);
            SerializeTraits<Element>::Transfer(copy, *this);
        }
    }

    void Align() { m_Cache.Align4(); }

    // Writes the int32 byte count; the bytes follow through TransferTypelessDataBytes.
    void TransferTypelessData(uint32_t& byteSize, const char* name, TransferMetaFlags metaFlags = 0);
    // Writes the bytes and the padding to 4.
    void TransferTypelessDataBytes(uint32_t byteSize, const void* data);

private:
    void WriteArrayCount(size_t count);

    CachedBlockWriter m_Cache;
    int32_t m_TargetPlatform;
};
