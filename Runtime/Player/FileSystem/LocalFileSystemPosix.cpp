// Open files and single-path queries of the local handler. Failures map errno
// to the entry's error code; nothing here logs.
#include "Runtime/Player/FileSystem/LocalFileSystemPosix.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

LocalFileSystemPosix::LocalFileSystemPosix() : m_HomeDirectoryLooked(false) {}

int32_t LocalFileSystemPosix::ErrorFromErrno(int error)
{
    switch (error)
    {
    case 0:
        return kFileErrorNone;
    case EPERM:
    case EACCES:
        return kFileErrorAccessDenied;
    case ENOENT:
        return kFileErrorNotFound;
    case EXDEV:
        return kFileErrorCrossDevice;
    default:
        return kFileErrorFailure;
    }
}

core::string LocalFileSystemPosix::PathOf(const FileEntry& entry)
{
    core::string path;
    path.assign_external(entry.m_Path);
    return path;
}

static FILE* StreamOf(FileEntry& entry)
{
    return static_cast<FILE*>(entry.m_NativeHandle);
}

// stdio offsets are signed; a position beyond them names no byte of any file.
static bool SeekFromStart(FILE* stream, uint64_t position)
{
    return position <= uint64_t(INT64_MAX) && fseeko(stream, off_t(position), SEEK_SET) == 0;
}

bool LocalFileSystemPosix::Open(FileEntry& entry, FileOpenMode mode, uint32_t)
{
    // "e": the descriptor is not inherited by child processes.
    const char* modeString = nullptr;
    switch (mode)
    {
    case kFileModeRead:
        modeString = "rbe";
        break;
    case kFileModeWrite:
        modeString = "wbe";
        break;
    case kFileModeReadWrite:
        modeString = "r+be";
        break;
    case kFileModeAppend:
        modeString = "abe";
        break;
    }
    if (modeString == nullptr)
    {
        entry.m_LastError = kFileErrorFailure;
        return false;
    }
    errno = 0;
    FILE* stream = fopen(entry.m_Path, modeString);
    if (stream == nullptr && mode == kFileModeReadWrite && errno == ENOENT)
    {
        errno = 0;
        stream = fopen(entry.m_Path, "w+be");
    }
    if (stream != nullptr && mode == kFileModeAppend && fseeko(stream, 0, SEEK_END) != 0)
    {
        int error = errno;
        fclose(stream);
        stream = nullptr;
        errno = error;
    }
    if (stream == nullptr)
    {
        entry.m_LastError = ErrorFromErrno(errno != 0 ? errno : EIO);
        return false;
    }
    entry.m_NativeHandle = stream;
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
    entry.m_LastError = kFileErrorNone;
    return true;
}

// Moves bytes at the stream's position; a stream error is error 9.
static bool TransferAtCurrentPosition(FileEntry& entry, FILE* stream, bool write, uint64_t size, void* buffer,
                                      uint64_t* moved)
{
    *moved = write ? fwrite(buffer, 1, size_t(size), stream) : fread(buffer, 1, size_t(size), stream);
    if (ferror(stream))
    {
        clearerr(stream);
        entry.m_LastError = kFileErrorAccessDenied;
        return false;
    }
    entry.m_LastError = kFileErrorNone;
    return true;
}

// The stream of an open entry positioned for a transfer at an absolute position;
// null when the entry is closed or the position cannot be reached (error 9).
static FILE* StreamAt(FileEntry& entry, uint64_t position)
{
    FILE* stream = StreamOf(entry);
    if (stream != nullptr && !SeekFromStart(stream, position))
    {
        entry.m_LastError = kFileErrorAccessDenied;
        return nullptr;
    }
    return stream;
}

bool LocalFileSystemPosix::ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    FILE* stream = StreamAt(entry, position);
    return stream != nullptr && TransferAtCurrentPosition(entry, stream, false, size, buffer, bytesRead);
}

bool LocalFileSystemPosix::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    FILE* stream = StreamOf(entry);
    return stream != nullptr && TransferAtCurrentPosition(entry, stream, false, size, buffer, bytesRead) &&
           *bytesRead > 0;
}

bool LocalFileSystemPosix::WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data,
                                   uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    FILE* stream = StreamAt(entry, position);
    return stream != nullptr &&
           TransferAtCurrentPosition(entry, stream, true, size, const_cast<void*>(data), bytesWritten);
}

bool LocalFileSystemPosix::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    FILE* stream = StreamOf(entry);
    return stream != nullptr &&
           TransferAtCurrentPosition(entry, stream, true, size, const_cast<void*>(data), bytesWritten);
}

