#pragma once
// Reads one archive: its header, block list and directory, and any byte range
// of its uncompressed data, through a cache of decoded blocks shared by every
// file open in it. Reference-counted: the archive file system and every open
// file inside the archive hold one reference each.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveFormat.h"
#include "Runtime/Player/FileSystem/Compression/CompressionType.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileEntry.h"

class IDecompressor;
struct ArchiveCacheEntry;

class ArchiveStorageReader : public ThreadSharedObject<ArchiveStorageReader>
{
public:
    explicit ArchiveStorageReader(MemoryLabel label);

    // 0 success, -1 invalid (logged), 1 read error. The file stays open for the
    // caller, who closes it with CloseFile.
    int Open(const char* path, uint64_t archiveStart);
    // The archive's bytes in memory (borrowed; they must outlive the reader).
    int OpenMemory(const void* data, size_t size);

    // Counted: the first user opens the archive file, the last closes it and
    // empties the cache.
    bool OpenFile();
    void CloseFile();

    // Copies uncompressed data [position, position + size) into the destination.
    bool Read(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead);

    const ArchiveStorageHeader& GetHeader() const { return m_Layout.header; }
    const ArchiveBlockList& GetBlocks() const { return m_Layout.blocks; }
    // Legacy web archives learn their directory only once their data is read.
    bool IsDirectoryKnown();
    // A copy, safe against the directory being learnt meanwhile.
    ArchiveNodeList GetNodes();
    uint64_t GetUncompressedSize() const { return m_UncompressedStarts.empty() ? 0 : m_UncompressedStarts.back(); }

    const core::string& GetNamePrefix() const { return m_NamePrefix; }
    void SetNamePrefix(const char* prefix) { m_NamePrefix = prefix ? prefix : ""; }
    const core::string& GetArchiveFolder() const { return m_ArchiveFolder; }
    void SetArchiveFolder(const core::string& folder) { m_ArchiveFolder = folder; }
    const char* GetPath() const { return m_Entry.GetPath(); }

    // Inspection for tests and benchmarks.
    size_t GetCacheEntryCount();
    bool IsArchiveFileOpen();
    // How many blocks were decoded in one piece since the reader was made.
    int32_t GetWholeBlockDecodeCount() const { return m_WholeBlockDecodes.load(); }

    // Only the last Release destroys a reader.
    ~ArchiveStorageReader();

private:
    friend class ArchiveStoredBytes;
    enum FillResult
    {
        kFillOk,
        kFillShort, // the stored bytes ended early
        kFillError,
    };
    enum WindowResult
    {
        kWindowAdvanced,
        kWindowNoProgress,
        kWindowError,
    };

    int ReadHeader(uint64_t archiveStart);
    bool ReadStored(uint64_t storedPosition, uint64_t size, void* destination, uint64_t* bytesRead);
    uint64_t GetSourceLength();
    IDecompressor* GetDecompressor(uint32_t compression);

    // Reads one block's part; false on failure, *copied the bytes delivered.
    bool ReadFromBlock(uint32_t block, uint64_t offset, uint64_t size, uint8_t* destination, uint64_t* copied);
    // The block's cached entry, or a claimed one to fill (*fresh set).
    ArchiveCacheEntry* FindOrAcquireEntry(uint32_t block, uint64_t offset, bool* fresh);
    // Both run under m_CacheLock.
    ArchiveCacheEntry* FindCachedBlockLocked(uint32_t block, uint64_t offset);
    ArchiveCacheEntry* AcquireEntryLocked(uint32_t block);
    void ResetEntry(ArchiveCacheEntry& entry, int32_t block);
    FillResult FillWholeBlock(ArchiveCacheEntry& entry);
    WindowResult AdvanceWindow(ArchiveCacheEntry& entry);
    void ReleaseEntry(ArchiveCacheEntry& entry);
    void DropCache();
    void OfferToDirectoryParser(uint64_t position, const uint8_t* bytes, uint64_t size);

    ArchiveLayout m_Layout;
    dynamic_array<uint64_t> m_UncompressedStarts;
    dynamic_array<uint64_t> m_StoredStarts;
    dynamic_array<uint8_t> m_LegacyCollector;
    Mutex m_DirectoryLock;

    FileEntry m_Entry;
    FileAccessor m_Accessor;
    const uint8_t* m_MemoryData; // set for an archive held in memory
    size_t m_MemorySize;
    int32_t m_OpenCount;
    Mutex m_FileLock;

    core::string m_NamePrefix;
    core::string m_ArchiveFolder;

    dynamic_array<ArchiveCacheEntry*> m_Cache;
    Mutex m_CacheLock;
    int32_t m_NextStamp;
    IDecompressor* m_Decompressors[kCompressionCount];
    std::atomic<int32_t> m_WholeBlockDecodes;
};
