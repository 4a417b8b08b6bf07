#pragma once
// One GL buffer object of the GLES backend and the pool that hands buffers out
// again by usage kind and size, holds back those the GPU may still read, and
// deletes those nobody asked for during a while.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/opengles/GLIncludes.h"

class BufferManagerGLES;
class GLWrapperGLES;

enum DataBufferUsageGLES : uint32_t
{
    kDataBufferStaticVertex = 0,
    kDataBufferDynamicVertex = 1,
    kDataBufferStreamVertex = 2,
    kDataBufferGPUWrittenVertex = 3,
    kDataBufferStaticIndex = 4,
    kDataBufferDynamicIndex = 5,
    kDataBufferStreamIndex = 6,
    kDataBufferSpareStatic = 7,
    kDataBufferConstant = 8,
    kDataBufferCompute = 9,
    kDataBufferCounterStaging = 10,
    kDataBufferUsageCount = 11,
};

class DataBufferGLES final
{
public:
    DataBufferGLES(BufferManagerGLES& pool, uint64_t size, uint32_t usage, bool zeroFill);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;
    // Records of deleted buffers are kept for the next ones while the pool exists.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    void Allocate(uint64_t size, const void* data);
    void EnsureAllocated(uint64_t size);
    void Upload(uint64_t offset, uint64_t size, const void* data);
    void* Map(uint64_t offset, uint64_t size, GLbitfield access);
    void FlushMappedRange(uint64_t offset, uint64_t size);
    void Unmap();
    void CopyFrom(DataBufferGLES& source, uint64_t sourceOffset, uint64_t destinationOffset, uint64_t size);
    void MarkWritten();
    void MarkUsed();
    bool IsInFlight() const;
    // Back to the pool; the owner must not touch the buffer afterwards.
    void Release();

    GLuint GetName() const { return m_Name; }
    uint64_t GetSize() const { return m_Size; }
    uint32_t GetUsage() const { return m_Usage; }
    GLenum GetUsageHint() const { return m_Hint; }
    bool IsAllocated() const { return m_Allocated; }
    uint32_t GetLastUseFrame() const { return m_LastUse; }

private:
    friend class BufferManagerGLES;
    int BindingTarget() const; // a GLBufferTarget

    BufferManagerGLES& m_Pool;
    GLuint m_Name;
    uint64_t m_Size;
    uint32_t m_Usage;
    GLenum m_Hint;
    bool m_Allocated;
    bool m_MappedForReading;
    uint32_t m_AllocationFrame;
    uint32_t m_LastWrite;
    uint32_t m_LastUse;
};

class BufferManagerGLES
{
public:
    // The pool of the running device, created on first use.
    static BufferManagerGLES& Get();
    // Deletes every buffer with its GL object and the pool itself.
    static void Destroy();

    DataBufferGLES* Acquire(uint64_t size, uint32_t usage, bool zeroFill);
    void Release(DataBufferGLES* buffer);
    void EndFrame();
    // The context and its objects are gone: forget every buffer without GL calls.
    void DropAll();

    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetCompletedFrame() const { return m_CompletedFrame; }
    size_t GetFreeCount(uint32_t usage) const { return m_Free[usage].size(); }
    size_t GetInFlightCount() const { return m_InFlight.size(); }
    // Free-list nodes kept for buffers still to be freed.
    size_t GetSpareNodeCount() const { return m_SpareNodes.size(); }

private:
    friend class DataBufferGLES;

    BufferManagerGLES() = default;
    ~BufferManagerGLES();
    void DeleteAll(bool withGLObjects);
    void AddFree(DataBufferGLES* buffer);
    void NoteBufferMade();
    void WaitForOldFrames(GLWrapperGLES& gl);
    void NoteBufferDeleted() { --m_LiveBuffers; }

    typedef std::multimap<uint64_t, DataBufferGLES*> FreeMap;

    // Frames whose buffers may be in flight at once, the current one included: without fences the
    // completed frame trails this far behind, and with them the GPU is not let fall further behind.
    static const uint32_t kHeldFrames = 4;

    uint32_t m_CurrentFrame = 4;
    uint32_t m_CompletedFrame = 0;
    std::vector<DataBufferGLES*> m_InFlight;
    std::multimap<uint64_t, DataBufferGLES*> m_Free[kDataBufferUsageCount];
    // Map nodes of buffers taken out, reused for the next ones put back: per-frame
    // traffic through the pool then allocates nothing.
    std::vector<std::multimap<uint64_t, DataBufferGLES*>::node_type> m_SpareNodes;
    struct Fence
    {
        GLsync sync;
        uint32_t frame;
    };
    // The frames still on the GPU, oldest first; a few at a time, in storage kept between frames.
    std::vector<Fence> m_Fences;
    // The frame whose fence a wait gave up on; it is left to the poll from then on (0: none, as frame
    // numbers start at 4).
    uint32_t m_FrameNotWaitedFor = 0;
    // Buffers of this pool in existence.
    size_t m_LiveBuffers = 0;
};
