#pragma once
// The seam between the file utilities and whatever file system serves them.
// Until the engine's virtual file system is mounted, a backend over the local
// POSIX file system answers; the virtual file system takes over by installing
// its own backend with SetFileSystemBackend.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Strings/CoreString.h"

enum FilePermission
{
    kFileRead = 0,
    kFileWrite = 1,    // create or truncate
    kFileWriteNew = 2, // create; fails when the path exists
};

// Flags of FileSystemBackend::Open.
enum FileOpenFlags : uint32_t
{
    kFileOpenRetry = 1u << 1, // retry a failed open (File::Open: 5 attempts, 0.2 s apart)
};

// Flag bits passed to SetFlags; on platforms with a backup exclusion attribute,
// bits 0 and 3 set or remove it.
enum FileEntryFlags : uint32_t
{
    kFileFlagDontBackup = 1u << 0,
    kFileFlagTemporary = 1u << 3,
};

// The paths longest accepted as the current directory.
const size_t kMaxCurrentDirectoryLength = 1040;

// An open file.
class FileStream
{
public:
    virtual ~FileStream() {}
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    // Pushes written data to the storage device before the file is trusted.
    virtual bool Sync() = 0;
    // -1 when unknown.
    virtual int64_t GetSize() = 0;
    // Releases the file; false when the system reports a failure (data may be lost).
    virtual bool Close() = 0;
};

class FileSystemBackend
{
public:
    virtual ~FileSystemBackend() {}

    virtual core::string ToAbsolute(const core::string& path) = 0;
    virtual bool IsAbsolute(const core::string& path) = 0;

    virtual bool Exists(const core::string& path) = 0;
    virtual bool IsDir(const core::string& path) = 0;
    virtual int64_t GetFileSize(const core::string& path) = 0;
    // Fails when the path exists.
    virtual bool CreateAsFile(const core::string& path) = 0;
    virtual bool CreateAsDir(const core::string& path) = 0;
    // A directory needs recursive set unless it is empty.
    virtual bool Delete(const core::string& path, bool recursive) = 0;
    // Replaces the target atomically when one exists.
    virtual bool Rename(const core::string& from, const core::string& to) = 0;
    virtual bool SetFlags(const core::string& path, uint32_t mask, uint32_t values) = 0;
    virtual bool IsLocked(const core::string& path) = 0;
    // Absolute paths of the entries of a directory (and below, when recursive).
    virtual bool Enumerate(const core::string& path, std::vector<core::string>& out, bool recursive) = 0;

    // Null when the file cannot be opened; free the result with CloseFile.
    virtual FileStream* Open(const core::string& path, FilePermission permission, uint32_t flags) = 0;
    // Closes and frees a stream from Open; the result of the close.
    virtual bool CloseFile(FileStream* stream) = 0;

    // The longest accepted is kMaxCurrentDirectoryLength; a longer one is
    // refused (false) and the current directory stays.
    virtual bool SetCurrentDirectory(const core::string& path) = 0;
    virtual core::string GetCurrentDirectory() = 0;
    // The text of the last failed operation.
    virtual core::string GetLastError() = 0;
};

// The backend in use: the installed one, or the local file system.
FileSystemBackend& GetFileSystemBackend();
// Installs a backend (null restores the local file system); returns the previous one.
FileSystemBackend* SetFileSystemBackend(FileSystemBackend* backend);
