// Block cache and reads of an archive. Stored blocks bypass the cache; whole
// compressed blocks are decoded once by the thread that acquires them while
// others wait and then share them; a streamed block's entry belongs to one
// reader at a time because its window moves.
#include "Runtime/Player/FileSystem/Archive/ArchiveStorageReader.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveCacheEntry.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveStoredBytes.h"
#include "Runtime/Player/FileSystem/Compression/Decompressor.h"
#include "Runtime/Player/FileSystem/Compression/LzmaDecompressor.h"

namespace
{
// Limits both one decoded window of a streamed block and one fetch of its stored bytes, so reading
// such a block takes little memory however large it is.
const uint32_t kStreamStep = 65536;
// The stand-alone LZMA layout keeps an 8-byte size after the five property bytes.
const uint64_t kLzmaPropertyBytes = 5;
const uint64_t kLzmaSizeFieldBytes = 8;
} // namespace

bool ArchiveStoredBytes::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    ArchiveStorageReader& r = m_Reader;
    *bytesRead = 0;
    // Memory archives skip the file lock, since the pointer and size are set before the header is
    // read and no accessor is involved.
    if (r.m_MemoryData != nullptr)
    {
        MemoryByteSource memory(r.m_MemoryData, r.m_MemorySize);
        return memory.ReadAt(position, size, buffer, bytesRead);
    }
    // OpenFile and CloseFile change the accessor under this same lock, so a read cannot overlap
    // either of them.
    Mutex::AutoLock lock(r.m_FileLock);
    return r.m_Accessor.ReadAt(position, size, buffer, bytesRead);
}

uint64_t ArchiveStoredBytes::Length()
{
    return m_Reader.GetSourceLength();
}

ArchiveStorageReader::ArchiveStorageReader(MemoryLabel label)
    : ThreadSharedObject<ArchiveStorageReader>(label), m_UncompressedStarts(kMemFile), m_StoredStarts(kMemFile),
      m_LegacyCollector(kMemFile), m_MemoryData(nullptr), m_MemorySize(0), m_OpenCount(0), m_Cache(kMemFile),
      m_NextStamp(0), m_Decompressors(), m_WholeBlockDecodes(0)
{
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    // The entries go first, because ResetEntry hands their stream states back to the decompressors
    // deleted below.
    DropCache();
    for (IDecompressor*& decompressor : m_Decompressors)
    {
        EngineDelete(decompressor, kMemFile);
        decompressor = nullptr;
    }
    m_Accessor.Close();
}

uint64_t ArchiveStorageReader::GetSourceLength()
{
    if (m_MemoryData != nullptr)
        return m_MemorySize;
    Mutex::AutoLock lock(m_FileLock);
    return m_Accessor.IsOpen() ? m_Accessor.Size() : 0;
}

bool ArchiveStorageReader::OpenFile()
{
    Mutex::AutoLock lock(m_FileLock);
    // The count rises before the open is tried and stays raised when it fails, so a caller that
    // ignores the result, as ArchiveReadFile does, still pairs it with one CloseFile. A memory
    // archive is only counted.
    if (++m_OpenCount > 1 || m_MemoryData != nullptr)
        return true;
    if (!m_Accessor.Open(m_Entry, kFileModeRead, 0))
    {
        m_Accessor.Close();
        ErrorString(FormatString("Unable to open archive file: %s", m_Entry.GetPath()).c_str());
        return false;
    }
    return true;
}

void ArchiveStorageReader::CloseFile()
{
    {
        Mutex::AutoLock lock(m_FileLock);
        // A surplus close is ignored, and a close that leaves other users behind only lowers the
        // count.
        if (m_OpenCount <= 0 || --m_OpenCount > 0)
            return;
        if (m_MemoryData == nullptr)
            m_Accessor.Close();
    }
    // Decoded blocks are dropped with the last close. The file lock has been let go by now, so it
    // is not held while the cache lock is taken.
    DropCache();
}

