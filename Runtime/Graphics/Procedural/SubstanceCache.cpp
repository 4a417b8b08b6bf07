// Reading and writing the cache files (see SubstanceCache.h).
#include "Runtime/Graphics/Procedural/SubstanceCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstanceSystem.h"
#include "Runtime/Player/AssetCache/AssetCacheClock.h"
#include "Runtime/Player/AssetCache/Cache.h"
#include "Runtime/Player/AssetCache/CacheInfoFiles.h"
#include "Runtime/Player/AssetCache/CachingManager.h"
#include "Runtime/Player/FileSystem/Compression/Compressor.h"
#include "Runtime/Player/FileSystem/Compression/Lz4Decompressor.h"
#include "Runtime/Player/FileSystem/LocalFileSystemiPhone.h"

namespace
{
// Assembles a little-endian value byte by byte, so the address needs no alignment: 78 56 34 12
// (hex) reads as 0x12345678. Put32 writes the same order.
uint32_t Read32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// Counts the levels from the longer side down to 1, halving and rounding down: 256 x 64 gives 9,
// and 5 x 3 gives 3 (5, 2, 1).
int32_t FullChain(int32_t width, int32_t height)
{
    int32_t count = 1;
    for (int32_t side = std::max(width, height); side > 1; side >>= 1)
        ++count;
    return count;
}

// A cache file mapped for reading (decoded straight from the page cache, without a copy).
class MappedFile
{
public:
    explicit MappedFile(const core::string& path)
    {
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return;
        struct stat info;
        // Larger than any valid file: the header's sizes are 32-bit.
        if (::fstat(file, &info) == 0 && info.st_size >= 0 &&
            uint64_t(info.st_size) <= uint64_t(kSubstanceCacheHeaderSize) + 0xFFFFFFFFull)
        {
            // An empty file counts as open with null data, because mmap refuses a length of zero.
            // Callers must therefore look at Size() before using Data().
            m_Size = size_t(info.st_size);
            m_Opened = true;
            if (m_Size > 0)
            {
                // The mapping stays valid after the descriptor is closed below; the destructor
                // unmaps it. MAP_POPULATE asks for the pages to be read in now instead of one
                // fault at a time during decoding.
                void* mapped = ::mmap(nullptr, m_Size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
                m_Data = mapped != MAP_FAILED ? static_cast<const uint8_t*>(mapped) : nullptr;
                m_Opened = m_Data != nullptr;
            }
        }
        ::close(file);
    }
    ~MappedFile()
    {
        if (m_Data != nullptr)
            ::munmap(const_cast<uint8_t*>(m_Data), m_Size);
    }
    // A copy would unmap the same range a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool IsOpen() const { return m_Opened; }
    const uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

private:
    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    bool m_Opened = false;
};

void RemovePath(CacheFileList& files, const core::string& path)
{
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
}

// Gives 0 for a file that cannot be opened as well as for an empty one.
int64_t FileLength(const core::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    return length > 0 ? int64_t(length) : 0;
}

// Only "<folder>/<number>.cache" entries of a folder's list are ours: a list naming other paths
// (the file is outside data) would have them registered with the cache, which may delete them.
void KeepOwnCacheFiles(const core::string& folder, CacheFileList& files)
{
    const core::string prefix = folder + "/";
    auto foreign = [&prefix](const core::string& path)
    {
        const std::string_view text(path.c_str(), path.size());
        // The 6 is the length of ".cache". An entry must be longer than prefix and suffix
        // together, so at least one character is left for the number.
        if (text.size() <= prefix.size() + 6 || text.substr(0, prefix.size()) != std::string_view(prefix.c_str()))
            return true;
        const std::string_view name = text.substr(prefix.size());
        // For "123.cache" this is 9 - 6 = 3. Ten digits are enough for the largest 32-bit UID,
        // 4294967295. The digit test also turns down names with a further slash, so nothing in a
        // subfolder passes.
        const size_t digits = name.size() - 6;
        if (name.substr(digits) != ".cache" || digits > 10)
            return true;
        for (size_t i = 0; i < digits; ++i)
            if (name[i] < '0' || name[i] > '9')
                return true;
        return false;
    };
    files.erase(std::remove_if(files.begin(), files.end(), foreign), files.end());
}

// Several outputs may name the same texture; the first in list order is the one used.
const ProceduralOutput* FirstOutputOfTexture(const SubstanceWorkItem& item, int32_t textureID)
{
    for (const ProceduralOutput& output : item.outputs)
        if (output.textureID == textureID)
            return &output;
    return nullptr;
}
} // namespace

// Each of the 16 hash bytes is printed in decimal without padding or separators: 10, 0, 255
// contribute "100255".
core::string GetCacheFolderName(const Hash128& hash)
{
    core::string name;
    for (int i = 0; i < 16; ++i)
        name += FormatString("%d", int(hash.Bytes()[i]));
    return name;
}

// An empty string means there is no current cache; LoadFromCache and WriteCacheFiles both stop on
// it.
core::string GetCacheFolder(const SubstanceWorkItem& item)
{
    Cache* cache = CachingManager::Get().GetCurrentCache();
    return cache != nullptr ? cache->GetEntryPath(GetCacheFolderName(item.hash), true) : core::string();
}

// The file is named after the package UID, not the linked UID: UID 7 gives "<folder>/7.cache", the
// form KeepOwnCacheFiles accepts.
core::string GetCacheFilePath(const core::string& folder, const ProceduralOutput& output)
{
    return folder + FormatString("/%u.cache", output.PackageUID()).c_str();
}

// Returns the bytes of all levels together, or -1 for sizes or level counts that cannot be valid.
// The pixel count is multiplied in 64 bits and may reach 2^26, so 8192 x 8192 is still accepted.
int64_t ComputeCacheDataSize(int32_t width, int32_t height, int32_t format, int32_t mipCount)
{
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26))
        return -1;
    const int32_t full = FullChain(width, height);
    // A count of 0 stands for the full chain. For 256 x 128 that is 9 levels, and a count of 10 is
    // refused.
    if (mipCount == 0)
        mipCount = full;
    if (mipCount < 0 || mipCount > full)
        return -1;
    int64_t total = 0;
    for (int32_t mip = 0; mip < mipCount; ++mip)
        total += GetMipLevelSize(width, height, format, mip);
    return total;
}

