#pragma once
// Writing and reading commands of the threaded device: a 32-bit identifier,
// then the payload's values, each 4-aligned, or 8-aligned when it is or holds
// a pointer or a 64-bit integer. Builds with size checks end every command
// with the number of payload bytes written, which the reader compares with
// what it read: the format has no lengths, so a mismatch would otherwise
// silently garble every later command.
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Streams/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/threaded/GfxCommandIds.h"

enum
{
    kGfxStreamingPieceSize = 4096,
    // Commands and bytes left unpublished at most: far below what a
    // reservation waiting for ring space needs the reader to have consumed.
    kGfxDeferredCommandLimit = 128,
    kGfxDeferredByteLimit = 16 * 1024,
};

class GfxCommandWriter
{
public:
    explicit GfxCommandWriter(ThreadedStreamBuffer& stream) : m_Stream(&stream) {}
    // Commands go to another stream from the next one on (a display-list recording).
    void SetStream(ThreadedStreamBuffer& stream) { m_Stream = &stream; }

    void Begin(GfxCommandId id);
    // Publishes the command to the reader.
    void End();
    // Leaves the command for the next publication, which comes at the latest
    // after kGfxDeferredCommandLimit such commands or kGfxDeferredByteLimit
    // bytes: publishing per small command
    // cost more than writing it. Whoever waits for the reader publishes first.
    void EndDeferred();

    template <typename T> void Write(const T& value, uint32_t alignment)
    {
        static_assert(sizeof(T) % 4 == 0, "stream values are whole 4-byte words");
        if (void* destination = m_Stream->GetWriteDataPointer(sizeof(T), alignment))
            std::memcpy(destination, &value, sizeof(T));
        m_PayloadBytes += sizeof(T);
    }
    // Room for `size` bytes (a multiple of 4) at the next 4-aligned position, for the caller to fill.
    void* Reserve(uint32_t size)
    {
        m_PayloadBytes += size;
        return m_Stream->GetWriteDataPointer(size, 4);
    }
    void WritePointer(const void* pointer) { Write(reinterpret_cast<uint64_t>(pointer), 8); }
    // The bytes at the next 4-aligned position, zero-padded to a multiple of 4.
    void WriteInline(const void* data, uint32_t size);
    // A 4-byte length, then pieces of 4096 bytes published one by one, so the
    // data may be larger than the ring.
    void WriteStreamed(const void* data, uint32_t size);
    // Bulk data: by pointer, inline, or streamed when larger than half a ring.
    void WriteBufferData(const void* data, uint32_t size, bool byPointer);

    ThreadedStreamBuffer& GetStream() { return *m_Stream; }

private:
    ThreadedStreamBuffer* m_Stream;
    uint32_t m_PayloadBytes = 0;
    uint32_t m_DeferredCommands = 0;
    uint32_t m_DeferredBytes = 0;
};

class GfxCommandReader
{
public:
    explicit GfxCommandReader(ThreadedStreamBuffer& stream) : m_Stream(stream) {}

    // The next identifier.
    uint32_t Begin();
    // False (with an error) when the writer framed a different payload size.
    bool End(uint32_t id);

    template <typename T> void Read(T& value, uint32_t alignment)
    {
        static_assert(sizeof(T) % 4 == 0, "stream values are whole 4-byte words");
        if (const void* source = m_Stream.GetReadDataPointer(sizeof(T), alignment))
            std::memcpy(&value, source, sizeof(T));
        else
            std::memset(static_cast<void*>(&value), 0, sizeof(T));
        m_PayloadBytes += sizeof(T);
    }
    template <typename T> T* ReadPointer()
    {
        uint64_t value = 0;
        Read(value, 8);
        return reinterpret_cast<T*>(value);
    }
    // Points into the stream: valid until the read position is next released.
    const void* ReadInline(uint32_t size);
    void ReadStreamed(void* destination, uint32_t size);
    void Release() { m_Stream.ReadReleaseData(); }

    ThreadedStreamBuffer& GetStream() { return m_Stream; }

private:
    ThreadedStreamBuffer& m_Stream;
    uint32_t m_PayloadBytes = 0;
};

// Bulk data larger than this travels streamed through a ring.
inline bool GfxStreamWantsStreaming(const ThreadedStreamBuffer& stream, uint32_t size)
{
    return stream.GetMode() == ThreadedStreamBuffer::kModeThreaded && size > stream.GetMaxDirectWriteSize();
}