bool ArchiveStorageReader::IsArchiveFileOpen()
{
    Mutex::AutoLock lock(m_FileLock);
    return m_MemoryData != nullptr ? m_OpenCount > 0 : m_Accessor.IsOpen();
}

size_t ArchiveStorageReader::GetCacheEntryCount()
{
    Mutex::AutoLock lock(m_CacheLock);
    return m_Cache.size();
}

int ArchiveStorageReader::Open(const char* path, uint64_t archiveStart)
{
    m_Entry.SetPath(path);
    if (!OpenFile())
        return -1;
    return ReadHeader(archiveStart);
}

int ArchiveStorageReader::OpenMemory(const void* data, size_t size)
{
    // The bytes are not copied: the caller must keep them alive and unchanged for as long as the
    // archive is read.
    m_MemoryData = static_cast<const uint8_t*>(data);
    m_MemorySize = size;
    OpenFile();
    return ReadHeader(0);
}

int ArchiveStorageReader::ReadHeader(uint64_t archiveStart)
{
    ArchiveStoredBytes source(*this);
    const ArchiveHeaderResult result = ReadArchiveLayout(source, archiveStart, m_Layout);
    if (result != kArchiveHeaderOk)
    {
        if (result == kArchiveHeaderInvalid)
        {
            ErrorString(FormatString("Unable to read header from archive file: %s",
                                     m_MemoryData ? "<memory>" : m_Entry.GetPath())
                            .c_str());
            // Gives back the count that Open or OpenMemory took.
            CloseFile();
        }
        return int(result);
    }
    const size_t count = m_Layout.blocks.size();
    // Running sums with one extra entry for the total: uncompressed sizes 100 and 50 give 0, 100,
    // 150. Block i covers starts[i] up to but not including starts[i + 1], and Read searches this
    // table.
    m_UncompressedStarts.resize(count + 1);
    m_StoredStarts.resize(count + 1);
    m_UncompressedStarts[0] = 0;
    m_StoredStarts[0] = 0;
    for (size_t i = 0; i < count; ++i)
    {
        m_UncompressedStarts[i + 1] = m_UncompressedStarts[i] + m_Layout.blocks[i].uncompressedSize;
        m_StoredStarts[i + 1] = m_StoredStarts[i] + m_Layout.blocks[i].compressedSize;
    }
    return 0;
}

bool ArchiveStorageReader::IsDirectoryKnown()
{
    Mutex::AutoLock lock(m_DirectoryLock);
    return m_Layout.directoryKnown;
}

ArchiveNodeList ArchiveStorageReader::GetNodes()
{
    // Returns a copy made under the lock, because a legacy directory may still be filled in by a
    // Read on another thread.
    Mutex::AutoLock lock(m_DirectoryLock);
    return ArchiveNodeList(m_Layout.nodes, kMemFile);
}

bool ArchiveStorageReader::ReadStored(uint64_t storedPosition, uint64_t size, void* destination, uint64_t* bytesRead)
{
    ArchiveStoredBytes source(*this);
    uint8_t* out = static_cast<uint8_t*>(destination);
    *bytesRead = 0;
    // Stored bytes of a legacy web stream past the properties sit 8 bytes further.
    if (m_Layout.skipLzmaSizeField && storedPosition < kLzmaPropertyBytes && size > 0)
    {
        // Example: position 3 and size 10 take 2 bytes at dataOffset + 3. The other 8 then start
        // at stored position 5, which lies at dataOffset + 13.
        const uint64_t head = std::min(size, kLzmaPropertyBytes - storedPosition);
        uint64_t got = 0;
        if (!source.ReadAt(m_Layout.dataOffset + storedPosition, head, out, &got))
            return false;
        *bytesRead += got;
        // The source ended within the properties; this counts as a short read, not a failure.
        if (got < head)
            return true;
        storedPosition += head;
        out += head;
        size -= head;
    }
    if (size == 0)
        return true;
    const uint64_t skip = m_Layout.skipLzmaSizeField ? kLzmaSizeFieldBytes : 0;
    uint64_t got = 0;
    if (!source.ReadAt(m_Layout.dataOffset + storedPosition + skip, size, out, &got))
        return false;
    *bytesRead += got;
    return true;
}