// Checks the header against the file's length and the output before unpacking. The result is
// assigned only on full success; on failure, and with checkOnly, it stays as the caller passed it.
bool DecodeCacheFile(const uint8_t* bytes, size_t size, const ProceduralOutput& output, bool checkOnly,
                     SubstanceResult& result)
{
    // The size test must come first, since the header bytes are read right after it.
    if (size < kSubstanceCacheHeaderSize || Read32(bytes) != kSubstanceCacheMagic)
        return false;
    const uint32_t compressed = Read32(bytes + 12);
    // The file must be exactly the header plus the compressed bytes, so a cut-off file or one with
    // extra bytes at the end fails. The sum is made in 64 bits and cannot wrap.
    if (uint64_t(size) != uint64_t(compressed) + kSubstanceCacheHeaderSize)
        return false;
    // A check looks at the magic and the length only; dimensions, formats and compressed data are
    // not examined.
    if (checkOnly)
        return true;
    const uint32_t uncompressed = Read32(bytes + 16);
    if (compressed == 0 || uncompressed == 0)
        return false;
    SubstanceResult read = {};
    read.level0Width = uint16_t(bytes[4] | bytes[5] << 8);
    read.level0Height = uint16_t(bytes[6] | bytes[7] << 8);
    read.pixelFormat = bytes[8];
    read.channelsOrder = bytes[9];
    read.mipmapCount = bytes[10];
    // The size the upload will read must be the size the header claims, in both formats.
    const int64_t expected =
        ComputeCacheDataSize(read.level0Width, read.level0Height, output.generationFormat, read.mipmapCount);
    const int64_t uploaded = ComputeCacheDataSize(
        read.level0Width, read.level0Height, TextureFormatFromResultCode(read.pixelFormat, false), read.mipmapCount);
    if (expected <= 0 || expected != int64_t(uncompressed) || uploaded != expected)
        return false;
    // The buffer comes from the system's allocator because whoever ends up with the result
    // releases it through SubstanceSystem::OnFree.
    void* pixels = SubstanceSystem::OnMalloc(uncompressed, 16);
    if (pixels == nullptr)
        return false;
    Lz4Decompressor decompressor;
    // Both sizes are passed by address. The decompressed length must match the header exactly, or
    // the buffer would be partly unfilled.
    size_t sourceSize = compressed;
    size_t produced = uncompressed;
    if (!decompressor.Decompress(bytes + kSubstanceCacheHeaderSize, &sourceSize, pixels, &produced) ||
        produced != uncompressed)
    {
        SubstanceSystem::OnFree(pixels);
        return false;
    }
    read.buffer = pixels;
    result = read;
    return true;
}

