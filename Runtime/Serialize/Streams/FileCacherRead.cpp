// Block reads of a file. A read request whose status is not "done" leaves its
// slot empty: the next acquire of that block reads again instead of serving
// what the buffer held.
#include "Runtime/Serialize/Streams/FileCacherRead.h"

#include <climits>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"

// The two block buffers are allocated once here and reused until destruction, so a slot changes
// its block but not its memory. The block size has to be settled before the buffers are sized from
// it.
FileCacherRead::FileCacherRead(MemoryLabel label, const core::string& path, uint64_t blockSize, bool prefetch)
    : m_Label(label), m_BlockSize(blockSize), m_FileSize(0), m_Path(PathToAbsolute(path)), m_Prefetch(prefetch)
{
    // A size of 6, for example, asserts and is replaced by 7168.
    if (m_BlockSize == 0 || m_BlockSize % 4 != 0)
    {
        AssertMsg(false, "FileCacherRead needs a block size that is a multiple of 4");
        m_BlockSize = kSerializedFileBlockSize;
    }
    m_FileSize = GetFileLength(m_Path);
    for (CacheSlot& slot : m_Slots)
    {
        slot.buffer = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(m_Label, size_t(m_BlockSize), 16));
        // -1 matches no lookup, because AcquireBlock turns negative block numbers away first.
        slot.block = -1;
        slot.pinned = 0;
    }
    for (FileReadRequest& request : m_Requests)
        request.path = m_Path;
    m_RangeRequest.path = m_Path;
}

FileCacherRead::~FileCacherRead()
{
    FileReadService& service = GetFileReadService();
    for (int i = 0; i < kSlotCount; ++i)
    {
        // A queued read may still be writing into the buffer, so it has to end before the memory
        // is freed.
        service.WaitForRead(m_Requests[i]);
        ENGINE_FREE(m_Label, m_Slots[i].buffer);
    }
    service.CloseFile(m_Path);
}

void FileCacherRead::StartRead(int slot, int32_t block, bool wait)
{
    FileReadRequest& request = m_Requests[slot];
    const uint64_t offset = uint64_t(block) * m_BlockSize;
    request.destination = m_Slots[slot].buffer;
    request.offset = offset;
    request.size = GetBlockBytes(block);
    request.bytesRead = 0;
    // The slot carries its block number before the read has finished, which keeps Prefetch from
    // reading the same block twice. The number alone does not vouch for the content; AcquireBlock
    // checks the status as well.
    m_Slots[slot].block = block;
    if (request.size == 0)
    {
        // At or past the end of the file: nothing to read.
        request.status = kFileReadDone;
        return;
    }
    FileReadService& service = GetFileReadService();
    if (wait)
        service.ReadNow(request);
    else
        service.QueueRead(request);
}

void FileCacherRead::Prefetch(int32_t block)
{
    if (GetBlockBytes(block) == 0)
        return;
    for (int i = 0; i < kSlotCount; ++i)
        if (m_Slots[i].block == block)
            return;
    // The slot AcquireBlock has just pinned is passed over, so sequential reading alternates:
    // block 0 goes to slot 1, block 1 is read ahead into slot 0, and block 2 goes to slot 1 once
    // block 0 is released.
    for (int i = kSlotCount; i-- > 0;)
    {
        if (m_Slots[i].pinned == 0)
        {
            // An earlier read ahead may still be using this slot's request and buffer.
            GetFileReadService().WaitForRead(m_Requests[i]);
            StartRead(i, block, false);
            return;
        }
    }
}

bool FileCacherRead::AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end)
{
    start = end = nullptr;
    if (block < 0)
        return false;
    FileReadService& service = GetFileReadService();
    int slot = -1;
    bool readNow = false;
    for (int i = 0; i < kSlotCount && slot < 0; ++i)
        if (m_Slots[i].block == block)
            slot = i;
    if (slot < 0)
    {
        // An empty slot, else the later free one; one reader pins at most one
        // block at a time, so a free slot exists.
        for (int i = kSlotCount; i-- > 0 && slot < 0;)
            if (m_Slots[i].pinned == 0 && m_Slots[i].block < 0)
                slot = i;
        for (int i = kSlotCount; i-- > 0 && slot < 0;)
            if (m_Slots[i].pinned == 0)
                slot = i;
        if (slot < 0)
        {
            AssertMsg(false, "FileCacherRead: both blocks are pinned");
            return false;
        }
        service.WaitForRead(m_Requests[slot]);
        StartRead(slot, block, true);
        // Remembers that this call has already read synchronously, so a failure is not tried a
        // second time below.
        readNow = true;
    }
    FileReadRequest& request = m_Requests[slot];
    service.WaitForRead(request);
    if (request.status != kFileReadDone && !readNow)
    {
        // A read ahead that failed gets one synchronous retry.
        StartRead(slot, block, true);
    }
    if (request.status != kFileReadDone)
    {
        m_Slots[slot].block = -1;
        return false;
    }
    m_Slots[slot].pinned = 1;
    start = m_Slots[slot].buffer;
    // The last block ends with the file: block 1 of a 10000-byte file holds 2832 bytes. A block
    // past the end succeeds with start equal to end.
    end = start + request.size;
    // Reading ahead comes after the pin, or it could pick this very slot. The limit keeps block +
    // 1 from overflowing.
    if (m_Prefetch && block < INT32_MAX)
        Prefetch(block + 1);
    return true;
}

void FileCacherRead::ReleaseBlock(int32_t block)
{
    for (CacheSlot& slot : m_Slots)
    {
        if (slot.block == block && slot.pinned != 0)
        {
            // The slot keeps its block number, so acquiring the block again needs no read unless
            // the slot was refilled meanwhile.
            slot.pinned = 0;
            return;
        }
    }
}

bool FileCacherRead::ReadRange(void* dst, uint64_t position, uint64_t size)
{
    if (position > m_FileSize || m_FileSize - position < size)
    {
        // Nothing is read past the end: those bytes would be whatever dst held.
        LogMessage("m_FileSize - position < size", 0, "", __LINE__, kLogModeAssert);
        return false;
    }
    if (size == 0)
        return true;
    // A separate request and the caller's own memory leave the slots and a pending read ahead
    // untouched.
    m_RangeRequest.destination = dst;
    m_RangeRequest.offset = position;
    m_RangeRequest.size = size;
    GetFileReadService().ReadNow(m_RangeRequest);
    return m_RangeRequest.status == kFileReadDone;
}

void* FileCacherRead::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}