IDecompressor* ArchiveStorageReader::GetDecompressor(uint32_t compression)
{
    // The code is six bits from the file, up to 63, so it must be tested before it indexes the
    // array.
    if (compression >= kCompressionCount)
    {
        CreateDecompressor(compression, kMemFile); // reports the code; yields nothing
        return nullptr;
    }
    // The lock keeps two threads from creating the same decompressor twice. Code that already
    // holds the cache lock, such as ResetEntry, looks in the array itself instead of calling this.
    Mutex::AutoLock lock(m_CacheLock);
    if (m_Decompressors[compression] == nullptr)
        m_Decompressors[compression] = CreateDecompressor(compression, kMemFile);
    return m_Decompressors[compression];
}

bool ArchiveStorageReader::Read(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    *bytesRead = 0;
    const ArchiveBlockList& blocks = m_Layout.blocks;
    // Starting at or past the end fails, while a read that starts inside and runs past the end
    // succeeds with fewer bytes.
    if (blocks.empty() || position >= GetUncompressedSize())
        return false;
    const uint64_t* starts = m_UncompressedStarts.data();
    // Picks the last block whose start is not above the position, which steps over empty blocks:
    // with starts 0, 10, 10, 20, position 10 gives block 2. The range test above keeps the result
    // below the block count.
    uint32_t block = uint32_t(std::upper_bound(starts, starts + m_UncompressedStarts.size(), position) - starts - 1);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t remaining = size;
    uint64_t offset = position - starts[block];
    while (remaining > 0 && block < blocks.size())
    {
        // Only the first block is entered part way; offset is zero for those after it. An empty
        // block gives want 0 and is passed over without a cache entry.
        const uint64_t want = std::min<uint64_t>(remaining, blocks[block].uncompressedSize - offset);
        uint64_t got = 0;
        if (want > 0 && !ReadFromBlock(block, offset, want, out, &got))
            return false;
        *bytesRead += got;
        out += got;
        remaining -= got;
        // A short block would shift every later byte: stop rather than misplace data.
        if (want > 0 && got < want)
            break;
        offset = 0;
        ++block;
    }
    // While a legacy directory is unknown, ordinary reads feed its parser with the bytes just
    // delivered.
    if (*bytesRead > 0 && !IsDirectoryKnown())
        OfferToDirectoryParser(position, static_cast<uint8_t*>(destination), *bytesRead);
    return true;
}

