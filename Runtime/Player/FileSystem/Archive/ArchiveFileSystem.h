#pragma once
// The handler that shows the files of mounted archives under a folder of the
// local file system, read-only. The player mounts one archive, the player data
// archive, in front of its data folder.
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveStorageHeader.h"
#include "Runtime/Player/FileSystem/Memory/IFileHandler.h"

class ArchiveStorageReader;
class FileSystem;

class ArchiveFileSystem : public IFileHandler
{
public:
    explicit ArchiveFileSystem(const char* mountPoint);
    ~ArchiveFileSystem() override;

    // False when the archive cannot be read or the path is already mounted.
    bool MountArchive(const char* archivePath, const char* namePrefix);
    // The same for an archive held in memory (borrowed); the path names it.
    bool MountMemoryArchive(const char* archivePath, const void* data, size_t size, const char* namePrefix);

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool Close(FileEntry& entry) override;
    uint64_t Size(FileEntry& entry) override;

    bool Claims(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    const char* Name() override { return "Archive"; }
    bool GetParentDirectory(const char* path, core::string& parent) override;
    const char* GetLastPathNameComponent(const char* path) override { return path; }

    bool IsDirectory(FileEntry& entry) override;
    bool IsHidden(FileEntry&) override { return false; }
    bool IsSymLink(FileEntry&) override { return false; }
    DateTime GetLastModified(FileEntry&) override { return DateTime(); }
    // Nothing in an archive can be changed, locked or linked: these answer false.
    bool IsLocked(FileEntry&) override { return false; }
    bool IsInUse(FileEntry&) override { return false; }
    bool SetFileAttributes(FileEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileEntry&) override { return false; }
    bool CreateAsDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool DeleteRecursive(FileEntry&) override { return false; }
    bool GetRealPath(FileEntry&, FileEntry&) override { return false; }
    bool Lock(FileEntry&, FileLockType) override { return false; }
    bool Copy(FileEntry&, FileEntry&) override { return false; }
    bool ExistsForFlags(FileEntry&, uint32_t) override { return false; }
    bool Touch(FileEntry&) override { return false; }
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& items, bool recursive, uint64_t callerWord,
                   uint32_t filter) override;
    bool Exists(FileEntry& entry) override;

    const core::string& GetMountPoint() const { return m_MountPoint; }

private:
    struct TableRow
    {
        ArchiveStorageReader* reader;
        ArchiveNode node;
    };
    typedef std::map<core::string, TableRow> FileTable;

    bool MountReader(const char* archivePath, ArchiveStorageReader* reader, const char* namePrefix);
    // The path relative to the mount point or to the folder of the archive it names;
    // called with the lock held.
    core::string RelativeName(const char* path);
    bool FindRow(const char* path, TableRow& row);

    core::string m_MountPoint;
    dynamic_array<ArchiveStorageReader*> m_Readers;
    std::map<core::string, ArchiveStorageReader*> m_Mounted;
    Mutex m_Lock;
    FileTable m_Files;
};

// Puts the archive in front of the local files of the data folder. Prints why
// and answers false when the archive is missing or unreadable.
bool MountPlayerDataArchive(FileSystem& fileSystem, const char* dataFolder, const char* archivePath);
