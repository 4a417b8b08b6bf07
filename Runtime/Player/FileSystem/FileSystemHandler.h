#pragma once
// The interface every family of paths implements (local files, archives, memory
// files, the asset catalog): the open-file operations of FileAccessorHandler,
// then the path and entry operations. Operations a handler leaves alone set
// error 15 (not supported) in the entry and answer false.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Player/FileSystem/FileSystemTypes.h"

class FileEntry;

// The operations on an open file. An entry's accessor handler is usually its
// handler; entries over an IFile use an adapter instead.
class FileAccessorHandler
{
public:
    FileAccessorHandler() {}
    virtual ~FileAccessorHandler() {}

    FileAccessorHandler(const FileAccessorHandler&) = delete;
    FileAccessorHandler& operator=(const FileAccessorHandler&) = delete;

    // On success the entry's handler, accessor handler and native handle are set.
    virtual bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) = 0;
    virtual bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    // At the current position.
    virtual bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data,
                         uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Close(FileEntry& entry) = 0;
    virtual bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position(FileEntry& entry) = 0;
    virtual bool SetSize(FileEntry& entry, uint64_t size) = 0;
    // Works on a closed entry too.
    virtual uint64_t Size(FileEntry& entry) = 0;
};

// A two-word answer of GetExtendedInfo; both words 0 means "none".
struct FileExtendedInfo
{
    uint64_t first;
    uint64_t second;

    bool IsEmpty() const { return first == 0 && second == 0; }
};

class FileSystemHandler : public FileAccessorHandler
{
public:
    // Whether this handler serves the path.
    virtual bool Claims(const char* path) = 0;
    virtual core::string ToAbsolute(const char* path);
    virtual bool IsAbsolute(const char* path);
    // Makes this handler the entry's handler and accessor handler.
    virtual void AttachEntry(FileEntry& entry);
    virtual void DetachEntry(FileEntry& entry);
    // "Chain", "Local", "Archive", "Memory", "AssetCatalog".
    virtual const char* Name() = 0;
    virtual bool GetParentDirectory(const char* path, core::string& parent);
    // A pointer into the path, or null.
    virtual const char* GetLastPathNameComponent(const char* path);

    virtual bool IsDirectory(FileEntry& entry);
    // Only memory files carry the hidden attribute.
    virtual bool IsHidden(FileEntry& entry);
    virtual bool IsSymLink(FileEntry& entry);
    virtual bool IsReadOnly(FileEntry& entry);
    virtual DateTime GetLastModified(FileEntry& entry);
    // Whether another holder has the file locked or open for writing.
    virtual bool IsLocked(FileEntry& entry);
    virtual bool IsInUse(FileEntry& entry);
    virtual bool SetFileAttributes(FileEntry& entry, uint32_t mask, uint32_t values);
    // False when the path exists.
    virtual bool CreateAsFile(FileEntry& entry);
    virtual bool CreateAsDirectory(FileEntry& entry);
    virtual bool Delete(FileEntry& entry, bool recursive);
    virtual bool DeleteRecursive(FileEntry& entry);
    virtual bool GetRealPath(FileEntry& entry, FileEntry& realPath);
    // Keeps the file open while locked.
    virtual bool Lock(FileEntry& entry, FileLockType type);
    virtual bool SetReadOnly(FileEntry& entry, bool readOnly);
    virtual bool Copy(FileEntry& source, FileEntry& target);
    virtual bool Move(FileEntry& source, FileEntry& target);
    virtual FileExtendedInfo GetExtendedInfo(FileEntry& entry);
    virtual bool ExistsForFlags(FileEntry& entry, uint32_t flags);
    // The caller word is handed through unchanged to nested listings.
    virtual bool Enumerate(FileEntry& entry, FileEntryInfoArray& items, bool recursive, uint64_t callerWord,
                           uint32_t filter);
    // Sets the modification time to now.
    virtual bool Touch(FileEntry& entry);
    virtual bool Exists(FileEntry& entry);
    virtual bool IsCompressed(FileEntry& entry);
    // Whether ToAbsolute may be asked for a path this handler does not call absolute.
    virtual bool AcceptsRelativePaths(const char* path);

protected:
    // The default of an operation the handler does not implement.
    static bool NotSupported(FileEntry& entry);
};