bool ArchiveStorageReader::ReadFromBlock(uint32_t block, uint64_t offset, uint64_t size, uint8_t* destination,
                                         uint64_t* copied)
{
    *copied = 0;
    const ArchiveBlockInfo& info = m_Layout.blocks[block];
    // Stored and uncompressed offsets match in an uncompressed block, so the bytes go straight to
    // the destination. This holds even when the block is flagged as streamed.
    if (info.GetCompression() == kCompressionNone)
        return ReadStored(m_StoredStarts[block] + offset, size, destination, copied);

    bool fresh = false;
    ArchiveCacheEntry* entry = FindOrAcquireEntry(block, offset, &fresh);
    if (fresh)
    {
        // A fresh entry is busy and belongs to this thread, so it is filled without the cache
        // lock. A streamed block gets only its first window here, and the loop below moves on from
        // there.
        FillResult filled =
            info.IsStreamed() ? (AdvanceWindow(*entry) == kWindowError ? kFillError : kFillOk) : FillWholeBlock(*entry);
        if (filled != kFillOk)
        {
            Mutex::AutoLock lock(m_CacheLock);
            // The block number must be cleared before busy drops: waiting threads look at it when
            // they wake, and -1 tells them that the fill failed.
            ResetEntry(*entry, -1);
            entry->users.fetch_sub(1);
            entry->busy.store(0);
            // Missing stored bytes give success with nothing copied, which makes Read stop at this
            // block. Other failures are reported as errors.
            return filled == kFillShort;
        }
        // Clearing busy lets waiting readers share the whole block. The use count stays up, so the
        // entry cannot be taken for another block during the copy. A streamed entry stays busy
        // until ReleaseEntry.
        if (!info.IsStreamed())
            entry->busy.store(0);
    }
    while (*copied < size)
    {
        const uint64_t windowEnd = uint64_t(entry->windowStart) + entry->data.size();
        if (offset >= entry->windowStart && offset < windowEnd)
        {
            // A whole block is copied in one pass. A streamed read may span windows: with a window
            // ending at 65536, a read of 100 bytes from 65500 copies 36, advances, then copies 64.
            const uint64_t count = std::min(size - *copied, windowEnd - offset);
            memcpy(destination + *copied, entry->data.data() + (offset - entry->windowStart), size_t(count));
            *copied += count;
            offset += count;
            continue;
        }
        // When the offset lies beyond the window, windows are decoded and discarded until one
        // reaches it, as a stream cannot jump ahead.
        const WindowResult advanced = info.IsStreamed() ? AdvanceWindow(*entry) : kWindowNoProgress;
        if (advanced == kWindowError)
        {
            ReleaseEntry(*entry);
            return false;
        }
        // The stream ended early or the whole block is used up; the caller sees a short count.
        if (advanced == kWindowNoProgress)
            break;
    }
    ReleaseEntry(*entry);
    return true;
}

ArchiveCacheEntry* ArchiveStorageReader::FindOrAcquireEntry(uint32_t block, uint64_t offset, bool* fresh)
{
    // One lock over the search and the claim: two readers missing the same block
    // would otherwise both claim an entry and decode it twice.
    Mutex::AutoLock lock(m_CacheLock);
    ArchiveCacheEntry* entry = FindCachedBlockLocked(block, offset);
    *fresh = entry == nullptr;
    return entry != nullptr ? entry : AcquireEntryLocked(block);
}

ArchiveCacheEntry* ArchiveStorageReader::FindCachedBlockLocked(uint32_t block, uint64_t offset)
{
    const bool streamed = m_Layout.blocks[block].IsStreamed();
    for (ArchiveCacheEntry* entry : m_Cache)
    {
        if (entry->block != int32_t(block))
            continue;
        if (!streamed)
        {
            // Counting this reader before waiting keeps AcquireEntryLocked from reusing the entry
            // while the lock is released.
            entry->users.fetch_add(1);
            while (entry->busy.load() != 0)
            {
                // The decoding thread needs this lock to fetch its decompressor or to report
                // failure, so waiting with it held would block the fill. Other threads may grow
                // the cache meanwhile, so this loop over m_Cache must not continue afterwards;
                // both paths below return.
                m_CacheLock.Unlock();
                Thread::Sleep(0.01);
                m_CacheLock.Lock();
            }
            if (entry->block != int32_t(block))
            {
                entry->users.fetch_sub(1); // the fill failed
                // The caller then claims an entry and tries the block itself.
                return nullptr;
            }
            entry->stamp = ++m_NextStamp;
            return entry;
        }
        // Another reader is using this stream. The search goes on, and several entries may hold
        // the same streamed block with windows at different places.
        if (!entry->TryMakeBusy())
            continue;
        const uint64_t windowEnd = uint64_t(entry->windowStart) + entry->data.size();
        // The end itself is accepted so that sequential reads carry on: a window of 65536 to
        // 131072 serves offset 131072 by advancing. Offset 65535 needs an entry that starts again
        // from the beginning, since windows only move forward.
        if (offset >= entry->windowStart && offset <= windowEnd)
        {
            entry->users.fetch_add(1);
            entry->stamp = ++m_NextStamp;
            return entry;
        }
        entry->busy.store(0);
    }
    return nullptr;
}

