// libFuzzer target: the input is mounted as an archive held in memory under a
// folder, then used the way the player's file system uses a mount: the folder is
// listed, and every file found is asked about, opened and read (in pieces, with
// seeks back and past the end) and closed; unknown names are asked about too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Player/FileSystem/Archive/ArchiveFileSystem.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/FileSystemTypes.h"

namespace
{
const char* const kMountPoint = "/fuzz/Data";
const uint64_t kPiece = 16384;
// Archives may announce far more data than they hold; a bound keeps one input quick.
const uint64_t kMaxBytesPerInput = 4u << 20;

void ReadFile(ArchiveFileSystem& handler, const char* path, uint64_t& budget)
{
    static std::vector<uint8_t> buffer(kPiece);
    FileEntry entry(path);
    if (!handler.Open(entry, kFileModeRead, 0))
        return;
    const uint64_t size = handler.Size(entry);
    uint64_t got = 0;
    for (uint64_t done = 0; done < size && budget > 0; done += got)
    {
        const uint64_t want = std::min(std::min(kPiece, size - done), budget);
        if (!handler.Read(entry, want, buffer.data(), &got) || got == 0)
            break;
        budget -= std::min(got, budget);
    }
    if (size > 1 && handler.Seek(entry, int64_t(size / 2), kFileOriginBegin))
        handler.Read(entry, 1, buffer.data(), &got);
    handler.ReadAt(entry, size + 1, 1, buffer.data(), &got);
    handler.Close(entry);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArchiveFileSystem handler(kMountPoint);
    if (!handler.MountMemoryArchive("/fuzz/data.orvix3d", data, size, ""))
        return 0;
    FileEntry root(kMountPoint);
    FileEntryInfoArray items(kMemTempAlloc);
    handler.Enumerate(root, items, true, 0, 0);
    uint64_t budget = kMaxBytesPerInput;
    for (const FileEntryInfo& item : items)
    {
        FileEntry entry(item.path);
        handler.Exists(entry);
        if (!handler.IsDirectory(entry))
            ReadFile(handler, item.path, budget);
    }
    for (const char* name : {"/fuzz/Data/globalgamemanagers", "/fuzz/Data/missing", "/fuzz/Data/Resources/",
                             "/fuzz/Data/../data.orvix3d", "/fuzz/data.orvix3d/level0"})
    {
        FileEntry entry(name);
        if (handler.Claims(name) && handler.Exists(entry) && !handler.IsDirectory(entry))
            ReadFile(handler, name, budget);
    }
    return 0;
}
