// The memory stream's writes and its overrides of the stream's virtual calls.
#include "StandIns/Kestrom/KestromMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// Registers a growable in-memory byte stream with the runtime and implements its reads, seeks and
// writes on a managed byte array. KestromDefineMemoryStreamClasses sets the class pointer below,
// which KestromMemoryStreamNew needs to allocate. Reads and writes share one position, which may
// lie past the stored length, and the length only grows. Writes make room through EnsureRoom
// first; runtime callers reach Read, Seek and the getters through the base stream's virtual slots.
KestromClass* s_MemoryStreamClass = nullptr;

KestromArray* NewBytes(uint64_t length)
{
    return KestromAllocateArray(KestromArrayClass(KestromCorlib().byteClass, 1), length);
}

KestromMemoryStream* Self(KestromObject* object)
{
    if (object == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return reinterpret_cast<KestromMemoryStream*>(object);
}

// Leaves _length and _position to the caller. It may replace _buffer, so element pointers must be
// taken afterwards.
void EnsureRoom(KestromMemoryStream* stream, int64_t needed)
{
    const int64_t capacity = stream->_buffer != nullptr ? int64_t(stream->_buffer->length) : 0;
    if (needed <= capacity)
        return;
    if (needed > INT32_MAX)
        KestromThrowCorlib("IOException", "Stream was too long.");
    // The largest of the need, 256 and twice the capacity, capped at INT32_MAX: from capacity 0 a
    // need of 10 gives 256, from 256 a need of 257 gives 512 and a need of 1000 gives 1000.
    const int64_t grown = std::min<int64_t>(INT32_MAX, std::max<int64_t>(needed, std::max<int64_t>(256, capacity * 2)));
    KestromArray* buffer = NewBytes(uint64_t(grown));
    if (stream->_length > 0)
        std::memcpy(buffer->elements, stream->_buffer->elements, size_t(stream->_length));
    stream->_buffer = buffer;
}

bool CanReadOrSeek(KestromObject*)
{
    return true;
}

int64_t Length(KestromObject* self)
{
    return Self(self)->_length;
}

int32_t Read(KestromObject* self, KestromObject* bufferObject, int32_t offset, int32_t count)
{
    KestromMemoryStream* stream = Self(self);
    auto* buffer = reinterpret_cast<KestromArray*>(bufferObject);
    if (buffer == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: buffer");
    // Both are known to be non-negative by the time they are added, and the 64-bit sum cannot
    // wrap: offset INT32_MAX with count 1 is refused rather than turning negative.
    if (offset < 0 || count < 0 || uint64_t(offset) + uint64_t(count) > buffer->length)
        KestromThrowCorlib("ArgumentException", "Offset and length were out of bounds for the array.");
    // After a Seek past the end the difference is negative and counts as nothing left. With length
    // 10, position 8 and count 5 the read yields 2 bytes; at position 15 it yields 0.
    const int32_t available = std::max(0, stream->_length - stream->_position);
    const int32_t read = std::min(available, count);
    if (read > 0)
        std::memcpy(buffer->elements + offset, stream->_buffer->elements + stream->_position, size_t(read));
    stream->_position += read;
    return read;
}

int64_t Seek(KestromObject* self, int64_t offset, int32_t origin)
{
    KestromMemoryStream* stream = Self(self);
    const int64_t from = origin == 0 ? 0 : origin == 1 ? stream->_position : stream->_length;
    const int64_t position = from + offset;
    // Positions past _length are accepted up to INT32_MAX; the buffer grows only when something is
    // written there.
    if (position < 0 || position > INT32_MAX)
        KestromThrowCorlib("IOException",
                           "An attempt was made to move the position before the beginning of the stream.");
    stream->_position = int32_t(position);
    return position;
}
} // namespace

KestromClass* KestromMemoryStreamClass()
{
    return s_MemoryStreamClass;
}

KestromMemoryStream* KestromMemoryStreamNew(int32_t capacity)
{
    if (capacity < 0)
        KestromThrowCorlib("ArgumentOutOfRangeException", "Capacity must be positive.");
    // Called for its effect alone, ahead of the read of s_MemoryStreamClass, which stays null
    // until KestromDefineMemoryStreamClasses has run.
    KestromCorlib();
    auto* stream = reinterpret_cast<KestromMemoryStream*>(KestromAllocateObject(s_MemoryStreamClass));
    stream->_buffer = NewBytes(uint64_t(capacity));
    return stream;
}

void KestromMemoryStreamWrite(KestromMemoryStream* stream, KestromArray* bytes, int32_t offset, int32_t count)
{
    Self(&stream->object);
    if (bytes == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: buffer");
    if (offset < 0 || count < 0 || uint64_t(offset) + uint64_t(count) > bytes->length)
        KestromThrowCorlib("ArgumentException", "Offset and length were out of bounds for the array.");
    KestromMemoryStreamWriteBytes(stream, bytes->elements + offset, count);
}

void KestromMemoryStreamWriteBytes(KestromMemoryStream* stream, const uint8_t* bytes, int32_t count)
{
    Self(&stream->object);
    // An empty write returns before the buffer is touched, so it neither reads bytes nor extends
    // the length to a position past the end.
    if (count <= 0)
        return;
    const int64_t end = int64_t(stream->_position) + count;
    EnsureRoom(stream, end);
    std::memmove(stream->_buffer->elements + stream->_position, bytes, size_t(count));
    stream->_position = int32_t(end);
    stream->_length = std::max(stream->_length, stream->_position);
}

void KestromMemoryStreamWriteByte(KestromMemoryStream* stream, uint8_t value)
{
    Self(&stream->object);
    EnsureRoom(stream, int64_t(stream->_position) + 1);
    stream->_buffer->elements[stream->_position++] = value;
    stream->_length = std::max(stream->_length, stream->_position);
}

KestromArray* KestromMemoryStreamToArray(KestromMemoryStream* stream)
{
    Self(&stream->object);
    KestromArray* copy = NewBytes(uint64_t(stream->_length));
    if (stream->_length > 0)
        std::memcpy(copy->elements, stream->_buffer->elements, size_t(stream->_length));
    return copy;
}

void KestromDefineMemoryStreamClasses(KestromImage* image, KestromCorlibClasses* corlib)
{
    // The three fields must keep the order and sizes of the struct's members, since native code
    // reads them through the cast in Self.
    KestromClass* stream = KestromDefineClass(image, "System.IO", "MemoryStream", corlib->streamClass, 0, 0x1);
    // The byte array as an object: array classes are made after the library.
    KestromAddField(stream, "_buffer", &corlib->objectClass->type, 0x1);
    KestromAddField(stream, "_length", &corlib->int32Class->type, 0x1);
    KestromAddField(stream, "_position", &corlib->int32Class->type, 0x1);
    const struct
    {
        const char* name;
        KestromInvoker invoker;
    } overrides[] = {
        {"get_CanRead", KestromInstanceThunk<&CanReadOrSeek>},
        {"get_CanSeek", KestromInstanceThunk<&CanReadOrSeek>},
        {"get_Length", KestromInstanceThunk<&Length>},
        {"Read", KestromInstanceThunk<&Read>},
        {"Seek", KestromInstanceThunk<&Seek>},
    };
    // Base methods are matched by name alone, so they must already be on the stream class; a name
    // it lacks is skipped. KestromAddMethod first appends a new slot, which KestromOverrideMethod
    // removes again as it takes over the base slot.
    for (const auto& entry : overrides)
        for (KestromMethod* method : corlib->streamClass->methods)
            if (method->name == entry.name)
                KestromOverrideMethod(KestromAddMethod(stream, entry.name, method->returnType, method->parameters,
                                                       kKestromMethodVirtual, entry.invoker),
                                      method);
    s_MemoryStreamClass = stream;
}