ArchiveCacheEntry* ArchiveStorageReader::AcquireEntryLocked(uint32_t block)
{
    ArchiveCacheEntry* chosen = nullptr;
    for (ArchiveCacheEntry* entry : m_Cache)
    {
        if (entry->users.load() != 0 || !entry->TryMakeBusy())
            continue;
        // Keeps the idle entry with the lowest stamp and frees the others at once. With stamps 7,
        // 3 and 9, the first is claimed, given up for 3, and 9 is let go.
        if (entry->users.load() != 0 || (chosen != nullptr && chosen->stamp <= entry->stamp))
        {
            entry->busy.store(0);
            continue;
        }
        if (chosen != nullptr)
            chosen->busy.store(0);
        chosen = entry;
    }
    // The cache grows only when no entry is idle, so its size follows the number of blocks in use
    // at the same time.
    if (chosen == nullptr)
    {
        chosen = EngineNew<ArchiveCacheEntry>(kMemFile, kMemFile);
        chosen->busy.store(1);
        m_Cache.push_back(chosen);
    }
    // The chosen entry is returned busy with one user, and its new block number is visible before
    // the cache lock is released. Later readers of that block therefore find it and wait.
    ResetEntry(*chosen, int32_t(block));
    chosen->users.store(1);
    return chosen;
}

void ArchiveStorageReader::ResetEntry(ArchiveCacheEntry& entry, int32_t block)
{
    const ArchiveBlockInfo* next = block >= 0 ? &m_Layout.blocks[block] : nullptr;
    const bool nextStreamed = next != nullptr && next->IsStreamed() && next->GetCompression() != kCompressionNone;
    // Called with the cache lock held. A stream state goes back to the decompressor that made it,
    // unless the next block is streamed with the same code; then it is passed to CreateStreamState
    // again.
    if (entry.streamState != nullptr && (!nextStreamed || next->GetCompression() != entry.streamCompression))
    {
        if (entry.streamCompression < kCompressionCount && m_Decompressors[entry.streamCompression] != nullptr)
            m_Decompressors[entry.streamCompression]->ReleaseStreamState(entry.streamState);
        entry.streamState = nullptr;
    }
    entry.block = block;
    entry.windowStart = 0;
    entry.data.clear();
    entry.input.clear();
    entry.inputPosition = 0;
    entry.storedFetched = 0;
    entry.stamp = ++m_NextStamp;
    if (nextStreamed)
    {
        const uint32_t compression = next->GetCompression();
        IDecompressor* decompressor = compression < kCompressionCount ? m_Decompressors[compression] : nullptr;
        // Creates the decompressor directly because GetDecompressor would take the cache lock a
        // second time.
        if (decompressor == nullptr && compression < kCompressionCount)
            decompressor = m_Decompressors[compression] = CreateDecompressor(compression, kMemFile);
        // Failure is not reported here: the entry is left without a state, and AdvanceWindow turns
        // that into an error.
        if (decompressor != nullptr && decompressor->CreateStreamState(&entry.streamState))
            entry.streamCompression = compression;
        else if (decompressor != nullptr)
            entry.streamState = nullptr;
    }
}

