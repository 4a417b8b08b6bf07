// GL buffer objects of the GLES backend and their pool.
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

namespace
{
BufferManagerGLES* s_Pool = nullptr;
// The storage of buffers deleted while the pool exists, each holding the next one's address: a pool
// that deletes idle buffers and makes new ones as the GPU's lag goes down and up again takes their
// records from here, not from the heap. Freed when the pool is destroyed; the pool is used on the
// device's thread only.
struct SpareRecord
{
    SpareRecord* next;
};
SpareRecord* s_SpareRecords = nullptr;

void FreeSpareRecords()
{
    while (SpareRecord* record = s_SpareRecords)
    {
        s_SpareRecords = record->next;
        ::operator delete(record);
    }
}

const GLenum kUsageHints[kDataBufferUsageCount] = {
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW,  GL_STATIC_COPY,  GL_STATIC_DRAW,  GL_DYNAMIC_DRAW,
    GL_STREAM_DRAW, GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW,
};

GLWrapperGLES& Wrapper()
{
    return *GetCurrentGLWrapper();
}
} // namespace

void* DataBufferGLES::operator new(size_t size)
{
    static_assert(sizeof(DataBufferGLES) >= sizeof(SpareRecord), "a record must hold a spare's link");
    if (SpareRecord* record = s_SpareRecords)
    {
        s_SpareRecords = record->next;
        return record;
    }
    return ::operator new(size);
}

void DataBufferGLES::operator delete(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (s_Pool == nullptr)
    {
        ::operator delete(pointer);
        return;
    }
    SpareRecord* record = static_cast<SpareRecord*>(pointer);
    record->next = s_SpareRecords;
    s_SpareRecords = record;
}

DataBufferGLES::DataBufferGLES(BufferManagerGLES& pool, uint64_t size, uint32_t usage, bool zeroFill)
    : m_Pool(pool), m_Name(0), m_Size(size), m_Usage(usage), m_Hint(GL_DYNAMIC_DRAW), m_Allocated(false),
      m_MappedForReading(false), m_AllocationFrame(0), m_LastWrite(0), m_LastUse(0)
{
    pool.NoteBufferMade();
    if (usage < kDataBufferUsageCount)
        m_Hint = kUsageHints[usage];
    else
        PrintConsole("ERROR: Invalid DataBufferGLES usage: %d\n", int(usage));
    if (zeroFill)
    {
        Allocate(size, nullptr);
        if (void* data = Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT))
        {
            std::memset(data, 0, size_t(size));
            Unmap();
        }
    }
}

DataBufferGLES::~DataBufferGLES()
{
    if (m_Name != 0)
        Wrapper().DeleteBuffer(m_Name);
    m_Pool.NoteBufferDeleted();
}

int DataBufferGLES::BindingTarget() const
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const int copyTarget = caps.hasCopyBuffer ? kGLCopyWriteBuffer : kGLArrayBuffer;
    if (!caps.buffersKeepOwnTarget)
        return copyTarget;
    if (m_Usage <= kDataBufferStreamVertex)
        return kGLArrayBuffer;
    if (m_Usage >= kDataBufferStaticIndex && m_Usage <= kDataBufferStreamIndex)
        return kGLElementArrayBuffer;
    return copyTarget;
}

void DataBufferGLES::Allocate(uint64_t size, const void* data)
{
    GLWrapperGLES& gl = Wrapper();
    const GLBufferTarget target = static_cast<GLBufferTarget>(BindingTarget());
    if (m_Name == 0)
        m_Name = gl.CreateBuffer(target, size_t(size), data, m_Hint);
    else
        gl.BufferData(m_Name, target, size_t(size), data, m_Hint);
    m_Size = size;
    m_AllocationFrame = m_Pool.GetCurrentFrame();
    m_Allocated = true;
}

void DataBufferGLES::EnsureAllocated(uint64_t size)
{
    if (!m_Allocated || m_Size < size)
        Allocate(size, nullptr);
}

void DataBufferGLES::Upload(uint64_t offset, uint64_t size, const void* data)
{
    if (!m_Allocated)
    {
        if (offset == 0 && size == m_Size)
        {
            Allocate(size, data);
            m_LastWrite = m_Pool.GetCurrentFrame();
            return;
        }
        Allocate(m_Size, nullptr);
    }
    if (data != nullptr)
        Wrapper().BufferSubData(m_Name, static_cast<GLBufferTarget>(BindingTarget()), size_t(offset), size_t(size),
                                data);
    m_LastWrite = m_Pool.GetCurrentFrame();
}

