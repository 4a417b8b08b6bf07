#pragma once
// The one process-wide virtual file system: it finds the handler for a path
// (mounted handlers newest first, else the root handler) and keeps the
// process's current directory. While it exists it also serves the core file
// utilities, through a backend it installs in their seam.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/Player/FileSystem/FileSystemTypes.h"

class FileSystemHandler;
class HandlerChain;
class LocalFileSystemiPhone;
class FileSystemBackend;

class FileSystem
{
public:
    FileSystem();
    ~FileSystem();

    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The newest mounted handler that claims the path, else the root handler.
    FileSystemHandler* FindHandler(const char* path);
    // False for null or a handler already mounted; the caller keeps ownership.
    bool Mount(FileSystemHandler* handler);
    bool Unmount(FileSystemHandler* handler);

    core::string ToAbsolute(const char* path);
    bool IsAbsolute(const char* path);
    bool Delete(const char* path, bool recursive);
    // The path is used as given (no separator conversion).
    bool Enumerate(const char* path, FileEntryInfoArray& items, bool recursive, uint32_t filter);

    FileSystemHandler* GetRootHandler();
    LocalFileSystemiPhone* GetLocalHandler() const { return m_LocalHandler; }
    FileSystemHandler* GetArchiveHandler() const { return m_ArchiveHandler; }
    FileSystemHandler* GetMemoryHandler() const { return m_MemoryHandler; }
    // Takes ownership of the player data archive's handler and makes the root a
    // chain of the local and the archive handler, so the archive is asked first.
    // Refused (false) when an archive handler is already set.
    bool SetArchiveHandler(FileSystemHandler* archiveHandler);
    // Takes ownership of the memory files' handler (not mounted by this).
    void SetMemoryHandler(FileSystemHandler* memoryHandler);

    // At most kMaxFileEntryPathLength characters; a longer path is refused with
    // an error and the directory stays. Returns the previous directory.
    static core::string SetCurrentDirectory(const char* path);
    static core::string GetCurrentDirectory();

private:
    LocalFileSystemiPhone* m_LocalHandler;
    FileSystemHandler* m_RootHandler;
    HandlerChain* m_RootChain; // owned; set once the archive is mounted
    FileSystemHandler* m_ArchiveHandler;
    FileSystemHandler* m_MemoryHandler;
    dynamic_array<FileSystemHandler*> m_Mounted;
    ReadWriteSpinLock m_Lock;
};

// Null before CreateFileSystem and after DestroyFileSystem.
FileSystem* GetFileSystemPtr();
// The instance; only valid between CreateFileSystem and DestroyFileSystem.
FileSystem& GetFileSystem();
// Builds the file system at core start-up and routes the core file utilities
// through it; a second call does nothing.
void CreateFileSystem();
// Gives the core file utilities back to the backend they had before, with the
// current directory.
void DestroyFileSystem();