bool ReadCacheFile(const SubstanceWorkItem&, core::string& path, std::map<int32_t, SubstanceResult>& results,
                   const core::string& folder, const ProceduralOutput& output, bool checkOnly)
{
    // The path is set before anything can fail, because LoadFromCache uses it to delete a file
    // that did not read.
    path = GetCacheFilePath(folder, output);
    const MappedFile file(path);
    if (!file.IsOpen())
        return false;
    // An empty file has no data pointer, so this byte stands in for it; the size of 0 then fails
    // the header test before the byte is read.
    static const uint8_t kEmpty = 0;
    SubstanceResult result = {};
    if (!DecodeCacheFile(file.Data() != nullptr ? file.Data() : &kEmpty, file.Size(), output, checkOnly, result))
        return false;
    if (checkOnly)
        return true;
    // Outputs sharing a texture share one slot. The later file wins, and the earlier buffer is
    // freed before its pointer is overwritten.
    SubstanceResult& slot = results[output.textureID];
    SubstanceSystem::OnFree(slot.buffer);
    slot = result;
    return true;
}

// Returns true only if each output with a texture was read. On a partial load the good results
// still go to the system and their package UIDs to `loaded`, so that WriteCacheFiles can skip
// them.
bool LoadFromCache(SubstanceSystem& system, SubstanceWorkItem& item, std::set<uint32_t>& loaded)
{
    // Only loading behaviors 4 and 5 use the cache, the same test as in WriteCacheFiles.
    if ((item.loadingBehavior != 4 && item.loadingBehavior != 5) || item.Has(kProceduralCacheStale))
        return false;
    const core::string folder = GetCacheFolder(item);
    if (folder.empty())
        return false;
    CacheFileList files;
    if (!ReadEntryInfoFile(folder, nullptr, &files))
        return false;
    KeepOwnCacheFiles(folder, files);
    if (files.empty())
        return false;
    bool all = true;
    std::map<int32_t, SubstanceResult> local;
    for (const ProceduralOutput& output : item.outputs)
    {
        // An output without a texture needs no file and does not make the load incomplete.
        if (output.textureID == 0)
            continue;
        core::string path;
        if (ReadCacheFile(item, path, local, folder, output, false))
            loaded.insert(output.PackageUID());
        else
        {
            // A file that failed is removed from disk and from the list, so the info file written
            // below no longer names it.
            DeletePathIfExists(path, false);
            RemovePath(files, path);
            all = false;
        }
    }
    // The previous results own their buffers and must be freed before the map is replaced. The new
    // buffers then belong to the system's map.
    std::map<int32_t, SubstanceResult>& current = system.GetCurrentResults();
    for (auto& entry : current)
        SubstanceSystem::OnFree(entry.second.buffer);
    current = local;
    if (files.empty())
    {
        DeletePathIfExists(folder, true);
        return false;
    }
    // One time is used for both the info file and the cache's own entry, so the two agree.
    const int64_t now = GetCacheTimeNow();
    WriteEntryInfoFile(folder, files, now);
    if (Cache* cache = CachingManager::Get().GetCurrentCache())
        cache->UpdateEntryTime(folder, now);
    return all;
}

