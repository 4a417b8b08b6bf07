// Shared helpers of the fuzzers and their seed writers: a quiet console, argument vectors, seed files, scratch folders.
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Core/Log/LogMessage.h"

namespace
{
std::vector<std::string> s_ScratchFolders;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // A file that cannot go stays; the walk goes on with the rest.
    remove(path);
    return 0;
}

void RemoveScratchFolders()
{
    for (const std::string& folder : s_ScratchFolders)
        nftw(folder.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}
} // namespace

static bool DropConsoleOutput(int, const char*, va_list)
{
    return false;
}

void QuietFuzzConsole()
{
    SetConsoleHook(&DropConsoleOutput);
}

void SplitArguments(const uint8_t* data, size_t size, std::vector<std::string>& storage, std::vector<const char*>& argv)
{
    storage.clear();
    argv.clear();
    storage.emplace_back();
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            storage.emplace_back();
        else
            storage.back().push_back(static_cast<char>(data[i]));
    }
    for (const std::string& argument : storage)
        argv.push_back(argument.c_str());
}

std::string JoinArguments(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (i != 0)
            joined.push_back('\0');
        joined += arguments[i];
    }
    return joined;
}

bool WriteSeed(const std::string& folder, const std::string& name, const std::string& bytes)
{
    return WriteFuzzSeed(folder, name, bytes);
}

int WriteSeedFiles(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& seeds)
{
    int failed = 0;
    for (const auto& seed : seeds)
        failed += WriteSeed(folder, seed.first, seed.second) ? 0 : 1;
    return ReportSeeds(folder, static_cast<int>(seeds.size()) - failed, failed);
}

int ReportSeeds(const std::string& folder, int written, int failed)
{
    printf("%d seed files written to %s, %d failed\n", written, folder.c_str(), failed);
    return failed == 0 ? 0 : 1;
}

std::string MakeScratchFolder(const char* prefix)
{
    // A file rewritten after truncation is flushed to disk at once on ext4, which slows a fuzzer that
    // rewrites one file per input fifty-fold; memory-backed /dev/shm does not.
    const char* base = getenv("TMPDIR");
    struct stat shm;
    if (base == nullptr || base[0] == '\0')
        base = stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
    {
        fprintf(stderr, "cannot make a folder like %s\n", pattern.c_str());
        return std::string();
    }
    // Removed at a normal exit; a crash leaves the folder for a look at the input.
    if (s_ScratchFolders.empty())
        atexit(&RemoveScratchFolders);
    s_ScratchFolders.push_back(pattern);
    return pattern;
}

int RunSeedWriter(int argc, char** argv, int (*write)(const std::string& folder))
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    QuietFuzzConsole();
    return write(argv[1]);
}
