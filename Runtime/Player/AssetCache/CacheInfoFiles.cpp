// Reading and writing the cache's information files. Numbers are kept in 64
// bits (the text format has no width), so times past 2038 survive; a file count
// never sizes anything beyond the lines the file actually holds.
#include "Runtime/Player/AssetCache/CacheInfoFiles.h"

#include <cinttypes>
#include <cstdlib>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/AssetCache/AssetCacheClock.h"

namespace
{
// Both files are excluded from device backups.
const uint32_t kInfoFileFlags = 0x0A;

// Success guarantees at least one line, which lets the callers read lines[0] without a test.
bool ReadLines(const core::string& path, StringVector& lines)
{
    core::string text;
    if (!ReadStringFromFile(path, text) || text.empty())
        return false;
    lines = SplitString(text.c_str(), text.size(), '\n');
    return !lines.empty();
}

int64_t ParseNumber(const core::string& text)
{
    return int64_t(strtoll(text.c_str(), nullptr, 10));
}

bool WriteInfoText(const core::string& path, const core::string& text)
{
    File file;
    if (!file.Open(path, kFileWrite, kFileOpenRetry))
        return false;
    const bool written = file.Write(text.c_str(), text.size());
    // Close runs even when the write failed, and both results must be good before the flags are
    // set and success is reported.
    const bool closed = file.Close();
    if (written && closed)
        SetFileFlags(path, kInfoFileFlags, kInfoFileFlags);
    return written && closed;
}
} // namespace

core::string GetInfoFilePath(const core::string& folder)
{
    return PathJoin(folder, core::string("__info"));
}

bool ReadEntryInfoFile(const core::string& entryFolder, int64_t* time, CacheFileList* files)
{
    StringVector lines;
    // An entry file opens with a negative number and a cache folder's file with its expiration
    // time, so the sign tells them apart. Text without digits parses as 0 and is refused too.
    if (!ReadLines(GetInfoFilePath(entryFolder), lines) || ParseNumber(lines[0]) >= 0)
        return false;
    // The time is handed out before the remaining checks, so a two-line file sets it and still
    // returns false.
    if (lines.size() > 1 && time != nullptr)
        *time = ParseNumber(lines[1]);
    if (lines.size() < 3)
        return false;
    if (files == nullptr)
        return true;
    const int64_t count = ParseNumber(lines[2]);
    const size_t available = lines.size() - 3;
    // The count is compared with the lines present before it is used as a range: a count of 5
    // followed by one name is refused. A smaller count is accepted and the surplus lines are
    // ignored.
    if (available == 0 || count < 0 || uint64_t(count) > available)
        return false;
    files->assign(lines.begin() + 3, lines.begin() + 3 + size_t(count));
    return true;
}

bool WriteEntryInfoFile(const core::string& entryFolder, const CacheFileList& files, int64_t time)
{
    // Two files "a" and "b" at 1700000000 give the lines -1, 1700000000, 2, a, b.
    core::string text = FormatString("-1\n%" PRId64 "\n%zu\n", time, files.size());
    for (const core::string& name : files)
    {
        text.append(name);
        text.append("\n");
    }
    return WriteInfoText(GetInfoFilePath(entryFolder), text);
}

bool WriteEntryInfoFileNow(const core::string& entryFolder, const CacheFileList& files)
{
    return WriteEntryInfoFile(entryFolder, files, GetCacheTimeNow());
}

bool ReadCacheInfoFile(const core::string& cacheFolder, int64_t* expiration, int64_t* oldest)
{
    StringVector lines;
    if (!ReadLines(GetInfoFilePath(cacheFolder), lines))
        return false;
    *expiration = ParseNumber(lines[0]);
    // A file of one line is valid and leaves oldest as the caller set it.
    if (lines.size() == 1)
        return true;
    // The second line must be positive, which the 1 written by WriteCacheInfoFileText satisfies.
    // On failure the expiration has already been stored.
    if (ParseNumber(lines[1]) <= 0 || lines.size() < 3)
        return false;
    *oldest = ParseNumber(lines[2]);
    return true;
}

bool WriteCacheInfoFileText(const core::string& cacheFolder, int64_t expiration, int64_t oldest)
{
    return WriteInfoText(GetInfoFilePath(cacheFolder),
                         FormatString("%llu\n%d\n%llu\n", (unsigned long long)expiration, 1,
                                      (unsigned long long)oldest));
}