// Sets the path first, then returns true if a usable file is in place. On false a partial file may
// remain, which the caller deletes.
bool WriteCacheFile(const SubstanceWorkItem&, core::string& path, const core::string& folder,
                    const ProceduralOutput& output, const SubstanceResult& result)
{
    path = GetCacheFilePath(folder, output);
    // An output already showing baked or generated pixels keeps its existing file; in other states
    // the file is written anew.
    if (PathExists(path) && (output.uploadState == kUploadBaked || output.uploadState == kUploadGenerated))
        return true;
    // The result's buffer holds its own format's bytes; a size the two formats disagree on is not written.
    const int64_t size =
        ComputeCacheDataSize(result.level0Width, result.level0Height, output.generationFormat, result.mipmapCount);
    if (size <= 0 ||
        size != ComputeCacheDataSize(result.level0Width, result.level0Height,
                                     TextureFormatFromResultCode(result.pixelFormat, false), result.mipmapCount) ||
        result.buffer == nullptr)
        return false;
    // A new file in place of an old one: file systems may flush a truncated-and-rewritten file on close.
    ::unlink(path.c_str());
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    Lz4Compressor compressor;
    const size_t bound = compressor.GetCompressBound(size_t(size));
    // Room for the header is reserved in front, so header and data go out as one block. A bound of
    // 0 takes the same error path as a failed allocation.
    uint8_t* temporary =
        bound != 0 ? static_cast<uint8_t*>(ENGINE_MALLOC_NULL(kMemTempAlloc, bound + kSubstanceCacheHeaderSize))
                   : nullptr;
    bool ok = false;
    // Holds the capacity going into Compress and the actual length coming out.
    size_t compressed = bound;
    if (temporary == nullptr)
        ErrorString(FormatString("Could not allocate %d bytes for cache data compression", int(bound)).c_str());
    else if (!compressor.Compress(result.buffer, size_t(size), temporary + kSubstanceCacheHeaderSize, &compressed))
        ErrorString("LZ4 compression failure during cache data compression");
    else
    {
        Cache* cache = CachingManager::Get().GetCurrentCache();
        // Space is requested once the compressed length is known, header included. If there is no
        // cache or no room, `ok` stays false and the file just created is still empty.
        if (cache != nullptr && cache->FreeSpace(int64_t(compressed + kSubstanceCacheHeaderSize)))
        {
            // The layout must match DecodeCacheFile byte for byte. Sizes are little-endian: a
            // width of 300 is stored as 0x2C, 0x01.
            Put32(temporary, kSubstanceCacheMagic);
            temporary[4] = uint8_t(result.level0Width);
            temporary[5] = uint8_t(result.level0Width >> 8);
            temporary[6] = uint8_t(result.level0Height);
            temporary[7] = uint8_t(result.level0Height >> 8);
            temporary[8] = result.pixelFormat;
            temporary[9] = result.channelsOrder;
            temporary[10] = result.mipmapCount;
            temporary[11] = 0;
            Put32(temporary + 12, uint32_t(compressed));
            Put32(temporary + 16, uint32_t(size));
            const size_t total = compressed + kSubstanceCacheHeaderSize;
            // Refused here because DecodeCacheFile does not unpack a file whose compressed size is
            // 0.
            ok = compressed != 0;
            for (size_t done = 0; ok && done < total;)
            {
                // write may take fewer bytes than asked, so the loop goes on from `done`; a return
                // of zero or less ends it.
                const ssize_t wrote = ::write(file, temporary + done, total - done);
                ok = wrote > 0;
                done += ok ? size_t(wrote) : 0;
            }
            if (!ok)
                ErrorString("Error while writing compressed cache data");
        }
    }
    if (temporary != nullptr)
        ENGINE_FREE(kMemTempAlloc, temporary);
    // close stands on the left so that it runs even after a failed write. A close that reports an
    // error makes the whole write fail.
    ok = ::close(file) == 0 && ok;
    SetExcludedFromBackup(path.c_str(), true);
    return ok;
}

// Runs after generation with the `loaded` set from LoadFromCache. Files of earlier runs stay
// listed, and the written flag keeps a second call from repeating the work.
void WriteCacheFiles(SubstanceWorkItem& item, const std::map<int32_t, SubstanceResult>& results,
                     const std::set<uint32_t>& loaded)
{
    if ((item.loadingBehavior != 4 && item.loadingBehavior != 5) ||
        item.Has(kProceduralCacheWritten | kProceduralCacheStale))
        return;
    const core::string folder = GetCacheFolder(item);
    if (folder.empty())
        return;
    CacheFileList files;
    // The return value is ignored on purpose: a first write finds no list yet and must still go
    // on.
    ReadEntryInfoFile(folder, nullptr, &files);
    KeepOwnCacheFiles(folder, files);
    for (const auto& entry : results)
    {
        // Results are keyed by texture ID but files by package UID, so the output links the two. A
        // result whose texture has no output is skipped.
        const ProceduralOutput* output = FirstOutputOfTexture(item, entry.first);
        if (output == nullptr || loaded.count(output->PackageUID()) != 0)
            continue;
        core::string path;
        if (!WriteCacheFile(item, path, folder, *output, entry.second))
        {
            DeletePathIfExists(path, false);
            RemovePath(files, path);
        }
        else if (std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    }
    // With no file left, the folder goes too. The written flag stays clear, so a later call may
    // try again.
    if (files.empty())
    {
        DeletePathIfExists(folder, true);
        return;
    }
    Cache* cache = CachingManager::Get().GetCurrentCache();
    // Covers the whole list, including files kept from before, each with its present length on
    // disk.
    for (const core::string& path : files)
        if (cache != nullptr)
            cache->AddToIndex(path, FileLength(path));
    WriteEntryInfoFile(folder, files, GetCacheTimeNow());
    // Set once the list is stored, even if some of the files failed, as long as at least one is
    // listed.
    item.flags |= kProceduralCacheWritten;
}
