// libFuzzer target: the input is a folder's "__info" file, read both as an entry's (time and file
// list) and as a cache folder's (expiration and oldest use). What an entry file yields is written
// again and read back the same; so is a cache file's pair of times.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "Runtime/Player/AssetCache/CacheInfoFiles.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

namespace
{
std::string s_Read;
std::string s_Written;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    // The info files are read and written through the file system, as in the player.
    CreateFileSystem();
    s_Read = MakeScratchFolder("cache-info-fuzz");
    s_Written = MakeScratchFolder("cache-info-fuzz");
    return s_Read.empty() || s_Written.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteSeed(s_Read, "__info", std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const core::string read(s_Read.c_str());
    const core::string written(s_Written.c_str());

    int64_t time = 0;
    CacheFileList files;
    // A file list never holds more names than the file has lines.
    if (ReadEntryInfoFile(read, &time, &files))
    {
        if (files.size() > size)
            __builtin_trap();
        // An entry that names no file is refused on reading, so only lists with names come back.
        int64_t timeAgain = 0;
        CacheFileList filesAgain;
        if (!files.empty() &&
            (!WriteEntryInfoFile(written, files, time) || !ReadEntryInfoFile(written, &timeAgain, &filesAgain) ||
             timeAgain != time || filesAgain != files))
            __builtin_trap();
    }
    int64_t timeOnly = 0;
    ReadEntryInfoFile(read, &timeOnly, nullptr);

    int64_t expiration = 0;
    int64_t oldest = 0;
    // The writer keeps times as unsigned numbers, so only times from 1970 on come back alike.
    if (ReadCacheInfoFile(read, &expiration, &oldest) && expiration >= 0 && oldest >= 0)
    {
        int64_t expirationAgain = -1;
        int64_t oldestAgain = -1;
        if (!WriteCacheInfoFileText(written, expiration, oldest) ||
            !ReadCacheInfoFile(written, &expirationAgain, &oldestAgain) || expirationAgain != expiration ||
            oldestAgain != oldest)
            __builtin_trap();
    }
    return 0;
}
