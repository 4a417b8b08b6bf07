// Block-wise memory file bytes. A write far beyond the end only costs a slot per
// skipped block; the slots themselves must fit in memory, else the write is refused.
#include <algorithm>
#include <cstring>

#include "Runtime/Player/FileSystem/Memory/MemoryFileData.h"

namespace
{
// Calls visit(block index, offset in block, offset in the range, piece length)
// for every block piece of [position, position + count).
template <class Visit> void ForEachBlockPiece(uint64_t blockSize, uint64_t position, uint64_t count, Visit visit)
{
    // With 4096-byte blocks, position 4000 and count 200 give two visits: (0, 4000, 0, 96) and
    // then (1, 0, 96, 104). A count of 0 gives none.
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t at = position + done;
        const uint64_t offset = at % blockSize;
        const uint64_t piece = std::min(count - done, blockSize - offset);
        visit(size_t(at / blockSize), offset, done, piece);
        done += piece;
    }
}
} // namespace

// A block size of 0 falls back to the default, since every index is found by dividing by it.
// Reserving slots adds none, so a new file has size 0 and no blocks.
MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize > 0 ? blockSize : kDefaultBlockSize), m_Blocks(label), m_Size(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    FreeBlocksFrom(0);
}

// Frees the blocks but keeps their slots, so a caller that shortens the list must resize it
// afterwards. The caller holds the lock, except in the destructor.
void MultiBlocksMemoryFileData::FreeBlocksFrom(size_t first)
{
    for (size_t i = first; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
            ENGINE_FREE(GetMemoryLabel(), m_Blocks[i]);
        // A null slot stands for a block of zeros, and it keeps a second pass from freeing the
        // same block again.
        m_Blocks[i] = nullptr;
    }
}

// Returns with the mutex held, so each call needs its UnlockContiguous, even when the file is
// empty and the pointer is null.
bool MultiBlocksMemoryFileData::LockContiguous(void** bytes)
{
    m_Mutex.Lock();
    *bytes = nullptr;
    if (m_Size == 0)
        return true;
    // A file that lies within its first block is handed out in place, so changes through the
    // pointer reach the file.
    if (m_Size <= m_BlockSize && !m_Blocks.empty() && m_Blocks[0] != nullptr)
    {
        *bytes = m_Blocks[0];
        return true;
    }
    // Anything else is gathered into a temporary buffer, holes included as zeros. Changes made
    // there are not written back.
    void* copy = ENGINE_MALLOC_ALIGNED(GetMemoryLabel(), size_t(m_Size), 16);
    CopyOut(0, m_Size, copy);
    *bytes = copy;
    return true;
}

void MultiBlocksMemoryFileData::UnlockContiguous(void* bytes)
{
    // Comparing with the first block tells a temporary copy, which is freed here, from the file's
    // own memory, which must stay. The block list cannot have changed in between, because the
    // mutex was held throughout.
    if (bytes != nullptr && (m_Blocks.empty() || bytes != m_Blocks[0]))
        ENGINE_FREE(GetMemoryLabel(), bytes);
    m_Mutex.Unlock();
}

// Takes no lock and checks no size: callers hold the mutex and keep the range within the file.
// Slots that are null or past the list are read as zeros.
void MultiBlocksMemoryFileData::CopyOut(uint64_t position, uint64_t count, void* destination)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    ForEachBlockPiece(m_BlockSize, position, count, [&](size_t index, uint64_t offset, uint64_t done, uint64_t piece) {
        if (index < m_Blocks.size() && m_Blocks[index] != nullptr)
            memcpy(out + done, m_Blocks[index] + offset, size_t(piece));
        else
            memset(out + done, 0, size_t(piece));
    });
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t count, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    // Cuts the range at the file's end. The subtraction cannot wrap, because position is below the
    // size here.
    count = std::min(count, m_Size - position);
    CopyOut(position, count, destination);
    return count;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t count, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (count == 0)
        return 0;
    if (position > UINT64_MAX - count)
        return 0; // the end would wrap around
    const uint64_t end = position + count;
    // One slot more than the full blocks before the end: with 4096-byte blocks an end of 4095
    // gives 1 slot and an end of 4096 gives 2. The last byte's index is therefore always inside
    // the list.
    const uint64_t slots = end / m_BlockSize + 1;
    if (slots > m_Blocks.size())
    {
        // Checked before the cast to size_t, so the byte size of the slot list cannot overflow.
        if (slots > SIZE_MAX / sizeof(uint8_t*))
            return 0;
        const size_t previous = m_Blocks.size();
        m_Blocks.resize(size_t(slots));
        if (m_Blocks.size() != slots)
            return 0; // the slot list could not grow
        // New slots must be null before anything looks at them, since a non-null slot is taken for
        // an allocated block.
        std::fill(m_Blocks.begin() + previous, m_Blocks.end(), nullptr);
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    ForEachBlockPiece(m_BlockSize, position, count, [&](size_t index, uint64_t offset, uint64_t done, uint64_t piece) {
        // Memory is allocated only for blocks the write touches. Zeroing the whole block makes the
        // bytes around a partial write read as zeros.
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(GetMemoryLabel(), size_t(m_BlockSize), 16));
            memset(m_Blocks[index], 0, size_t(m_BlockSize));
        }
        memcpy(m_Blocks[index] + offset, in + done, size_t(piece));
    });
    // A write inside the file leaves its size alone; only one past the end moves it.
    m_Size = std::max(m_Size, end);
    return count;
}

// Growing adds null slots and no block memory. When the slot list cannot grow, the old size stays,
// and as nothing is returned, only Size() shows it.
void MultiBlocksMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    const uint64_t slots = size / m_BlockSize + 1;
    if (slots > SIZE_MAX / sizeof(uint8_t*))
        return;
    if (slots < m_Blocks.size())
    {
        // The blocks go first, because resizing the list would lose the only pointers to them.
        FreeBlocksFrom(size_t(slots));
        m_Blocks.resize(size_t(slots));
    }
    else if (slots > m_Blocks.size())
    {
        const size_t previous = m_Blocks.size();
        m_Blocks.resize(size_t(slots));
        if (m_Blocks.size() != slots)
            return;
        std::fill(m_Blocks.begin() + previous, m_Blocks.end(), nullptr);
    }
    m_Size = size;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

// Makes a deep copy with the same block size, so neither file sees later writes to the other. Only
// this file's mutex is needed, as no other thread knows the copy yet.
MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    MultiBlocksMemoryFileData* copy = EngineNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, m_BlockSize);
    copy->m_Blocks.resize(m_Blocks.size());
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        // Holes stay holes in the copy. Blocks use the label given to the copy, because its
        // destructor frees them with that one.
        copy->m_Blocks[i] = nullptr;
        if (m_Blocks[i] != nullptr)
        {
            copy->m_Blocks[i] = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(kMemFile, size_t(m_BlockSize), 16));
            memcpy(copy->m_Blocks[i], m_Blocks[i], size_t(m_BlockSize));
        }
    }
    copy->m_Size = m_Size;
    return copy;
}

// Counts holes too: in a new file with 4096-byte blocks, one byte written at 1000000 gives 245
// slots but a single allocated block.
size_t MultiBlocksMemoryFileData::GetBlockSlotCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Blocks.size();
}

size_t MultiBlocksMemoryFileData::GetAllocatedBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return size_t(std::count_if(m_Blocks.begin(), m_Blocks.end(), [](uint8_t* b) { return b != nullptr; }));
}
