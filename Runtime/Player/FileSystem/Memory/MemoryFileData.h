#pragma once
// The bytes of a memory file, shared by reference between the nodes, open
// files and entries that use them. Every operation holds the data's own mutex,
// so one memory file may be read and written from several threads.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"

class MemoryFileData : public ThreadSharedObject<MemoryFileData>
{
public:
    explicit MemoryFileData(MemoryLabel label) : ThreadSharedObject<MemoryFileData>(label) {}
    virtual ~MemoryFileData() {}

    // Locks the data and gives all its bytes as one range (null when empty)
    // until UnlockContiguous is called with that pointer.
    virtual bool LockContiguous(void** bytes) = 0;
    virtual void UnlockContiguous(void* bytes) = 0;
    virtual uint64_t Read(uint64_t position, uint64_t count, void* destination) = 0;
    // Bytes written; a write whose end would overflow (or cannot be held) writes nothing.
    virtual uint64_t Write(uint64_t position, uint64_t count, const void* source) = 0;
    virtual void SetSize(uint64_t size) = 0;
    virtual uint64_t Size() = 0;
    // A new data object (label File) with a copy of the bytes.
    virtual MemoryFileData* Clone() = 0;

protected:
    Mutex m_Mutex;
};

// Fixed-size blocks allocated as they are written; a block never written reads as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 8192;

    MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize);
    ~MultiBlocksMemoryFileData() override;

    bool LockContiguous(void** bytes) override;
    void UnlockContiguous(void* bytes) override;
    uint64_t Read(uint64_t position, uint64_t count, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t count, const void* source) override;
    void SetSize(uint64_t size) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

    // Inspection for tests: block slots and how many of them hold memory.
    size_t GetBlockSlotCount();
    size_t GetAllocatedBlockCount();

private:
    void FreeBlocksFrom(size_t first);
    // Copies bytes inside the size out, zeros for blocks never written; the mutex is held.
    void CopyOut(uint64_t position, uint64_t count, void* destination);

    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Size;
};

// One buffer, owned or borrowed from its creator; a borrowed buffer cannot grow.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With bytes: they are the buffer (borrowed, or owned when takeOwnership is set;
    // owned bytes must come from the label's allocator). Without: an empty owned
    // buffer of that capacity.
    SingleBlockMemoryFileData(MemoryLabel label, void* bytes, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool LockContiguous(void** bytes) override;
    void UnlockContiguous(void* bytes) override;
    uint64_t Read(uint64_t position, uint64_t count, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t count, const void* source) override;
    void SetSize(uint64_t size) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

private:
    // Moves the bytes into owned memory of at least the capacity.
    bool Reserve(uint64_t capacity);

    uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Capacity;
    bool m_Owned;
};
