#pragma once
// A path bound to the handler that claims it, plus the state of an open file.
// The path is kept inline; a path longer than 1039 characters is refused (the
// entry stays unbound, with error 14) instead of being cut to another name.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Player/FileSystem/FileSystemTypes.h"

class FileSystemHandler;
class FileAccessorHandler;
class FileAccessor;

class FileEntry
{
public:
    FileEntry();
    explicit FileEntry(const char* path);
    explicit FileEntry(const core::string& path);
    FileEntry(const FileEntry& other);
    // Copies path and handlers; the handler word, native handle and error are cleared.
    FileEntry& operator=(const FileEntry& other);
    ~FileEntry();

    // Backslashes become slashes and the claiming handler is attached.
    void SetPath(const char* path);
    const char* GetPath() const { return m_Path; }
    // False for an entry whose path was refused as too long.
    bool HasPath() const { return m_Path[0] != '\0'; }

    bool Exists();
    bool IsDirectory();
    bool IsExistingDirectory();
    bool IsLocked();
    bool SetFileAttributes(uint32_t mask, uint32_t values);
    bool CreateAsFile();
    bool CreateAsDirectory();
    bool Delete(bool recursive);
    uint64_t Size();
    // On success with an accessor, the accessor takes over the open file, so the
    // lock lasts as long as the accessor keeps it open.
    bool Lock(FileLockType type, FileAccessor* accessor);

    // The names other subsystems call these by.
    bool IsDir() { return IsDirectory(); }
    bool CreateAsDir() { return CreateAsDirectory(); }
    bool SetFlags(uint32_t mask, uint32_t values) { return SetFileAttributes(mask, values); }

    // Handlers read and write these directly.
    char m_Path[kFileEntryPathSize];
    FileSystemHandler* m_Handler; // null for an entry over an IFile
    FileAccessorHandler* m_AccessorHandler;
    uint64_t m_HandlerWord; // private to the handler
    void* m_NativeHandle;   // the open file, null when closed
    int32_t m_LastError;    // FileError of the last failed operation

private:
    void Detach();
    void AttachToClaimingHandler();
};