bool LocalFileSystemPosix::Close(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return true;
    entry.m_LastError = kFileErrorNone;
    entry.m_NativeHandle = nullptr;
    if (fclose(stream) != 0)
    {
        entry.m_LastError = ErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FileEntry& entry, int64_t offset, FileOrigin origin)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    int whence = SEEK_SET;
    if (origin == kFileOriginCurrent)
        whence = SEEK_CUR;
    else if (origin == kFileOriginEnd)
        whence = SEEK_END;
    return fseeko(stream, off_t(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::Position(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return 0;
    off_t position = ftello(stream);
    return position < 0 ? 0 : uint64_t(position);
}

bool LocalFileSystemPosix::Flush(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (fflush(stream) != 0 || fsync(fileno(stream)) != 0)
    {
        entry.m_LastError = ErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::SetSize(FileEntry& entry, uint64_t size)
{
    if (size > uint64_t(INT64_MAX))
    {
        entry.m_LastError = kFileErrorFailure;
        return false;
    }
    // Buffered bytes would land after the new end otherwise.
    if (FILE* stream = StreamOf(entry))
        fflush(stream);
    if (truncate(entry.m_Path, off_t(size)) != 0)
    {
        entry.m_LastError = ErrorFromErrno(errno);
        return false;
    }
    return true;
}

uint64_t LocalFileSystemPosix::Size(FileEntry& entry)
{
    int64_t size = m_Posix.GetFileSize(PathOf(entry));
    return size < 0 ? 0 : uint64_t(size);
}

core::string LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (path == nullptr)
        return core::string();
    if (IsAbsolute(path))
        return core::string(path);
    if (path[0] == '~')
    {
        core::string result(GetHomeDirectory());
        result.append(path + 1);
        return result;
    }
    return PathJoin(FileSystem::GetCurrentDirectory(), core::string(path));
}

bool LocalFileSystemPosix::IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

bool LocalFileSystemPosix::GetParentDirectory(const char* path, core::string& parent)
{
    if (path == nullptr)
        return false;
    core::string copy(path);
    ConvertBackslashesInPlace(copy);
    size_t end = copy.size();
    while (end > 0 && copy[end - 1] == '/')
        --end;
    size_t slash = end;
    while (slash > 0 && copy[slash - 1] != '/')
        --slash;
    if (slash == 0)
        return false;
    parent.assign(copy.c_str(), slash - 1);
    return true;
}

const char* LocalFileSystemPosix::GetLastPathNameComponent(const char* path)
{
    if (path == nullptr)
        return nullptr;
    if (const char* slash = strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool LocalFileSystemPosix::IsDirectory(FileEntry& entry)
{
    return m_Posix.IsDir(PathOf(entry));
}

bool LocalFileSystemPosix::IsSymLink(FileEntry& entry)
{
    struct stat status;
    return lstat(entry.m_Path, &status) == 0 && S_ISLNK(status.st_mode);
}

bool LocalFileSystemPosix::IsReadOnly(FileEntry& entry)
{
    struct stat status;
    return lstat(entry.m_Path, &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

DateTime LocalFileSystemPosix::GetLastModified(FileEntry& entry)
{
    struct stat status;
    if (stat(entry.m_Path, &status) != 0)
        return DateTime();
    return DateTime::FromUnixSeconds(int64_t(status.st_mtime));
}

bool LocalFileSystemPosix::CreateAsFile(FileEntry& entry)
{
    if (Exists(entry))
        return false;
    // "x": a file created meanwhile by somebody else is not truncated.
    FILE* stream = fopen(entry.m_Path, "wxe");
    if (stream == nullptr)
    {
        entry.m_LastError = ErrorFromErrno(errno);
        return false;
    }
    return fclose(stream) == 0;
}

bool LocalFileSystemPosix::CreateAsDirectory(FileEntry& entry)
{
    return m_Posix.CreateAsDir(PathOf(entry));
}

bool LocalFileSystemPosix::GetRealPath(FileEntry& entry, FileEntry& realPath)
{
    char* resolved = realpath(entry.m_Path, nullptr);
    if (resolved == nullptr)
    {
        entry.m_LastError = ErrorFromErrno(errno);
        return false;
    }
    realPath.SetPath(resolved);
    free(resolved);
    return realPath.HasPath();
}

bool LocalFileSystemPosix::SetReadOnly(FileEntry& entry, bool readOnly)
{
    struct stat status;
    if (lstat(entry.m_Path, &status) != 0)
        return false;
    mode_t mode = status.st_mode & 07777;
    mode = readOnly ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    return chmod(entry.m_Path, mode) == 0;
}

bool LocalFileSystemPosix::Move(FileEntry& source, FileEntry& target)
{
    core::string from = ToAbsolute(source.m_Path);
    core::string to = ToAbsolute(target.m_Path);
    if (rename(from.c_str(), to.c_str()) != 0)
    {
        source.m_LastError = ErrorFromErrno(errno);
        return false;
    }
    source.m_LastError = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::ExistsForFlags(FileEntry& entry, uint32_t flags)
{
    return (flags & 1) == 0 && Exists(entry);
}

bool LocalFileSystemPosix::Touch(FileEntry& entry)
{
    if (utimensat(AT_FDCWD, entry.m_Path, nullptr, 0) != 0)
    {
        entry.m_LastError = ErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Exists(FileEntry& entry)
{
    return m_Posix.Exists(PathOf(entry));
}
