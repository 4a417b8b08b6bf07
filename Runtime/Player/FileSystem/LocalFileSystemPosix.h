#pragma once
// The local handler over the POSIX and stdio calls: it claims every path. An
// open file is a stdio stream in the entry's native handle; the handler keeps
// no state about files.
#include <cstdint>

#include "Runtime/Core/Files/LocalFileSystem.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Player/FileSystem/LocalFileSystemHandler.h"

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    LocalFileSystemPosix();

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetSize(FileEntry& entry, uint64_t size) override;
    uint64_t Size(FileEntry& entry) override;

    bool Claims(const char*) override { return true; }
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    const char* Name() override { return "Local"; }
    bool GetParentDirectory(const char* path, core::string& parent) override;
    const char* GetLastPathNameComponent(const char* path) override;

    bool IsDirectory(FileEntry& entry) override;
    bool IsHidden(FileEntry&) override { return false; }
    bool IsSymLink(FileEntry& entry) override;
    bool IsReadOnly(FileEntry& entry) override;
    DateTime GetLastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool IsInUse(FileEntry&) override { return false; }
    bool SetFileAttributes(FileEntry&, uint32_t, uint32_t) override { return true; }
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateAsDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool GetRealPath(FileEntry& entry, FileEntry& realPath) override;
    bool Lock(FileEntry& entry, FileLockType type) override;
    bool SetReadOnly(FileEntry& entry, bool readOnly) override;
    bool Copy(FileEntry& source, FileEntry& target) override;
    bool Move(FileEntry& source, FileEntry& target) override;
    bool ExistsForFlags(FileEntry& entry, uint32_t flags) override;
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& items, bool recursive, uint64_t callerWord,
                   uint32_t filter) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;
    bool AcceptsRelativePaths(const char*) override { return true; }

    core::string GetApplicationPath() override;
    core::string GetApplicationFolder() override;
    core::string GetManagedFolder() override;
    core::string GetDataFolder() override;
    core::string GetApplicationContentsPath() override { return GetApplicationPath(); }
    core::string GetCachesFolder() override;
    core::string GetLibraryFolder() override;
    core::string GetUserConfigFolder() override;
    core::string GetLastErrorString() override { return core::string(); }
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) override;

    // Pushes what was written through an open entry to the storage device.
    static bool Flush(FileEntry& entry);
    // The system error (errno) as a FileError.
    static int32_t ErrorFromErrno(int error);

protected:
    // From "HOME", else the password database; kept once found.
    const core::string& GetHomeDirectory();

private:
    // The entry's path for the core calls, referenced rather than copied.
    static core::string PathOf(const FileEntry& entry);
    bool EnumerateDirectory(const char* path, FileEntryInfoArray& items, bool recursive, uint64_t callerWord,
                            uint32_t filter);

    core::string m_HomeDirectory;
    bool m_HomeDirectoryLooked;
    // The core's POSIX file operations: this handler adds the entry's error codes
    // and what only the virtual file system has (streams, listing details, copies).
    LocalFileSystem m_Posix;
};
