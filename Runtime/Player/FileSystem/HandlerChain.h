#pragma once
// A handler made of other handlers, asked from the last added to the first: the
// root handler once the player data archive sits in front of the local files.
// It does not own the handlers it combines.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Player/FileSystem/FileSystemHandler.h"

class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain();
    ~HandlerChain() override;

    // The newest handler is asked first.
    void AddHandler(FileSystemHandler* handler);
    size_t GetHandlerCount() const { return m_Handlers.size(); }

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    // A successful Open binds the entry to the handler that opened it, so the
    // open-file operations never reach the chain itself.
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetSize(FileEntry& entry, uint64_t size) override;
    uint64_t Size(FileEntry& entry) override;

    bool Claims(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry& entry) override;
    const char* Name() override { return "Chain"; }
    bool GetParentDirectory(const char* path, core::string& parent) override;
    const char* GetLastPathNameComponent(const char* path) override;

    bool IsDirectory(FileEntry& entry) override;
    bool IsHidden(FileEntry& entry) override;
    bool IsSymLink(FileEntry& entry) override;
    DateTime GetLastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool IsInUse(FileEntry& entry) override;
    bool SetFileAttributes(FileEntry& entry, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateAsDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileEntry& entry) override;
    bool GetRealPath(FileEntry& entry, FileEntry& realPath) override;
    bool Lock(FileEntry& entry, FileLockType type) override;
    bool Copy(FileEntry& source, FileEntry& target) override;
    bool Move(FileEntry& source, FileEntry& target) override;
    FileExtendedInfo GetExtendedInfo(FileEntry& entry) override;
    bool ExistsForFlags(FileEntry& entry, uint32_t flags) override;
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& items, bool recursive, uint64_t callerWord,
                   uint32_t filter) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

private:
    // The newest handler for which the entry exists, or null.
    FileSystemHandler* FindExisting(FileEntry& entry);

    dynamic_array<FileSystemHandler*> m_Handlers;
};