ArchiveStorageReader::FillResult ArchiveStorageReader::FillWholeBlock(ArchiveCacheEntry& entry)
{
    const ArchiveBlockInfo& info = m_Layout.blocks[entry.block];
    const uint64_t storedStart = m_StoredStarts[entry.block];
    IDecompressor* decompressor = GetDecompressor(info.GetCompression());
    if (decompressor == nullptr)
        return kFillError;
    // Sizes come from the file: check them before they size anything.
    const uint64_t available = GetSourceLength();
    // The offset is tested first so that neither subtraction, here or further down, can wrap below
    // zero.
    if (m_Layout.dataOffset > available || storedStart > available - m_Layout.dataOffset)
        return kFillShort;
    // Stops a small block that claims a huge size before the resize below allocates for it.
    if (info.uncompressedSize > GetWholeDecodeLimit(info.GetCompression(), info.compressedSize))
        return kFillError;
    entry.data.resize(info.uncompressedSize);
    uint64_t got = 0;
    // Equal sizes mean the bytes are copied as they are, whatever the compression code says.
    if (info.compressedSize == info.uncompressedSize)
    {
        if (!ReadStored(storedStart, info.compressedSize, entry.data.data(), &got))
            return kFillError;
        return got == info.compressedSize ? kFillOk : kFillShort;
    }
    // With 100 bytes available, data at 40 and the block 50 further on, 10 bytes remain, so a
    // compressed size of 12 counts as short.
    if (info.compressedSize > available - m_Layout.dataOffset - storedStart)
        return kFillShort;
    // An archive held in memory is decoded where its bytes lie (the test above keeps the block
    // inside them); from a file they come through the entry's input buffer.
    const void* source = nullptr;
    // With the size field to skip, the stream is not contiguous in memory, so it has to be joined
    // in the input buffer by ReadStored.
    if (m_MemoryData != nullptr && !m_Layout.skipLzmaSizeField)
        source = m_MemoryData + m_Layout.dataOffset + storedStart;
    else
    {
        entry.input.resize(info.compressedSize);
        if (!ReadStored(storedStart, info.compressedSize, entry.input.data(), &got))
            return kFillError;
        if (got != info.compressedSize)
            return kFillShort;
        source = entry.input.data();
    }
    size_t sourceSize = size_t(info.compressedSize);
    size_t produced = entry.data.size();
    m_WholeBlockDecodes.fetch_add(1);
    const bool decoded = decompressor->Decompress(source, &sourceSize, entry.data.data(), &produced);
    // The compressed bytes are of no use once the block is decoded, while the entry and its data
    // may stay cached for long.
    entry.input.clear_dealloc();
    // A decoder that succeeds but yields fewer bytes than the block declares is an error, as the
    // tail of the buffer would not hold block data.
    return decoded && produced == info.uncompressedSize ? kFillOk : kFillError;
}

ArchiveStorageReader::WindowResult ArchiveStorageReader::AdvanceWindow(ArchiveCacheEntry& entry)
{
    const ArchiveBlockInfo& info = m_Layout.blocks[entry.block];
    IDecompressor* decompressor = GetDecompressor(info.GetCompression());
    if (decompressor == nullptr || entry.streamState == nullptr)
        return kWindowError;
    // The new window begins where the old one ended. A block of 100000 bytes gives windows of
    // 65536 and 34464; a further call has length 0 and reports no progress.
    const uint64_t start = uint64_t(entry.windowStart) + entry.data.size();
    const uint64_t length = std::min<uint64_t>(info.uncompressedSize - start, kStreamStep);
    entry.windowStart = uint32_t(start);
    entry.data.resize(size_t(length));
    uint64_t produced = 0;
    while (produced < length)
    {
        // New input is fetched only after the old is used up, so unread bytes are not overwritten.
        // Input left over from one window is kept in the entry for the next.
        if (entry.inputPosition >= entry.input.size() && entry.storedFetched < info.compressedSize)
        {
            const uint32_t want = std::min<uint32_t>(info.compressedSize - entry.storedFetched, kStreamStep);
            entry.input.resize(want);
            uint64_t got = 0;
            // Stored bytes were still expected, so an empty read is an error here rather than an
            // end of data.
            if (!ReadStored(m_StoredStarts[entry.block] + entry.storedFetched, want, entry.input.data(), &got) ||
                got == 0)
            {
                entry.data.resize(size_t(produced));
                return kWindowError;
            }
            entry.input.resize(size_t(got));
            entry.inputPosition = 0;
            // The stream's own dictionary size must not decide how much is allocated:
            // no more than the block can make, and never above the whole-block cap
            // (the block's size is as untrusted as the stream's).
            if (entry.storedFetched == 0 && info.GetCompression() == kCompressionLzma && got >= 5)
                ClampLzmaDictionary(entry.input.data(), std::min<uint64_t>(info.uncompressedSize, kMaxWholeBlockSize));
            entry.storedFetched += uint32_t(got);
        }
        size_t in = entry.input.size() - entry.inputPosition;
        size_t out = size_t(length - produced);
        // Set only when the stored bytes are all fetched and this is the last window. In the
        // 100000-byte example it stays false for the first window, even if the whole input is
        // already buffered.
        const bool finish = entry.storedFetched == info.compressedSize && start + length == info.uncompressedSize;
        if (!decompressor->DecompressStream(entry.streamState, entry.input.data() + entry.inputPosition, &in,
                                            entry.data.data() + produced, &out, finish))
        {
            entry.data.resize(size_t(produced));
            return kWindowError;
        }
        entry.inputPosition += uint32_t(in);
        produced += out;
        // A decoder that neither consumes nor produces would otherwise keep this loop running
        // forever.
        if (in == 0 && out == 0)
            break;
    }
    // Trims the window to what was really decoded, since its end is computed from the data size
    // and the next window starts there.
    entry.data.resize(size_t(produced));
    return produced > 0 ? kWindowAdvanced : kWindowNoProgress;
}

