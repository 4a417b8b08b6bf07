// Stale temporaries by name and by whether their writer still runs.
#include "Runtime/Core/Files/StaleTemporaryFiles.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kTemporaryMark[] = ".tmp-";

// Reads the digits (or hexadecimal digits) at text[at]; false when there are none. A pid of more
// than nine digits is no pid this system hands out, which also keeps the value in range.
bool ReadDigits(const core::string& name, size_t& at, bool hexadecimal, size_t maximumDigits, long* value)
{
    const size_t start = at;
    long parsed = 0;
    while (at < name.size())
    {
        const char c = name[at];
        const bool decimal = c >= '0' && c <= '9';
        if (!decimal && !(hexadecimal && ((c >= 'a' && c <= 'f'))))
            break;
        if (value != nullptr)
            parsed = parsed * 10 + (c - '0');
        ++at;
    }
    if (at == start || at - start > maximumDigits)
        return false;
    if (value != nullptr)
        *value = parsed;
    return true;
}

bool ProcessRuns(long pid)
{
    if (pid == static_cast<long>(getpid()))
        return true;
    // EPERM: it runs under another user; only "no such process" makes the file stale.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}
} // namespace

bool IsTemporaryFileName(const core::string& name, const core::string& target, TemporaryNaming naming, long& pid)
{
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == core::string::npos || mark == 0)
        return false;
    if (!target.empty() && (mark != target.size() || name.substr(0, mark) != target))
        return false;
    size_t at = mark + strlen(kTemporaryMark);
    if (!ReadDigits(name, at, false, 9, &pid) || pid <= 0)
        return false;
    if (naming == TemporaryNaming::kProcessCountTime)
    {
        if (at >= name.size() || name[at++] != '-' || !ReadDigits(name, at, false, 10, nullptr))
            return false;
        if (at >= name.size() || name[at++] != '-' || !ReadDigits(name, at, true, 16, nullptr))
            return false;
    }
    return at == name.size();
}

int RemoveStaleTemporaryFiles(const core::string& folder, const core::string& target, TemporaryNaming naming)
{
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(listing))
    {
        const core::string name(entry->d_name);
        long pid = 0;
        if (!IsTemporaryFileName(name, target, naming, pid) || ProcessRuns(pid))
            continue;
        const core::string path = folder + "/" + name;
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (unlink(path.c_str()) == 0)
            ++removed;
    }
    closedir(listing);
    return removed;
}