void* DataBufferGLES::Map(uint64_t offset, uint64_t size, GLbitfield access)
{
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    m_MappedForReading = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return Wrapper().MapBuffer(m_Name, static_cast<GLBufferTarget>(BindingTarget()), size_t(offset), size_t(size),
                               access);
}

void DataBufferGLES::FlushMappedRange(uint64_t offset, uint64_t size)
{
    if (GetGraphicsCapsGLES().hasMapBufferRange)
        Wrapper().FlushBuffer(m_Name, static_cast<GLBufferTarget>(BindingTarget()), size_t(offset), size_t(size));
}

void DataBufferGLES::Unmap()
{
    Wrapper().UnmapBuffer(m_Name, static_cast<GLBufferTarget>(BindingTarget()));
    if (!m_MappedForReading)
        m_LastWrite = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::CopyFrom(DataBufferGLES& source, uint64_t sourceOffset, uint64_t destinationOffset, uint64_t size)
{
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    Wrapper().CopyBufferSubData(source.m_Name, m_Name, size_t(sourceOffset), size_t(destinationOffset), size_t(size));
    m_LastWrite = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::MarkWritten()
{
    m_LastWrite = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::MarkUsed()
{
    m_LastUse = m_Pool.GetCurrentFrame();
}

bool DataBufferGLES::IsInFlight() const
{
    return m_LastUse <= m_Pool.GetCurrentFrame() && m_LastUse > m_Pool.GetCompletedFrame();
}

void DataBufferGLES::Release()
{
    m_Pool.Release(this);
}

BufferManagerGLES& BufferManagerGLES::Get()
{
    if (s_Pool == nullptr)
        s_Pool = new BufferManagerGLES();
    return *s_Pool;
}

void BufferManagerGLES::Destroy()
{
    delete s_Pool;
    s_Pool = nullptr;
    FreeSpareRecords();
}

BufferManagerGLES::~BufferManagerGLES()
{
    DeleteAll(true);
}

void BufferManagerGLES::DeleteAll(bool withGLObjects)
{
    auto drop = [withGLObjects](DataBufferGLES* buffer)
    {
        if (!withGLObjects)
            buffer->m_Name = 0;
        delete buffer;
    };
    for (DataBufferGLES* buffer : m_InFlight)
        drop(buffer);
    m_InFlight.clear();
    for (auto& kind : m_Free)
    {
        for (auto& entry : kind)
            drop(entry.second);
        kind.clear();
    }
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    for (const Fence& fence : m_Fences)
        if (withGLObjects && gl != nullptr)
            gl->gl.glDeleteSync(fence.sync);
    m_Fences.clear();
}

void BufferManagerGLES::DropAll()
{
    DeleteAll(false);
}

DataBufferGLES* BufferManagerGLES::Acquire(uint64_t size, uint32_t usage, bool zeroFill)
{
    const uint64_t minimum = GetGraphicsCapsGLES().minBufferSize;
    if (usage < kDataBufferUsageCount)
    {
        auto& free = m_Free[usage];
        auto it = free.lower_bound(size);
        if (it != free.end())
        {
            // Exact sizes for compute buffers; other kinds take up to half as much again.
            const uint64_t limit = usage == kDataBufferCompute ? size : std::max(size * 3 / 2, minimum);
            if (it->first <= limit)
            {
                DataBufferGLES* buffer = it->second;
                m_SpareNodes.push_back(free.extract(it));
                if (zeroFill)
                    if (void* data = buffer->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT))
                    {
                        std::memset(data, 0, size_t(size));
                        buffer->Unmap();
                    }
                return buffer;
            }
        }
    }
    const uint64_t newSize = usage == kDataBufferCompute ? size : std::max(size, minimum);
    return new DataBufferGLES(*this, newSize, usage, zeroFill);
}

void BufferManagerGLES::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    // Held back while the GPU may read it, whatever its kind.
    if (buffer->IsInFlight())
        m_InFlight.push_back(buffer);
    else if (buffer->m_Usage < kDataBufferUsageCount)
        AddFree(buffer);
    else
        delete buffer; // no kind to pool it under
}

void BufferManagerGLES::NoteBufferMade()
{
    // Any buffer may come to be in flight, and each one taken from a free list leaves its map node
    // spare (there are never more nodes than buffers have been at once). With room for all of them
    // from the moment there are that many, frames that pass buffers round the pool never grow these
    // lists: how many are out at a time follows how far the GPU lags, which varies from run to run.
    ++m_LiveBuffers;
    if (m_InFlight.capacity() < m_LiveBuffers)
        m_InFlight.reserve(2 * m_LiveBuffers);
    if (m_SpareNodes.capacity() < m_LiveBuffers)
        m_SpareNodes.reserve(2 * m_LiveBuffers);
}

void BufferManagerGLES::AddFree(DataBufferGLES* buffer)
{
    FreeMap& free = m_Free[buffer->m_Usage];
    if (m_SpareNodes.empty())
    {
        free.emplace(buffer->m_Size, buffer);
        return;
    }
    FreeMap::node_type node = std::move(m_SpareNodes.back());
    m_SpareNodes.pop_back();
    node.key() = buffer->m_Size;
    node.mapped() = buffer;
    free.insert(std::move(node));
}

void BufferManagerGLES::WaitForOldFrames(GLWrapperGLES& gl)
{
    // A GPU that keeps falling behind would otherwise keep more frames' buffers in flight than ever
    // before, and the pool would make buffers at every new high (and its lists grow with them). So the
    // frame that would hold a fifth frame's buffers waits for the oldest frame instead, as a driver's
    // frame pacing would: with fences, as without them, a buffer used in a frame is free again by
    // the fourth frame end after it.
    // A GPU that does not finish a frame within a second may never do so (a lost context, a driver
    // without its threads in a forked process): that frame is then left to the poll, and the pool grows
    // rather than the player stopping.
    const uint64_t kWaitNanoseconds = 1000000000;
    while (!m_Fences.empty() && m_CurrentFrame - m_Fences.front().frame >= kHeldFrames - 1 &&
           m_Fences.front().frame != m_FrameNotWaitedFor)
    {
        const Fence& oldest = m_Fences.front();
        const GLenum result = gl.gl.glClientWaitSync(oldest.sync, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds);
        if (result != GL_ALREADY_SIGNALED && result != GL_CONDITION_SATISFIED)
        {
            m_FrameNotWaitedFor = oldest.frame;
            return;
        }
        m_CompletedFrame = oldest.frame;
        gl.gl.glDeleteSync(oldest.sync);
        m_Fences.erase(m_Fences.begin());
    }
}

void BufferManagerGLES::EndFrame()
{
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    if (GetGraphicsCapsGLES().hasFenceSync && gl != nullptr)
    {
        size_t signaled = 0;
        for (; signaled < m_Fences.size(); ++signaled)
        {
            const Fence& fence = m_Fences[signaled];
            if (gl->gl.glClientWaitSync(fence.sync, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            m_CompletedFrame = fence.frame;
            gl->gl.glDeleteSync(fence.sync);
        }
        m_Fences.erase(m_Fences.begin(), m_Fences.begin() + ptrdiff_t(signaled));
        WaitForOldFrames(*gl);
        m_Fences.push_back({gl->gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame});
    }
    else
        ++m_CompletedFrame;
    ++m_CurrentFrame;

    for (size_t i = 0; i < m_InFlight.size();)
    {
        DataBufferGLES* buffer = m_InFlight[i];
        if (buffer->IsInFlight())
        {
            ++i;
            continue;
        }
        m_InFlight[i] = m_InFlight.back();
        m_InFlight.pop_back();
        if (buffer->m_Usage < kDataBufferUsageCount)
            AddFree(buffer);
        else
            delete buffer; // no kind to pool it under
    }

    if (m_CurrentFrame % 10 != 0)
        return;
    for (auto& kind : m_Free)
        for (auto it = kind.begin(); it != kind.end();)
        {
            DataBufferGLES* buffer = it->second;
            // Large buffers go sooner: each 6000 bytes take a frame off the 59 idle frames allowed.
            const float idle = float(uint32_t(m_CurrentFrame - buffer->m_LastUse));
            const float weight = std::min(float(buffer->m_Size) * (1.0f / 6000.0f), 50.0f);
            if (!buffer->IsInFlight() && idle + weight >= 59.0f)
            {
                delete buffer;
                // Its node is kept for the next buffer freed: a pool that shrinks while the GPU keeps
                // up and grows again when it falls behind then makes no new node (the spare list has
                // room for as many nodes as buffers have been at once).
                const auto next = std::next(it);
                m_SpareNodes.push_back(kind.extract(it));
                it = next;
            }
            else
                ++it;
        }
}
