/*
 * Adapts the runtime's own memory stream: a MemoryStream has the same fields as a
 * KestromMemoryStream, so Native only changes the pointer's type. Writes and array copies go
 * through the runtime, while Bytes and get_Length read the shared fields directly.
 */
#include "StandIns/ManagedJson/MemoryStream.h"

#include "StandIns/Kestrom/KestromException.h"

namespace
{
KestromMemoryStream* Native(MemoryStream* stream)
{
    return reinterpret_cast<KestromMemoryStream*>(stream);
}
} // namespace

MemoryStream* MemoryStream::New()
{
    return reinterpret_cast<MemoryStream*>(KestromMemoryStreamNew(64));
}

MemoryStream* MemoryStream::New(ManagedArray<uint8_t>* bytes)
{
    if (bytes == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    MemoryStream* stream = New();
    stream->Write(bytes->elements, int32_t(bytes->length));
    // Rewinds, so that a reader starts at the first copied byte.
    stream->_position = 0;
    return stream;
}

void MemoryStream::Write(const uint8_t* bytes, int32_t count)
{
    KestromMemoryStreamWriteBytes(Native(this), bytes, count);
}

const uint8_t* MemoryStream::Bytes() const
{
    // The buffer may be longer than the content; only the first get_Length() bytes count.
    return _buffer->elements;
}

int32_t MemoryStream::get_Length()
{
    return _length;
}

ManagedArray<uint8_t>* MemoryStream::ToArray()
{
    return static_cast<ManagedArray<uint8_t>*>(KestromMemoryStreamToArray(Native(this)));
}
