// Operations of the local handler that walk directories or hold files open:
// listing, recursive deletion, copying, advisory locks. Symbolic links are
// listed but never descended into, so a link to a parent folder cannot send a
// walk round in circles. Deleting and the lock test are Core's POSIX file
// operations, so both layers answer alike.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/LocalFileSystemPosix.h"

static const uint64_t kCopyBufferSize = 65536;

bool LocalFileSystemPosix::Enumerate(FileEntry& entry, FileEntryInfoArray& items, bool recursive, uint64_t callerWord,
                                     uint32_t filter)
{
    return EnumerateDirectory(entry.m_Path, items, recursive, callerWord, filter);
}

bool LocalFileSystemPosix::EnumerateDirectory(const char* path, FileEntryInfoArray& items, bool recursive,
                                              uint64_t callerWord, uint32_t filter)
{
    DIR* directory = opendir(path);
    if (directory == nullptr)
        return false;
    core::string prefix(path);
    if (prefix.empty() || prefix.back() != '/')
        prefix.append("/", 1);

    bool ok = true;
    while (struct dirent* item = readdir(directory))
    {
        const char* name = item->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        core::string itemPath(prefix);
        itemPath.append(name);

        FileEntryInfo info;
        if (!CopyEntryPath(info.path, itemPath.c_str(), itemPath.size()))
        {
            ErrorString(FormatString("Skipped '%s' while listing '%s': its path is longer than %d characters", name,
                                     path, int(kMaxFileEntryPathLength))
                            .c_str());
            continue;
        }
        struct stat status;
        const bool hasStatus = stat(itemPath.c_str(), &status) == 0;
        struct stat ownStatus;
        info.isSymbolicLink = lstat(itemPath.c_str(), &ownStatus) == 0 && S_ISLNK(ownStatus.st_mode);
        info.isDirectory = hasStatus && S_ISDIR(status.st_mode);
        info.modified = hasStatus ? DateTime::FromUnixSeconds(int64_t(status.st_mtime)) : DateTime();
        info.isHidden = name[0] == '.';
        if (IsDroppedByEnumerateFilter(name, info.isDirectory, filter))
            continue;
        items.push_back(info);
        if (recursive && info.isDirectory && !info.isSymbolicLink &&
            !EnumerateDirectory(itemPath.c_str(), items, recursive, callerWord, filter))
        {
            ok = false;
            break;
        }
    }
    closedir(directory);
    return ok;
}

bool LocalFileSystemPosix::Delete(FileEntry& entry, bool recursive)
{
    if (!m_Posix.Delete(PathOf(entry), recursive))
    {
        entry.m_LastError = ErrorFromErrno(m_Posix.GetLastErrorNumber());
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Copy(FileEntry& source, FileEntry& target)
{
    FileAccessor from;
    FileAccessor to;
    if (!from.Open(source, kFileModeRead, 0) || !to.Open(target, kFileModeWrite, 0))
        return false;
    const uint64_t size = from.Size();
    if (size == 0)
        return true;

    const uint64_t bufferSize = size < kCopyBufferSize ? size : kCopyBufferSize;
    void* buffer = ENGINE_MALLOC(kMemTempAlloc, size_t(bufferSize));
    uint64_t total = 0;
    bool ok = true;
    while (total < size)
    {
        const uint64_t want = size - total < bufferSize ? size - total : bufferSize;
        uint64_t got = 0;
        // A file that shrank meanwhile reads nothing: stop instead of spinning.
        if (!from.Read(want, buffer, &got) || got == 0)
        {
            ok = false;
            break;
        }
        uint64_t written = 0;
        if (!to.Write(got, buffer, &written) || written != got)
        {
            ok = false;
            break;
        }
        total += written;
    }
    ENGINE_FREE(kMemTempAlloc, buffer);
    const bool closed = to.Close();
    return ok && closed;
}

bool LocalFileSystemPosix::IsLocked(FileEntry& entry)
{
    return m_Posix.IsLocked(PathOf(entry));
}

bool LocalFileSystemPosix::Lock(FileEntry& entry, FileLockType type)
{
    FILE* stream = static_cast<FILE*>(entry.m_NativeHandle);
    if (type == kFileLockUnlock)
    {
        if (stream == nullptr || flock(fileno(stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }
    if (type != kFileLockShared && type != kFileLockExclusive)
    {
        entry.m_LastError = kFileErrorFailure;
        return false;
    }
    if (stream == nullptr)
    {
        if (!Open(entry, kFileModeReadWrite, 0))
            return false;
        stream = static_cast<FILE*>(entry.m_NativeHandle);
    }
    const int operation = (type == kFileLockShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    if (flock(fileno(stream), operation) == 0)
        return true;
    Close(entry);
    return false;
}