void ArchiveStorageReader::ReleaseEntry(ArchiveCacheEntry& entry)
{
    // The streamed flag is read before the count drops, while the entry still surely belongs to
    // this block. Only streamed entries are busy at this point; whole ones became free after their
    // fill.
    const bool streamed = entry.block >= 0 && m_Layout.blocks[entry.block].IsStreamed();
    entry.users.fetch_sub(1);
    if (streamed)
        entry.busy.store(0);
}

void ArchiveStorageReader::DropCache()
{
    Mutex::AutoLock lock(m_CacheLock);
    for (ArchiveCacheEntry* entry : m_Cache)
    {
        // The reset returns any stream state to its decompressor before the entry holding it is
        // deleted.
        ResetEntry(*entry, -1);
        EngineDelete(entry, kMemFile);
    }
    m_Cache.clear_dealloc();
}

void ArchiveStorageReader::OfferToDirectoryParser(uint64_t position, const uint8_t* bytes, uint64_t size)
{
    Mutex::AutoLock lock(m_DirectoryLock);
    // Read tested this under a separate lock, so another thread may have finished the directory
    // since then.
    if (m_Layout.directoryKnown)
        return;
    const uint64_t total = GetUncompressedSize();
    // A first read that already covers the directory is parsed in place, without a copy.
    if (position == 0 && m_LegacyCollector.empty())
    {
        MemoryByteSource source(bytes, size_t(size));
        if (ReadLegacyDirectory(source, 0, total, m_Layout.nodes))
        {
            m_Layout.directoryKnown = true;
            return;
        }
    }
    // With 100 bytes gathered, only a read starting at exactly 100 is taken. One at 50 or 200 is
    // ignored, as it would overlap or leave a gap.
    if (position < m_LegacyCollector.size() || position > m_LegacyCollector.size())
        return; // only bytes that continue what was gathered help
    m_LegacyCollector.resize(size_t(position + size));
    memcpy(m_LegacyCollector.data() + position, bytes, size_t(size));
    MemoryByteSource source(m_LegacyCollector.data(), m_LegacyCollector.size());
    // Parsing restarts from the first byte each time, so a directory spread over several reads is
    // recognised once its last byte arrives.
    if (ReadLegacyDirectory(source, 0, total, m_Layout.nodes))
    {
        m_Layout.directoryKnown = true;
        m_LegacyCollector.clear_dealloc();
    }
}
