#pragma once
// A file as a block source: two block buffers filled through the read service,
// optionally reading the next block ahead. A block whose read fails is never
// handed out, so a reader cannot take the buffer's previous content for file
// content.
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Serialize/Streams/CacheReaderBase.h"
#include "Runtime/Serialize/Streams/FileReadService.h"

// The block size serialized files are read with.
const uint64_t kSerializedFileBlockSize = 7168;

class FileCacherRead : public CacheReaderBase
{
public:
    // The path is made absolute; the length is taken from the file system now.
    FileCacherRead(MemoryLabel label, const core::string& path, uint64_t blockSize, bool prefetch);
    ~FileCacherRead() override;

    bool ReadRange(void* dst, uint64_t position, uint64_t size) override;
    bool AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end) override;
    void ReleaseBlock(int32_t block) override;
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    core::string GetSourceName() const override { return m_Path; }
    uint64_t GetLength() const override { return m_FileSize; }
    void* GetAddressOfMemory() override;

private:
    enum
    {
        kSlotCount = 2
    };
    struct CacheSlot
    {
        uint8_t* buffer;
        int32_t block; // -1 when empty
        int32_t pinned;
    };

    // Fills the slot with the block; the slot is empty (-1) when that fails.
    void StartRead(int slot, int32_t block, bool wait);
    void Prefetch(int32_t block);

    MemoryLabel m_Label;
    uint64_t m_BlockSize;
    uint64_t m_FileSize;
    core::string m_Path;
    bool m_Prefetch;
    CacheSlot m_Slots[kSlotCount];
    FileReadRequest m_Requests[kSlotCount];
    FileReadRequest m_RangeRequest;
};
