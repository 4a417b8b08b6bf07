// Writes the asset-cache fuzzer's seed corpus with the info files' writers: entry files with no
// file, one, several and names with blanks, times past 2038, and cache folder files; then the
// shapes a damaged cache may hold (a count larger than the names, a cache file of one line).
// Usage: AssetCacheInfoSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Player/AssetCache/CacheInfoFiles.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

namespace
{
// The writers write a folder's "__info"; each seed is written in a folder of its own and read back.
bool CopyInfo(const std::string& scratch, const std::string& folder, const char* name)
{
    core::string text;
    return ReadStringFromFile(GetInfoFilePath(core::string(scratch.c_str())), text) &&
           WriteSeed(folder, name, std::string(text.c_str(), text.size()));
}

int WriteSeeds(const std::string& folder)
{
    const std::string scratch = MakeScratchFolder("cache-info-seeds");
    // The info files are read and written through the file system, as in the player.
    CreateFileSystem();
    if (scratch.empty())
        return 1;
    const core::string at(scratch.c_str());
    int failed = 0;
    failed += WriteEntryInfoFile(at, CacheFileList(), 1700000000) && CopyInfo(scratch, folder, "entry-empty") ? 0 : 1;
    failed +=
        WriteEntryInfoFile(at, {"CAB-0123456789abcdef"}, 1700000000) && CopyInfo(scratch, folder, "entry-one") ? 0 : 1;
    failed += WriteEntryInfoFile(at, {"a", "b.resS", "with blanks in it", "__data"}, 4102444800) &&
                      CopyInfo(scratch, folder, "entry-several")
                  ? 0
                  : 1;
    failed += WriteCacheInfoFileText(at, 13046400, 1700000000) && CopyInfo(scratch, folder, "cache") ? 0 : 1;
    failed += WriteCacheInfoFileText(at, 0, 4102444800) && CopyInfo(scratch, folder, "cache-2100") ? 0 : 1;
    DeletePathIfExists(at, true);
    failed += WriteSeed(folder, "entry-overcounted", "-1\n1700000000\n5\nonly\n") ? 0 : 1;
    failed += WriteSeed(folder, "cache-one-line", "150\n") ? 0 : 1;
    return ReportSeeds(folder, 7 - failed, failed);
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
