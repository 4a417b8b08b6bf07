#pragma once
// Paths that begin with the handler's root ("res:") name data assets of the application's asset
// catalog, read as read-only files. Everything that would change the catalog, or asks for folder or
// file metadata, is refused.
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Player/FileSystem/FileSystemHandler.h"

class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* root);

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetSize(FileEntry& entry, uint64_t size) override;
    uint64_t Size(FileEntry& entry) override;

    bool Claims(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    const char* Name() override;
    bool IsDirectory(FileEntry& entry) override;
    bool SetFileAttributes(FileEntry& entry, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateAsDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool Lock(FileEntry& entry, FileLockType type) override;
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& items, bool recursive, uint64_t callerWord,
                   uint32_t filter) override;
    bool Exists(FileEntry& entry) override;

    const core::string& GetRoot() const { return m_Root; }

private:
    // The asset named by a path: the root's common prefix and the slashes after it skipped.
    const char* AssetName(const char* path) const;

    core::string m_Root;
};
