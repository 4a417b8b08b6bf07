#include "StandIns/ManagedJson/MemoryStream.h"

#include <cstring>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/ManagedJson/JsonImage.h"

KestromClass* MemoryStream::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MemoryStream>(JsonImage(), "System.IO", "MemoryStream", nullptr)
            .Field<&MemoryStream::m_Buffer>("m_Buffer", 0x1)
            .Field<&MemoryStream::m_Length>("m_Length", 0x1)
            .Field<&MemoryStream::m_Closed>("m_Closed", 0x1)
            .Method<static_cast<MemoryStream* (*)()>(&MemoryStream::New)>("New")
            .Method<&MemoryStream::get_Length>("get_Length")
            .Method<&MemoryStream::ToArray>("ToArray")
            .Method<&MemoryStream::Close>("Close")
            .Done();
    return s_Class;
}

MemoryStream* MemoryStream::New()
{
    auto* stream = static_cast<MemoryStream*>(KestromAllocateObject(ManagedClass()));
    stream->m_Buffer = ManagedArray<uint8_t>::New(64);
    return stream;
}

MemoryStream* MemoryStream::New(ManagedArray<uint8_t>* bytes)
{
    if (bytes == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    MemoryStream* stream = New();
    stream->Write(bytes->elements, int32_t(bytes->length));
    return stream;
}

void MemoryStream::Write(const uint8_t* bytes, int32_t count)
{
    if (m_Closed)
        KestromThrowCorlib("ObjectDisposedException", "Cannot access a closed Stream.");
    if (count <= 0)
        return;
    if (uint64_t(m_Length) + uint64_t(count) > m_Buffer->length)
    {
        uint64_t capacity = m_Buffer->length * 2;
        while (capacity < uint64_t(m_Length) + uint64_t(count))
            capacity *= 2;
        ManagedArray<uint8_t>* grown = ManagedArray<uint8_t>::New(capacity);
        std::memcpy(grown->elements, m_Buffer->elements, size_t(m_Length));
        m_Buffer = grown;
    }
    std::memcpy(m_Buffer->elements + m_Length, bytes, size_t(count));
    m_Length += count;
}

const uint8_t* MemoryStream::Bytes() const
{
    return m_Buffer->elements;
}

int32_t MemoryStream::get_Length()
{
    return m_Length;
}

ManagedArray<uint8_t>* MemoryStream::ToArray()
{
    ManagedArray<uint8_t>* copy = ManagedArray<uint8_t>::New(uint64_t(m_Length));
    if (m_Length > 0)
        std::memcpy(copy->elements, m_Buffer->elements, size_t(m_Length));
    return copy;
}

void MemoryStream::Close()
{
    m_Closed = true;
}

namespace
{
const KestromImageRegistrar s_MemoryStreamRegistrar([] { MemoryStream::ManagedClass(); });
} // namespace
